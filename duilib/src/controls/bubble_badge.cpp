// The bubble badge: measuring, shape, dot, text and image.
#include "bubble_badge.h"

#include <cwchar>
#include <string>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib::bubble {

SIZE MeasureSample(HDC hdc, CControlUI* control, LPCWSTR text, int font) {
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr || text == nullptr) return SIZE{0, 0};
  // Using one digit throughout makes the size depend on the length of the text only: "11" and "47"
  // are both measured as "88", so a changing count keeps its badge width until it gains a digit.
  const std::wstring sample(wcslen(text), L'8');
  const RECT item = control->GetPos(true);
  const RECT room = {0, 0, item.right - item.left, item.bottom - item.top};
  return control->GetTextSizeGDI(hdc, manager, sample.c_str(), font, kBadgeTextStyle, room, true);
}

void FillRoundBadge(HDC hdc, const RECT& box, int radius) {
  const float x = static_cast<float>(box.left);
  const float y = static_cast<float>(box.top);
  const float w = static_cast<float>(box.right - box.left);
  const float h = static_cast<float>(box.bottom - box.top);
  // AddArc takes the box of the full ellipse, so each corner needs the diameter. For a box 40 wide
  // and 16 high with radius 8, d is 16 and the right-hand arcs start at x + 24.
  const float d = 2.0f * static_cast<float>(radius);
  Gdiplus::GraphicsPath path;
  // The quarter arcs go clockwise from the top left. GDI+ joins each arc to the one before with a
  // straight line, which forms the sides; CloseFigure adds the left one. The order therefore
  // matters.
  path.AddArc(x, y, d, d, 180.0f, 90.0f);
  path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
  path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
  path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
  path.CloseFigure();
  Gdiplus::Graphics graphics(hdc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const Gdiplus::Color red(kBadgeRed);
  Gdiplus::SolidBrush brush(red);
  graphics.FillPath(&brush, &path);
}

void FillDot(HDC hdc, const RECT& box) {
  Gdiplus::Graphics graphics(hdc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const Gdiplus::Color red(kBadgeRed);
  Gdiplus::SolidBrush brush(red);
  // The dot is round only if the box is square.
  graphics.FillEllipse(&brush, static_cast<Gdiplus::REAL>(box.left), static_cast<Gdiplus::REAL>(box.top),
                       static_cast<Gdiplus::REAL>(box.right - box.left),
                       static_cast<Gdiplus::REAL>(box.bottom - box.top));
}

void DrawBadgeText(HDC hdc, CControlUI* control, RECT box, LPCWSTR text, DWORD color, int font, UINT style) {
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr) return;
  CRenderEngine::DrawTextW(hdc, manager, box, text, color, font, style, true, false, control);
}

void DrawBadgeImage(HDC hdc, CControlUI* control, CDuiString& image, const RECT& box) {
  const RECT item = control->GetPos(true);
  // The dest attribute is relative to the control and in logical units, while the box is in window
  // pixels. With the control at left 100 and the box at left 150, the offset is 50 pixels, written
  // as 25 at 200% scaling.
  RECT relative = box;
  ::OffsetRect(&relative, -item.left, -item.top);
  relative = CHighDpi::ToLogic(relative, control);
  // The description may be long: the measuring form, never a fixed buffer.
  CDuiString described;
  described.Format(L"%s dest='%d,%d,%d,%d' ", image.GetData(), relative.left, relative.top, relative.right,
                   relative.bottom);
  if (!control->DrawImage(hdc, described.GetData())) image.Empty();
}

void ApplyTextAlign(LPCWSTR value, UINT& style) {
  auto has = [value](LPCWSTR word) { return wcsstr(value, word) != nullptr; };
  // DT_LEFT and DT_TOP are zero, so "left" and "top" work by clearing the competing bits. Rules
  // run in order and a later one wins: "top,bottom" ends as DT_BOTTOM.
  if (has(L"left")) style &= ~(DT_CENTER | DT_RIGHT);
  if (has(L"center")) style = (style & ~DT_RIGHT) | DT_CENTER;
  if (has(L"right")) style = (style & ~DT_CENTER) | DT_RIGHT;
  if (has(L"singleline")) style = (style & ~DT_WORDBREAK) | DT_SINGLELINE;
  if (has(L"multiline")) style = (style & ~DT_SINGLELINE) | DT_WORDBREAK;
  if (has(L"top")) style &= ~(DT_VCENTER | DT_BOTTOM);
  if (has(L"vcenter")) style = (style & ~DT_BOTTOM) | DT_VCENTER;
  if (has(L"bottom")) style = (style & ~DT_VCENTER) | DT_BOTTOM;
  // Unlike the other words, a missing "endellipsis" has an effect: it switches the ellipsis off.
  if (has(L"endellipsis")) {
    style |= DT_END_ELLIPSIS;
  } else {
    style &= ~DT_END_ELLIPSIS;
  }
}

}  // namespace DuiLib::bubble
