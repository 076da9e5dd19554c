// CButtonLayoutUI: a container that behaves and paints as one button, so
// that a group of child controls becomes one clickable surface: it tracks
// hot, pushed and focused states, draws their colours and images and a
// text of its own, and sends "click" when activated. Under high contrast
// the labels inside take their colours from it (it is their state
// provider), and accessibility hit tests stop at it.
//
// A "click" handler may free the layout: after sending a notification it
// touches none of its members.
#pragma once

#include <windows.h>

#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CButtonLayoutUI : public CContainerUI,
                        public CHighContrastStateColorUser,
                        public CHighContrastStateProvider {
 public:
  CButtonLayoutUI();
  ~CButtonLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  bool Activate() override;
  void SetEnabled(bool enable = true) override;
  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;
  CAccProxyObject* GetAccProxyObject() override;
  // Sets the text and, with auto width on, sizes the layout to it.
  void SetText(LPCWSTR text) override;

  // High-contrast state provider: selected while hot or pushed.
  bool hcsIsSelected() override;
  int hcsType() override { return 1; }
  void hcsEnumAllText() override;

  UINT GetButtonState() const { return m_uButtonState; }
  void SetNormalImage(LPCWSTR image) { SetImage(m_sNormalImage, image); }
  LPCWSTR GetNormalImage() const { return m_sNormalImage.GetData(); }
  void SetHotImage(LPCWSTR image) { SetImage(m_sHotImage, image); }
  LPCWSTR GetHotImage() const { return m_sHotImage.GetData(); }
  void SetPushedImage(LPCWSTR image) { SetImage(m_sPushedImage, image); }
  LPCWSTR GetPushedImage() const { return m_sPushedImage.GetData(); }
  void SetFocusedImage(LPCWSTR image) { SetImage(m_sFocusedImage, image); }
  LPCWSTR GetFocusedImage() const { return m_sFocusedImage.GetData(); }
  void SetDisabledImage(LPCWSTR image) { SetImage(m_sDisabledImage, image); }
  LPCWSTR GetDisabledImage() const { return m_sDisabledImage.GetData(); }
  // Fore images: drawn over the state image, by state, then the fore
  // status image over them.
  void SetForeImage(LPCWSTR image) { SetImage(m_sForeImage, image); }
  LPCWSTR GetForeImage() const { return m_sForeImage.GetData(); }
  void SetHotForeImage(LPCWSTR image) { SetImage(m_sHotForeImage, image); }
  LPCWSTR GetHotForeImage() const { return m_sHotForeImage.GetData(); }
  void SetPushedForeImage(LPCWSTR image) { SetImage(m_sPushedForeImage, image); }
  LPCWSTR GetPushedForeImage() const { return m_sPushedForeImage.GetData(); }
  void SetDisabledForeImage(LPCWSTR image) { SetImage(m_sDisabledForeImage, image); }
  LPCWSTR GetDisabledForeImage() const { return m_sDisabledForeImage.GetData(); }
  void SetForeStatusImage(LPCWSTR image) { SetImage(m_sForeStatusImage, image); }
  LPCWSTR GetForeStatusImage() const { return m_sForeStatusImage.GetData(); }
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
  void SetHotFont(int font) { m_iHotFont = font; }
  int GetHotFont() const { return m_iHotFont; }
  // By the name of a global font; an unknown name gives -1.
  void SetGlobalHotFont(LPCWSTR name);
  // A drop-down button layout reports itself as such to screen readers.
  void SetDropdownButton(bool dropdown) { m_bDropdownButton = dropdown; }
  bool IsDropdownButton() const { return m_bDropdownButton; }

  void SetTextStyle(UINT style);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD color);
  void SetFont(int font);
  int GetFont() const { return m_iFont; }
  void SetGlobalFont(LPCWSTR name);
  void SetTextPadding(RECT rc, bool pixels = false);
  RECT GetTextPadding(bool pixels = false);
  void SetShowHtml(bool show);
  // Auto width: the fixed width follows the text (its width plus the
  // horizontal text padding) whenever the text, font or text colour's
  // alpha changes. Auto maximum width is stored; it sets the maximum width
  // the same way when auto width is off.
  void SetAutoWidth(bool autoWidth);
  bool GetAutoWidth() const { return m_bAutoWidth; }
  void SetAutoMaxWidth(bool autoMaxWidth) { m_bAutoMaxWidth = autoMaxWidth; }
  bool GetAutoMaxWidth() const { return m_bAutoMaxWidth; }
  void ApplyAutoWidth();

 protected:
  // The font that auto width measures with.
  virtual int GetAutoWidthFont() { return m_iFont; }

 private:
  void SetImage(CDuiString& slot, LPCWSTR image);
  void RefreshStateBits();
  // Draws `image` when set; one that fails to draw is cleared for good.
  bool DrawStateImage(HDC hDC, CDuiString& image);

  UINT m_uButtonState = 0;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwFocusedBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  CDuiString m_sForeImage;
  CDuiString m_sHotForeImage;
  CDuiString m_sPushedForeImage;
  CDuiString m_sDisabledForeImage;
  CDuiString m_sForeStatusImage;
  bool m_bShowHandCursor = false;
  int m_iHotFont = -1;
  bool m_bDropdownButton = false;
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  bool m_bShowHtml = false;
  bool m_bAutoWidth = false;
  bool m_bAutoMaxWidth = false;
};

}  // namespace DuiLib
