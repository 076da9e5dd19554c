// CMeetingNumberEditUI: a single-line edit for meeting numbers. Like
// CEditUI it is a label that shows a system edit window while it has the
// focus, but that window rewrites every typed or pasted character: it keeps
// only what a meeting number (or, optionally, a personal-link name or a share
// code) may hold, drops blanks and dashes and groups the digits with "-"
// (3-4-4, 3-3-4, or the group sizes of a format string). A pasted join link
// keeps its last path part; a pasted "https://.../my/<name>" link switches
// the edit to that personal-link name. Markup class name
// "MeetingNumberEdit".
//
// Notifications (synchronous, wParam and lParam 0): "textchanged" (only when
// the text really changed), "return" for Enter, "win_down_arrow_pressed" for
// the Down key.
#pragma once

#include "duilib/controls/label_ui.h"
#include "duilib/core/dui_string.h"

namespace DuiLib {

class CMeetingNumberEditWnd;
class INativeEditOwner;

class CMeetingNumberEditUI : public CLabelUI {
 public:
  CMeetingNumberEditUI();
  ~CMeetingNumberEditUI() override;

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
  int GetFloatingLabelPadding() override { return GetTextPadding(true).left; }

  void SetMaxChar(UINT max);
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetNumberOnly(bool numberOnly);
  bool IsNumberOnly() const { return (m_uWindowStyls & ES_NUMBER) != 0; }
  void SetCenter(bool center);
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
  void SetPromptColor(DWORD color) { m_dwPromptColor = color; }
  DWORD GetPromptColor() const { return m_dwPromptColor; }
  void SetMaxNumberLength(int length) { m_nMaxNumberLength = length; }
  int GetMaxNumberLength() const { return m_nMaxNumberLength; }
  void SetDefaultMaxNumberLength(int numberLength, int urlLength);
  int GetDefaultMaxNumLen() const { return m_nDefaultNumberLength; }
  int GetDefaultMaxUrlLen() const { return m_nDefaultUrlLength; }
  void SetMeetingNumberFormatString(LPCWSTR format) { m_sFormat = format != nullptr ? format : L""; }
  bool IsVanityUrl() const { return m_bVanity; }
  void SetSupportVanityUrl(bool support) { m_bSupportVanity = support; }
  bool GetSupportVanityUrl() const { return m_bSupportVanity; }
  void SetSupportShareCode(bool support) { m_bSupportShareCode = support; }
  bool GetSupportShareCode() const { return m_bSupportShareCode; }
  // Shows the native window and gives it the keyboard focus (the paint
  // manager does not focus this control itself).
  void SetInnerWndFocus();
  // The native window, while it is a live window; else null.
  HWND GetEditWnd() const;

 private:
  friend class CMeetingNumberEditWnd;
  class Owner;

  void ShowNativeWindow();
  // Number or personal-link mode; the maximum length follows the mode.
  void SetVanity(bool vanity);

  CMeetingNumberEditWnd* m_pWindow = nullptr;  // deletes itself with its window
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
  int m_nMaxNumberLength = 11;
  CDuiString m_sFormat;
  bool m_bVanity = false;
  bool m_bSupportVanity = false;
  bool m_bSupportShareCode = false;
  DWORD m_dwPromptColor = 0x808080;
  int m_nDefaultNumberLength = 11;
  int m_nDefaultUrlLength = 40;
  Owner* m_pOwner;  // what the native window sees of this control; owned
};

}  // namespace DuiLib
