// Plain text through GDI and GDI+, on the pixels of 32-bit DIBs.
#include <gtest/gtest.h>

#include <algorithm>

#include "dib_canvas.h"
#include "duilib/drawing/res_manager.h"
#include "text_test_support.h"

namespace DuiLib {
namespace {

using drawtest::DibCanvas;
using drawtest::FakeTextHost;
using drawtest::FixedScale;

class TextDrawTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the shared resources are released while
  // the GDI+ session is still open.
  void TearDown() override { CResManager::Release(); }
  drawtest::GdiplusSession gdiplus_;
};

// The rows that text darkened on a white canvas: first and last, -1 if none.
std::pair<int, int> InkRows(const DibCanvas& canvas) {
  int first = -1, last = -1;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // Tests only the lowest byte, blue, which dark text on white pulls down. One such pixel
      // settles a row, hence the break. With ink in rows 8 to 17 the result is {8, 17}.
      if ((canvas.At(x, y) & 0xFF) < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

// The background mode serves as a probe for the route taken. It is set to OPAQUE first, and only
// the GDI route changes it.
TEST_F(TextDrawTest, OpaqueTextGoesThroughGdiAndTranslucentThroughGdiplus) {
  FakeTextHost host;
  DibCanvas canvas(120, 30, 0xFFFFFFFF);
  ::SetBkMode(canvas.dc(), OPAQUE);
  RECT rc = {0, 0, 120, 30};
  CRenderEngine::DrawTextW(canvas.dc(), &host, rc, L"Meeting", 0xFF000000, -1, DT_SINGLELINE, true, false,
                           nullptr);
  EXPECT_EQ(::GetBkMode(canvas.dc()), TRANSPARENT);  // GDI set up the context
  EXPECT_GE(InkRows(canvas).first, 0);

  DibCanvas translucent(120, 30, 0xFFFFFFFF);
  ::SetBkMode(translucent.dc(), OPAQUE);
  RECT again = {0, 0, 120, 30};
  CRenderEngine::DrawTextW(translucent.dc(), &host, again, L"Meeting", 0x80000000, -1, DT_SINGLELINE, true,
                           false, nullptr);
  EXPECT_EQ(::GetBkMode(translucent.dc()), OPAQUE);  // GDI+ left it alone
  // Black at alpha 128 over white leaves about 255 - 128 = 127 where a glyph fully covers a pixel,
  // just under the limit of 128 in InkRows. A lighter or more translucent colour would count as no
  // ink.
  EXPECT_GE(InkRows(translucent).first, 0);
}

TEST_F(TextDrawTest, TransparentWindowsGetTextWithAlpha254) {
  FakeTextHost host;
  host.transparent = true;
  // Starts with alpha 0 everywhere, so any alpha found below was put there by the text.
  DibCanvas canvas(120, 30, 0x00000000);
  RECT rc = {0, 0, 120, 30};
  CRenderEngine::DrawTextW(canvas.dc(), &host, rc, L"Meeting", 0xFF000000, -1, DT_SINGLELINE, true, false,
                           nullptr);
  int highest = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 120; ++x) highest = (std::max)(highest, canvas.PixelAt(x, y).a);
  }
  // The maximum is taken because glyph edges may have less. Equality shows both that text was
  // drawn and that no pixel reached 255.
  EXPECT_EQ(highest, 254);
}

TEST_F(TextDrawTest, GdiplusMeasuresWithTwoPixelsToSpare) {
  FakeTextHost host;
  DibCanvas canvas(10, 10);
  RECT empty = {5, 6, 200, 100};
  CRenderEngine::DrawTextW(canvas.dc(), &host, empty, L"", 0x80000000, -1, DT_CALCRECT, true, false, nullptr);
  // Measuring empty text collapses the rectangle onto its own top left corner (5, 6), not onto the
  // origin.
  EXPECT_EQ(empty.right, 5);
  EXPECT_EQ(empty.bottom, 6);

  HDC dc = canvas.dc();
  // The two measurements differ only in the argument after the length: 1 measures with GDI+, 0
  // with GDI.
  const SIZE gdiplus = CRenderEngine::NewGetTextSize(dc, &host, L"Meeting", -1, 1, DT_SINGLELINE,
                                                     RECT{0, 0, 400, 100}, true, nullptr);
  const SIZE gdi = CRenderEngine::NewGetTextSize(dc, &host, L"Meeting", -1, 0, DT_SINGLELINE,
                                                 RECT{0, 0, 400, 100}, true, nullptr);
  EXPECT_GT(gdiplus.cx, 2);
  EXPECT_GT(gdi.cx, 0);
  // The engines space glyphs differently, so the two spare pixels can only be checked roughly: a
  // GDI width of 50 allows 46 to 58.
  EXPECT_NEAR(gdiplus.cx, gdi.cx + 2, 6);
}

TEST_F(TextDrawTest, LogicalRectanglesComeBackInTheSameUnits) {
  FakeTextHost host;
  FixedScale scale(150);
  DibCanvas canvas(10, 10);
  // The same area given twice: 400 x 100 logical units at 150 percent are 600 x 150 pixels. The
  // flag after the rectangle says which unit is meant, and the size comes back in it, so 60 pixels
  // match 40 units. The tolerance of 1 absorbs rounding.
  const SIZE logical = CRenderEngine::NewGetTextSize(canvas.dc(), &host, L"Meeting", -1, 0, DT_SINGLELINE,
                                                     RECT{0, 0, 400, 100}, false, &scale);
  const SIZE pixels = CRenderEngine::NewGetTextSize(canvas.dc(), &host, L"Meeting", -1, 0, DT_SINGLELINE,
                                                    RECT{0, 0, 600, 150}, true, &scale);
  EXPECT_NEAR(logical.cx, pixels.cx * 100 / 150, 1);
  EXPECT_NEAR(logical.cy, pixels.cy * 100 / 150, 1);
}

TEST_F(TextDrawTest, MultiLineTextIsCentredOnlyWithTheSmartFlag) {
  FakeTextHost host;
  DibCanvas plain(100, 100, 0xFFFFFFFF), smart(100, 100, 0xFFFFFFFF);
  RECT a = {0, 0, 100, 100}, b = {0, 0, 100, 100};
  // The two calls differ only in the last flag. Win32 honours DT_VCENTER for single lines only, so
  // without that flag these two lines stay at the top.
  CRenderEngine::DrawTextW(plain.dc(), &host, a, L"one\ntwo", 0xFF000000, -1, DT_VCENTER, true, false,
                           nullptr);
  CRenderEngine::DrawTextW(smart.dc(), &host, b, L"one\ntwo", 0xFF000000, -1, DT_VCENTER, true, true,
                           nullptr);
  const auto top = InkRows(plain);
  const auto centred = InkRows(smart);
  // Needed first, since the -1 of an empty canvas would pass the "less than 10" check.
  ASSERT_GE(top.first, 0);
  ASSERT_GE(centred.first, 0);
  EXPECT_LT(top.first, 10);
  EXPECT_NEAR((centred.first + centred.second) / 2, 50, 6);
}

TEST_F(TextDrawTest, SmartTextoutFollowsTheWindowKind) {
  FakeTextHost host;
  DibCanvas canvas(100, 30, 0xFFFFFFFF);
  // Selects the font to measure with. The old one goes back at the end, before the canvas and the
  // host's fonts are destroyed.
  HGDIOBJ old = ::SelectObject(canvas.dc(), host.fonts.GetDefaultFont());
  SIZE gdi = {}, gdiplus = {};
  CRenderEngine::SmartGetTextExtentPoint32(&host, canvas.dc(), L"abc", 3, &gdi);
  host.transparent = true;
  CRenderEngine::SmartGetTextExtentPoint32(&host, canvas.dc(), L"abc", 3, &gdiplus);
  EXPECT_GT(gdi.cx, 0);
  EXPECT_NEAR(gdiplus.cx, gdi.cx + 1, 4);
  // The host is still marked transparent here, so this draws by the same route as the second
  // measurement.
  CRenderEngine::SmartTextout(&host, canvas.dc(), 2, 2, L"abc", 3);
  EXPECT_GE(InkRows(canvas).first, 0);
  CRenderEngine::SmartTextout(&host, canvas.dc(), 2, 2, nullptr, 3);  // nothing happens
  ::SelectObject(canvas.dc(), old);
}

TEST_F(TextDrawTest, ColourFillsAndFocusIndicator) {
  DibCanvas canvas(20, 20, 0xFFFFFFFF);
  CRenderEngine::DrawColor(canvas.dc(), RECT{0, 0, 20, 20}, 0x00FFFFFF);
  EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFFFu);
  CRenderEngine::DrawColor(canvas.dc(), RECT{0, 0, 10, 10}, 0xFFFF0000);
  // The alpha byte is forced on both sides, so only the colour of the fill is compared.
  EXPECT_EQ(canvas.At(5, 5) | 0xFF000000, 0xFFFF0000u);
  EXPECT_EQ(canvas.At(15, 15), 0xFFFFFFFFu);

  DibCanvas focus(20, 20, 0xFFFFFFFF);
  CRenderEngine::DrawFocusIndicator(focus.dc(), RECT{0, 0, 20, 20}, 5, 5, 0x000000FF, nullptr);
  int blue = 0;
  // Counts blue pixels along row 1, which the top edge of the indicator crosses. Alpha is masked
  // off.
  for (int x = 0; x < 20; ++x) blue += (focus.At(x, 1) & 0x00FFFFFF) == 0x0000FF ? 1 : 0;
  EXPECT_GT(blue, 3);   // dotted, opaque although alpha was 0
  EXPECT_LT(blue, 18);  // and not solid
  EXPECT_EQ(focus.At(10, 10), 0xFFFFFFFFu);
}

TEST_F(TextDrawTest, RoundRectanglePathsUseTheRatioOfTheShorterSide) {
  Gdiplus::GraphicsPath path;
  // The radius is 0.5 * 20 = 10, giving half-circle ends centred on (10, 10) and (90, 10). The
  // point (1, 1) is about 12.7 from the first centre and so outside. Taken from the longer side,
  // the radius would be 50.
  CRenderEngine::SetupRoundRectPath(path, RECT{0, 0, 100, 20}, 0.5f);
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds);
  EXPECT_FLOAT_EQ(bounds.Width, 100.0f);
  EXPECT_FLOAT_EQ(bounds.Height, 20.0f);
  // A capsule: the corner point itself lies outside the outline.
  EXPECT_FALSE(path.IsVisible(1.0f, 1.0f));
  EXPECT_TRUE(path.IsVisible(50.0f, 10.0f));
  EXPECT_TRUE(path.IsVisible(10.0f, 10.0f));
}

}  // namespace
}  // namespace DuiLib
