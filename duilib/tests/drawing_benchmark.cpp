// A settings-window-sized paint at 150 %: icons, nine-slice frames and
// labels drawn through the toolkit, against plain GDI calls that draw the
// same pixels from prepared bitmaps and fonts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dib_canvas.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/res_manager.h"
#include "text_test_support.h"

namespace DuiLib {
namespace {

using drawtest::DibCanvas;
using drawtest::FakeTextHost;
using drawtest::FixedScale;
using drawtest::MakeImage;

// Logical sizes become device pixels at this scale: 4 turns into 6, 16 into 24 and 26 into 39. The
// plain paint has several of those results written out as pixel numbers, so a change here has to
// be carried over there by hand.
constexpr UINT kScale = 150;
constexpr int kWidth = 840, kHeight = 960;  // 560 x 640 logical
constexpr int kRows = 20;

const char kIcon[] =
    "<svg width=\"16\" height=\"16\"><rect width=\"8\" height=\"16\" fill=\"#f00\"/>"
    "<circle cx=\"12\" cy=\"8\" r=\"4\" fill=\"#00f\"/></svg>";

struct Scene {
  Scene() : host(kScale), scale(kScale), canvas(kWidth, kHeight) {
    // The frame's border is 4 pixels wide on a 20-pixel square, which leaves a 12 by 12 middle
    // from 4 to 15. The corner='4,4,4,4' strings and the source rectangles 0, 4 and 16 of the
    // plain paint depend on exactly this split.
    host.images.cache.AddImage(nullptr, L"frame", MakeImage(20, 20, [](int x, int y) {
                                 return (x < 4 || y < 4 || x >= 16 || y >= 16) ? 0xFF8090A0u : 0xFFF4F6FAu;
                               }));
    std::string text = kIcon;
    host.images.cache.AddImage(nullptr, L"icon",
                               new TImageInfo(CRenderEngine::SVGFromData(
                                   reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size()))));
    // The labels are built here, before timing starts, so that joining strings does not count as
    // drawing time.
    for (int i = 0; i < kRows; ++i) labels.push_back(L"Meeting option number " + std::to_wstring(i));
  }
  FakeTextHost host;
  FixedScale scale;
  DibCanvas canvas;
  std::vector<std::wstring> labels;
  drawtest::GdiplusSession gdiplus;
};

void BM_ToolkitPaint(benchmark::State& state) {
  Scene scene;
  const RECT all = scene.canvas.Rect();
  for (auto _ : state) {
    CRenderEngine::DrawImageString(scene.canvas.dc(), &scene.host.images, all, all,
                                   L"file='frame' corner='4,4,4,4'", nullptr, &scene.scale, nullptr);
    for (int i = 0; i < kRows; ++i) {
      // Still a logical position. The last row, i = 19, runs from 594 to 620, which is 891 to 930
      // in pixels and so stays inside the 960-pixel canvas.
      const int top = 24 + i * 30;
      const RECT row = {CHighDpi::ToPixel(16, kScale), CHighDpi::ToPixel(top, kScale),
                        CHighDpi::ToPixel(544, kScale), CHighDpi::ToPixel(top + 26, kScale)};
      CRenderEngine::DrawImageString(scene.canvas.dc(), &scene.host.images, row, all,
                                     L"file='frame' corner='4,4,4,4'", nullptr, &scene.scale, nullptr);
      // The dest rectangle is logical and relative to the row: 16 by 16 units, 24 by 24 pixels at
      // 150 %. The plain paint puts the same icon at 6, 7 from the row's corner.
      CRenderEngine::DrawImageString(scene.canvas.dc(), &scene.host.images, row, all,
                                     L"file='icon' dest='4,5,20,21'", nullptr, &scene.scale, nullptr);
      // Unlike row, this rectangle stays in logical units, because DrawTextW is handed the scale
      // as well. The plain paint converts the same 44 and 540 itself, to 66 and 810.
      RECT text = {44, top, 540, top + 26};
      CRenderEngine::DrawTextW(scene.canvas.dc(), &scene.host, text, scene.labels[i].c_str(), 0xFF203050, -1,
                               DT_SINGLELINE | DT_VCENTER, false, false, &scene.scale);
    }
  }
}
BENCHMARK(BM_ToolkitPaint)->Unit(benchmark::kMicrosecond);

// The same paint with the bitmaps already at their device size.
void BM_PlainGdiPaint(benchmark::State& state) {
  Scene scene;
  HDC dc = scene.canvas.dc();
  TImageInfo* frame = scene.host.images.cache.GetImage(nullptr, L"frame");
  TImageInfo* icon = scene.host.images.cache.GetImage(nullptr, L"icon");
  // The frame is fetched at 100 % because the nine stretches do the enlarging from its 20-pixel
  // source. The icon is fetched at 150 %, where it is already 24 by 24, so its blend copies one to
  // one.
  HBITMAP frameBitmap = frame->GetGlobalImage(100)->GetBitmap();
  HBITMAP iconBitmap = icon->GetGlobalImage(kScale)->GetBitmap();
  HFONT font = scene.host.GetFont(-1, kScale);
  HDC memory = ::CreateCompatibleDC(dc);
  const int c = CHighDpi::ToPixel(4, kScale);
  // Draws the middle, then the corners and edges, with corners of c = 6 pixels. The first row is
  // 792 by 39 pixels, so its middle is 780 by 27, stretched from 12 by 12. The rectangle has to be
  // larger than 2 * c both ways, or the middle's size turns negative. The frame is selected again
  // on each call because the row loop leaves the icon in the memory DC.
  auto nineSlice = [&](const RECT& r) {
    ::SelectObject(memory, frameBitmap);
    ::SetStretchBltMode(dc, HALFTONE);
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::StretchBlt(dc, r.left + c, r.top + c, w - 2 * c, h - 2 * c, memory, 4, 4, 12, 12, SRCCOPY);
    ::StretchBlt(dc, r.left, r.top, c, c, memory, 0, 0, 4, 4, SRCCOPY);
    ::StretchBlt(dc, r.left + c, r.top, w - 2 * c, c, memory, 4, 0, 12, 4, SRCCOPY);
    ::StretchBlt(dc, r.right - c, r.top, c, c, memory, 16, 0, 4, 4, SRCCOPY);
    ::StretchBlt(dc, r.left, r.top + c, c, h - 2 * c, memory, 0, 4, 4, 12, SRCCOPY);
    ::StretchBlt(dc, r.right - c, r.top + c, c, h - 2 * c, memory, 16, 4, 4, 12, SRCCOPY);
    ::StretchBlt(dc, r.left, r.bottom - c, c, c, memory, 0, 16, 4, 4, SRCCOPY);
    ::StretchBlt(dc, r.left + c, r.bottom - c, w - 2 * c, c, memory, 4, 16, 12, 4, SRCCOPY);
    ::StretchBlt(dc, r.right - c, r.bottom - c, c, c, memory, 16, 16, 4, 4, SRCCOPY);
  };
  for (auto _ : state) {
    nineSlice(RECT{0, 0, kWidth, kHeight});
    for (int i = 0; i < kRows; ++i) {
      const int top = CHighDpi::ToPixel(24 + i * 30, kScale);
      const RECT row = {CHighDpi::ToPixel(16, kScale), top, CHighDpi::ToPixel(544, kScale),
                        top + CHighDpi::ToPixel(26, kScale)};
      nineSlice(row);
      ::SelectObject(memory, iconBitmap);
      // A constant alpha of 255 leaves the blending to the bitmap's own alpha channel, which
      // AlphaBlend expects to be premultiplied into the colours.
      BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      ::AlphaBlend(dc, row.left + 6, row.top + 7, 24, 24, memory, 0, 0, 24, 24, blend);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, RGB(0x20, 0x30, 0x50));
      // The font is selected for the label alone and the former one put back, so that the next row
      // starts from the same DC state.
      HGDIOBJ old = ::SelectObject(dc, font);
      RECT text = {CHighDpi::ToPixel(44, kScale), top, CHighDpi::ToPixel(540, kScale),
                   top + CHighDpi::ToPixel(26, kScale)};
      ::DrawTextW(dc, scene.labels[i].c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
      ::SelectObject(dc, old);
    }
  }
  ::DeleteDC(memory);
}
BENCHMARK(BM_PlainGdiPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace DuiLib
