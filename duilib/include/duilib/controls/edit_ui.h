// CEditUI: the toolkit's single-line text box. Without the keyboard focus it
// is a label that paints its text (its prompt while empty, or one password
// character per character). With the focus it places a system edit window
// over its text area and lets the user type there; every change is copied
// into the control's text and reported with "textchanged" (only when the
// text really changed). The native window is hidden, not destroyed, when it
// loses the focus, and reused. Markup class name "Edit".
//
// Notifications (synchronous, wParam and lParam 0): "win_edit_start" and
// "win_edit_end" when the native window gets and loses the focus,
// "textchanged", "return" for Enter.
//
// A password never shows in clear: the native window follows the password
// mode also when the mode changes while it exists.
#pragma once

#include "duilib/controls/label_ui.h"
#include "duilib/core/dui_string.h"

namespace DuiLib {

class CEditWnd;
class INativeEditOwner;

class CEditUI : public CLabelUI {
 public:
  CEditUI();
  ~CEditUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  void SetText(LPCWSTR text) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  CAccProxyObject* GetAccProxyObject() override;
  void NotifyGotAccFocus() override;
  bool TextIsAccValue() override { return true; }
  int GetFloatingLabelPadding() override { return GetTextPadding(true).left; }

  void SetMaxChar(UINT max);
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetNumberOnly(bool numberOnly);
  bool IsNumberOnly() const { return (m_uWindowStyls & ES_NUMBER) != 0; }
  UINT GetWindowStyls() const { return m_uWindowStyls; }
  void SetPasswordMode(bool password);
  bool IsPasswordMode() const { return m_bPasswordMode; }
  void SetPasswordChar(wchar_t ch);
  wchar_t GetPasswordChar() const { return m_cPasswordChar; }
  void SetNormalImage(LPCWSTR image);
  LPCWSTR GetNormalImage() const { return m_sNormalImage.GetData(); }
  void SetHotImage(LPCWSTR image);
  LPCWSTR GetHotImage() const { return m_sHotImage.GetData(); }
  void SetFocusedImage(LPCWSTR image);
  LPCWSTR GetFocusedImage() const { return m_sFocusedImage.GetData(); }
  void SetDisabledImage(LPCWSTR image);
  LPCWSTR GetDisabledImage() const { return m_sDisabledImage.GetData(); }
  void SetNativeEditBkColor(DWORD color) { m_dwEditbkColor = color; }
  DWORD GetNativeEditBkColor() const { return m_dwEditbkColor; }
  void SetSel(long start, long end);
  void SetSelAll();
  void SetReplaceSel(LPCWSTR text);
  void SetPromptText(LPCWSTR text);
  CDuiString GetPromptText() const { return m_sPromptText; }
  void SetValidChars(LPCWSTR chars) { m_sValidChars = chars != nullptr ? chars : L""; }
  CDuiString GetValidChars() const { return m_sValidChars; }
  void SetShowPromptTextWhenFocus(bool show) { m_bShowPromptTextWhenFocus = show; }
  bool IsShowPromptTextWhenFocus() const { return m_bShowPromptTextWhenFocus; }
  // The native window, while it is a live window; else null.
  HWND GetEditWnd() const;

 private:
  friend class CEditWnd;
  class Owner;

  // Creates the native window when there is none and (re)initialises it.
  void ShowNativeWindow();
  void HideNativeWindow();

  CEditWnd* m_pWindow = nullptr;  // deletes itself with its window
  UINT m_uMaxChar = 255;
  bool m_bReadOnly = false;
  bool m_bPasswordMode = false;
  bool m_bShowPromptTextWhenFocus = false;
  wchar_t m_cPasswordChar = L'*';
  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  DWORD m_dwEditbkColor = 0xFFFFFFFF;
  UINT m_uWindowStyls = 0;
  CDuiString m_sPromptText;
  CDuiString m_sValidChars;
  Owner* m_pOwner;  // what the native window sees of this control; owned
};

}  // namespace DuiLib
