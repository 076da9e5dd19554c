// CButtonBaseUI: what the push button and the button layout share over
// their different bases (a label, a container): the state bits and the
// events that move them, activation with "click", the state colours,
// images, hot font and drop-down flag with their markup attributes, and the
// painting of the state background colour, the state images and the
// border. Each button draws its own text and decides its own
// high-contrast look.
//
// A notification handler may free the button (close the window, rebuild the
// tree): after sending one, the button touches none of its members.
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/core/dui_string.h"

namespace DuiLib {

// Bits of a button's state.
enum ButtonStateUI : UINT {
  UISTATE_FOCUSED = 0x01,
  UISTATE_SELECTED = 0x02,
  UISTATE_DISABLED = 0x04,
  UISTATE_HOT = 0x08,
  UISTATE_PUSHED = 0x10,
  UISTATE_CAPTURED = 0x40,
};

template <class Base>
class CButtonBaseUI : public Base {
 public:
  ~CButtonBaseUI() override = default;

  UINT GetControlFlags() const override;
  bool Activate() override;
  void SetEnabled(bool enable = true) override;
  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  // The state image, else the normal one.
  virtual void PaintStatusBKImage(HDC hDC);
  // The state fore image, else the fore image (`SetForeImage`).
  virtual void PaintStatusForeImage(HDC hDC);
  // The fore status image, over everything.
  virtual void PaintForeImage(HDC hDC);

  UINT GetButtonState() const { return m_uButtonState; }

  LPCWSTR GetNormalImage() const { return m_sNormalImage.GetData(); }
  void SetNormalImage(LPCWSTR image) { SetImage(m_sNormalImage, image); }
  LPCWSTR GetHotImage() const { return m_sHotImage.GetData(); }
  void SetHotImage(LPCWSTR image) { SetImage(m_sHotImage, image); }
  LPCWSTR GetPushedImage() const { return m_sPushedImage.GetData(); }
  void SetPushedImage(LPCWSTR image) { SetImage(m_sPushedImage, image); }
  LPCWSTR GetFocusedImage() const { return m_sFocusedImage.GetData(); }
  void SetFocusedImage(LPCWSTR image) { SetImage(m_sFocusedImage, image); }
  LPCWSTR GetDisabledImage() const { return m_sDisabledImage.GetData(); }
  void SetDisabledImage(LPCWSTR image) { SetImage(m_sDisabledImage, image); }
  LPCWSTR GetHotForeImage() const { return m_sHotForeImage.GetData(); }
  void SetHotForeImage(LPCWSTR image) { SetImage(m_sHotForeImage, image); }
  LPCWSTR GetPushedForeImage() const { return m_sPushedForeImage.GetData(); }
  void SetPushedForeImage(LPCWSTR image) { SetImage(m_sPushedForeImage, image); }
  LPCWSTR GetDisabledForeImage() const { return m_sDisabledForeImage.GetData(); }
  void SetDisabledForeImage(LPCWSTR image) { SetImage(m_sDisabledForeImage, image); }
  LPCWSTR GetForeStatusImage() const { return m_sForeStatusImage.GetData(); }
  void SetForeStatusImage(LPCWSTR image) { SetImage(m_sForeStatusImage, image); }
  void Set4StateImage(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled);

  // The state colours are only stored: the next paint shows them.
  void SetHotBkColor(DWORD color) { m_dwHotBkColor = color; }
  DWORD GetHotBkColor() const { return m_dwHotBkColor; }
  void SetPushedBkColor(DWORD color) { m_dwPushedBkColor = color; }
  DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }
  void SetFocusedBkColor(DWORD color) { m_dwFocusedBkColor = color; }
  DWORD GetFocusedBkColor() const { return m_dwFocusedBkColor; }
  void SetHotTextColor(DWORD color) { m_dwHotTextColor = color; }
  DWORD GetHotTextColor() const { return m_dwHotTextColor; }
  void SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; }
  DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
  void SetFocusedTextColor(DWORD color) { m_dwFocusedTextColor = color; }
  DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
  void SetShowHandCursor(bool show) { m_bShowHandCursor = show; }
  bool GetShowHandCursor() const { return m_bShowHandCursor; }
  // The font while hot or pushed; -1 keeps the own font.
  void SetHotFont(int index) { m_iHotFont = index; }
  int GetHotFont() const { return m_iHotFont; }
  // By the name of a global font; an unknown name gives -1.
  void SetGlobalHotFont(LPCWSTR name);
  // A drop-down button is activated by the Down arrow too, and tells
  // screen readers so.
  void SetDropdownButton(bool dropdown) { m_bDropdownButton = dropdown; }
  bool IsDropdownButton() const { return m_bDropdownButton; }

 protected:
  // The focused and disabled bits from IsFocused and IsEnabled.
  void RefreshStateBits();
  // Draws `image` when it is set; one that fails to draw is cleared so that
  // it is not tried again. True when it was drawn.
  bool DrawStateImage(HDC hDC, CDuiString& image);
  // The image of the first state that holds, in the order disabled, pushed,
  // hot, focused (a null one draws nothing); when that draws nothing,
  // `fallback`.
  void DrawFirstStateImage(HDC hDC, CDuiString* disabled, CDuiString* pushed, CDuiString* hot,
                           CDuiString* focused, CDuiString& fallback);
  // The pushed, hot or focused background colour, the first state that
  // holds; without a colour for it, the base's background.
  void PaintStateBkColor(HDC hDC);
  // `color` unless pushed, hot or focused (the first that holds and has a
  // text colour set) choose otherwise.
  DWORD StateTextColor(DWORD color) const;
  // The hot font while hot or pushed, when set; else `font`.
  int StateFont(int font) const;
  // Whether the high-contrast frame is drawn, and in which colour: `color`
  // comes in as button text, disabled text or, while hot, selection.
  virtual bool ChooseHighContrastFrame(DWORD& color);

  UINT m_uButtonState = 0;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwFocusedBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sHotForeImage;
  CDuiString m_sPushedImage;
  CDuiString m_sPushedForeImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  CDuiString m_sDisabledForeImage;
  bool m_bShowHandCursor = false;
  int m_iHotFont = -1;
  CDuiString m_sForeStatusImage;
  bool m_bDropdownButton = false;

 private:
  void SetImage(CDuiString& slot, LPCWSTR image);
};

}  // namespace DuiLib
