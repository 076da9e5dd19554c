// Pictures a person can open: a text-and-image sample drawn at 96 and
// 144 DPI and in high contrast, written as PNG files into
// duilib_pictures/ beside the test programs. The image part at 150 % is
// also compared with a committed golden picture: every channel of every
// pixel within kTolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dib_canvas.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/res_manager.h"
#include "koprc_module.h"
#include "test_support/window_picture.h"
#include "text_test_support.h"

namespace DuiLib {
namespace {

using drawtest::DibCanvas;
using drawtest::FakeTextHost;
using drawtest::FixedScale;
using drawtest::KoprcModule;
using drawtest::MakeImage;

constexpr int kTolerance = 8;
constexpr int kLogicalWidth = 240;
constexpr int kLogicalHeight = 72;

std::string SavePicture(const DibCanvas& canvas, const char* name) {
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(canvas.width()) * canvas.height());
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) pixels.push_back(canvas.At(x, y));
  }
  EXPECT_TRUE(test_support::SavePixelsPicture(pixels.data(), canvas.width(), canvas.height(),
                                              "duilib_pictures", name));
  return std::string("duilib_pictures/") + name;
}

// The box of the text's ink: the pixels within `area` that are darker than
// the pale middle of the frame in every channel; empty when there are none.
RECT InkBox(const DibCanvas& canvas, const RECT& area) {
  RECT box = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t v = canvas.At(x, y);
      if (((v >> 16) & 0xFF) >= 0xC0 || ((v >> 8) & 0xFF) >= 0xC0 || (v & 0xFF) >= 0xC0) continue;
      box.left = (std::min)(box.left, static_cast<LONG>(x));
      box.top = (std::min)(box.top, static_cast<LONG>(y));
      box.right = (std::max)(box.right, static_cast<LONG>(x + 1));
      box.bottom = (std::max)(box.bottom, static_cast<LONG>(y + 1));
    }
  }
  if (box.left >= box.right) box = RECT{};
  return box;
}

// The ink pixel of `area` nearest to black: the fully covered pixels of the
// text carry its colour.
uint32_t DarkestInk(const DibCanvas& canvas, const RECT& area) {
  uint32_t darkest = 0xFFFFFFFF;
  int darkestSum = 3 * 255 + 1;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t v = canvas.At(x, y);
      const int sum = static_cast<int>(((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF));
      if (sum < darkestSum) darkestSum = sum, darkest = v;
    }
  }
  return darkest | 0xFF000000;
}

// The largest difference of one colour channel.
int ChannelDistance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) {
    worst = (std::max)(
        worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(koprc_.get(), nullptr); }
  void TearDown() override {
    CHighContrast::Release();
    CResManager::Release();
  }

  // The images of the sample, drawn for a window at `scale`.
  void DrawImages(FakeTextHost& host, DibCanvas& canvas, IScalable* scale,
                  stHighContrastDrawInfo* highContrast) {
    // A grey 4-pixel frame around a pale middle, and the product's icon.
    ASSERT_TRUE(host.images.cache.AddImage(nullptr, L"frame", MakeImage(20, 20, [](int x, int y) {
                                             return (x < 4 || y < 4 || x >= 16 || y >= 16) ? 0xFF8090A0u
                                                                                           : 0xFFF4F6FAu;
                                           })));
    TImageInfo* icon = host.images.cache.LoadImage(koprc_.get(), L"MEETING_ICON", L"SVG", 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(host.images.cache.AddImage(nullptr, L"icon", icon));
    const RECT all = canvas.Rect();
    EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.dc(), &host.images, all, all,
                                               L"file='frame' corner='4,4,4,4'", nullptr, scale, nullptr));
    stHighContrastDrawInfo plain;
    EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.dc(), &host.images, all, all,
                                               L"file='icon' dest='12,12,44,44'", nullptr, scale,
                                               highContrast != nullptr ? highContrast : &plain));
    const int bottom = canvas.height();
    CRenderEngine::DrawGradient(
        canvas.dc(),
        RECT{CHighDpi::ToPixel(12, scale), bottom - CHighDpi::ToPixel(16, scale),
             canvas.width() - CHighDpi::ToPixel(12, scale), bottom - CHighDpi::ToPixel(10, scale)},
        0xFF3060C0, 0xFF60C090, false, 0);
  }

  // The text's place, in logical units.
  static RECT TextRect() { return RECT{52, 12, kLogicalWidth - 12, 44}; }

  void DrawText(FakeTextHost& host, DibCanvas& canvas, IScalable* scale, DWORD color) {
    RECT text = TextRect();
    CRenderEngine::DrawTextW(canvas.dc(), &host, text, L"Meeting settings", color, -1,
                             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, false, false, scale);
  }

  KoprcModule koprc_;
  drawtest::GdiplusSession gdiplus_;
};

TEST_F(PicturesTest, SampleAt96And144Dpi) {
  constexpr DWORD kTextColor = 0xFF203050;
  RECT ink[2] = {};
  for (UINT factor : {100u, 150u}) {
    FixedScale scale(factor);
    FakeTextHost host(factor);
    DibCanvas canvas(CHighDpi::ToPixel(kLogicalWidth, factor), CHighDpi::ToPixel(kLogicalHeight, factor));
    DrawImages(host, canvas, &scale, nullptr);
    DrawText(host, canvas, &scale, kTextColor);
    const std::string name = factor == 100 ? "sample_96dpi.png" : "sample_144dpi.png";
    SavePicture(canvas, name.c_str());
    // The icon's red half and the frame's corner land where the scale puts them.
    const int iconX = CHighDpi::ToPixel(14, factor), iconY = CHighDpi::ToPixel(28, factor);
    EXPECT_EQ(canvas.At(iconX, iconY) | 0xFF000000, 0xFFFF0000u) << factor;
    EXPECT_EQ(canvas.At(1, 1) | 0xFF000000, 0xFF8090A0u);
    // The text is drawn in its colour, inside its place at this scale.
    const RECT place = CHighDpi::ToPixel(TextRect(), factor);
    RECT& box = ink[factor == 100 ? 0 : 1];
    box = InkBox(canvas, place);
    ASSERT_FALSE(::IsRectEmpty(&box)) << "no text at " << factor;
    EXPECT_LE(ChannelDistance(DarkestInk(canvas, place), kTextColor), kTolerance) << factor;
    EXPECT_LE(box.left, place.left + CHighDpi::ToPixel(2, factor)) << factor;  // left-aligned
  }
  // At 144 DPI the text is half as large again as at 96, in both directions
  // (hinting moves a glyph by a pixel or so).
  const int width96 = ink[0].right - ink[0].left, height96 = ink[0].bottom - ink[0].top;
  const int width144 = ink[1].right - ink[1].left, height144 = ink[1].bottom - ink[1].top;
  EXPECT_NEAR(width144, width96 * 3 / 2, width96 / 10) << width96;
  EXPECT_NEAR(height144, height96 * 3 / 2, 2) << height96;
}

TEST_F(PicturesTest, SampleInHighContrast) {
  CHighContrast* contrast = CHighContrast::Instance();
  contrast->SetSupportHighContrast(true);
  contrast->ResetHighContrastMode();
  FixedScale scale(100);
  FakeTextHost host(100);
  DibCanvas canvas(kLogicalWidth, kLogicalHeight);
  const DWORD back = HighContrastGetColor(kHCCControlBack);
  canvas.Fill(back | 0xFF000000);
  stHighContrastDrawInfo highContrast;
  highContrast.bUse = true;
  highContrast.bShow = true;
  highContrast.nType = 1;
  highContrast.dwColor = back;
  DrawImages(host, canvas, &scale, &highContrast);
  const DWORD text = HighContrastGetColor(kHCCText);
  DrawText(host, canvas, &scale, text);
  SavePicture(canvas, "sample_high_contrast.png");

  // The icon is the high-contrast variant for the background colour: each
  // of its pixels is the plain icon's pixel recoloured for that colour.
  FakeTextHost plainHost(100);
  DibCanvas plain(kLogicalWidth, kLogicalHeight);
  DrawImages(plainHost, plain, &scale, nullptr);
  const POINT iconPoints[] = {{14, 28}, {20, 16}, {40, 28}, {36, 40}};  // the red half, then the blue
  for (const POINT& point : iconPoints) {
    const uint32_t original = plain.At(point.x, point.y);
    BYTE rgba[4] = {static_cast<BYTE>(original >> 16), static_cast<BYTE>(original >> 8),
                    static_cast<BYTE>(original), 0xFF};
    TImageInfo::GenerateImageHighContrast(rgba, rgba, 1, (back >> 16) & 0xFF, (back >> 8) & 0xFF,
                                          back & 0xFF);
    const uint32_t expected = 0xFF000000u | (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
    EXPECT_LE(ChannelDistance(canvas.At(point.x, point.y), expected), kTolerance)
        << point.x << "," << point.y << ": " << std::hex << canvas.At(point.x, point.y) << " expected "
        << expected;
  }
  EXPECT_GT(ChannelDistance(canvas.At(14, 28), plain.At(14, 28)), kTolerance)
      << "the red half is not recoloured";
  // The text is drawn in the palette's text colour.
  const RECT place = TextRect();
  const RECT box = InkBox(canvas, place);
  ASSERT_FALSE(::IsRectEmpty(&box)) << "no text";
  EXPECT_LE(ChannelDistance(DarkestInk(canvas, place), text), kTolerance)
      << std::hex << DarkestInk(canvas, place);
}

TEST_F(PicturesTest, ImagesAt150MatchTheGoldenPicture) {
  FixedScale scale(150);
  FakeTextHost host(150);
  DibCanvas canvas(CHighDpi::ToPixel(kLogicalWidth, 150u), CHighDpi::ToPixel(kLogicalHeight, 150u));
  DrawImages(host, canvas, &scale, nullptr);
  SavePicture(canvas, "images_150.png");

  std::unique_ptr<TImageInfo> golden(
      CRenderEngine::LoadImageW(nullptr, L"duilib_test_images\\golden\\images_150.png", nullptr, 0));
  ASSERT_NE(golden, nullptr) << "no golden picture: check duilib_pictures/images_150.png and commit it as "
                                "duilib/tests/images/golden/images_150.png";
  CGlobalImage* bitmap = golden->GetGlobalImage(100);
  ASSERT_EQ(bitmap->GetSize().cx, canvas.width());
  ASSERT_EQ(bitmap->GetSize().cy, canvas.height());
  const auto* expected = reinterpret_cast<const uint32_t*>(bitmap->GetBits());
  int worst = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const uint32_t a = canvas.At(x, y), b = expected[y * canvas.width() + x];
      for (int shift : {0, 8, 16}) {
        worst = (std::max)(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
      }
    }
  }
  EXPECT_LE(worst, kTolerance);
}

}  // namespace
}  // namespace DuiLib
