// CButtonUI: the push button, a label that tracks the mouse and the keyboard,
// shows its hot, pushed, focused and disabled states with colours, fonts and
// images, and sends "click" when activated (button released inside after a
// press inside, Enter or Space released, Down released on a drop-down
// button). CMultiImageButtonUI layers two more sets of state foreground
// images over the button's own.
//
// A notification handler may free the button (close the window, rebuild the
// tree): after sending one, the button touches none of its members.
#pragma once

#include "duilib/controls/label_ui.h"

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

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  ~CButtonUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  bool Activate() override;
  void SetEnabled(bool enable = true) override;
  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void PaintBkColor(HDC hDC) override;
  void PaintBkImage(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  virtual void PaintStatusBKImage(HDC hDC);
  virtual void PaintStatusForeImage(HDC hDC);
  virtual void PaintForeImage(HDC hDC);

  UINT GetButtonState() const { return m_uButtonState; }

  LPCWSTR GetNormalImage() const { return m_sNormalImage.GetData(); }
  void SetNormalImage(LPCWSTR image);
  LPCWSTR GetHotImage() const { return m_sHotImage.GetData(); }
  void SetHotImage(LPCWSTR image);
  LPCWSTR GetPushedImage() const { return m_sPushedImage.GetData(); }
  void SetPushedImage(LPCWSTR image);
  LPCWSTR GetFocusedImage() const { return m_sFocusedImage.GetData(); }
  void SetFocusedImage(LPCWSTR image);
  LPCWSTR GetDisabledImage() const { return m_sDisabledImage.GetData(); }
  void SetDisabledImage(LPCWSTR image);
  LPCWSTR GetHotForeImage() const { return m_sHotForeImage.GetData(); }
  void SetHotForeImage(LPCWSTR image);
  LPCWSTR GetPushedForeImage() const { return m_sPushedForeImage.GetData(); }
  void SetPushedForeImage(LPCWSTR image);
  LPCWSTR GetDisabledForeImage() const { return m_sDisabledForeImage.GetData(); }
  void SetDisabledForeImage(LPCWSTR image);
  LPCWSTR GetForeStatusImage() const { return m_sForeStatusImage.GetData(); }
  void SetForeStatusImage(LPCWSTR image);
  void Set4StateImage(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled);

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
  void SetHotFont(int index) { m_iHotFont = index; }
  int GetHotFont() const { return m_iHotFont; }
  void SetGlobalHotFont(LPCWSTR name);
  void SetDropdownButton(bool dropdown) { m_bDropdownButton = dropdown; }
  bool IsDropdownButton() const { return m_bDropdownButton; }
  void SetHCMLabelStyle(bool labelStyle);
  bool IsHCMLabelStyle() const { return m_bHCMLabelStyle; }
  void SetHCMShowBkImage(bool show) { m_bHCMShowBkImage = show; }
  bool IsHCMShowBkImage() const { return m_bHCMShowBkImage; }
  void SetHCMSelectedState(bool selected);
  bool GetHCMSelectedState() const { return m_bHCMSelectedState; }
  void SetHCMToolButton(bool toolButton);
  bool IsHCMToolButton() const { return m_bHCMToolButton; }

 protected:
  // The focused and disabled bits from IsFocused and IsEnabled.
  void RefreshStateBits();
  // Draws `image` when it is set; one that fails to draw is cleared so that
  // it is not tried again. True when it was drawn.
  bool DrawStateImage(HDC hDC, CDuiString& image);
  void PaintButtonText(HDC hDC, DWORD color, int font);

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
  bool m_bHCMLabelStyle = false;
  bool m_bHCMHotTextHighlight = true;
  bool m_bHCMShowBkImage = true;
  bool m_bHCMSelectedState = false;
  bool m_bHCMToolButton = false;
};

class CMultiImageButtonUI : public CButtonUI {
 public:
  ~CMultiImageButtonUI() override = default;

  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintStatusForeImage(HDC hDC) override;

  void SetForeImageGroup1(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled);
  void SetForeImageGroup2(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled);

 protected:
  // One layer: the first image that applies, disabled, hot, pushed, normal;
  // drawn without clearing it when it fails.
  void PaintForeImageGroup(HDC hDC, const CDuiString& normal, const CDuiString& hot, const CDuiString& pushed,
                           const CDuiString& disabled);

  CDuiString m_sGroup1[4];  // normal, hot, pushed, disabled
  CDuiString m_sGroup2[4];
};

}  // namespace DuiLib
