// The badge shared by the bubble button and the bubble option: its width
// for a text, the red rounded shape and its text. Internal to the toolkit.
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"

namespace DuiLib::bubble {

// The badge's red, for the shape and for the dot.
constexpr DWORD kBadgeRed = 0xFFFA3C3C;
// Single line, no prefix, centred both ways: the badge's text.
constexpr UINT kBadgeTextStyle = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_CENTER;
// Single line, centred both ways: the text over a badge image.
constexpr UINT kImageTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

// The extent (pixels) of as many "8"s as `text` has characters, in `font`,
// laid out within the control's size.
SIZE MeasureSample(HDC hdc, CControlUI* control, LPCWSTR text, int font);
// Fills `box` with an anti-aliased rounded shape of corner `radius` (pixels).
void FillRoundBadge(HDC hdc, const RECT& box, int radius);
// An anti-aliased red ellipse in `box`.
void FillDot(HDC hdc, const RECT& box);
void DrawBadgeText(HDC hdc, CControlUI* control, RECT box, LPCWSTR text, DWORD color, int font, UINT style);
// Draws `image` at `box` (pixels) with its destination appended; a failed
// image is emptied for good.
void DrawBadgeImage(HDC hdc, CControlUI* control, CDuiString& image, const RECT& box);
// The substring rules of "bubbletextalign" applied to `style`.
void ApplyTextAlign(LPCWSTR value, UINT& style);

}  // namespace DuiLib::bubble
