// CMeetingNumberEditUI: the meeting-number edit's own settings and answers.
#include "duilib/controls/meeting_number_edit_ui.h"

#include <cwchar>
#include <new>

#include "duilib/core/value_parsers.h"
#include "meeting_number_edit_wnd.h"

namespace DuiLib {

CMeetingNumberEditUI::CMeetingNumberEditUI() {
  m_bShowPromptTextWhenFocus = true;
  m_dwPromptColor = 0x808080;
  m_bHotImageWhenFocused = false;
  m_bHidingClearsAnyFocus = true;
}

LPCWSTR CMeetingNumberEditUI::GetClass() const {
  return L"MeetingNumberEditUI";
}

// The pointer goes back as void, so the cast fixes its type: whoever asks for "MeetingNumberEdit"
// must cast the answer to CMeetingNumberEditUI. Other names go up to the label.
LPVOID CMeetingNumberEditUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"MeetingNumberEdit") == 0)
    return static_cast<CMeetingNumberEditUI*>(this);
  return CLabelUI::GetInterface(name);
}

CNativeEditWnd* CMeetingNumberEditUI::MakeNativeWindow() {
  return new (std::nothrow) CMeetingNumberEditWnd(this);
}

// Stores a limit for each mode and applies the current mode's at once: with (11, 40) a vanity edit
// now takes 40 characters, a number edit 11.
void CMeetingNumberEditUI::SetDefaultMaxNumberLength(int numberLength, int urlLength) {
  m_nDefaultNumberLength = numberLength;
  m_nDefaultUrlLength = urlLength;
  m_nMaxNumberLength = m_bVanity ? urlLength : numberLength;
}

// The length limit changes with the mode, so a maximum set earlier through SetMaxNumberLength is
// replaced by the mode's default.
void CMeetingNumberEditUI::SetVanity(bool vanity) {
  m_bVanity = vanity;
  m_nMaxNumberLength = vanity ? m_nDefaultUrlLength : m_nDefaultNumberLength;
}

void CMeetingNumberEditUI::SetInnerWndFocus() {
  if (!IsEnabled()) return;
  ShowNativeWindow();
  Invalidate();
}

void CMeetingNumberEditUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"align") == 0) {
    // The value is a list such as "singleline;center", hence the substring search; the base class
    // still gets the whole value.
    SetCenter(wcsstr(value, L"center") != nullptr);
    CNativeEditHostUI::SetAttribute(name, value);
  } else if (wcscmp(name, L"supportvanityurl") == 0) {
    SetSupportVanityUrl(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"prompttextcolor") == 0) {
    SetPromptColor(ToColor(value));
  } else {
    CNativeEditHostUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
