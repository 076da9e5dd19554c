// The pointer half of a button's events, shared by the push button and the
// button layout, which track the same states over their item rectangle.
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"

namespace DuiLib::button_input {

// Press and double-click inside, drag in and out while captured, release
// (which activates inside), hot on enter and leave with the "mouseenter" and
// "mouseleave" notifications, the "menu" notification and the hand cursor.
// `state` holds the ButtonStateUI bits. True when the event is used up, also
// when a handler freed the control; otherwise the caller passes the event on
// to its base.
bool HandlePointerEvent(CControlUI* control, const RECT& item, UINT& state, bool showHandCursor,
                        TEventUI& event);

// The focused and disabled bits of `state` from the control.
void RefreshStateBits(CControlUI* control, UINT& state);

// A button's flags: a tab stop while it takes the keyboard, the cursor and
// touch input while enabled.
UINT ControlFlags(const CControlUI& control);

// The control's own activation (`CControlUI::Activate`), then "click".
bool ActivateWithClick(CControlUI* control);

// Enter and Space, down and up, are the focused button's own keys.
bool IsButtonKey(UINT message, WPARAM key);

}  // namespace DuiLib::button_input
