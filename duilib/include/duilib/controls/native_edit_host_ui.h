// CNativeEditHostUI: what the single-line edits (CEditUI and
// CMeetingNumberEditUI) hold alike. Without the keyboard focus it is a label
// that paints its text (its prompt while empty, or one password character per
// character). With the focus it places a system edit window, made by the
// derived control, over its text area; every change typed there is copied
// into the control's text and reported with "textchanged" (only when the text
// really changed). The native window is hidden, not destroyed, when it loses
// the focus, and reused. The control is focused (IsFocused) from its
// set-focus event to its kill-focus event, the keyboard being in the native
// window meanwhile, so its focused look and accessible state follow it.
//
// A password never shows in clear: the native window follows the password
// mode also when the mode changes while it exists.
#pragma once

#include "duilib/controls/label_ui.h"
#include "duilib/core/dui_string.h"

namespace DuiLib {

class CNativeEditWnd;

class CNativeEditHostUI : public CLabelUI {
 public:
  ~CNativeEditHostUI() override;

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
  void PaintBorder(HDC hDC) override;
  CAccProxyObject* GetAccProxyObject() override;
  int GetFloatingLabelPadding() override { return GetTextPadding(true).left; }

  void SetMaxChar(UINT max);
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetNumberOnly(bool numberOnly) { SetWindowStyle(ES_NUMBER, numberOnly); }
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
  // The native window, while it is a live window; else null.
  HWND GetEditWnd() const;

 protected:
  CNativeEditHostUI();

  // A new native window for this control (its window is made when it is
  // first initialised); null when out of memory.
  virtual CNativeEditWnd* MakeNativeWindow() = 0;
  // Creates the native window when there is none and (re)initialises it.
  void ShowNativeWindow();
  // Sets or clears `style` among the styles the native window gets at its
  // next initialisation.
  void SetWindowStyle(UINT style, bool on);

  // What the two edits do differently, set by their constructors.
  // Whether the native window paints the prompt while its text is empty.
  bool m_bShowPromptTextWhenFocus = false;
  DWORD m_dwPromptColor = 0xFF808080;
  // Whether a focused edit without a focused image shows its hot image.
  bool m_bHotImageWhenFocused = true;
  // Whether hiding the edit clears the window's focus also when another
  // control has it.
  bool m_bHidingClearsAnyFocus = false;

 private:
  friend class CNativeEditWnd;

  void HideNativeWindow();
  // The native window's text changed: kept and reported when it differs.
  void NativeTextChanged(const CDuiString& text);
  // The native window is being destroyed.
  void NativeWindowGone() { m_pWindow = nullptr; }

  CNativeEditWnd* m_pWindow = nullptr;  // deletes itself with its window
  UINT m_uMaxChar = 255;
  bool m_bReadOnly = false;
  bool m_bPasswordMode = false;
  wchar_t m_cPasswordChar = L'*';
  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  DWORD m_dwEditbkColor = 0xFFFFFFFF;
  UINT m_uWindowStyls = 0;
  CDuiString m_sPromptText;
};

}  // namespace DuiLib
