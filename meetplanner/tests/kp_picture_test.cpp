// Skin pictures from the test program's own resources: the cache loads each
// once by its name in any capitals, never keeps a failure, reads a GIF's
// frames; painting a frame of a strip into a bitmap puts that frame's
// colour exactly where the nine-grid or the tiles say.
#include "meetplanner/windows/kp_picture.h"

#include <windows.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// A white 32-bit bitmap selected into a memory context, its pixels readable.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), dc_(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = ::SelectObject(dc_, bitmap_);
    for (int i = 0; i < width * height; ++i) bits_[i] = kWhite;
  }
  ~Canvas() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  std::uint32_t At(int x, int y) const {
    ::GdiFlush();
    return bits_[y * width_ + x] & 0xFFFFFF;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

class KPPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override {
    CPictureCache::Instance().Clear();
    Gdiplus::GdiplusShutdown(token_);
  }
  static IKPUIPicEx* Get(const wchar_t* name, int frames = 1, int corner = 0) {
    return CPictureCache::Instance().GetPicture(::GetModuleHandleW(nullptr), name, frames, corner, corner,
                                                corner, corner);
  }
  ULONG_PTR token_ = 0;
};

TEST_F(KPPictureTest, TheCacheLoadsAPictureOnceByItsNameInAnyCapitals) {
  CPictureCache& cache = CPictureCache::Instance();
  IKPUIPicEx* strip = Get(L"Strip.PNG", 3);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(Get(L"strip.png", 5), strip);  // the second call's frame count is not applied
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(strip->GetHeight(), 20);
  EXPECT_EQ(strip->GetFrameWidth(), 30);
  EXPECT_EQ(strip->GetGifFrameCount(), 0);
  EXPECT_EQ(strip->GetGifFrameDelay(), 0);

  IKPUIPicEx* gif = Get(L"Four.GIF");
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->GetGifFrameCount(), 4);

  // Nothing for an empty name or a picture that is not there, and no entry
  // kept for it.
  EXPECT_EQ(Get(L""), nullptr);
  EXPECT_EQ(Get(L"missing.png"), nullptr);
  EXPECT_EQ(cache.Size(), 2u);

  // A removed picture goes, in any capitals; the next request loads it
  // again, now with that request's frames.
  cache.RemovePicture(Brm::CStringT<wchar_t>(L"STRIP.png"));
  cache.RemovePicture(Brm::CStringT<wchar_t>(L"never.png"));
  EXPECT_EQ(cache.Size(), 1u);
  IKPUIPicEx* again = Get(L"strip.png", 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetFrameWidth(), 45);
  EXPECT_EQ(cache.Size(), 2u);
}

TEST_F(KPPictureTest, FramesOfTheStripPaintWhereTheyAreAsked) {
  IKPUIPicEx* strip = Get(L"strip.png", 3);
  ASSERT_NE(strip, nullptr);
  struct Case {
    int frame;
    std::uint32_t colour;
  } const cases[] = {{0, kRed}, {1, kGreen}, {2, kBlue}, {7, kRed}, {-1, kRed}};
  for (const Case& c : cases) {
    // Without corners the whole frame is stretched over the destination.
    Canvas canvas(100, 60);
    const RECT dest = {10, 10, 70, 50};
    strip->DrawFrame(c.frame, canvas.dc(), &dest, false, false);
    EXPECT_EQ(canvas.At(10, 10), c.colour) << c.frame;
    EXPECT_EQ(canvas.At(69, 49), c.colour) << c.frame;
    EXPECT_EQ(canvas.At(70, 30), kWhite) << c.frame;
    EXPECT_EQ(canvas.At(9, 30), kWhite) << c.frame;
  }
}

TEST_F(KPPictureTest, AFrameAroundLeavesItsCentreAndTilesCoverTheRectangle) {
  IKPUIPicEx* strip = Get(L"strip.png", 3, 4);
  ASSERT_NE(strip, nullptr);
  Canvas around(120, 100);
  const RECT outer = {0, 0, 120, 100}, inner = {10, 8, 110, 90};
  strip->DrawFrameAround(1, around.dc(), &outer, &inner, true, true);
  EXPECT_EQ(around.At(0, 0), kGreen);
  EXPECT_EQ(around.At(60, 4), kGreen);    // top edge
  EXPECT_EQ(around.At(115, 95), kGreen);  // bottom-right corner
  EXPECT_EQ(around.At(60, 50), kWhite);   // the centre is left alone

  Canvas tiles(60, 40);
  const RECT dest = {5, 7, 45, 27};
  strip->TileFrame(2, tiles.dc(), &dest, false);
  EXPECT_EQ(tiles.At(5, 7), kBlue);
  EXPECT_EQ(tiles.At(44, 26), kBlue);
  EXPECT_EQ(tiles.At(45, 20), kWhite);
  EXPECT_EQ(tiles.At(20, 27), kWhite);
  EXPECT_EQ(tiles.At(4, 10), kWhite);
}

}  // namespace
