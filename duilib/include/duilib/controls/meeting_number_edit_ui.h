// CMeetingNumberEditUI: a single-line edit for meeting numbers. Like
// CEditUI it is a label that shows a system edit window while it has the
// focus (CNativeEditHostUI), but that window rewrites every typed or pasted
// character: it keeps only what a meeting number (or, optionally, a
// personal-link name or a share code) may hold, drops blanks and dashes and
// groups the digits with "-" (3-4-4, 3-3-4, or the group sizes of a format
// string). A pasted join link keeps its last path part; a pasted
// "https://.../my/<name>" link switches the edit to that personal-link name.
// Markup class name "MeetingNumberEdit".
//
// Unlike CEditUI its native window always paints the prompt while empty, a
// focused edit without a focused image shows its normal image, and hiding the
// edit clears the window's focus also when another control has it.
//
// Notifications (synchronous, wParam and lParam 0): "textchanged" (only when
// the text really changed), "return" for Enter, "win_down_arrow_pressed" for
// the Down key.
#pragma once

#include "duilib/controls/native_edit_host_ui.h"
#include "duilib/core/dui_string.h"

namespace DuiLib {

class CMeetingNumberEditWnd;

class CMeetingNumberEditUI : public CNativeEditHostUI {
 public:
  CMeetingNumberEditUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;

  void SetCenter(bool center) { SetWindowStyle(ES_CENTER, center); }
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

 protected:
  CNativeEditWnd* MakeNativeWindow() override;

 private:
  friend class CMeetingNumberEditWnd;

  // Number or personal-link mode; the maximum length follows the mode.
  void SetVanity(bool vanity);

  int m_nMaxNumberLength = 11;
  CDuiString m_sFormat;
  bool m_bVanity = false;
  bool m_bSupportVanity = false;
  bool m_bSupportShareCode = false;
  int m_nDefaultNumberLength = 11;
  int m_nDefaultUrlLength = 40;
};

}  // namespace DuiLib
