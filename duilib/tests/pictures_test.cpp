// Pictures a person can open: a text-and-image sample drawn at 96 and
// 144 DPI and in high contrast, written as PNG files into
// duilib_pictures/ beside the test programs. The image part at 150 % is
// also compared with a committed golden picture: every channel of every
// pixel within kTolerance.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "dib_canvas.h"
#include "duilib/high_contrast.h"
#include "duilib/high_dpi.h"
#include "duilib/res_manager.h"
#include "koprc_module.h"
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

// Opaque pixels of a canvas as RGBA rows.
std::vector<unsigned char> ToRgba(const DibCanvas& canvas) {
  std::vector<unsigned char> rgba(static_cast<size_t>(canvas.width()) * canvas.height() * 4);
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const uint32_t v = canvas.At(x, y);
      unsigned char* p = &rgba[(static_cast<size_t>(y) * canvas.width() + x) * 4];
      p[0] = static_cast<unsigned char>(v >> 16);
      p[1] = static_cast<unsigned char>(v >> 8);
      p[2] = static_cast<unsigned char>(v);
      p[3] = 255;
    }
  }
  return rgba;
}

std::string SavePicture(const DibCanvas& canvas, const char* name) {
  ::CreateDirectoryW(L"duilib_pictures", nullptr);
  const std::string path = std::string("duilib_pictures/") + name;
  const std::vector<unsigned char> rgba = ToRgba(canvas);
  EXPECT_NE(stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, rgba.data(), canvas.width() * 4),
            0);
  return path;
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

  void DrawText(FakeTextHost& host, DibCanvas& canvas, IScalable* scale, DWORD color) {
    RECT text = {52, 12, kLogicalWidth - 12, 44};
    CRenderEngine::DrawTextW(canvas.dc(), &host, text, L"Meeting settings", color, -1,
                             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, false, false, scale);
  }

  KoprcModule koprc_;
  drawtest::GdiplusSession gdiplus_;
};

TEST_F(PicturesTest, SampleAt96And144Dpi) {
  for (UINT factor : {100u, 150u}) {
    FixedScale scale(factor);
    FakeTextHost host(factor);
    DibCanvas canvas(CHighDpi::ToPixel(kLogicalWidth, factor), CHighDpi::ToPixel(kLogicalHeight, factor));
    DrawImages(host, canvas, &scale, nullptr);
    DrawText(host, canvas, &scale, 0xFF203050);
    const std::string name = factor == 100 ? "sample_96dpi.png" : "sample_144dpi.png";
    SavePicture(canvas, name.c_str());
    // The icon's red half and the frame's corner land where the scale puts them.
    const int iconX = CHighDpi::ToPixel(14, factor), iconY = CHighDpi::ToPixel(28, factor);
    EXPECT_EQ(canvas.At(iconX, iconY) | 0xFF000000, 0xFFFF0000u) << factor;
    EXPECT_EQ(canvas.At(1, 1) | 0xFF000000, 0xFF8090A0u);
  }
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
  DrawText(host, canvas, &scale, HighContrastGetColor(kHCCText));
  SavePicture(canvas, "sample_high_contrast.png");
  // The icon is recoloured against the background: no longer pure red.
  EXPECT_NE(canvas.At(14, 28) | 0xFF000000, 0xFFFF0000u);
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
