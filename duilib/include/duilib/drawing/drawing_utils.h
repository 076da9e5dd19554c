// DuiDrawUtil: GDI+ drawing of the toolkit's rounder shapes: outlined
// rounded rectangles, the drop-down chevron, smoothed corners and speech
// bubbles. Points and rectangles are device pixels; colours ARGB.
#pragma once

#include <windows.h>
#include <gdiplus.h>
#include <objidl.h>

#include "duilib/core/geometry.h"

namespace DuiLib::DuiDrawUtil {

// The point at fraction `t` from p1 to p2 (clamped to the segment).
Gdiplus::PointF GetLinePoint(const Gdiplus::PointF& p1, const Gdiplus::PointF& p2, float t);
// The point at distance `d` from p1 toward p2 (not limited to the segment).
Gdiplus::PointF GetLinePointFixed(const Gdiplus::PointF& p1, const Gdiplus::PointF& p2, float d);
// An anti-aliased outline of `border` pixels inside `rc`; nothing for 0.
void DrawRoundRect(HDC hdc, CDuiRect rc, float ratio, float border, DWORD color);
// The chevron of drop-down buttons at the right end of `rc`.
void PaintDropdownArrow(HDC hdc, CDuiRect rc, DWORD color, UINT scaleFactor);
// Rounds the corner between corner->previous and corner->next; `current`
// becomes the end of the rounding.
void SetupSmoothAngle(Gdiplus::GraphicsPath& path, Gdiplus::PointF& current, const Gdiplus::PointF& previous,
                      const Gdiplus::PointF& corner, const Gdiplus::PointF& next, float radius,
                      float smoothness);
// A bubble with an arrow on `side` (0 left, 1 top, 2 right, 3 bottom, else
// none) of depth `size`, `offset` pixels from the body's top-left corner.
void SetupBubblePath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rc, int side, float offset,
                     float size, float smoothness);

}  // namespace DuiLib::DuiDrawUtil
