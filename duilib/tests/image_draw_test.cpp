// Image descriptions and the renderer: where each part of a bitmap lands,
// checked on the pixels of a 32-bit DIB.
#include <gtest/gtest.h>

#include <cstdint>

#include "dib_canvas.h"
#include "image_test_support.h"

namespace DuiLib {
namespace {

using drawtest::DibCanvas;
using drawtest::FakeImageHost;
using drawtest::FixedScale;
using drawtest::MakeImage;

// Colours are written as 0xAARRGGBB, for the source images as well as for the expected pixels.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;

// Sets the alpha byte before comparing, because GDI drawing does not keep that byte of a 32-bit
// DIB in a dependable state. The checks are thus about colour alone.
uint32_t Rgb(const DibCanvas& canvas, int x, int y) {
  return canvas.At(x, y) | 0xFF000000;
}

// Googletest builds a new fixture for each test, so the host's cache and its list of used images
// start empty and names such as "red" can be added again.
class ImageDrawTest : public ::testing::Test {
 protected:
  // Stores the image under a null instance, from where a description finds it by name. The cache
  // takes the image over. A failed assertion leaves this helper but not the test that called it.
  void Add(LPCWSTR name, TImageInfo* image) { ASSERT_TRUE(host_.cache.AddImage(nullptr, name, image)); }
  // Passes the whole canvas as the paint rectangle, so what limits the drawing is the control's
  // rectangle and the description. Scale, high contrast and modifier are optional and null by
  // default.
  bool Draw(DibCanvas& canvas, const RECT& item, LPCWSTR description, IScalable* scale = nullptr,
            stHighContrastDrawInfo* highContrast = nullptr, LPCWSTR modify = nullptr) {
    return CRenderEngine::DrawImageString(canvas.dc(), &host_, item, canvas.Rect(), description, modify,
                                          scale, highContrast);
  }
  FakeImageHost host_;
};

TEST_F(ImageDrawTest, APlainNameFillsTheControl) {
  Add(L"red", MakeImage(4, 4, [](int, int) { return kRed; }));
  DibCanvas canvas(40, 40, kWhite);
  // The right and bottom edges are exclusive: a control from 10 to 30 paints pixels 10 to 29.
  EXPECT_TRUE(Draw(canvas, RECT{10, 10, 30, 30}, L"red"));
  EXPECT_EQ(Rgb(canvas, 10, 10), kRed);
  EXPECT_EQ(Rgb(canvas, 29, 29), kRed);
  EXPECT_EQ(Rgb(canvas, 9, 10), kWhite);
  EXPECT_EQ(Rgb(canvas, 30, 30), kWhite);
  EXPECT_EQ(host_.used.size(), 1u);
}

TEST_F(ImageDrawTest, FitCenterKeepsTheAspectInsideTheControl) {
  Add(L"wide", MakeImage(100, 50, [](int, int) { return kRed; }));
  DibCanvas canvas(100, 100, kWhite);
  // 100 x 50 already fits the width, so the factor is 1 and the 50 rows are centred: (100 - 50) /
  // 2 = 25, which paints rows 25 to 74.
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 100, 100}, L"file='wide' scaletype='fitcenter'"));
  EXPECT_EQ(Rgb(canvas, 50, 24), kWhite);
  EXPECT_EQ(Rgb(canvas, 50, 25), kRed);
  EXPECT_EQ(Rgb(canvas, 50, 74), kRed);
  EXPECT_EQ(Rgb(canvas, 50, 75), kWhite);
  EXPECT_FALSE(Draw(canvas, RECT{0, 0, 100, 100}, L"file='absent' scaletype='fitcenter'"));
}

TEST_F(ImageDrawTest, CenterCropShowsTheMiddleOfTheSource) {
  // Blue, red and green thirds: the crop keeps columns 25 to 75, all red.
  Add(L"wide", MakeImage(100, 50, [](int x, int) { return x < 25 ? kBlue : (x < 75 ? kRed : kGreen); }));
  // The height decides the factor, 100 / 50 = 2, so the 100 columns of the control show 100 / 2 =
  // 50 source columns, starting at (100 - 50) / 2 = 25.
  DibCanvas canvas(100, 100, kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 100, 100}, L"file='wide' scaletype='centercrop'"));
  for (int x : {1, 50, 98}) EXPECT_EQ(Rgb(canvas, x, 50), kRed) << x;

  // A given source is cropped inside itself: 100,0,200,100 in 50 x 100
  // becomes 125,0,175,100.
  Add(L"strip", MakeImage(300, 100, [](int x, int) { return (x >= 125 && x < 175) ? kRed : kBlue; }));
  // Here the heights match, so the factor is 1 and 50 of the 100 given source columns are shown,
  // from 100 + (100 - 50) / 2 = 125.
  DibCanvas narrow(50, 100, kWhite);
  EXPECT_TRUE(
      Draw(narrow, RECT{0, 0, 50, 100}, L"file='strip' source='100,0,200,100' scaletype='centercrop'"));
  for (int x : {0, 25, 49}) EXPECT_EQ(Rgb(narrow, x, 50), kRed) << x;
}

TEST_F(ImageDrawTest, HorizontalTilesAreCutAtTheEnd) {
  // 10 pixels: 5 red, 5 blue; 25 pixels give columns of 10, 10 and 5.
  Add(L"tile", MakeImage(10, 1, [](int x, int) { return x < 5 ? kRed : kBlue; }));
  DibCanvas canvas(25, 4, kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 25, 4}, L"file='tile' xtiled='true'"));
  // Tiles start at 0, 10 and 20. The third has room for 5 pixels and shows its red half; squeezed
  // into that space instead, it would be blue at 24.
  const uint32_t expected[] = {kRed, kBlue, kRed, kBlue, kRed, kRed};
  const int columns[] = {2, 7, 12, 17, 21, 24};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Rgb(canvas, columns[i], 2), expected[i]) << columns[i];
}

// Red fills the top left and bottom right quarters of the source, blue the other two. The second
// tile row starts at 4, and row 5 shows source row 1. Had the tile been shrunk to 2 pixels, row 5
// would come from its lower half with the colours swapped.
TEST_F(ImageDrawTest, BothTilingsRepeatInBothDirections) {
  Add(L"check", MakeImage(4, 4, [](int x, int y) { return (x < 2) == (y < 2) ? kRed : kBlue; }));
  DibCanvas canvas(8, 8, kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 8, 6}, L"file='check' xtiled='true' ytiled='true'"));
  EXPECT_EQ(Rgb(canvas, 4, 4), kRed);
  EXPECT_EQ(Rgb(canvas, 6, 4), kBlue);
  // The last row is cut to 2 pixels and shows the top half of the source.
  EXPECT_EQ(Rgb(canvas, 1, 5), kRed);
  EXPECT_EQ(Rgb(canvas, 6, 5), kBlue);
  EXPECT_EQ(Rgb(canvas, 1, 6), kWhite);
}

TEST_F(ImageDrawTest, CornersStayUnscaledAndTheMiddleStretches) {
  // 20 x 20: a 4-pixel green frame around a red middle.
  Add(L"frame",
      MakeImage(20, 20, [](int x, int y) { return (x < 4 || y < 4 || x >= 16 || y >= 16) ? kGreen : kRed; }));
  DibCanvas canvas(100, 40, kWhite);
  // The corners keep their 4 pixels, so the 12 x 12 middle is stretched over columns 4 to 95 and
  // rows 4 to 35.
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 100, 40}, L"file='frame' corner='4,4,4,4'"));
  EXPECT_EQ(Rgb(canvas, 3, 3), kGreen);
  EXPECT_EQ(Rgb(canvas, 4, 4), kRed);
  EXPECT_EQ(Rgb(canvas, 95, 35), kRed);
  EXPECT_EQ(Rgb(canvas, 96, 36), kGreen);
  EXPECT_EQ(Rgb(canvas, 50, 2), kGreen);  // top edge, stretched along
  EXPECT_EQ(Rgb(canvas, 50, 20), kRed);

  // The canvas must be cleared first: with a hole the middle is not painted, and red from the
  // first drawing would still be there.
  canvas.Fill(kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 100, 40}, L"file='frame' corner='4,4,4,4' hole='true'"));
  EXPECT_EQ(Rgb(canvas, 50, 20), kWhite);
  EXPECT_EQ(Rgb(canvas, 2, 20), kGreen);
}

// At 150 % the 16 logical units become 24 pixels, counted from the control's corner at 100, 50.
// That paints columns 100 to 123 and rows 50 to 73; without scaling it would end at column 115.
TEST_F(ImageDrawTest, DestIsLogicalAndRelativeToTheControl) {
  Add(L"red", MakeImage(4, 4, [](int, int) { return kRed; }));
  DibCanvas canvas(200, 100, kWhite);
  FixedScale scale(150);
  EXPECT_TRUE(Draw(canvas, RECT{100, 50, 200, 100}, L"file='red' dest='0,0,16,16'", &scale));
  EXPECT_EQ(Rgb(canvas, 100, 50), kRed);
  EXPECT_EQ(Rgb(canvas, 123, 73), kRed);
  EXPECT_EQ(Rgb(canvas, 124, 74), kWhite);
  EXPECT_EQ(Rgb(canvas, 99, 50), kWhite);
}

// The second file is drawn over the first, and its left half has alpha 0. Given as "res", the
// first image is not painted, so the white canvas shows through that half.
TEST_F(ImageDrawTest, SeveralFilesDrawInTurnButResDoesNotCount) {
  Add(L"a", MakeImage(4, 4, [](int, int) { return kRed; }));
  Add(L"b", MakeImage(4, 4, [](int x, int) { return x < 2 ? 0u : kBlue; }));
  DibCanvas canvas(4, 4, kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 4, 4}, L"file='a' file='b'"));
  EXPECT_EQ(Rgb(canvas, 0, 0), kRed);  // a shows through b's clear half
  EXPECT_EQ(Rgb(canvas, 3, 0), kBlue);

  canvas.Fill(kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 4, 4}, L"res='a' file='b'"));
  EXPECT_EQ(Rgb(canvas, 0, 0), kWhite);
  EXPECT_EQ(Rgb(canvas, 3, 0), kBlue);
}

TEST_F(ImageDrawTest, ACommaEndsTheDescriptionAndTheModifierAppliesAfterIt) {
  Add(L"red", MakeImage(4, 4, [](int, int) { return kRed; }));
  DibCanvas canvas(40, 40, kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 40, 40}, L"file='red', dest='0,0,10,10'"));
  EXPECT_EQ(Rgb(canvas, 30, 30), kRed);  // dest was never read

  canvas.Fill(kWhite);
  // The modifier is a separate string, so the rectangle it gives is applied although the
  // description itself has none.
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 40, 40}, L"file='red'", nullptr, nullptr, L"dest='0,0,10,10'"));
  EXPECT_EQ(Rgb(canvas, 5, 5), kRed);
  EXPECT_EQ(Rgb(canvas, 30, 30), kWhite);
}

TEST_F(ImageDrawTest, AlignmentPlacesTheImageAtItsScaledSize) {
  Add(L"dot", MakeImage(10, 10, [](int, int) { return kRed; }));
  DibCanvas canvas(100, 40, kWhite);
  // The free space is halved on both axes: (100 - 10) / 2 = 45 and (40 - 10) / 2 = 15, so the dot
  // covers columns 45 to 54 and rows 15 to 24.
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 100, 40}, L"file='dot' halign='center' valign='center'"));
  EXPECT_EQ(Rgb(canvas, 45, 15), kRed);
  EXPECT_EQ(Rgb(canvas, 54, 24), kRed);
  EXPECT_EQ(Rgb(canvas, 44, 15), kWhite);
  EXPECT_EQ(Rgb(canvas, 55, 25), kWhite);

  canvas.Fill(kWhite);
  FixedScale scale(200);
  // At 200 % the dot is 20 x 20, and right and bottom alignment puts its corner at 100 - 20 = 80
  // and 40 - 20 = 20.
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 100, 40}, L"file='dot' halign='right' valign='bottom'", &scale));
  EXPECT_EQ(Rgb(canvas, 80, 20), kRed);
  EXPECT_EQ(Rgb(canvas, 79, 20), kWhite);
}

TEST_F(ImageDrawTest, FadeBlendsEvenAnOpaqueImage) {
  Add(L"black", MakeImage(4, 4, [](int, int) { return 0xFF000000u; }));
  DibCanvas canvas(4, 4, kWhite);
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 4, 4}, L"file='black' fade='128'"));
  // Black at 128 of 255 leaves white at 255 - 128 = 127, give or take rounding. A plain copy of
  // the opaque image would give 0.
  EXPECT_NEAR(canvas.PixelAt(1, 1).r, 127, 2);
}

TEST_F(ImageDrawTest, HighContrastCanHideOrRecolourTheImage) {
  Add(L"red", MakeImage(4, 4, [](int, int) { return kRed; }));
  DibCanvas canvas(4, 4, kWhite);
  stHighContrastDrawInfo hidden;
  hidden.bUse = true;
  hidden.bShow = true;
  // The call still returns true for an image hidden this way, so true does not prove that a pixel
  // was painted.
  EXPECT_TRUE(Draw(canvas, RECT{0, 0, 4, 4}, L"file='red' highcontrast_show='false'", nullptr, &hidden));
  EXPECT_EQ(Rgb(canvas, 1, 1), kWhite);

  stHighContrastDrawInfo shifted;
  shifted.bUse = true;
  shifted.bShow = true;
  shifted.dwColor = 0xFF0000FF;  // shift toward blue
  EXPECT_TRUE(
      Draw(canvas, RECT{0, 0, 4, 4}, L"file='red' highcontrast_coloradaptive_type='2'", nullptr, &shifted));
  const auto pixel = canvas.PixelAt(1, 1);
  // The limits are loose since the shift need not reach pure blue; red has to fall below a quarter
  // and blue rise above three quarters.
  EXPECT_LT(pixel.r, 64);
  EXPECT_GT(pixel.b, 192);
}

TEST_F(ImageDrawTest, NothingIsDrawnWithoutAHostOrOutsideThePaintRectangle) {
  Add(L"red", MakeImage(4, 4, [](int, int) { return kRed; }));
  DibCanvas canvas(20, 20, kWhite);
  // A missing host or device context is a failure and gives false.
  EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.dc(), nullptr, RECT{0, 0, 4, 4}, canvas.Rect(), L"red",
                                              nullptr, nullptr, nullptr));
  EXPECT_FALSE(CRenderEngine::DrawImageString(nullptr, &host_, RECT{0, 0, 4, 4}, canvas.Rect(), L"red",
                                              nullptr, nullptr, nullptr));
  // The control ends at 10 where the paint rectangle starts, so they share no pixel. Having
  // nothing to paint counts as success, unlike the two calls above.
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.dc(), &host_, RECT{0, 0, 10, 10}, RECT{10, 10, 20, 20},
                                             L"red", nullptr, nullptr, nullptr));
  EXPECT_EQ(Rgb(canvas, 5, 5), kWhite);
}

}  // namespace
}  // namespace DuiLib
