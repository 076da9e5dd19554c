// The widths, in pixels, that the settings window's rows need to show their
// texts whole, and what the boxes round a control take of a width.
#pragma once

#include <string>

namespace DuiLib {
class CContainerUI;
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

// The width in pixels, its padding included, that `control` needs to show
// its single-line texts whole: a text in a control without a fixed width
// needs its own width, a row the sum of its controls' widths, a column the
// widest of its rows. Controls of a fixed width and texts that wrap need
// no more than they have, except in a row (`inRow`), which gives a control
// the width it estimates for itself: a marked-up text (a link) its text's,
// whatever its fixed width.
int NeededWidth(DuiLib::CControlUI* control, DuiLib::CPaintManagerUI* manager, bool inRow = false);

// The width in pixels that `row` leaves `control` among its other shown
// children (a horizontal row's, beside it; a vertical one's stand above and
// below it), out of a client area `clientWidth` pixels wide, less what the
// boxes round `control` and its own padding take; without a row, what the
// boxes round it leave it.
int RoomInRow(DuiLib::CContainerUI* root, DuiLib::CContainerUI* row, DuiLib::CControlUI* control,
              DuiLib::CPaintManagerUI* manager, int clientWidth);

// The width in pixels that a label's (a check box's, a choice's) text
// needs on one line, its text padding included, whatever width the control
// has; 0 for a control that is no label, shows markup or has no text.
int TextWidth(DuiLib::CControlUI* control, DuiLib::CPaintManagerUI* manager);
// The same for `text` in place of the control's own.
int TextWidth(DuiLib::CControlUI* control, DuiLib::CPaintManagerUI* manager, const std::wstring& text);

// The pixels that `outer` and the controls between it and `inner` take
// across (or, with `down`, from top to bottom): their insets on both sides,
// and the paddings on both sides of each control below `outer` down to
// `inner`'s parent. What `outer` is given, less this, is what `inner`'s
// parent lays its children out in. -1 when `inner` is not inside `outer`.
int SidesBetween(DuiLib::CControlUI* outer, DuiLib::CControlUI* inner, bool down = false);
