// Gradients, lines and frames through GDI; fills and the focus indicator
// through GDI+.
#include "duilib/drawing/render_engine.h"

#include <algorithm>

#include "duilib/core/high_dpi.h"
#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

// Draws shapes from ARGB colours. The GDI routines cannot use the alpha byte, so this helper drops
// it and reorders the rest: 0xFF112233 becomes RGB(0x11, 0x22, 0x33). DrawLine, DrawRect and
// DrawRoundRect hold their pen in a ScopedPen for one call, while DrawGradient paints directly
// when opaque and through a memory bitmap when translucent. DrawColor and the focus indicator pass
// ARGB to GDI+. The rounded-path overloads lead from a ratio to whole radii to the floating-point
// form that builds the path.
COLORREF ToGdiColor(DWORD argb) {
  return RGB(GetBValue(argb), GetGValue(argb), GetRValue(argb));
}

// Selects a pen into a context and puts the previous one back.
class ScopedPen {
 public:
  ScopedPen(HDC hdc, int style, int width, DWORD argb)
      : hdc_(hdc), pen_(::CreatePen(style, width, ToGdiColor(argb))), old_(::SelectObject(hdc, pen_.get())) {}
  // Runs before the pen member is destroyed, which matters because GDI does not delete a pen that
  // is still selected.
  ~ScopedPen() { ::SelectObject(hdc_, old_); }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  HDC hdc_;
  // Must stay declared before old_: members are initialised in this order, and the pen has to
  // exist before it is selected.
  platform::UniquePen pen_;
  HGDIOBJ old_;
};

// Fills from (0,0), so the caller has to place the origin of the context first.
void FillGradient(HDC hdc, int width, int height, DWORD first, DWORD second, bool vertical) {
  TRIVERTEX vertices[2] = {};
  vertices[0].x = 0;
  vertices[0].y = 0;
  // Vertex colours have 16 bits per channel, so each byte moves to the upper half: 0x80 becomes
  // 0x8000.
  vertices[0].Red = static_cast<COLOR16>(((first >> 16) & 0xFF) << 8);
  vertices[0].Green = static_cast<COLOR16>(((first >> 8) & 0xFF) << 8);
  vertices[0].Blue = static_cast<COLOR16>((first & 0xFF) << 8);
  vertices[0].Alpha = 0xFF00;
  vertices[1].x = width;
  vertices[1].y = height;
  vertices[1].Red = static_cast<COLOR16>(((second >> 16) & 0xFF) << 8);
  vertices[1].Green = static_cast<COLOR16>(((second >> 8) & 0xFF) << 8);
  vertices[1].Blue = static_cast<COLOR16>((second & 0xFF) << 8);
  vertices[1].Alpha = 0xFF00;
  GRADIENT_RECT mesh = {0, 1};
  ::GradientFill(hdc, vertices, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

}  // namespace

void CRenderEngine::DrawGradient(HDC hdc, const RECT& rc, DWORD first, DWORD second, bool vertical,
                                 int /*steps*/) {
  // One average alpha serves the whole gradient: 255 and 128 give 191. The sum is at most 510, so
  // it cannot overflow.
  const int alpha = static_cast<int>(((first >> 24) + (second >> 24)) >> 1);
  if (alpha == 0) return;
  const int width = rc.right - rc.left;
  const int height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return;
  if (alpha == 255) {
    // The saved state brings back the viewport origin moved below. The move adds to the present
    // origin, so rc keeps its meaning in a context that is already shifted.
    const int saved = ::SaveDC(hdc);
    POINT origin = {};
    ::GetViewportOrgEx(hdc, &origin);
    ::SetViewportOrgEx(hdc, origin.x + rc.left, origin.y + rc.top, nullptr);
    FillGradient(hdc, width, height, first, second, vertical);
    ::RestoreDC(hdc, saved);
    return;
  }
  // Translucent: the gradient is made opaque off-screen, then blended.
  const platform::UniqueDC memory(::CreateCompatibleDC(hdc));
  const platform::UniqueBitmap bitmap(::CreateCompatibleBitmap(hdc, width, height));
  if (!memory || !bitmap) return;
  // The old bitmap has to be selected again at the end, or the new one could not be deleted while
  // in use.
  HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
  FillGradient(memory.get(), width, height, first, second, vertical);
  // The fill itself is opaque; the averaged alpha takes effect here as the constant alpha of the
  // blend.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
  ::AlphaBlend(hdc, rc.left, rc.top, width, height, memory.get(), 0, 0, width, height, blend);
  ::SelectObject(memory.get(), old);
}

// Runs from the left-top to the right-bottom point, so a straight line needs equal x or equal y
// values. LineTo leaves out the end pixel.
void CRenderEngine::DrawLine(HDC hdc, const RECT& rc, int width, DWORD color, int style) {
  ScopedPen pen(hdc, style, width, color);
  POINT previous = {};
  ::MoveToEx(hdc, rc.left, rc.top, &previous);
  ::LineTo(hdc, rc.right, rc.bottom);
}

void CRenderEngine::DrawRect(HDC hdc, const RECT& rc, int width, DWORD color) {
  // PS_INSIDEFRAME keeps a thick frame within rc; a plain solid pen would be centred on the edge
  // and spill outside.
  ScopedPen pen(hdc, PS_SOLID | PS_INSIDEFRAME, width, color);
  // The hollow brush leaves the interior untouched. It is a stock object and needs no deletion.
  HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(HOLLOW_BRUSH));
  ::Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
  ::SelectObject(hdc, oldBrush);
}

void CRenderEngine::DrawRoundRect(HDC hdc, const RECT& rc, int width, int ellipseWidth, int ellipseHeight,
                                  DWORD color) {
  ScopedPen pen(hdc, PS_SOLID | PS_INSIDEFRAME, width, color);
  HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(HOLLOW_BRUSH));
  ::RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, ellipseWidth, ellipseHeight);
  ::SelectObject(hdc, oldBrush);
}

void CRenderEngine::DrawColor(HDC hdc, const RECT& rc, DWORD color) {
  // Alpha 0 would paint nothing, so 0x00FFFFFF returns before any GDI+ object is made.
  if (color < 0x01000000) return;
  Gdiplus::Graphics graphics(hdc);
  Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
  graphics.FillRectangle(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                         static_cast<INT>(rc.right - rc.left), static_cast<INT>(rc.bottom - rc.top));
}

int CRenderEngine::GetFocusBorderWidth(IScalable* scale) {
  int width = ::GetSystemMetrics(SM_CXFOCUSBORDER);
  // A system width outside 1 to 10 falls back to 1 before scaling.
  if (width <= 0 || width > 10) width = 1;
  return CHighDpi::ToPixel(width, scale);
}

void CRenderEngine::DrawFocusIndicator(HDC hdc, const RECT& rc, int /*roundX*/, int /*roundY*/, DWORD color,
                                       IScalable* scale) {
  const int width = GetFocusBorderWidth(scale);
  // Moved in by the full pen width, because the pen is centred on the outline and half of it
  // reaches outwards.
  RECT inner = rc;
  ::InflateRect(&inner, -width, -width);
  Gdiplus::Graphics graphics(hdc);
  // Alpha is forced to opaque, so a colour given without alpha still shows.
  Gdiplus::Pen pen(Gdiplus::Color(color | 0xFF000000), static_cast<Gdiplus::REAL>(width));
  pen.SetDashStyle(Gdiplus::DashStyleDot);
  graphics.DrawRectangle(&pen, static_cast<INT>(inner.left), static_cast<INT>(inner.top),
                         static_cast<INT>(inner.right - inner.left),
                         static_cast<INT>(inner.bottom - inner.top));
}

void CRenderEngine::SetupRoundRectPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rc, float rx,
                                       float ry) {
  const float x = rc.X, y = rc.Y, w = rc.Width, h = rc.Height;
  // GDI+ angles run clockwise from the positive x axis, so 180 plus a sweep of 90 goes from the
  // left side to the top. An arc takes the box of its full ellipse, hence twice the radius.
  path.AddArc(x, y, 2 * rx, 2 * ry, 180.0f, 90.0f);
  path.AddLine(x + rx, y, x + w - rx, y);
  path.AddArc(x + w - 2 * rx, y, 2 * rx, 2 * ry, 270.0f, 90.0f);
  path.AddLine(x + w, y + ry, x + w, y + h - ry);
  path.AddArc(x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0.0f, 90.0f);
  path.AddLine(x + w - rx, y + h, x + rx, y + h);
  path.AddArc(x, y + h - 2 * ry, 2 * rx, 2 * ry, 90.0f, 90.0f);
  path.AddLine(x, y + ry, x, y + h - ry);
}

void CRenderEngine::SetupRoundRectPath(Gdiplus::GraphicsPath& path, const RECT& rc, int rx, int ry) {
  SetupRoundRectPath(path, ToGpRectF(rc), static_cast<float>(rx), static_cast<float>(ry));
}

void CRenderEngine::SetupRoundRectPath(Gdiplus::GraphicsPath& path, const RECT& rc, float ratio) {
  const LONG shorter = (std::min)(rc.right - rc.left, rc.bottom - rc.top);
  // Rounded to the nearest pixel and based on the shorter side, so both radii match: 100x40 with a
  // ratio of 0.25 gives 10.
  const int radius = static_cast<int>(ratio * static_cast<float>(shorter) + 0.5f);
  SetupRoundRectPath(path, rc, radius, radius);
}

}  // namespace DuiLib
