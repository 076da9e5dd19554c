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

}  // namespace DuiLib::button_input
