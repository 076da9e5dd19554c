// CRichEditUI: creation of the text host, the message filter that feeds
// the paint window's messages to the text services, control events and the
// text services' notifications (changes, links).
#include <windows.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/link_opener.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/core/system_functions.h"
#include "txt_win_host.h"

namespace DuiLib {

namespace {

// Links the edit control to the text services held by m_pTwh. Window messages enter through
// MessageHandler, which drops, answers or forwards them with TxSendMessage; focus changes and
// timers come through DoEvent instead; reports from the services return through OnTxNotify. A link
// click takes a detour: OnTxNotify stores the URL and posts WM_DUI_RICHEDIT_LINK, and
// MessageHandler later announces and opens it. Notifications can run code that destroys the
// control, so a CControlAliveGuard is tested before members are used again. DoInit has to create
// the host before any text can be edited.
bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// The range also holds WM_CHAR and the WM_SYSKEY messages, so typed characters and Alt
// combinations take the same route as plain keys.
bool IsKeyMessage(UINT message) {
  return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Runs from 0x201 to 0x205: left down, up and double-click, then right down and up. The right
// double-click and the middle button lie outside it.
bool IsButtonMessage(UINT message) {
  return message >= WM_LBUTTONDOWN && message <= WM_RBUTTONUP;
}

}  // namespace

// The filter is registered before the m_bInited test, so a repeated call still registers it, while
// the host is attempted once. m_bInited is set even if that attempt fails, so m_pTwh may stay null
// and the other methods have to test it.
void CRichEditUI::DoInit() {
  if (m_pManager != nullptr) m_pManager->AddMessageFilter(this);
  if (m_bInited) return;
  // The nothrow form returns null when memory runs out, which leaves the control without a host
  // instead of throwing.
  auto* host = new (std::nothrow) CTxtWinHost();
  if (host != nullptr) {
    host->AddRef();
    if (host->Init(this, static_cast<DWORD>(m_lTwhStyle), m_sText.GetData())) {
      m_pTwh = host;
    } else {
      // ClearOwner has to come before Release, since the pointer may no longer be valid
      // afterwards.
      host->ClearOwner();
      host->Release();
    }
  }
  if (m_pTwh != nullptr) {
    m_pTwh->SetTransparent(true);
    if (m_pTwh->GetTextServices() != nullptr) {
      // Language options and edit styles are stubs under Wine; the calls
      // are harmless there and take effect on Windows.
      TxSendMessage(EM_SETLANGOPTIONS, 0, 0, nullptr);
      // The options were just set to 0, so a password edit, or any edit before Windows 8.1, keeps
      // none. Otherwise an editable rich control gets both flags, and a read-only one gets
      // IMF_AUTOFONT alone unless m_bUseUIFonts is set.
      if ((m_lTwhStyle & ES_PASSWORD) == 0 && IsWindows8Point1OrGreater()) {
        const bool uiFonts = (m_bRich && !m_bReadOnly) || m_bUseUIFonts;
        TxSendMessage(EM_SETLANGOPTIONS, 0, uiFonts ? (IMF_UIFONTS | IMF_AUTOFONT) : IMF_AUTOFONT, nullptr);
      }
      // The first value holds the new flags and the second the mask, so no other edit style is
      // changed.
      TxSendMessage(EM_SETEDITSTYLE, SES_USECTF, SES_USECTF, nullptr);
    }
    RECT client = m_pTwh->GetClientRect();
    m_pTwh->Activate(&client);
    SetLimitText(m_iLimitText);
    // The flag is added to the current mask, because EM_SETEVENTMASK semantics replace the whole
    // mask and would silence the other events.
    if (m_bAlwaysShowCaret) SetEventMask(GetEventMask() | ENM_SELCHANGE);
    ResetTextColor();
    // Stores the starting text as the baseline, so the first EN_CHANGE is compared with what the
    // host was created with.
    RememberText(GetTextLength(GTL_DEFAULT));
  }
  m_bInited = true;
}

// The filter is added only once the base class has accepted the manager; on failure nothing is
// registered.
bool CRichEditUI::AttachToManager(CPaintManagerUI* manager, CControlUI* parent) {
  if (!CContainerUI::AttachToManager(manager, parent)) return false;
  if (m_pManager != nullptr) m_pManager->AddMessageFilter(this);
  return true;
}

// The filter is removed first, while m_pManager still names the manager it was added to.
bool CRichEditUI::DetachFromManager() {
  if (m_pManager != nullptr) m_pManager->RemoveMessageFilter(this);
  return CContainerUI::DetachFromManager();
}

void CRichEditUI::SetEnabled(bool enable) {
  CContainerUI::SetEnabled(enable);
  // DoEvent ignores mouse enter and leave on a disabled control, so a hot flag left set here would
  // still be there when the control is enabled again.
  if (!IsEnabled()) m_uButtonState = 0;
}

// Returning true claims the key for this control; whatever is not claimed here is decided by the
// base class.
bool CRichEditUI::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_TAB && m_bWantTab) return true;
  // A multi-line edit that takes Enter starts a new line with it; the
  // window's default button must not have it first.
  if (message == WM_KEYDOWN && wParam == VK_RETURN && (m_lTwhStyle & ES_MULTILINE) != 0 && m_bWantReturn &&
      !m_bReadOnly && (m_bWantCtrlReturn || ::GetKeyState(VK_CONTROL) >= 0)) {
    // GetKeyState is negative while a key is held. Without m_bWantCtrlReturn, plain Enter gets
    // here but Ctrl+Enter goes on to the base class.
    return true;
  }
  return CContainerUI::IsMsgFocusControlWant(message, wParam, lParam);
}

// Returns true when the paste is finished here and the key must be swallowed, false when the text
// services should paste by themselves.
bool CRichEditUI::PasteWithinLimit() {
  if (m_bReadOnly || !::IsClipboardFormatAvailable(CF_UNICODETEXT)) return false;
  const long limit = m_pTwh != nullptr ? m_pTwh->GetMaxLength() : -1;
  // A negative limit, which also stands in for a missing host, means there is nothing to cut to.
  if (limit < 0) return false;
  CHARRANGE selection = {0, 0};
  GetSel(selection);
  // A selection up to the end reads back one past it (the final paragraph
  // mark, which is no character of the text): only the text it covers
  // makes room.
  const long length = GetTextLength(GTL_DEFAULT);
  // With 10 characters and everything selected as {0, 11}, both ends are clamped to 0..10 and 10
  // are counted as replaced, not 11.
  const long selected =
      std::clamp<long>(selection.cpMax, 0, length) - std::clamp<long>(selection.cpMin, 0, length);
  // With limit 10, length 8 and 3 selected, room is 10 - 8 + 3 = 5. A text already longer than the
  // limit gives a negative value, which is raised to 0 so that the cast to size_t below stays
  // meaningful.
  const long room = std::max<long>(limit - length + std::max<long>(selected, 0), 0);
  // If the clipboard cannot be opened the paste is dropped, because returning false would let it
  // through without the limit.
  if (!::OpenClipboard(nullptr)) return true;
  // Only what fits is copied; a line break (CR LF) is one character of the
  // text, as the text services keep it.
  std::wstring kept;
  bool cut = false;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
      const size_t count = ::GlobalSize(data) / sizeof(wchar_t);
      for (size_t i = 0; i < count && text[i] != L'\0'; ++i) {
        // The LF of a pair is skipped before the room test. With room 2, "a" followed by CR LF
        // keeps two characters and does not count as cut.
        if (text[i] == L'\n' && i > 0 && text[i - 1] == L'\r') continue;
        // Tested before the character is added, so a text that fills the room exactly is not cut:
        // with room 3, "abc" passes and the d of "abcd" sets the flag.
        if (kept.size() == static_cast<size_t>(room)) {
          cut = true;
          break;
        }
        // A lone LF is stored as CR, so every kept line break has the same one-character form.
        kept.push_back(text[i] == L'\n' ? L'\r' : text[i]);
      }
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  // A paste that fits is left to the text services, which keep its format.
  if (!cut) return false;
  // The shortened text replaces the same selection that was counted as room above.
  ReplaceSel(kept.c_str(), true);
  return true;
}

// Returns false only when a character outside m_sValidChars was found. CR and LF are looked up
// like any other character, so a multi-line text passes only if the list holds them.
bool CRichEditUI::ValidClipboardPaste() const {
  if (m_sValidChars.IsEmpty()) return true;
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(nullptr)) return true;
  bool valid = true;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
      // Bounded by the block's size: clipboard text need not be terminated.
      const size_t count = ::GlobalSize(data) / sizeof(wchar_t);
      for (size_t i = 0; i < count && text[i] != L'\0'; ++i) {
        if (wcschr(m_sValidChars.GetData(), text[i]) == nullptr) {
          valid = false;
          break;
        }
      }
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return valid;
}

// Early returns that leave handled alone let the message continue on its way. A message that
// passes the tests goes to the text services, and handled is worked out afterwards from their
// answer.
LRESULT CRichEditUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  if (!IsVisible() || !IsEnabled()) return 0;
  if (!IsMouseEnabled() && IsMouseMessage(message)) return 0;
  // Only a wheel turn with Ctrl held goes further, and none does with m_bKivoDisabled. The plain
  // wheel arrives as an event in DoEvent, which in turn ignores the Ctrl one.
  if (message == WM_MOUSEWHEEL && ((LOWORD(wParam) & MK_CONTROL) == 0 || m_bKivoDisabled)) return 0;
  if (m_pManager == nullptr) return 0;
  HWND window = m_pManager->GetPaintWindow();

  // Places the composition window at the caret and leaves handled unchanged, so the normal
  // processing of the message still follows.
  if (message == WM_IME_STARTCOMPOSITION) {
    if (HIMC context = ::ImmGetContext(window)) {
      COMPOSITIONFORM form = {};
      form.dwStyle = CFS_POINT;
      ::GetCaretPos(&form.ptCurrentPos);
      ::ImmSetCompositionWindow(context, &form);
      ::ImmReleaseContext(window, context);
    }
    return 0;
  }
  // This step does not return: the button release still has to reach the text services below. The
  // keyboard stays up if the control under the pointer wants one itself.
  if (message == WM_LBUTTONUP) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    CControlUI* hit = m_pManager->FindControl(pt);
    if (hit == this) {
      if (!m_bReadOnly) ShowVirtualKeyboard(true, false);
    } else if (hit != nullptr && (hit->GetControlFlags() & UIFLAG_WANT_VIRTUAL_KEYBOARD) == 0) {
      ShowVirtualKeyboard(false, false);
    }
  }
  if (message == WM_DUI_RICHEDIT_LINK) {
    // wParam is compared as an address and not dereferenced, since the control that posted the
    // message may be gone by now.
    if (reinterpret_cast<CRichEditUI*>(wParam) != this) return 0;
    CControlAliveGuard alive(this);
    m_pManager->SendNotify(this, L"richedit_link");
    // A listener may have destroyed the control; OpenActionLink would then read a freed member.
    if (!alive.IsAlive()) {
      handled = true;
      return 0;
    }
    OpenActionLink();
    handled = true;
    return 0;
  }

  // The value handled receives once the text services accept the message. Cursor, mouse move and
  // help messages set it to false, so others still see them.
  bool wasHandled = true;
  if (IsMouseMessage(message) || message == WM_SETCURSOR) {
    const bool capturing = m_pTwh != nullptr && m_pTwh->IsCaptured();
    // During a capture the position tests are skipped, so a selection drag goes on when the
    // pointer leaves the control.
    if (!capturing) {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_SETCURSOR carries a hit-test code in lParam instead of a point, so the position is
      // asked for.
      if (message == WM_SETCURSOR) ::GetCursorPos(&pt), ::ScreenToClient(window, &pt);
      // The wheel message reports screen coordinates, unlike the other mouse messages.
      if (message == WM_MOUSEWHEEL) ::ScreenToClient(window, &pt);
      CControlUI* hit = m_pManager->FindControl(pt);
      if (IsButtonMessage(message) && hit != this) return 0;
      RECT client = m_pTwh != nullptr ? m_pTwh->GetClientRect() : RECT{0, 0, 0, 0};
      // The client rectangle excludes insets and scroll bars, so a click on those does not reach
      // the text.
      if (!::PtInRect(&client, pt) || m_pManager->IsCaptured() || hit != this) return 0;
    }
    if (message == WM_SETCURSOR || message == WM_MOUSEMOVE) wasHandled = false;
  } else if (IsKeyMessage(message)) {
    if (m_bNotFocusable) {
      handled = false;
      return 0;
    }
    // The filter sees the keys of the whole window, so an edit without focus must let them pass.
    if (!IsFocused()) return 0;
  } else if (message == WM_CONTEXTMENU) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(window, &pt);
    if (m_pManager->FindControl(pt) != this) return 0;
    if (m_pMessageHandler != nullptr) {
      m_pMessageHandler->MessageHandler(message, wParam, lParam, handled);
      return 0;
    }
  } else if (message == WM_HELP) {
    wasHandled = false;
  } else {
    // Focus and timer messages, among others, stop here; DoEvent sends the text services their own
    // versions.
    return 0;
  }

  if (message == WM_CHAR) {
    handled = false;
    const wchar_t ch = static_cast<wchar_t>(wParam);
    // Ctrl with a letter arrives as the letter's place in the alphabet: 0x03 is C, 0x16 V, 0x18 X,
    // 0x19 Y and 0x1A Z. These commands are not checked against the valid characters, and neither
    // is backspace, 0x08.
    if (ch == 0x03 || ch == 0x16 || ch == 0x18 || ch == 0x19 || ch == 0x1A) {
      if (m_pMessageHandler != nullptr) {
        m_pMessageHandler->MessageHandler(message, wParam, lParam, handled);
        return 0;
      }
    } else if (ch != 0x08 && !m_sValidChars.IsEmpty() && wcschr(m_sValidChars.GetData(), ch) == nullptr) {
      handled = true;
      return 0;
    }
  }
  // The text services paste on the key itself: a paste holding a character
  // outside the valid ones is refused whole, as typing it would be.
  if (message == WM_KEYDOWN && !m_sValidChars.IsEmpty()) {
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    if (((ctrl && wParam == 'V') || (shift && wParam == VK_INSERT)) && !ValidClipboardPaste()) {
      handled = true;
      return 0;
    }
  }
  // The text services grow their limit to whatever is pasted: a paste
  // keeps what the limit leaves room for.
  if (message == WM_KEYDOWN && ((::GetKeyState(VK_CONTROL) < 0 && wParam == 'V') ||
                                (::GetKeyState(VK_SHIFT) < 0 && wParam == VK_INSERT))) {
    // Runs after the check for valid characters, which looks at the whole clipboard: with digits
    // allowed and room 2, "12a" is refused even though the a would have been cut.
    if (PasteWithinLimit()) {
      handled = true;
      return 0;
    }
  }

  // The text services may call OnTxNotify during this message, and a listener there can delete the
  // control. After that only locals may be used.
  CControlAliveGuard alive(this);
  LRESULT result = 0;
  const HRESULT hr = TxSendMessage(message, wParam, lParam, &result);
  if (!alive.IsAlive()) {
    handled = true;
    return result;
  }
  if (hr == S_OK) {
    handled = wasHandled;
  } else if (IsKeyMessage(message) || message == WM_IME_CHAR) {
    handled = wasHandled;
    // Alt+F4 is left to the window, which closes on it.
    if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && wParam == VK_F4) handled = false;
    if (message == WM_SYSKEYUP && wParam == VK_RETURN && m_pMessageHandler != nullptr) {
      m_pMessageHandler->MessageHandler(message, wParam, lParam, handled);
      return 0;
    }
    // An Up or Down key that the text services did not accept is offered to m_pMessageHandler,
    // which may change handled.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && m_pMessageHandler != nullptr) {
      m_pMessageHandler->MessageHandler(message, wParam, lParam, handled);
    }
  } else if (IsMouseMessage(message) && m_pTwh != nullptr && m_pTwh->IsCaptured()) {
    handled = wasHandled;
  }
  // Overrides the result above: the key has been processed here, yet it is still passed on to
  // others.
  if (m_bKeyboardEvents && (IsKeyMessage(message) || message == WM_IME_CHAR)) handled = false;
  if ((m_bNotFocusable || (GetEventMask() & ENM_MOUSEEVENTS) != 0) &&
      (IsMouseMessage(message) || message == WM_POINTERDOWN || message == WM_POINTERUP)) {
    handled = false;
  }
  return result;
}

// Most mouse and key events end here, because the same input already reached the text services as
// window messages. What remains goes to the base class.
void CRichEditUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CControlUI::DoEvent(event);
    }
    return;
  }
  if (event.Type == UIEVENT_SETCURSOR && IsEnabled()) {
    if (m_pTwh != nullptr && m_pTwh->DoSetCursor(nullptr, &event.ptMouse)) return;
  }
  // Must come before the general timer branch, which would send this timer to the text services.
  // It fires once: the repaint runs PaintCaret, which sets it again if still needed.
  if (event.Type == UIEVENT_TIMER && event.wParam == kCaretTimerId) {
    if (m_pManager != nullptr) m_pManager->KillTimer(this, kCaretTimerId);
    Invalidate();
    return;
  }
  if ((event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_RESETFOCUS) && !m_bNotFocusable) {
    CControlAliveGuard alive(this);
    if (m_pTwh != nullptr) {
      RECT client = m_pTwh->GetClientRect();
      m_pTwh->Activate(&client);
      TxSendMessage(WM_SETFOCUS, 0, 0, nullptr);
      if (!alive.IsAlive()) return;
    }
    if (!m_bWantRichColor) ResetTextColor();
    m_bFocused = true;
    Invalidate();
    return;
  }
  if (event.Type == UIEVENT_KILLFOCUS && !m_bNotFocusable) {
    CControlAliveGuard alive(this);
    if (m_pTwh != nullptr) {
      RECT client = m_pTwh->GetClientRect();
      m_pTwh->Activate(&client);
      TxSendMessage(WM_KILLFOCUS, 0, 0, nullptr);
      // Losing focus can run listeners that delete the control, so the members below are written
      // only if it survived.
      if (!alive.IsAlive()) return;
    }
    m_bFocused = false;
    if (!m_bWantRichColor) ResetTextColor();
    Invalidate();
    return;
  }
  if (event.Type == UIEVENT_TIMER) {
    CControlAliveGuard alive(this);
    TxSendMessage(WM_TIMER, event.wParam, event.lParam, nullptr);
    if (!alive.IsAlive()) return;
  } else if (event.Type == UIEVENT_SCROLLWHEEL && (event.wKeyState & MK_CONTROL) != 0) {
    return;
  } else if (!m_bNotFocusable) {
    // A control with m_bNotFocusable skips this block and leaves these mouse events to the base
    // class.
    if (event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_BUTTONDOWN ||
        event.Type == UIEVENT_BUTTONUP || event.Type == UIEVENT_DBLCLICK) {
      return;
    }
    if (event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) {
      if (IsEnabled()) {
        if (event.Type == UIEVENT_MOUSEENTER) {
          // This bit marks the pointer as being over the control; PaintStatusImage passes it on
          // when choosing the image.
          m_uButtonState |= 0x08;
        } else {
          m_uButtonState &= ~0x08u;
        }
        Invalidate();
      }
      return;
    }
  }
  if (event.Type > UIEVENT__KEYBEGIN - 1 && event.Type < UIEVENT__KEYEND + 1) return;
  CContainerUI::DoEvent(event);
}

// Above kTextSnapshotLimit only the length is kept. m_bTextSnapshot tells such an empty snapshot
// apart from a text that really is empty.
void CRichEditUI::RememberText(long length) {
  m_nLastTextLength = length;
  m_bTextSnapshot = length <= kTextSnapshotLimit;
  m_sTextSnapshot = m_bTextSnapshot ? TxGetText() : CDuiString();
}

bool CRichEditUI::IsRealTextChange() {
  // The text services also report a change for input they refused (Wine
  // does, at the limit). A change of length is real; the same length is a
  // replacement or a refusal, told apart by the text itself while it is
  // short enough to keep (reading a long text on every keystroke would cost
  // more than the keystroke).
  const long length = GetTextLength(GTL_DEFAULT);
  // Replacing "abc" with "abd" keeps length 3 but differs in text, so it counts. Without a
  // snapshot, an equal length is taken as a change.
  if (length == m_nLastTextLength && m_bTextSnapshot && TxGetText() == m_sTextSnapshot) return false;
  RememberText(length);
  return true;
}

void CRichEditUI::OnTxNotify(DWORD code, void* data) {
  // A change may come without data (Wine sends none); every other code
  // needs its record.
  if (data == nullptr && code != EN_CHANGE) return;
  switch (code) {
    case EN_CHANGE: {
      if (m_pManager == nullptr) return;
      // The new text is stored before listeners run, so a listener that edits the text again is
      // compared with the current state.
      if (!IsRealTextChange()) return;
      m_pManager->SendNotify(this, L"textchanged");
      return;
    }
    case EN_SELCHANGE:
      if (m_pManager != nullptr) m_pManager->SendNotify(this, L"selectchanged");
      return;
    case EN_REQUESTRESIZE:
      if (m_pManager != nullptr) {
        // Listeners get the address of this local copy, so it must not be kept beyond the
        // notification.
        RECT requested = static_cast<const REQRESIZE*>(data)->rc;
        m_pManager->SendNotify(this, L"richeditreqsize", reinterpret_cast<WPARAM>(&requested));
      }
      return;
    case EN_MSGFILTER:
    case EN_DROPFILES:
    case EN_PROTECTED:
    case EN_STOPNOUNDO:
    case EN_SAVECLIPBOARD:
    case EN_OLEOPFAILED:
    case EN_OBJECTPOSITIONS:
    case EN_LINK:
    case EN_DRAGDROPDONE:
      break;
    default:
      return;
  }
  if (m_pManager != nullptr && ::IsWindow(m_pManager->GetPaintWindow())) {
    HWND window = m_pManager->GetPaintWindow();
    // The records of these codes all begin with an NMHDR, so the window receives them as it would
    // from a native control.
    auto* header = static_cast<NMHDR*>(data);
    header->hwndFrom = window;
    header->idFrom = static_cast<UINT_PTR>(::GetWindowLongW(window, GWL_ID));
    header->code = code;
    CControlAliveGuard alive(this);
    ::SendMessageW(window, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    if (!alive.IsAlive()) return;
  }
  if (code != EN_LINK) return;
  const auto* link = static_cast<const ENLINK*>(data);
  CDuiString text = GetTextRange(link->chrg.cpMin, link->chrg.cpMax);
  m_nHighlightStart = link->chrg.cpMin;
  m_nHighlightEnd = link->chrg.cpMax;
  m_bLinkSeen = true;
  // Other mouse messages over a link only update the highlight range; releasing the left button
  // triggers the action.
  if (link->msg == WM_LBUTTONUP && !text.IsEmpty() && m_pManager != nullptr &&
      ::IsWindow(m_pManager->GetPaintWindow())) {
    // A set m_sInternalLink takes precedence over the visible text. The action is posted, so the
    // text services finish this callback before any listener reacts to the link.
    m_sActionLinkerURL = m_sInternalLink.IsEmpty() ? text : m_sInternalLink;
    ::PostMessageW(m_pManager->GetPaintWindow(), WM_DUI_RICHEDIT_LINK, reinterpret_cast<WPARAM>(this), 0);
  }
}

void CRichEditUI::OpenActionLink() {
  CDuiString url = m_sActionLinkerURL;
  // Emptied before opening, so a second posted message finds no URL and opens nothing.
  m_sActionLinkerURL.Empty();
  // The text under a link is the document's, not ours: only the toolkit's
  // opener decides what may be opened (web links only).
  if (!url.IsEmpty()) OpenWebLink(url.GetData());
}

void CRichEditUI::PostLinkAction(LPCWSTR url) {
  if (m_pManager == nullptr || !::IsWindow(m_pManager->GetPaintWindow())) return;
  // A null url selects m_sInternalLink, while an empty one stays empty and posts nothing. The
  // member holds one URL, so a later call replaces one still waiting.
  m_sActionLinkerURL = url != nullptr ? url : m_sInternalLink.GetData();
  if (m_sActionLinkerURL.IsEmpty()) return;
  ::PostMessageW(m_pManager->GetPaintWindow(), WM_DUI_RICHEDIT_LINK, reinterpret_cast<WPARAM>(this), 0);
}

}  // namespace DuiLib
