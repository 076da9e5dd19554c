// The rounder shapes: line points, outlined rounded rectangles, the
// drop-down chevron and speech bubbles.
#include <gtest/gtest.h>

#include <algorithm>

#include "dib_canvas.h"
#include "duilib/drawing/drawing_utils.h"

namespace DuiLib {
namespace {

using drawtest::DibCanvas;
using namespace DuiDrawUtil;

// GoogleTest builds a new fixture for each test, so the GDI+ session exists before the body
// creates its first path or canvas and ends after the body's locals are gone.
class DrawingUtilsTest : public ::testing::Test {
 protected:
  drawtest::GdiplusSession gdiplus_;
};

// The bounding box of the pixels that differ from white.
RECT InkBounds(const DibCanvas& canvas) {
  // The box starts inside out, so the first inked pixel sets all four sides. On a white canvas
  // right and bottom stay -1, which callers use to tell that nothing was drawn. Right and bottom
  // are the last inked pixels, not one past them, so a width is right - left + 1.
  RECT bounds = {canvas.width(), canvas.height(), -1, -1};
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // The alpha byte is masked off, so that a pixel counts as white by its colour alone.
      if ((canvas.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        bounds.left = (std::min)(bounds.left, static_cast<LONG>(x));
        bounds.top = (std::min)(bounds.top, static_cast<LONG>(y));
        bounds.right = (std::max)(bounds.right, static_cast<LONG>(x));
        bounds.bottom = (std::max)(bounds.bottom, static_cast<LONG>(y));
      }
    }
  }
  return bounds;
}

TEST_F(DrawingUtilsTest, LinePointsStayOnTheSegmentOrGoAFixedDistance) {
  const Gdiplus::PointF a(0, 0), b(10, 20);
  const Gdiplus::PointF beyond = GetLinePoint(a, b, 1.5f);
  EXPECT_FLOAT_EQ(beyond.X, 10.0f);
  EXPECT_FLOAT_EQ(beyond.Y, 20.0f);
  const Gdiplus::PointF before = GetLinePoint(a, b, -1.0f);
  EXPECT_FLOAT_EQ(before.X, 0.0f);
  const Gdiplus::PointF middle = GetLinePoint(a, b, 0.5f);
  EXPECT_NEAR(middle.X, 5.0f, 1e-4);
  EXPECT_NEAR(middle.Y, 10.0f, 1e-4);
  // The fixed variant takes a distance, not a share, and may pass the end: the segment to (3, 4)
  // is 5 long, so 10 along it lands on (6, 8).
  const Gdiplus::PointF distant = GetLinePointFixed(Gdiplus::PointF(0, 0), Gdiplus::PointF(3, 4), 10.0f);
  EXPECT_NEAR(distant.X, 6.0f, 1e-4);
  EXPECT_NEAR(distant.Y, 8.0f, 1e-4);
}

TEST_F(DrawingUtilsTest, RoundRectangleNeedsABorderAndMakesItsColourOpaque) {
  DibCanvas canvas(40, 30, 0xFFFFFFFF);
  DrawRoundRect(canvas.dc(), CDuiRect(0, 0, 40, 30), 0.2f, 0.0f, 0xFF000000);
  // A border of zero width has to leave the canvas white, which also lets the next call draw on
  // the same canvas.
  EXPECT_EQ(InkBounds(canvas).right, -1);
  // The colour's alpha is zero here, yet a black edge is expected.
  DrawRoundRect(canvas.dc(), CDuiRect(0, 0, 40, 30), 0.2f, 1.0f, 0x00000000);
  const RECT ink = InkBounds(canvas);
  EXPECT_LE(ink.left, 2);
  EXPECT_GE(ink.right, 37);
  EXPECT_LT(canvas.PixelAt(20, 1).r, 64);  // opaque black edge
  EXPECT_EQ(canvas.At(20, 15), 0xFFFFFFFFu);
}

TEST_F(DrawingUtilsTest, DropdownArrowGrowsWithTheScale) {
  for (UINT scale : {100u, 200u}) {
    DibCanvas canvas(60, 40, 0xFFFFFFFF);
    PaintDropdownArrow(canvas.dc(), CDuiRect(0, 0, 60, 40), 0xFF000000, scale);
    const RECT ink = InkBounds(canvas);
    const float width = 9.2f * static_cast<float>(scale) / 100.0f;
    const float height = 5.2f * static_cast<float>(scale) / 100.0f;
    // The box's sides are inclusive, hence the + 1. The tolerance leaves room for smoothed edge
    // pixels, while 9.2 and 18.4 stay far enough apart to tell the two scales from each other.
    EXPECT_NEAR(ink.right - ink.left + 1, width, 3.5f) << scale;
    EXPECT_NEAR(ink.bottom - ink.top + 1, height, 3.5f) << scale;
    EXPECT_NEAR((ink.left + ink.right) / 2.0f, 40.0f, 1.5f) << scale;  // centre at right - height / 2
  }
}

TEST_F(DrawingUtilsTest, BubblesCarryTheirArrowOnTheChosenSide) {
  // Body 100 x 60 at (10, 10) less the 8-pixel arrow strip; the arrow starts
  // 20 pixels along its side and is 16 wide at its base.
  struct Case {
    int side;
    // Both points lie halfway into the arrow strip. For side 1, the top, the strip covers y 10 to
    // 18 and the arrow's base x 30 to 46: (38, 14) is on its axis, (80, 14) is beside it. Sides 0,
    // 2 and 3 are left, right and bottom.
    Gdiplus::PointF inArrow, outside;
  } cases[] = {
      {1, Gdiplus::PointF(38, 14), Gdiplus::PointF(80, 14)},
      {3, Gdiplus::PointF(38, 66), Gdiplus::PointF(80, 66)},
      {0, Gdiplus::PointF(14, 38), Gdiplus::PointF(14, 60)},
      {2, Gdiplus::PointF(106, 38), Gdiplus::PointF(106, 60)},
  };
  for (const Case& c : cases) {
    Gdiplus::GraphicsPath path;
    SetupBubblePath(path, Gdiplus::RectF(10, 10, 100, 60), c.side, 20, 8, 0.0f);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_NEAR(bounds.Width, 100.0f, 0.01f) << c.side;
    EXPECT_NEAR(bounds.Height, 60.0f, 0.01f) << c.side;
    EXPECT_TRUE(path.IsVisible(c.inArrow)) << c.side;
    EXPECT_FALSE(path.IsVisible(c.outside)) << c.side;
  }
  Gdiplus::GraphicsPath plain;
  // Side 4 gives a bubble without an arrow, so the body fills the whole rectangle. With smoothing
  // the radius is 10: (11, 11) is about 12.7 from the corner's centre at (20, 20) and falls
  // outside.
  SetupBubblePath(plain, Gdiplus::RectF(10, 10, 100, 60), 4, 20, 20, 0.0f);
  EXPECT_TRUE(plain.IsVisible(11.0f, 11.0f));  // sharp corners without smoothing
  Gdiplus::GraphicsPath smooth;
  SetupBubblePath(smooth, Gdiplus::RectF(10, 10, 100, 60), 4, 20, 20, 1.0f);
  EXPECT_FALSE(smooth.IsVisible(11.0f, 11.0f));  // rounded with half the arrow size
  EXPECT_TRUE(smooth.IsVisible(60.0f, 40.0f));
}

TEST_F(DrawingUtilsTest, ABubbleTouchingTheOriginIsStillClosed) {
  Gdiplus::GraphicsPath path;
  // Arrow size 8 gives a corner radius of 4, so (0.2, 0.2), about 5.4 from the centre at (4, 4),
  // has to lie outside.
  SetupBubblePath(path, Gdiplus::RectF(0, 0, 50, 40), 4, 0, 8, 1.0f);
  EXPECT_TRUE(path.IsVisible(25.0f, 20.0f));
  EXPECT_FALSE(path.IsVisible(0.2f, 0.2f));  // the corner is rounded
}

}  // namespace
}  // namespace DuiLib
