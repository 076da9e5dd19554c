// The state images of the edits (the single-line edits and the rich edit).
#pragma once

#include <windows.h>

#include "duilib/core/dui_string.h"

namespace DuiLib {

class CControlUI;

// Paints the state image of `control`: disabled, else focused (or, with
// `hotWhenFocused`, hot when there is no focused image), else hot; the normal
// image when that is empty or fails. Images that fail to draw are emptied.
// `state` holds the focused 0x01, disabled 0x04 and hot 0x08 bits; the first
// two are refreshed from the control.
void PaintEditStateImages(CControlUI* control, HDC hDC, UINT& state, CDuiString& normal, CDuiString& hot,
                          CDuiString& focused, CDuiString& disabled, bool hotWhenFocused);

}  // namespace DuiLib
