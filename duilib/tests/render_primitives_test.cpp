// Colour arithmetic, shapes, clipping, alpha repairs and DIB pixel formats,
// checked on the pixels of 32-bit DIBs.
#include <gtest/gtest.h>

#include <cstdint>

#include "dib_canvas.h"
#include "duilib/drawing/render_clip.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib {
namespace {

using drawtest::DibCanvas;

// Feeds small inputs to the CRenderEngine and CRenderClip statics and checks the resulting
// colours, bytes or pixels. The first tests work on plain values and byte arrays; the shape,
// gradient and clip tests draw through a DibCanvas DC and then read its pixels back. Each test
// builds its own input, so none depends on another having run. Exact comparisons are used where
// the arithmetic is fixed, and tolerances where rounding or interpolation may shift a channel. The
// clip tests also depend on scope: the clip object must be destroyed before drawing can reach the
// whole canvas again.
TEST(AdjustColorTest, IdentityKeepsEveryBitIncludingAlpha) {
  for (DWORD color : {0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x80FF0000u}) {
    EXPECT_EQ(CRenderEngine::AdjustColor(color, 180, 100, 100), color);
  }
}

TEST(AdjustColorTest, GreyStaysGreyWhateverTheHueAndSaturation) {
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF808080, 90, 200, 100), 0xFF808080u);
}

// Hue is an offset from 180, so 300 means a turn of 300 - 180 = 120 degrees; saturation and
// lightness are percentages that change nothing at 100.
TEST(AdjustColorTest, LightnessScalesAndHueRotates) {
  // Half the lightness of opaque white is mid grey; alpha stays.
  const DWORD grey = CRenderEngine::AdjustColor(0x7FFFFFFF, 180, 100, 50);
  EXPECT_EQ(grey >> 24, 0x7Fu);
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  // Half of 255 is 127.5, so both 127 and 128 pass.
  EXPECT_NEAR(static_cast<int>(grey & 0xFF), 127, 1);
  // Rotating pure red (lowest byte) by 120 degrees gives the middle byte.
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF0000FF, 300, 100, 100), 0xFF00FF00u);
}

// The colour is changed in place. Raising black by one in the lowest byte keeps it distinguishable
// from an all-zero pixel, which RestoreAlphaColor leaves transparent.
TEST(CheckAlphaColorTest, OnlyBlackIsRaised) {
  DWORD black = 0xFF000000;
  CRenderEngine::CheckAlphaColor(black);
  EXPECT_EQ(black, 0xFF000001u);
  DWORD red = 0xFF010000;
  CRenderEngine::CheckAlphaColor(red);
  EXPECT_EQ(red, 0xFF010000u);
}

TEST(PixelFormatTest, DecodedPixelsBecomePremultipliedDibPixels) {
  // Each channel is multiplied by 128/255 and red and blue swap places: 200 gives 100, 100 gives
  // 50 and 50 gives 25.
  BYTE pixel[4] = {200, 100, 50, 128};  // R, G, B, A
  bool alpha = false;
  CRenderEngine::PixelBitsToDIBits(pixel, 1, 0, alpha);
  EXPECT_EQ(pixel[0], 25);   // B
  EXPECT_EQ(pixel[1], 50);   // G
  EXPECT_EQ(pixel[2], 100);  // R
  EXPECT_EQ(pixel[3], 128);
  EXPECT_TRUE(alpha);
}

TEST(PixelFormatTest, MaskedPixelsClearAndOpaqueOnesLeaveTheFlag) {
  // The second pixel equals the mask 0xFF090909, so it is zeroed and raises the flag; the first is
  // opaque and only has red and blue swapped.
  BYTE pixels[8] = {1, 2, 3, 255, 9, 9, 9, 255};
  bool alpha = false;
  CRenderEngine::PixelBitsToDIBits(pixels, 2, 0xFF090909, alpha);
  EXPECT_EQ(pixels[0], 3);
  EXPECT_EQ(pixels[2], 1);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(pixels + 4), 0u);
  EXPECT_TRUE(alpha);

  BYTE opaque[4] = {1, 2, 3, 255};
  bool untouched = false;
  CRenderEngine::PixelBitsToDIBits(opaque, 1, 0, untouched);
  EXPECT_FALSE(untouched);
  CRenderEngine::PixelBitsToDIBits(nullptr, 5, 0, untouched);  // nothing happens
}

TEST(PixelFormatTest, DibPixelsConvertBackAndSwapForGdiplus) {
  BYTE pixel[4] = {25, 50, 100, 128};
  // Dividing by alpha truncates: 100 * 255 / 128 = 199.2 becomes 199, and 25 gives 49. A trip
  // through both conversions can therefore lose one step per channel.
  CRenderEngine::PixelBitsFromDIBits(pixel, 1);
  EXPECT_EQ(pixel[0], 199);
  EXPECT_EQ(pixel[1], 99);
  EXPECT_EQ(pixel[2], 49);
  // With alpha 0 there is nothing to divide by, so the pixel is only swapped.
  BYTE clear[4] = {1, 2, 3, 0};
  CRenderEngine::PixelBitsFromDIBits(clear, 1);
  EXPECT_EQ(clear[0], 3);
  EXPECT_EQ(clear[2], 1);
  BYTE gp[4] = {1, 2, 3, 4};
  CRenderEngine::PixelBitsToGpBits(gp, 1);
  EXPECT_EQ(gp[0], 3);
  EXPECT_EQ(gp[2], 1);
  EXPECT_EQ(gp[3], 4);
}

TEST(CreateBitmapAndBufferTest, RefusesBadSizesAndUsedReferences) {
  HBITMAP bitmap = nullptr;
  LPBYTE bits = nullptr;
  EXPECT_FALSE(CRenderEngine::CreateBitmapAndBuffer(0, 5, bitmap, bits));
  EXPECT_FALSE(CRenderEngine::CreateBitmapAndBuffer(5, -1, bitmap, bits));
  EXPECT_FALSE(CRenderEngine::CreateBitmapAndBuffer(CRenderEngine::kMaxImageSide + 1, 1, bitmap, bits));
  EXPECT_FALSE(CRenderEngine::CreateBitmapAndBuffer(10000, 10000, bitmap, bits));  // too many pixels
  EXPECT_EQ(bitmap, nullptr);

  // Any non-null handle counts as in use. The call must refuse before touching it, since 1 is not
  // a real bitmap.
  HBITMAP taken = reinterpret_cast<HBITMAP>(1);
  EXPECT_FALSE(CRenderEngine::CreateBitmapAndBuffer(4, 4, taken, bits));
  EXPECT_EQ(bits, nullptr);

  ASSERT_TRUE(CRenderEngine::CreateBitmapAndBuffer(3, 2, bitmap, bits));
  DIBSECTION section = {};
  // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns the
  // smaller BITMAP size.
  ASSERT_EQ(::GetObjectW(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
  // Top-down: the first pixel in memory is the top-left one.
  reinterpret_cast<uint32_t*>(bits)[0] = 0x00FF0000;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 0, 0));
  // In a bottom-up bitmap of height 2 the first pixel in memory would show here, in the second
  // row, instead.
  EXPECT_EQ(::GetPixel(dc, 0, 1), RGB(0, 0, 0));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(section.dsBm.bmBits, bits);
  ::DeleteObject(bitmap);
}

TEST(AlphaRepairTest, ClearAndRestoreWorkInsideTheRectangleOnly) {
  uint32_t pixels[4 * 2] = {0x00000001, 0x00000000, 0x11223344, 0xFF000000,
                            0x00000001, 0x00000001, 0x00000001, 0x00000001};
  // Pixels are indexed as y * 4 + x and right and bottom are exclusive, so this rectangle covers
  // indices 0 to 2 and the next one, {1, 1, 3, 2}, covers 5 and 6.
  CRenderEngine::RestoreAlphaColor(reinterpret_cast<LPBYTE>(pixels), 4, RECT{0, 0, 3, 1});
  EXPECT_EQ(pixels[0], 0xFF000001u);  // (1, 0, 0, 0) becomes opaque
  EXPECT_EQ(pixels[1], 0u);           // (0, 0, 0, 0) stays transparent
  EXPECT_EQ(pixels[2], 0x11223344u);  // already has alpha
  EXPECT_EQ(pixels[4], 0x00000001u);  // outside the rectangle

  CRenderEngine::ClearAlphaPixel(reinterpret_cast<LPBYTE>(pixels), 4, RECT{1, 1, 3, 2});
  EXPECT_EQ(pixels[4], 0x00000001u);
  EXPECT_EQ(pixels[5], 0u);
  EXPECT_EQ(pixels[6], 0u);
  EXPECT_EQ(pixels[7], 0x00000001u);
  CRenderEngine::ClearAlphaPixel(nullptr, 4, RECT{0, 0, 4, 2});
}

TEST(GradientTest, OpaqueGradientReachesBothColoursAtItsEnds) {
  DibCanvas canvas(64, 8, 0xFFFFFFFF);
  // Over 64 pixels a channel moves about 255 / 64 = 4 per pixel, so the end pixels may miss the
  // pure colour slightly; the margin of 10 allows for that.
  CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 64, 8}, 0xFFFF0000, 0xFF0000FF, false, 0);
  const auto left = canvas.PixelAt(0, 4);
  const auto right = canvas.PixelAt(63, 4);
  EXPECT_GE(left.r, 245);
  EXPECT_LE(left.b, 10);
  EXPECT_LE(right.r, 10);
  EXPECT_GE(right.b, 245);

  DibCanvas tall(8, 64, 0xFFFFFFFF);
  CRenderEngine::DrawGradient(tall.dc(), RECT{0, 0, 8, 64}, 0xFF000000, 0xFF00FF00, true, 0);
  EXPECT_LE(tall.PixelAt(4, 0).g, 10);
  EXPECT_GE(tall.PixelAt(4, 63).g, 245);
}

TEST(GradientTest, AlphaIsTheAverageOfBothColours) {
  DibCanvas canvas(16, 4, 0xFFFFFFFF);
  // The canvas must still be white after this, because the next gradient blends over the same
  // pixels: (255 + 0) / 2 = 127, and 255 - 127 = 128.
  CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 16, 4}, 0x00000000, 0x00000000, false, 0);
  EXPECT_EQ(canvas.At(8, 2), 0xFFFFFFFFu);  // alpha 0 draws nothing

  // Black over white at constant alpha 127 gives about half grey.
  CRenderEngine::DrawGradient(canvas.dc(), RECT{0, 0, 16, 4}, 0xFF000000, 0x00000000, false, 0);
  EXPECT_NEAR(canvas.PixelAt(8, 2).r, 128, 3);
}

TEST(ShapesTest, RectangleIsAnInsideFrameAndLinesRestoreThePen) {
  DibCanvas canvas(20, 20, 0xFFFFFFFF);
  HGDIOBJ pen = ::GetCurrentObject(canvas.dc(), OBJ_PEN);
  CRenderEngine::DrawRect(canvas.dc(), RECT{2, 2, 12, 12}, 2, 0xFFFF0000);
  // GDI drawing does not maintain the alpha byte of a 32-bit DIB, so only the colour bits are
  // compared.
  EXPECT_EQ(canvas.At(2, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.At(3, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(canvas.At(4, 5) & 0xFFFFFF, 0xFFFFFFu);   // hollow
  // The right edge is exclusive: a pen centred on the bounds would spill into column 12, which has
  // to stay white.
  EXPECT_EQ(canvas.At(12, 5) & 0xFFFFFF, 0xFFFFFFu);  // inside the frame
  CRenderEngine::DrawLine(canvas.dc(), RECT{0, 18, 19, 18}, 1, 0xFF00FF00);
  EXPECT_EQ(canvas.At(10, 18) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(::GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
}

TEST(RenderClipTest, DrawingStaysInsideTheClipUntilItEnds) {
  DibCanvas canvas(20, 20, 0xFFFFFFFF);
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  const RECT whole = {0, 0, 20, 20};
  {
    // The block ends the clip's life before the last fill, which must reach the far corner again.
    CRenderClip clip;
    CRenderClip::GenerateClip(canvas.dc(), RECT{5, 5, 10, 10}, clip);
    ::FillRect(canvas.dc(), &whole, red);
    EXPECT_EQ(canvas.At(7, 7) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(canvas.At(2, 2) & 0xFFFFFF, 0xFFFFFFu);
    // Brings back the clip that was in force before GenerateClip, so a fill at (0, 0), outside {5,
    // 5, 10, 10}, takes effect until UseOldClipEnd.
    CRenderClip::UseOldClipBegin(canvas.dc(), clip);
    RECT corner = {0, 0, 1, 1};
    ::FillRect(canvas.dc(), &corner, red);
    CRenderClip::UseOldClipEnd(canvas.dc(), clip);
    EXPECT_EQ(canvas.At(0, 0) & 0xFFFFFF, 0xFF0000u);
  }
  ::FillRect(canvas.dc(), &whole, red);
  EXPECT_EQ(canvas.At(19, 19) & 0xFFFFFF, 0xFF0000u);
  ::DeleteObject(red);
}

TEST(RenderClipTest, RoundClipCutsTheCorners) {
  DibCanvas canvas(20, 20, 0xFFFFFFFF);
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  const RECT whole = {0, 0, 20, 20};
  {
    CRenderClip clip;
    // The fill covers the full square, so a white corner pixel can only come from the rounded
    // region.
    CRenderClip::GenerateRoundClip(canvas.dc(), RECT{0, 0, 20, 20}, RECT{0, 0, 19, 19}, 10, 10, clip);
    ::FillRect(canvas.dc(), &whole, red);
  }
  EXPECT_EQ(canvas.At(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(canvas.At(10, 10) & 0xFFFFFF, 0xFF0000u);
  ::DeleteObject(red);
}

TEST(FocusBorderTest, ScalesTheSystemWidth) {
  const int system = ::GetSystemMetrics(SM_CXFOCUSBORDER);
  // A system width outside 1 to 10 falls back to 1 before scaling.
  const int base = (system <= 0 || system > 10) ? 1 : system;
  EXPECT_EQ(CRenderEngine::GetFocusBorderWidth(nullptr) >= 1, true);
  // A fixed scale: the setters do nothing and the DPI follows from the factor, 150 giving 144.
  struct Scale : CScalable {
    UINT factor;
    explicit Scale(UINT f) : factor(f) {}
    UINT GetScaleFactor() override { return factor; }
    UINT GetDpi() override { return factor * 96 / 100; }
    void SetScaleFactor(UINT) override {}
    void SetDpi(UINT) override {}
  };
  Scale at150(150);
  // MulDiv rounds to nearest, so a base of 1 at 150 percent gives 2, where integer division would
  // give 1.
  EXPECT_EQ(CRenderEngine::GetFocusBorderWidth(&at150), ::MulDiv(base, 150, 100));
}

}  // namespace
}  // namespace DuiLib
