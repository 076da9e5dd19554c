/*
 * Turns raw pointer events into button states, notifications and activation for controls that keep
 * their state bits themselves. The caller passes its bits by reference; a press sets pushed and
 * captured, moves switch pushed on and off, and a release clears both and activates when it falls
 * inside. Activation goes through the control's own Activate, which can come back to
 * ActivateWithClick for the "click". Focused and disabled are not tracked by events but copied
 * from the control by RefreshStateBits, so painting code has to call that first.
 */
#include "button_input.h"

#include "duilib/controls/button_ui.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib::button_input {

bool HandlePointerEvent(CControlUI* control, const RECT& item, UINT& state, bool showHandCursor,
                        TEventUI& event) {
  CPaintManagerUI* manager = control->GetManager();
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (::PtInRect(&item, event.ptMouse) && control->IsEnabled()) {
        // Captured records that the press began inside; pushed tells whether the pointer is inside
        // now. Dragging out and back therefore brings the pushed look back.
        state |= UISTATE_PUSHED | UISTATE_CAPTURED;
        control->Invalidate();
      }
      return true;
    case UIEVENT_MOUSEMOVE:
      if ((state & UISTATE_CAPTURED) != 0) {
        if (::PtInRect(&item, event.ptMouse)) {
          state |= UISTATE_PUSHED;
        } else {
          state &= ~UISTATE_PUSHED;
        }
        control->Invalidate();
      }
      return true;
    case UIEVENT_BUTTONUP:
      if ((state & UISTATE_CAPTURED) != 0) {
        // Cleared before Activate, because its handler may free the control and the state with it.
        state &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        control->Invalidate();
        if (::PtInRect(&item, event.ptMouse)) control->Activate();
      }
      return true;
    case UIEVENT_CONTEXTMENU:
      if (manager != nullptr && control->IsContextMenuUsed()) {
        manager->SendNotify(control, L"menu", event.wParam, event.lParam);
        return true;
      }
      return false;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE: {
      const bool enter = event.Type == UIEVENT_MOUSEENTER;
      // A disabled control keeps its hot bit as it is, yet the notification below is still sent.
      if (control->IsEnabled()) {
        if (enter) {
          state |= UISTATE_HOT;
        } else {
          state &= ~UISTATE_HOT;
        }
        control->Invalidate();
      }
      if (manager != nullptr) {
        // The event goes on to the base afterwards, unless a handler freed
        // the control.
        CControlAliveGuard alive(control);
        manager->SendNotify(control, enter ? L"mouseenter" : L"mouseleave");
        if (!alive.IsAlive()) return true;
      }
      return false;
    }
    case UIEVENT_SETCURSOR:
      if (control->IsEnabled() && showHandCursor) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Touches only the focused and disabled bits; hot, pushed and captured belong to the pointer
// events.
void RefreshStateBits(CControlUI* control, UINT& state) {
  if (control->IsFocused()) {
    state |= UISTATE_FOCUSED;
  } else {
    state &= ~UISTATE_FOCUSED;
  }
  if (control->IsEnabled()) {
    state &= ~UISTATE_DISABLED;
  } else {
    state |= UISTATE_DISABLED;
  }
}

UINT ControlFlags(const CControlUI& control) {
  UINT flags = control.IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
  if (control.IsEnabled()) flags |= UIFLAG_SETCURSOR | UIFLAG_TOUCH_POINTER;
  return flags;
}

bool ActivateWithClick(CControlUI* control) {
  // The qualified call bypasses the override; a virtual one would come back here from the button's
  // Activate and never end.
  if (!control->CControlUI::Activate()) return false;
  if (CPaintManagerUI* manager = control->GetManager()) manager->SendNotify(control, L"click");
  return true;
}

bool IsButtonKey(UINT message, WPARAM key) {
  return (message == WM_KEYDOWN || message == WM_KEYUP) && (key == VK_RETURN || key == VK_SPACE);
}

}  // namespace DuiLib::button_input
