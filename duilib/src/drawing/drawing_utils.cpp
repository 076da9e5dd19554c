/*
 * Draws rounded frames and dropdown arrows with GDI+ and builds outlines for speech bubbles.
 * SetupBubblePath lists the outline's corners and either joins them with straight lines or passes
 * them in threes to SetupSmoothAngle. That function cuts each corner with a curve and hands on its
 * end point through current. The curve points are measured along the edges with GetLinePointFixed.
 */
#include "duilib/drawing/drawing_utils.h"

#include <cmath>
#include <vector>

#include "duilib/drawing/render_engine.h"

namespace DuiLib::DuiDrawUtil {

// Here t is a fraction of the way, held between the two ends: 0.5 from (0,0) to (10,0) gives
// (5,0).
Gdiplus::PointF GetLinePoint(const Gdiplus::PointF& p1, const Gdiplus::PointF& p2, float t) {
  if (t <= 0.0f) return p1;
  if (t >= 1.0f) return p2;
  const float angle = std::atan2(p2.Y - p1.Y, p2.X - p1.X);
  const float length = std::sqrt((p2.X - p1.X) * (p2.X - p1.X) + (p2.Y - p1.Y) * (p2.Y - p1.Y));
  return Gdiplus::PointF(p1.X + std::cos(angle) * t * length, p1.Y + std::sin(angle) * t * length);
}

// Here d is a distance and is not limited to the segment: 10 from (0,0) towards (3,4) gives (6,8).
// For equal points the angle is 0, so the result lies d to the right.
Gdiplus::PointF GetLinePointFixed(const Gdiplus::PointF& p1, const Gdiplus::PointF& p2, float d) {
  const float angle = std::atan2(p2.Y - p1.Y, p2.X - p1.X);
  return Gdiplus::PointF(p1.X + std::cos(angle) * d, p1.Y + std::sin(angle) * d);
}

void DrawRoundRect(HDC hdc, CDuiRect rc, float ratio, float border, DWORD color) {
  Gdiplus::Graphics graphics(hdc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  if (border <= 0.0f) return;
  // A colour without alpha is taken as opaque: 0x00FF0000 becomes 0xFFFF0000.
  if ((color >> 24) == 0) color |= 0xFF000000;
  // The fraction is dropped, so a border of 1.5 insets the frame by 1.
  const int inset = static_cast<int>(border);
  rc.Deflate(inset, inset);
  Gdiplus::GraphicsPath path;
  CRenderEngine::SetupRoundRectPath(path, rc, ratio);
  Gdiplus::Pen pen(Gdiplus::Color(color), border);
  graphics.DrawPath(&pen, &path);
}

void PaintDropdownArrow(HDC hdc, CDuiRect rc, DWORD color, UINT scaleFactor) {
  const int height = rc.GetHeight();
  // The centre lies half the height in from the right and bottom edges, as in a square button at
  // the right end. At scale 100 the arrow is 9.2 wide and 5.2 high.
  const float cx = static_cast<float>(rc.right - height / 2);
  const float cy = static_cast<float>(rc.bottom - height / 2);
  const float s = static_cast<float>(scaleFactor);
  const float halfWidth = s * 4.6f / 100.0f;
  const float halfHeight = s * 2.6f / 100.0f;
  Gdiplus::Graphics graphics(hdc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen pen(Gdiplus::Color(color), s * 1.6f / 100.0f);
  const Gdiplus::PointF points[] = {Gdiplus::PointF(cx - halfWidth, cy - halfHeight),
                                    Gdiplus::PointF(cx, cy + halfHeight),
                                    Gdiplus::PointF(cx + halfWidth, cy - halfHeight)};
  graphics.DrawLines(&pen, points, 3);
}

void SetupSmoothAngle(Gdiplus::GraphicsPath& path, Gdiplus::PointF& current, const Gdiplus::PointF& previous,
                      const Gdiplus::PointF& corner, const Gdiplus::PointF& next, float radius,
                      float smoothness) {
  const Gdiplus::PointF c = GetLinePointFixed(corner, previous, radius);
  const Gdiplus::PointF d = GetLinePointFixed(corner, next, radius);
  // A zero in either coordinate of current counts as no earlier corner, which is how the first
  // call is recognised.
  if (current.X != 0.0f && current.Y != 0.0f) path.AddLine(current, c);
  // Sets how far the control points sit from the corner: radius 10 with smoothness 1 gives 6.
  // Smaller values pull the curve closer to the corner.
  const float r = radius * smoothness * 0.6f;
  const Gdiplus::PointF e = GetLinePointFixed(corner, c, r);
  const Gdiplus::PointF f = GetLinePointFixed(corner, d, r);
  path.AddBezier(c, e, f, d);
  current = d;
}

// The side with the tip is 0 left, 1 top, 2 right or 3 bottom; any other value gives a plain
// rectangle. The body gives up b on that side so the tip stays inside rc. On top, a rect of 100 by
// 50 at (0,0) with a = 20 and b = 10 has its tip at (20,10), (30,0), (40,10).
void SetupBubblePath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rc, int side, float a, float b,
                     float smoothness) {
  float x = rc.X, y = rc.Y, w = rc.Width, h = rc.Height;
  switch (side) {
    case 0:
      x += b, w -= b;
      break;
    case 1:
      y += b, h -= b;
      break;
    case 2:
      w -= b;
      break;
    case 3:
      h -= b;
      break;
    default:
      break;
  }
  const float left = x, top = y, right = x + w, bottom = y + h;
  // Points run clockwise on screen, so the bottom and left tips are listed from their far end
  // back.
  std::vector<Gdiplus::PointF> points;
  points.emplace_back(left, top);
  if (side == 1) {
    points.emplace_back(left + a, top);
    points.emplace_back(left + a + b, top - b);
    points.emplace_back(left + a + 2 * b, top);
  }
  points.emplace_back(right, top);
  if (side == 2) {
    points.emplace_back(right, top + a);
    points.emplace_back(right + b, top + a + b);
    points.emplace_back(right, top + a + 2 * b);
  }
  points.emplace_back(right, bottom);
  if (side == 3) {
    points.emplace_back(left + a + 2 * b, bottom);
    points.emplace_back(left + a + b, bottom + b);
    points.emplace_back(left + a, bottom);
  }
  points.emplace_back(left, bottom);
  if (side == 0) {
    points.emplace_back(left, top + a + 2 * b);
    points.emplace_back(left - b, top + a + b);
    points.emplace_back(left, top + a);
  }
  const size_t n = points.size();
  if (std::fabs(smoothness) < 0.001f) {
    for (size_t i = 0; i < n; ++i) path.AddLine(points[i], points[(i + 1) % n]);
  } else {
    Gdiplus::PointF current(0.0f, 0.0f);
    for (size_t i = 0; i < n; ++i) {
      // The corner being rounded is point i + 1; the modulo wraps round, so each point is the
      // corner once, the tip included.
      SetupSmoothAngle(path, current, points[i], points[(i + 1) % n], points[(i + 2) % n], b / 2.0f,
                       smoothness);
    }
  }
  path.CloseFigure();
}

}  // namespace DuiLib::DuiDrawUtil
