// The system edit window of CMeetingNumberEditUI: typing and pasting by the
// meeting-number rules.
#include "meeting_number_edit_wnd.h"

#include <windowsx.h>

#include <string>

#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/meeting_number_edit_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using meeting_number::CharAction;
using meeting_number::Rules;

CMeetingNumberEditWnd::CMeetingNumberEditWnd(CMeetingNumberEditUI* owner) : CNativeEditWnd(owner) {}

CMeetingNumberEditUI* CMeetingNumberEditWnd::Edit() const {
  return static_cast<CMeetingNumberEditUI*>(m_pOwner);
}

// Returns a snapshot of the owner's settings. Changes to it stay local until TakeRules hands the
// mode back.
meeting_number::Rules CMeetingNumberEditWnd::CurrentRules() const {
  const CMeetingNumberEditUI* edit = Edit();
  Rules rules;
  rules.maxLength = edit->GetMaxNumberLength();
  rules.format = edit->m_sFormat.GetData();
  rules.vanity = edit->IsVanityUrl();
  rules.supportVanity = edit->GetSupportVanityUrl();
  rules.supportShareCode = edit->GetSupportShareCode();
  rules.numberOnly = edit->IsNumberOnly();
  return rules;
}

// Only the mode is handed over; the length follows because SetVanity picks the default for the new
// mode. Calling SetVanity for an unchanged mode would reset a maximum that was set separately.
void CMeetingNumberEditWnd::TakeRules(const Rules& rules) {
  if (rules.vanity != Edit()->IsVanityUrl()) Edit()->SetVanity(rules.vanity);
}

void CMeetingNumberEditWnd::Rewrite(const std::wstring& text, int caret) {
  // One change for the listeners: the insertion and the regrouping are
  // not reported apart.
  m_bRewriting = true;
  const bool wasInit = m_bInit;
  m_bInit = false;
  ::SetWindowTextW(m_hWnd, text.c_str());
  ::SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(caret), caret);
  // Restored before ReportText, so the report runs with the flags as they were before the rewrite.
  m_bInit = wasInit;
  m_bRewriting = false;
  ReportText();
}

bool CMeetingNumberEditWnd::OnChar(wchar_t ch) {
  if (meeting_number::IsPassingControl(ch)) return false;
  Rules rules = CurrentRules();
  // Only the first character picks the mode: "5" chooses number mode, "a" vanity mode when that is
  // supported. Later characters are judged by the mode already chosen.
  if (::GetWindowTextLengthW(m_hWnd) == 0) {
    if (ch >= L'0' && ch <= L'9') {
      rules.vanity = false;
    } else if (rules.supportVanity) {
      rules.vanity = true;
    }
    TakeRules(rules);
    // Read again because a mode change has also changed the owner's maximum length.
    rules = CurrentRules();
  }
  // FilterChar may lower the case of `ch` in place, so the insertion below uses the converted
  // character.
  if (meeting_number::FilterChar(ch, rules) != CharAction::kAccept) return true;  // refused
  if (Edit()->IsReadOnly()) return false;  // the edit refuses it itself

  const wchar_t inserted[2] = {ch, L'\0'};
  // The edit itself does the insertion, so a selection is replaced and the caret moves as usual.
  // The text is then read back and regrouped.
  m_bRewriting = true;
  const bool wasInit = m_bInit;
  m_bInit = false;
  ::SendMessageW(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(inserted));
  m_bInit = wasInit;
  m_bRewriting = false;
  const std::wstring text = native_edit::WindowText(m_hWnd).GetData();
  DWORD caret = 0;
  ::SendMessageW(m_hWnd, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  // Counts the characters before the caret without separators, since regrouping may move the
  // separators. Typing 4 after "123" gives "1234" with the caret at 4, so kept is 4; the regrouped
  // "123-4" then has its caret at 5.
  int kept = 0;
  for (size_t i = 0; i < text.size() && i < caret; ++i) {
    if (text[i] != L' ' && text[i] != L'-') ++kept;
  }
  // Grouping drops what exceeds the maximum, so a digit typed into the middle of a full number
  // pushes out the last one.
  const std::wstring grouped = meeting_number::GroupForTyping(meeting_number::Clean(text), rules);
  Rewrite(grouped, meeting_number::CaretAfter(kept, grouped));
  return true;
}

void CMeetingNumberEditWnd::OnPaste() {
  CDuiString clipboard;
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  if (!native_edit::ReadClipboardText(m_hWnd, meeting_number::kMaxPasteLength, clipboard)) return;
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Paste changes this copy only when it accepts the text, so a refusal leaves owner and window
  // untouched.
  Rules rules = CurrentRules();
  const meeting_number::PasteResult result = meeting_number::Paste(
      native_edit::WindowText(m_hWnd).GetData(), static_cast<int>(start), static_cast<int>(end),
      clipboard.GetData(), rules, Edit()->GetDefaultMaxNumLen(), Edit()->GetDefaultMaxUrlLen());
  if (!result.accepted) return;
  TakeRules(rules);
  // Passed on separately because TakeRules does nothing when the mode is unchanged, while a paste
  // with no text before it resets the length to its mode's default. It comes after TakeRules,
  // whose SetVanity call would overwrite it.
  Edit()->SetMaxNumberLength(rules.maxLength);
  Rewrite(result.text, result.caret);
}

// The button may be released outside the edit, so the point is converted to the paint window and
// looked up there. Releasing over the edit shows the keyboard unless it is read-only; over another
// control it hides the keyboard unless that control wants it; over no control nothing changes.
void CMeetingNumberEditWnd::OnButtonUp(LPARAM lParam) {
  CMeetingNumberEditUI* edit = Edit();
  CPaintManagerUI* manager = edit->GetManager();
  if (manager == nullptr) return;
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::MapWindowPoints(m_hWnd, manager->GetPaintWindow(), &pt, 1);
  CControlUI* hit = manager->FindControl(pt);
  if (hit == edit) {
    if (!edit->IsReadOnly()) edit->ShowVirtualKeyboard(true, false);
  } else if (hit != nullptr && (hit->GetControlFlags() & UIFLAG_WANT_VIRTUAL_KEYBOARD) == 0) {
    edit->ShowVirtualKeyboard(false, false);
  }
}

bool CMeetingNumberEditWnd::HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_KEYDOWN:
      if (wParam != VK_DOWN) return false;
      Notify(L"win_down_arrow_pressed");
      return true;
    case WM_CHAR: {
      CControlAliveGuard alive(m_pOwner);
      const bool consumed = OnChar(static_cast<wchar_t>(wParam));
      // OnChar reports the change, and a listener may destroy the owner. From then on m_pOwner
      // must not be used, and the message counts as handled.
      if (!alive.IsAlive()) return true;
      if (m_pOwner->IsFloatingLabelMode()) m_pOwner->Invalidate();
      return consumed;
    }
    case WM_PASTE:
      OnPaste();
      // Consumed even when OnPaste refuses the text; otherwise the edit would insert the raw
      // clipboard content itself.
      return true;
    case WM_SETTEXT:
      // Text set from outside chooses the mode by its first characters. Rewrite's own WM_SETTEXT
      // is left out, as its mode is already settled.
      if (!m_bRewriting && lParam != 0) {
        Rules rules = CurrentRules();
        meeting_number::ChooseModeForText(reinterpret_cast<LPCWSTR>(lParam), rules);
        TakeRules(rules);
      }
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return false;
    case WM_LBUTTONUP:
      OnButtonUp(lParam);
      return false;
    default:
      return false;
  }
}

}  // namespace DuiLib
