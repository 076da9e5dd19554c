// The GDI+ image holder: loads that fail leave it empty, scaling keeps the
// proportions it is asked to keep, the frames of an animated GIF and their
// delays, and what its drawing puts where on a device context.
#include "meetplanner/windows/gdiplus_image.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// GetTempPathW ends its result with a backslash, so the name can be appended directly.
std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

// A 32-bit white canvas to draw on, read back pixel by pixel.
class Canvas {
 public:
  Canvas(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, with its first row at the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = ::CreateCompatibleDC(nullptr);
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    // The bitmap that the context came with is remembered, because the destructor must select it
    // back: GDI does not delete a bitmap that is still selected into a context.
    previous_ = ::SelectObject(dc_, bitmap_);
    RECT all = {0, 0, width, height};
    HBRUSH white = ::CreateSolidBrush(kWhite);
    ::FillRect(dc_, &all, white);
    ::DeleteObject(white);
  }
  ~Canvas() {
    ::SelectObject(dc_, previous_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  // A copy would hold the same handles, and both destructors would free them.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const {
    ::GdiFlush();
    // The mask leaves the 24 colour bits that RGB() produces. The point must lie inside the
    // canvas: outside it GetPixel returns CLR_INVALID, which the mask would turn into the value of
    // kWhite.
    return ::GetPixel(dc_, x, y) & 0xFFFFFF;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

class GdiPlusImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    // GDI+ must be running before the first image is made. The images and canvases are locals of
    // the test bodies, so they are gone before TearDown shuts it down.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

  // A picture of `width` x `height` in `fill`, with a 4 x 4 red square at
  // its top-left and a green one at its bottom-right, saved as PNG and
  // loaded back.
  static void MakePicture(CGdiPlusImage& image, int width, int height, COLORREF fill) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    {
      // The inner block ends the life of the Graphics object before the bitmap is saved, so no
      // drawing is pending on it by then.
      Gdiplus::Graphics g(&bitmap);
      Gdiplus::Color colour;
      colour.SetFromCOLORREF(fill);
      g.Clear(colour);
      Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
      Gdiplus::SolidBrush green(Gdiplus::Color(255, 0, 255, 0));
      g.FillRectangle(&red, 0, 0, 4, 4);
      g.FillRectangle(&green, width - 4, height - 4, 4, 4);
    }
    CLSID png = {};
    // ASSERT in a helper returns from the helper only, and the calling test goes on. A caller that
    // depends on the picture has to check the image itself.
    ASSERT_GE(FindImageEncoder(L"image/png", &png), 0);
    const std::wstring path = TempPath(L"gdiplus_image_test.png");
    ASSERT_EQ(bitmap.Save(path.c_str(), &png, nullptr), Gdiplus::Ok);
    ASSERT_TRUE(image.LoadFromFile(path.c_str()));
    ::DeleteFileW(path.c_str());
  }

  ULONG_PTR token_ = 0;
};

TEST_F(GdiPlusImageTest, AFailedLoadLeavesNoImage) {
  const std::wstring empty = TempPath(L"gdiplus_image_empty.png");
  const std::wstring garbage = TempPath(L"gdiplus_image_garbage.png");
  // The first file gets zero bytes and the second gets bytes in no picture format: both exist and
  // can be opened, so the load fails on their content and not on the path.
  for (const auto& [path, bytes] :
       {std::pair{empty, std::string()}, std::pair{garbage, std::string("not a picture")}}) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
  }
  const wchar_t* cases[] = {nullptr, L"Z:\\no\\such\\picture.png", empty.c_str(), garbage.c_str()};
  for (const wchar_t* path : cases) {
    SCOPED_TRACE(path != nullptr ? testing::Message() << std::string(path, path + wcslen(path)).c_str()
                                 : testing::Message() << "null");
    CGdiPlusImage image;
    // Each case starts with a picture already loaded, so an empty holder afterwards proves that
    // the failed load dropped it.
    MakePicture(image, 8, 8, kBlue);
    ASSERT_FALSE(image.IsNull());
    EXPECT_FALSE(image.LoadFromFile(path));
    EXPECT_TRUE(image.IsNull()) << "the old picture is gone too";
    EXPECT_EQ(image.GetWidth(), 0);
    Canvas canvas(4, 4);
    EXPECT_FALSE(image.Draw(canvas.dc(), RECT{0, 0, 4, 4}, nullptr));
    // The drawing calls report failure in their own ways on an empty holder: Draw returns false
    // and DrawNineGrid returns 0, where 1 is its success.
    EXPECT_EQ(image.DrawNineGrid(canvas.dc(), RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, 1, 1, 1, 1, false), 0);
  }
  CGdiPlusImage image;
  EXPECT_FALSE(image.LoadFromResource(::GetModuleHandleW(nullptr), L"NO_SUCH_PICTURE", L"KPIMGRES"));
  EXPECT_TRUE(image.IsNull());
  ::DeleteFileW(empty.c_str());
  ::DeleteFileW(garbage.c_str());
}

TEST_F(GdiPlusImageTest, ScalingKeepsTheProportionsWhenAsked) {
  struct Case {
    int width, height;  // the picture
    int wantW, wantH;   // asked
    bool keepAspect;
    int gotW, gotH;  // the picture afterwards
  };
  // With the proportions kept, the smaller of the two ratios scales both sides. 200x100 into
  // 100x100 has ratios 0.5 and 1, so it becomes 100x50. 30x10 into 60x60 has 2 and 6, so it grows
  // to 60x20: small pictures are enlarged as well. Without the flag the picture is stretched to
  // exactly the size asked for.
  const Case cases[] = {
      {200, 100, 100, 100, true, 100, 50},  {100, 200, 100, 100, true, 50, 100},
      {100, 100, 100, 100, true, 100, 100}, {200, 100, 100, 100, false, 100, 100},
      {30, 10, 60, 60, true, 60, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " into " << c.wantW << "x" << c.wantH);
    CGdiPlusImage image;
    MakePicture(image, c.width, c.height, kBlue);
    ASSERT_TRUE(image.ScaleToPixels(c.wantW, c.wantH, c.keepAspect));
    EXPECT_EQ(image.GetWidth(), c.gotW);
    EXPECT_EQ(image.GetHeight(), c.gotH);
  }
  CGdiPlusImage empty;
  EXPECT_FALSE(empty.ScaleToPixels(10, 10, true));
}

TEST_F(GdiPlusImageTest, TheFramesOfAnAnimatedPictureAndTheirDelays) {
  CGdiPlusImage image;
  // The path is relative, so the test must run in the folder that holds the image data.
  ASSERT_TRUE(image.LoadFromFile(L"meetplanner_image_data\\gif_four_frames.gif"));
  EXPECT_FALSE(image.IsAnimated()) << "frames are counted only when asked";
  image.PrepareFrames();
  EXPECT_EQ(image.GetFrameCount(), 4);
  EXPECT_TRUE(image.IsAnimated());
  struct Case {
    unsigned select;
    int delay;  // ms of the frame that ends up selected
  };
  // The file's frames stay 10, 20, 30 and 40 hundredths of a second; an
  // index past the last frame (or negative) selects the first.
  const Case cases[] = {{2, 300}, {3, 400}, {5, 100}, {4, 100}, {static_cast<unsigned>(-1), 100}, {1, 200}};
  for (const Case& c : cases) {
    image.SelectFrame(c.select);
    EXPECT_EQ(image.GetFrameDelay(), c.delay) << c.select;
  }
  // The last case left frame 1 with its 200 selected, so a delay of 100 shows that the reset
  // really went back to the first frame.
  image.ResetFrames();
  EXPECT_EQ(image.GetFrameDelay(), 100);

  CGdiPlusImage still;
  MakePicture(still, 8, 8, kBlue);
  still.PrepareFrames();
  EXPECT_EQ(still.GetFrameCount(), 1);
  EXPECT_FALSE(still.IsAnimated());
  EXPECT_EQ(still.GetFrameDelay(), 0) << "a still picture has no delays";
}

TEST_F(GdiPlusImageTest, DrawingPutsThePictureWhereItIsAsked) {
  // An empty rectangle draws the picture at its own size at 0,0.
  {
    CGdiPlusImage image;
    MakePicture(image, 10, 6, kBlue);
    Canvas canvas(20, 20);
    ASSERT_TRUE(image.Draw(canvas.dc(), RECT{}, nullptr));
    EXPECT_EQ(canvas.At(0, 0), kRed);
    // In a 10 x 6 picture the red square covers x and y from 0 to 3, and the green one starts at
    // 6,2. The point 5,2 lies between them, and 9,5 is the last pixel of the picture. 10,2 and 5,6
    // are the first ones outside it to the right and below.
    EXPECT_EQ(canvas.At(5, 2), kBlue);
    EXPECT_EQ(canvas.At(9, 5), kGreen);
    EXPECT_EQ(canvas.At(10, 2), kWhite);
    EXPECT_EQ(canvas.At(5, 6), kWhite);
  }
  // A nine-grid keeps its 4-pixel corners unscaled and stretches the rest.
  {
    CGdiPlusImage image;
    MakePicture(image, 20, 20, kBlue);
    Canvas canvas(120, 80);
    // The target is 100 x 60 for a source of 20 x 20. Plain stretching would blow the red square
    // up to 20 x 12. With fixed corners it covers 10 to 13 in both directions, and the green one
    // covers x from 106 to 109 and y from 66 to 69. The right and bottom edges are exclusive, so
    // 110,70 stays white.
    ASSERT_EQ(image.DrawNineGrid(canvas.dc(), RECT{10, 10, 110, 70}, RECT{0, 0, 20, 20}, 4, 4, 4, 4, false),
              1);
    EXPECT_EQ(canvas.At(10, 10), kRed);
    EXPECT_EQ(canvas.At(13, 13), kRed);
    EXPECT_EQ(canvas.At(15, 15), kBlue);
    EXPECT_EQ(canvas.At(106, 66), kGreen);
    EXPECT_EQ(canvas.At(109, 69), kGreen);
    EXPECT_EQ(canvas.At(104, 64), kBlue);
    EXPECT_EQ(canvas.At(60, 40), kBlue);
    EXPECT_EQ(canvas.At(9, 9), kWhite);
    EXPECT_EQ(canvas.At(110, 70), kWhite);
    // Without the centre, the middle stays as it was.
    Canvas hollow(120, 80);
    ASSERT_EQ(image.DrawNineGrid(hollow.dc(), RECT{10, 10, 110, 70}, RECT{0, 0, 20, 20}, 4, 4, 4, 4, true),
              1);
    EXPECT_EQ(hollow.At(60, 40), kWhite);
    // This point lies in the top edge strip, rows 10 to 13, which is still drawn when the centre
    // is left out.
    EXPECT_EQ(hollow.At(60, 11), kBlue);
  }
  // A tiled fill repeats the source from the context's origin.
  {
    CGdiPlusImage image;
    MakePicture(image, 8, 8, kBlue);
    Canvas canvas(40, 20);
    // A target of 32 x 16 holds four by two tiles of 8 x 8. The point 8,8 starts the second tile
    // of the second row, so it is red again, and 31,15 is the last pixel of the last tile. 36,4
    // lies to the right of the target and stays white.
    ASSERT_EQ(image.TileFill(canvas.dc(), RECT{0, 0, 32, 16}, RECT{0, 0, 8, 8}), 1);
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(8, 8), kRed);
    EXPECT_EQ(canvas.At(31, 15), kGreen);
    EXPECT_EQ(canvas.At(36, 4), kWhite);
  }
}

TEST_F(GdiPlusImageTest, EncodersAreFoundByTheirExactType) {
  CLSID clsid = {};
  EXPECT_GE(FindImageEncoder(L"image/png", &clsid), 0);
  EXPECT_GE(FindImageEncoder(L"image/jpeg", &clsid), 0);
  // The comparison is case-sensitive, and -1 means that no encoder has this type.
  EXPECT_EQ(FindImageEncoder(L"image/PNG", &clsid), -1);
  EXPECT_EQ(FindImageEncoder(L"image/none", &clsid), -1);

  CGdiPlusImage image;
  MakePicture(image, 12, 12, kBlue);
  const std::wstring jpeg = TempPath(L"gdiplus_image_test.jpg");
  ASSERT_TRUE(image.SaveAsJpeg(jpeg.c_str(), 90));
  CGdiPlusImage back;
  ASSERT_TRUE(back.LoadFromFile(jpeg.c_str()));
  // JPEG does not keep pixels exactly, so the size is compared and not the colours.
  EXPECT_EQ(back.GetWidth(), 12);
  ::DeleteFileW(jpeg.c_str());
}

}  // namespace
