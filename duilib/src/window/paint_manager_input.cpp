// The paint manager's input: mouse, keyboard and focus messages become
// events of single controls; focus, tab order, capture and tooltips.
#include <windowsx.h>

#include <cwchar>

#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/tab_bar_ui.h"
#include "duilib/core/system_functions.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// In a 32-bit build this is four 4-byte members, a 16-byte rectangle and three more 4-byte
// members: 16 + 16 + 12 = 44. The structure's trailing reserved pointer is not counted.
constexpr UINT kToolInfoSize = 44;  // size, flags, window, id, rect, instance, text, lParam

// Fields the caller does not fill stay zero, so an event sent without a mouse position carries (0,
// 0).
TEventUI MakeEvent(int type, CControlUI* sender) {
  TEventUI event = {};
  event.Type = type;
  event.pSender = sender;
  event.dwTimestamp = ::GetTickCount();
  return event;
}

// The hover event; the control base's event table starts at mouse move.
constexpr int kMouseHoverEvent = 12;

bool HasNoActivate(HWND hwnd) {
  return (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

POINT ScreenToClientPoint(HWND hwnd, LPARAM lParam) {
  // The macros keep the sign, which matters on a monitor left of the primary one: x = -100 arrives
  // as 65436 in the low word and must become -100 again.
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(hwnd, &pt);
  return pt;
}

// The search record of the tab walk.
struct TabSearch {
  // Null asks for the first stop of the walk.
  CControlUI* start;
  // The latest tab stop accepted so far; a backward search returns it on reaching the start.
  CControlUI* last;
  bool forward;
  // Set once a forward walk has passed the start, so that the next accepted stop is the result.
  bool takeNext;
};

}  // namespace

void CPaintManagerUI::FocusPaintWindow() {
  // Focusing a window also activates it, which a WS_EX_NOACTIVATE window must avoid.
  if (!HasNoActivate(m_hWndPaint)) ::SetFocus(m_hWndPaint);
}

void CPaintManagerUI::OnMouseMove(POINT pt) {
  // A tracking request is used up by the hover or leave message it produces. Both handlers clear
  // the flag, and the next move then asks again.
  if (!m_bMouseTracking) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWndPaint;
    // Until a tooltip window exists there is no delay to ask for, so 100 milliseconds is used.
    track.dwHoverTime =
        m_hwndTooltip == nullptr
            ? 100
            : static_cast<DWORD>(::SendMessageW(m_hwndTooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    ::TrackMouseEvent(&track);
    m_bMouseTracking = true;
  }
  CControlUI* control = FindControl(pt);
  if (control != nullptr && control->GetManager() != this) return;
  // The leave and enter notifications may free the control under the mouse
  // (a handler may rebuild the tree); then this move ends.
  CControlAliveGuard alive(control);
  if (control != m_pEventHover && m_pEventHover != nullptr) {
    TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, m_pEventHover);
    event.ptMouse = pt;
    CControlUI* left = m_pEventHover;
    // Cleared before the event goes out, so that a handler that causes another mouse move does not
    // make this control receive a second leave.
    m_pEventHover = nullptr;
    left->Event(event);
    if (m_hwndTooltip != nullptr) HideTooltip();
    if (control != nullptr && !alive.IsAlive()) return;
  }
  if (control != m_pEventHover && control != nullptr) {
    TEventUI event = MakeEvent(UIEVENT_MOUSEENTER, control);
    event.ptMouse = pt;
    control->Event(event);
    if (!alive.IsAlive()) return;
    // Recorded only after the enter handler has run and left the control alive; otherwise the
    // member would point at a freed control.
    m_pEventHover = control;
  }
  // While a button is held the pressed control gets the moves, even when the mouse is over another
  // one. This is what lets a drag continue outside its control.
  CControlUI* target = m_pEventClick != nullptr ? m_pEventClick : control;
  if (target != nullptr) {
    TEventUI event = MakeEvent(UIEVENT_MOUSEMOVE, target);
    event.ptMouse = pt;
    target->Event(event);
  }
}

bool CPaintManagerUI::OnMouseHover(POINT pt) {
  // The hover request is spent; the next move starts a new one.
  m_bMouseTracking = false;
  CControlUI* control = FindControl(pt);
  if (control == nullptr) {
    m_TooltipStatus.pControl = nullptr;
    return false;
  }
  // The event goes to the control that received the enter event, while the tooltip below comes
  // from the control found at the point now.
  if (m_pEventHover != nullptr) {
    TEventUI event = MakeEvent(kMouseHoverEvent, m_pEventHover);
    event.ptMouse = pt;
    m_pEventHover->Event(event);
  }
  const CDuiString tooltip = control->GetToolTip();
  if (tooltip.IsEmpty()) {
    // Forgetting the text makes the next non-empty tooltip count as changed, so it is shown again.
    m_TooltipStatus.sText = L"";
    return true;
  }
  m_ToolTip = {};
  m_ToolTip.cbSize = kToolInfoSize;
  m_ToolTip.uFlags = TTF_IDISHWND;
  m_ToolTip.hwnd = m_hWndPaint;
  m_ToolTip.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
  m_ToolTip.hinst = m_hInstance;
  m_ToolTip.lpszText = const_cast<LPWSTR>(tooltip.GetData());
  m_ToolTip.rect = control->GetPos(true);
  // The tool is registered once, when the window is created; later hovers only update its text and
  // rectangle.
  if (m_hwndTooltip == nullptr) {
    if (!CreateTooltipWindow()) return true;
    ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
  }
  // A tooltip already shown for the same control with the same text is left alone instead of being
  // activated again.
  if (!m_TooltipStatus.bShown || m_TooltipStatus.pControl != control || m_TooltipStatus.sText != tooltip) {
    ::SendMessageW(m_hwndTooltip, TTM_SETDELAYTIME, TTDT_INITIAL, 100);
    ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth(true));
    ::SendMessageW(m_hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolTip));
    m_TooltipStatus.pControl = control;
    m_TooltipStatus.bShown = 1;
    m_TooltipStatus.sText = tooltip;
  }
  // The tool's text pointed at a local string.
  m_ToolTip.lpszText = nullptr;
  return true;
}

void CPaintManagerUI::OnMouseLeave() {
  if (m_hwndTooltip != nullptr) HideTooltip();
  // The coordinates unpack to (-1, -1), a point outside the client area. The message is handled
  // before the call returns, and the tracking flag is still set then, so the move does not start
  // tracking again. That is why the flag is cleared last.
  if (m_bMouseTracking) ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
  // The move sent above may already have delivered the leave event; then nothing is left to do
  // here.
  if (m_pEventHover != nullptr) {
    CControlUI* left = m_pEventHover;
    m_pEventHover = nullptr;
    TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, left);
    left->Event(event);
  }
  m_bMouseTracking = false;
}

bool CPaintManagerUI::OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Pointer messages carry screen coordinates, mouse button messages client coordinates.
  const POINT pt = message == WM_POINTERDOWN ? ScreenToClientPoint(m_hWndPaint, lParam)
                                             : POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  m_ptLastMousePos = pt;
  FocusPaintWindow();
  CControlUI* control = FindControl(pt);
  if (control == nullptr) return false;
  // A control that does not take touch input leaves the message to the default procedure, which
  // can turn it into mouse messages.
  if (message == WM_POINTERDOWN && (control->GetControlFlags() & UIFLAG_TOUCH_POINTER) == 0) {
    result = ::DefWindowProcW(m_hWndPaint, message, wParam, lParam);
    return result == 0;
  }
  if (control->GetManager() != this) return false;
  // OnButtonUp, OnMouseMove and OnClose rely on this to reach the pressed control later, wherever
  // the mouse is by then.
  m_pEventClick = control;
  // The nearest tab stop from the control upwards takes the focus, so pressing a label inside a
  // focusable panel focuses the panel. A tab bar ends the search but leaves the focus where it
  // was.
  for (CControlUI* stop = control; stop != nullptr; stop = stop->GetParent()) {
    if ((stop->GetControlFlags() & UIFLAG_TABSTOP) == 0) continue;
    if (stop->GetInterface(L"TabBar") == nullptr) stop->SetFocus();
    break;
  }
  // With capture the button release reaches this window even if it happens outside it.
  SetCapture();
  TEventUI event = MakeEvent(UIEVENT_BUTTONDOWN, control);
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  event.wKeyState = static_cast<WORD>(wParam);
  control->Event(event);
  return message == WM_POINTERDOWN;
}

bool CPaintManagerUI::OnButtonUp(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const POINT pt = message == WM_POINTERUP ? ScreenToClientPoint(m_hWndPaint, lParam)
                                           : POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  m_ptLastMousePos = pt;
  // Capture is given up even when no press was recorded, so the mouse is not held by this window.
  ReleaseCapture();
  if (m_pEventClick == nullptr) return false;
  if (message == WM_POINTERUP && (m_pEventClick->GetControlFlags() & UIFLAG_TOUCH_POINTER) == 0) {
    result = ::DefWindowProcW(m_hWndPaint, message, wParam, lParam);
    return result == 0;
  }
  CControlUI* pressed = m_pEventClick;
  // Cleared first, so that a handler that starts a message loop or closes the window does not find
  // the press still pending.
  m_pEventClick = nullptr;
  TEventUI event = MakeEvent(UIEVENT_BUTTONUP, pressed);
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  event.wKeyState = static_cast<WORD>(wParam);
  // The release goes to the control that was pressed, not the one under the mouse; the event's
  // point tells it whether the mouse is still inside.
  pressed->Event(event);
  return false;
}

void CPaintManagerUI::OnDoubleClick(WPARAM wParam, LPARAM lParam, POINT pt) {
  FocusPaintWindow();
  CControlUI* control = FindControl(pt);
  if (control == nullptr || control->GetManager() != this) return;
  SetCapture();
  TEventUI event = MakeEvent(UIEVENT_DBLCLICK, control);
  event.ptMouse = pt;
  event.wKeyState = static_cast<WORD>(wParam);
  // Windows sends the double-click in place of the second button-down, so the press is recorded
  // here for the following button-up.
  m_pEventClick = control;
  control->Event(event);
  (void)lParam;
}

void CPaintManagerUI::OnRightButtonDown(WPARAM wParam, LPARAM lParam, POINT pt) {
  FocusPaintWindow();
  CControlUI* control = FindControl(pt);
  if (control == nullptr || control->GetManager() != this) return;
  // Unlike the left button, this gives the focus to a tab bar as well.
  for (CControlUI* stop = control; stop != nullptr; stop = stop->GetParent()) {
    if ((stop->GetControlFlags() & UIFLAG_TABSTOP) == 0) continue;
    stop->SetFocus();
    break;
  }
  SetCapture();
  TEventUI event = MakeEvent(UIEVENT_RBUTTONDOWN, control);
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  event.wKeyState = static_cast<WORD>(wParam);
  // The press is completed by OnContextMenu, which sends its event to this control.
  m_pEventClick = control;
  control->Event(event);
}

void CPaintManagerUI::OnContextMenu(WPARAM wParam, LPARAM lParam) {
  const POINT pt = ScreenToClientPoint(m_hWndPaint, lParam);
  m_ptLastMousePos = pt;
  ReleaseCapture();
  // Only a recorded press leads to an event, and it goes to the pressed control even if the mouse
  // has moved away.
  if (m_pEventClick == nullptr) return;
  CControlUI* pressed = m_pEventClick;
  m_pEventClick = nullptr;
  TEventUI event = MakeEvent(UIEVENT_CONTEXTMENU, pressed);
  event.ptMouse = pt;
  event.wKeyState = static_cast<WORD>(wParam);
  // Here lParam carries the control itself instead of the message's screen position.
  event.lParam = reinterpret_cast<LPARAM>(pressed);
  pressed->Event(event);
}

void CPaintManagerUI::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  const POINT pt = ScreenToClientPoint(m_hWndPaint, lParam);
  m_ptLastMousePos = pt;
  CControlUI* control = FindControl(pt);
  if (control == nullptr || control->GetManager() != this) return;
  TEventUI event = MakeEvent(UIEVENT_SCROLLWHEEL, control);
  // Only the direction is passed on: a delta of -120 gives 1 and +120 gives 0, and larger turns
  // give the same values.
  event.wParam = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : 0;
  event.lParam = lParam;
  event.wKeyState = static_cast<WORD>(GetInputKeyState());
  control->Event(event);
  // Hover and enter/leave follow what now lies under the mouse.
  ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLastMousePos.x, m_ptLastMousePos.y));
}

bool CPaintManagerUI::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT) return false;
  // During capture the cursor stays as it is, and reporting the message as handled keeps the
  // default procedure from resetting it.
  if (m_bMouseCapture) return true;
  POINT pt = {};
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hWndPaint, &pt);
  // The nearest control from the mouse upwards that wants to set the cursor decides; its parents
  // are not asked.
  for (CControlUI* control = FindControl(pt); control != nullptr; control = control->GetParent()) {
    if ((control->GetControlFlags() & UIFLAG_SETCURSOR) == 0) continue;
    TEventUI event = MakeEvent(UIEVENT_SETCURSOR, nullptr);
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.wKeyState = static_cast<WORD>(GetInputKeyState());
    control->Event(event);
    return true;
  }
  return false;
}

void CPaintManagerUI::OnKeyMessage(UINT message, WPARAM wParam) {
  TEventUI event = MakeEvent(0, nullptr);
  event.chKey = static_cast<wchar_t>(LOWORD(wParam));
  event.ptMouse = m_ptLastMousePos;
  event.wKeyState = static_cast<WORD>(GetInputKeyState());
  if (message == WM_KEYUP) {
    // The key-up goes to the control that got the key-down. If the key-down moved the focus from
    // one control to another, the first one still sees the release.
    if (m_pEventKey == nullptr) return;
    CControlUI* key = m_pEventKey;
    m_pEventKey = nullptr;
    event.Type = UIEVENT_KEYUP;
    key->Event(event);
    return;
  }
  if (m_pFocus == nullptr) return;
  event.Type = message == WM_KEYDOWN ? UIEVENT_KEYDOWN : UIEVENT_CHAR;
  // Stored before the event is sent, because its handler may change m_pFocus.
  if (message == WM_KEYDOWN) m_pEventKey = m_pFocus;
  m_pFocus->Event(event);
}

void CPaintManagerUI::OnSetFocusMessage(HWND lost) {
  // The focus returns from a child window inside this one, so for the controls nothing has changed
  // and a repaint is enough.
  if (lost != nullptr && ::GetAncestor(lost, GA_ROOT) == m_hWndPaint) {
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    return;
  }
  if (m_pFocus != nullptr) {
    TEventUI event = MakeEvent(UIEVENT_SETFOCUS, m_pFocus);
    m_pFocus->Event(event);
    // Each handler may clear or move the focus, so the member is read again before every step.
    if (m_pFocus != nullptr) m_pFocus->NotifyGotAccFocus();
    if (m_pFocus != nullptr) SendNotify(m_pFocus, L"setfocus", 1);
  } else if (m_pRoot != nullptr) {
    m_pRoot->SetFocus();
  }
  ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::OnKillFocusMessage(HWND gaining) {
  // The focus goes to a child window inside this one; the focused control keeps its state and
  // hears nothing.
  if (m_pFocus != nullptr && gaining != nullptr && ::GetAncestor(gaining, GA_ROOT) == m_hWndPaint) {
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    return;
  }
  if (m_pFocus != nullptr) {
    TEventUI event = MakeEvent(UIEVENT_KILLFOCUS, m_pFocus);
    m_pFocus->Event(event);
    // The 1 marks a loss by the whole window; SetFocus sends 0 when the focus moves between
    // controls. m_pFocus is kept, so OnSetFocusMessage can give the same control its focus back.
    if (m_pFocus != nullptr) SendNotify(m_pFocus, L"killfocus", 1);
  }
  ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
  ShowToolTip(nullptr, false);
}

void CPaintManagerUI::OnClose() {
  // Closing completes what is still open: a hovered control gets its leave and a pressed one its
  // button-up, both at the last known mouse position.
  if (m_pEventHover != nullptr) {
    CControlUI* hover = m_pEventHover;
    m_pEventHover = nullptr;
    TEventUI event = MakeEvent(UIEVENT_MOUSELEAVE, hover);
    event.ptMouse = m_ptLastMousePos;
    hover->Event(event);
  }
  if (m_pEventClick != nullptr) {
    CControlUI* pressed = m_pEventClick;
    m_pEventClick = nullptr;
    TEventUI event = MakeEvent(UIEVENT_BUTTONUP, pressed);
    event.ptMouse = m_ptLastMousePos;
    pressed->Event(event);
  }
  SetFocus(nullptr);
  SetNeedFocusIndicator(0);
  const HWND owner = ::GetWindow(m_hWndPaint, GW_OWNER);
  // The owner gets the keyboard back only if it is visible and may be activated, and m_bResetFocus
  // is set.
  if (owner != nullptr && ::IsWindowVisible(owner) && !HasNoActivate(owner) && m_bResetFocus)
    ::SetFocus(owner);
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  // The window needs the keyboard focus before a control can use it. Controls with either of these
  // two interfaces are exempt and leave the system focus untouched.
  if (control != nullptr && !HasNoActivate(m_hWndPaint) && control->GetInterface(L"WinObject") == nullptr &&
      control->GetInterface(L"MeetingNumberEdit") == nullptr && ::GetFocus() != m_hWndPaint) {
    ::SetFocus(m_hWndPaint);
  }
  // Focusing the current control again sends no kill or set events, only a reset event to a
  // control that asks for it.
  if (control == m_pFocus) {
    if (control != nullptr && control->IsCareResetFocus()) {
      TEventUI event = MakeEvent(UIEVENT_RESETFOCUS, control);
      control->Event(event);
    }
    return;
  }
  if (m_pFocus != nullptr) {
    CControlUI* old = m_pFocus;
    // The sender is the control about to gain the focus, or null when the focus is just being
    // cleared.
    TEventUI event = MakeEvent(UIEVENT_KILLFOCUS, control);
    old->Event(event);
    SendNotify(old, L"killfocus", 0, reinterpret_cast<LPARAM>(control));
    // Cleared only after both notifications, so their handlers still see the old control as
    // focused.
    m_pFocus = nullptr;
  }
  // A control that is hidden, disabled or owned by another manager is refused; the old one has
  // already lost the focus, so none has it then.
  if (control != nullptr && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
    m_pFocus = control;
    TEventUI event = MakeEvent(UIEVENT_SETFOCUS, control);
    control->Event(event);
    // A handler may have moved the focus on: announce only the control
    // that still has it.
    if (m_pFocus != control) return;
    ScrollIntoView(control);
    SendNotify(control, L"setfocus");
    // The notification may have moved the focus too, hence the second check.
    if (m_pFocus == control) control->NotifyGotAccFocus();
  }
}

void CPaintManagerUI::ScrollIntoView(CControlUI* control) {
  // Innermost first: each container then sees where the ones inside it
  // have scrolled the control to. A floating child does not scroll with
  // its container.
  CControlUI* child = control;
  for (CControlUI* parent = control->GetParent(); parent != nullptr;
       child = parent, parent = parent->GetParent()) {
    // For a control in a list in a floating panel on a page, the list and the panel are asked to
    // scroll, but the page is not, because its child on the path is the floating panel.
    if (child->IsFloat()) continue;
    auto* container = static_cast<CContainerUI*>(parent->GetInterface(L"Container"));
    if (container != nullptr) container->ScrollIntoView(control);
  }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* control) {
  FocusPaintWindow();
  if (control == nullptr) return;
  if (m_pFocus != nullptr) {
    CControlUI* old = m_pFocus;
    TEventUI event = MakeEvent(UIEVENT_KILLFOCUS, control);
    old->Event(event);
    SendNotify(old, L"killfocus");
    m_pFocus = nullptr;
  }
  // The backward search gives the last tab stop met before the control, or null if there is none.
  // It is stored without a set-focus event or notification.
  m_pFocus = m_pRoot != nullptr ? FindTabStop(control, false, nullptr) : nullptr;
  if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
}

void CPaintManagerUI::RemoveFocus(CControlUI* control) {
  // Does nothing unless this very control has the focus, so it cannot take the focus from another
  // one.
  if (control == nullptr || control != m_pFocus) return;
  TEventUI event = MakeEvent(UIEVENT_KILLFOCUS, control);
  control->Event(event);
  SendNotify(control, L"killfocus");
  m_pFocus = nullptr;
}

// Needs a root, which the callers check. The walk visits visible and enabled controls, parents
// before their children, and lastSeen receives the last stop accepted even when nothing is found.
CControlUI* CPaintManagerUI::FindTabStop(CControlUI* start, bool forward, CControlUI** lastSeen) {
  TabSearch search = {start, nullptr, forward, false};
  CControlUI* found =
      m_pRoot->FindControl(__FindControlFromTab, &search, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
  if (lastSeen != nullptr) *lastSeen = search.last;
  return found;
}

namespace {

// Whether another option of `option`'s group in its window is selected.
bool HasSelectedOption(COptionUI* option) {
  CPaintManagerUI* manager = option->GetManager();
  // An option without a manager or a group name has no rivals.
  if (manager == nullptr || *option->GetGroup() == L'\0') return false;
  CStdPtrArray* group = manager->GetOptionGroup(option->GetGroup());
  if (group == nullptr) return false;
  for (int i = 0; i < group->GetSize(); ++i) {
    auto* member = static_cast<COptionUI*>(group->GetAt(i));
    if (member != option && member->IsSelected()) return true;
  }
  return false;
}

}  // namespace

// A non-null result ends the walk. With stops A, B, C and the focus on B, a forward walk marks B
// and returns C; a backward walk remembers A and returns it at B. Starting backward from A returns
// null there, so the walk runs on and ends with C as the last stop.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromTab(CControlUI* control, LPVOID data) {
  auto* search = static_cast<TabSearch*>(data);
  // Tested before the tab stop flag, so the walk can start from a control that is no stop itself.
  if (control == search->start) {
    if (search->forward) {
      search->takeNext = true;
      return nullptr;
    }
    return search->last;
  }
  if ((control->GetControlFlags() & UIFLAG_TABSTOP) == 0) return nullptr;
  // A radio group is one stop: only its selected option takes the focus.
  // An option alone, or a group without a choice yet, keeps its stops, so
  // that the keyboard still reaches them.
  if (wcscmp(control->GetClass(), L"OptionUI") == 0) {
    auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"));
    if (option != nullptr && !option->IsSelected() && HasSelectedOption(option)) return nullptr;
  }
  // Reached only by real stops, so neither direction lands on a skipped option.
  search->last = control;
  if (search->takeNext || search->start == nullptr) return control;
  return nullptr;
}

// A Tab typed ahead of the paint (right behind a key that changed the
// content) is taken, not dropped: the waiting layout runs first, so that
// the walk and the scroll that brings the next stop into view see the
// controls where the content puts them, and the keys after the Tab reach
// the control it moved to.
bool CPaintManagerUI::SetNextTabControl(bool forward) {
  if (m_pRoot == nullptr) return false;
  RunPendingLayout();
  CControlUI* last = nullptr;
  CControlUI* next = FindTabStop(m_pFocus, forward, &last);
  // Wraps around: forward past the end takes the first stop, backward before the first takes the
  // last one the walk saw.
  if (next == nullptr) next = forward ? FindTabStop(nullptr, true, nullptr) : last;
  if (next != nullptr) {
    // Switched on before the focus moves, so that handlers of the focus events already find it
    // set.
    SetNeedFocusIndicator(1);
    SetFocus(next);
  }
  // True even if no stop exists; false only means there is no root.
  return true;
}

CControlUI* CPaintManagerUI::GetFirstFocusableControl() {
  if (m_pRoot == nullptr) return nullptr;
  return FindTabStop(nullptr, true, nullptr);
}

CControlUI* CPaintManagerUI::GetLastFocusableControl() {
  if (m_pRoot == nullptr) return nullptr;
  // A start that is no control of the tree: the walk visits every stop and
  // remembers the last one.
  CControlUI* last = nullptr;
  // The local's address serves as a start that no control can match. A null start would end the
  // walk at the first stop instead.
  FindTabStop(reinterpret_cast<CControlUI*>(&last), true, &last);
  return last;
}

namespace {

CControlUI* CALLBACK FindVisibleTabBar(CControlUI* control, LPVOID) {
  return control->IsVisible() && control->GetInterface(L"TabBar") != nullptr ? control : nullptr;
}

}  // namespace

bool CPaintManagerUI::SetNextTabPage(bool forward) {
  if (m_pRoot == nullptr) return false;
  // The bar around the focus, else the window's first tab bar of any kind
  // that is shown.
  CControlUI* bar = nullptr;
  // Going up from the focus finds the innermost enclosing tab bar, so nested bars switch their own
  // pages first.
  for (CControlUI* control = m_pFocus; control != nullptr && bar == nullptr; control = control->GetParent()) {
    if (control->GetInterface(L"TabBar") != nullptr) bar = control;
  }
  if (bar == nullptr)
    bar = m_pRoot->FindControl(FindVisibleTabBar, nullptr, UIFIND_VISIBLE | UIFIND_ME_FIRST);
  auto* tabs = bar != nullptr ? static_cast<ITabBarUI*>(bar->GetInterface(L"TabBar")) : nullptr;
  if (tabs == nullptr) return false;
  tabs->SwitchToNextTabItem(forward, tabs->IsTabBarArrowLoop());
  // Reports that a bar was found and asked, not that its page changed.
  return true;
}

void CPaintManagerUI::SetNeedFocusIndicator(int need) {
  // Setting the same value again sends no notification.
  if (need == m_nNeedFocusIndicator) return;
  m_nNeedFocusIndicator = need;
  SendNotify(nullptr, L"focus_indicator_changed");
}

void CPaintManagerUI::SetCapture() {
  ::SetCapture(m_hWndPaint);
  // OnSetCursor reads this flag to leave the cursor alone during a press or drag.
  m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
  ::ReleaseCapture();
  m_bMouseCapture = false;
}

bool CPaintManagerUI::CreateTooltipWindow() {
  // The tooltip is the one common control a manager makes: the common
  // controls (a library whose loading costs a window that never shows one,
  // such as the hidden announcer) are brought in here, not with the manager.
  ::InitCommonControls();
  // The paint window owns the tooltip, so Windows destroys both together. TTS_NOPREFIX keeps
  // ampersands in the text, and TTS_ALWAYSTIP shows it while the window is inactive.
  m_hwndTooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                                    0, 0, 0, m_hWndPaint, nullptr, m_hInstance, nullptr);
  // After a failure the handle stays null, so the next tooltip tries again.
  return m_hwndTooltip != nullptr;
}

// Needs an existing tooltip window, which each caller checks. The window is only hidden and kept
// for reuse; clearing bShown lets a hover over the same control show it again.
void CPaintManagerUI::HideTooltip() {
  ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
  m_TooltipStatus.bShown = 0;
}

void CPaintManagerUI::ShowToolTip(CControlUI* control, bool show) {
  // Hiding ignores the control, so null is fine here.
  if (!show) {
    if (m_hwndTooltip != nullptr) HideTooltip();
    return;
  }
  if (control == nullptr) return;
  const CDuiString tooltip = control->GetToolTip();
  if (tooltip.IsEmpty()) return;
  if (m_hwndTooltip == nullptr) {
    if (!CreateTooltipWindow()) return;
    m_ToolTip = {};
    m_ToolTip.cbSize = kToolInfoSize;
    m_ToolTip.hwnd = m_hWndPaint;
    m_ToolTip.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
    m_ToolTip.hinst = m_hInstance;
    ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
  }
  // With TTF_ABSOLUTE the tooltip appears exactly at the tracked position instead of beside it.
  m_ToolTip.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  m_ToolTip.lpszText = const_cast<LPWSTR>(tooltip.GetData());
  ::SendMessageW(m_hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
  // The text belongs to a local string that ends with this call, so the member must not keep
  // pointing at it.
  m_ToolTip.lpszText = nullptr;
  const RECT pos = control->GetPos(true);
  // The tooltip starts at the control's lower right corner, converted because the tracking
  // position is in screen coordinates.
  POINT corner = {pos.right, pos.bottom};
  ::ClientToScreen(m_hWndPaint, &corner);
  ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(corner.x, corner.y));
  ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolTip));
  m_TooltipStatus.bShown = 1;
}

}  // namespace DuiLib
