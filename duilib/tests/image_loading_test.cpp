// Loading images: PNG, JPEG, BMP and GIF from files, resources and a skin
// zip through stb_image; SVG through nanosvg; the raw-data loaders.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "dib_canvas.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"
#include "test_support/files.h"

namespace DuiLib {

// Opens the loaders of CRenderEngine to the tests below. It sits outside the unnamed namespace so
// that a friend declaration can name it; moved inside, it would be a different type.
class CRenderEngineTestAccess {
 public:
  // On success data points to an array that the caller must release with delete[]; the zip loader
  // below hands out its data in the same way.
  static bool LoadFile(LPCWSTR path, LPBYTE& data, DWORD& size) {
    return CRenderEngine::LoadDataFromFile(path, data, size);
  }
  static bool LoadResource(HINSTANCE instance, LPCWSTR type, LPCWSTR name, LPBYTE& data, DWORD& size) {
    return CRenderEngine::LoadDataFromResource(instance, type, name, data, size);
  }
  static bool LoadZip(LPCWSTR archive, LPCWSTR entry, LPBYTE& data, DWORD& size) {
    return CRenderEngine::LoadDataFromZip(archive, entry, data, size);
  }
  static bool SvgHeader(const BYTE* data, DWORD size) { return CRenderEngine::CheckSVGHeader(data, size); }
};

namespace {

using drawtest::TestImagePath;
using Access = CRenderEngineTestAccess;

// Resets the toolkit's skin folder and zip around each test.
class ImageLoadingTest : public ::testing::Test {
 protected:
  // Googletest also runs this when an assertion has ended the test early, so the static skin
  // settings do not reach the next test.
  void TearDown() override {
    CPaintManagerUI::SetResourceZip(nullptr);
    CPaintManagerUI::SetResourcePath(nullptr);
  }
};

// Reads from the bitmap for scale 100 as 0xAARRGGBB. The image is not checked for null.
uint32_t BitmapPixel(TImageInfo* image, int x, int y) {
  CGlobalImage* bitmap = image->GetGlobalImage(100);
  const CDuiSize size = bitmap->GetSize();
  return reinterpret_cast<const uint32_t*>(bitmap->GetBits())[y * size.cx + x];
}

// The sample pictures: red on the left half, blue on the right; the PNG's
// last row is transparent.
void ExpectSample(TImageInfo* image, int width, int height, int tolerance) {
  // A failed assertion returns from this helper alone, so a caller that goes on to use the image
  // has to test it for null itself.
  ASSERT_NE(image, nullptr);
  ASSERT_FALSE(image->IsSvgImage());
  int w = 0, h = 0;
  image->GetSize(w, h);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  // Both probes are in the top row, away from the transparent last row of the PNG.
  const uint32_t left = BitmapPixel(image, 0, 0);
  const uint32_t right = BitmapPixel(image, width - 1, 0);
  // Red is in bits 16 to 23 and blue in the lowest byte. The tolerance is 0 for the formats that
  // keep exact colours and 24 for JPEG, whose compression changes them.
  EXPECT_NEAR(static_cast<int>((left >> 16) & 0xFF), 255, tolerance);  // red
  EXPECT_NEAR(static_cast<int>(left & 0xFF), 0, tolerance);
  EXPECT_NEAR(static_cast<int>(right & 0xFF), 255, tolerance);  // blue
  EXPECT_NEAR(static_cast<int>((right >> 16) & 0xFF), 0, tolerance);
}

// Alpha is expected for the PNG alone, since it is the sample with a transparent row.
TEST_F(ImageLoadingTest, EveryFormatLoadsFromAFile) {
  struct Case {
    const wchar_t* name;
    int width, height, tolerance;
    bool alpha;
  } cases[] = {
      {L"sample.png", 8, 4, 0, true},
      {L"sample.bmp", 8, 4, 0, false},
      {L"sample.gif", 8, 4, 0, false},
      {L"sample.jpg", 16, 16, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    std::unique_ptr<TImageInfo> image(
        CRenderEngine::LoadImageW(nullptr, TestImagePath(c.name).c_str(), nullptr, 0));
    ExpectSample(image.get(), c.width, c.height, c.tolerance);
    // Needed because ExpectSample does not stop this test when loading has failed.
    if (image) {
      EXPECT_EQ(image->bAlpha, c.alpha);
    }
  }
  std::unique_ptr<TImageInfo> png(
      CRenderEngine::LoadImageW(nullptr, TestImagePath(L"sample.png").c_str(), nullptr, 0));
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(BitmapPixel(png.get(), 0, 3), 0u);  // transparent row
}

TEST_F(ImageLoadingTest, TheSkinFolderComesFirstThenThePlainPath) {
  // The bare name is found through the skin folder.
  CPaintManagerUI::SetResourcePath(L"duilib_test_images");
  std::unique_ptr<TImageInfo> image(CRenderEngine::LoadImageW(nullptr, L"sample.gif", nullptr, 0));
  ExpectSample(image.get(), 8, 4, 0);
  // This folder does not hold the file, so the loader has to fall back to the path as it was
  // given. A name found in neither place gives null.
  CPaintManagerUI::SetResourcePath(L"no_such_folder");
  image.reset(CRenderEngine::LoadImageW(nullptr, TestImagePath(L"sample.gif").c_str(), nullptr, 0));
  ExpectSample(image.get(), 8, 4, 0);
  image.reset(CRenderEngine::LoadImageW(nullptr, L"missing.png", nullptr, 0));
  EXPECT_EQ(image, nullptr);
}

TEST_F(ImageLoadingTest, MaskColourMakesPixelsTransparent) {
  // Opaque red read as R in the lowest byte: 0xFF0000FF.
  std::unique_ptr<TImageInfo> image(
      CRenderEngine::LoadImageW(nullptr, TestImagePath(L"sample.bmp").c_str(), nullptr, 0xFF0000FF));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(BitmapPixel(image.get(), 0, 0), 0u);
  // The number equals the mask, yet this pixel is blue: the mask has red in its lowest byte, while
  // the loaded bitmap has blue there. Swapping the two layouts would clear the wrong half of the
  // picture.
  EXPECT_EQ(BitmapPixel(image.get(), 7, 0), 0xFF0000FFu);
  // The same file reports no alpha when loaded without a mask; clearing pixels is what sets the
  // flag.
  EXPECT_TRUE(image->bAlpha);
}

// The name can be a string or a number, and both lead to the same decoding. The format is not tied
// to the type's name: the BMP is stored under "IMAGE".
TEST_F(ImageLoadingTest, EveryFormatLoadsFromResources) {
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  struct Case {
    STRINGorID name;
    const wchar_t* type;
    int width, height, tolerance;
  } cases[] = {
      {L"SAMPLE_PNG", L"PNG", 8, 4, 0},    {L"SAMPLE_BMP", L"IMAGE", 8, 4, 0},
      {L"SAMPLE_GIF", L"GIF", 8, 4, 0},    {L"SAMPLE_JPG", L"JPG", 16, 16, 24},
      {STRINGorID(101u), L"PNG", 8, 4, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TImageInfo> image(CRenderEngine::LoadImageW(self, c.name, c.type, 0));
    ExpectSample(image.get(), c.width, c.height, c.tolerance);
  }
  // A missing resource is not looked for as a file; an id never is.
  EXPECT_EQ(CRenderEngine::LoadImageW(self, L"NO_SUCH", L"PNG", 0), nullptr);
  // A numeric id has no file name to fall back on, so a missing one gives null.
  EXPECT_EQ(CRenderEngine::LoadImageW(self, STRINGorID(999u), L"PNG", 0), nullptr);
}

TEST_F(ImageLoadingTest, EveryFormatLoadsFromTheSkinZipIgnoringCase) {
  CPaintManagerUI::SetResourcePath(L"duilib_test_images");
  // The results must be the same for both values of the second argument of SetResourceZip.
  for (bool cached : {false, true}) {
    CPaintManagerUI::SetResourceZip(L"skin.zip", cached);
    // The last name differs in case from the sample's other uses, so it covers the lookup that
    // ignores case.
    for (const wchar_t* name : {L"sample.png", L"sample.gif", L"SAMPLE.BMP"}) {
      std::unique_ptr<TImageInfo> image(CRenderEngine::LoadImageW(nullptr, name, nullptr, 0));
      ExpectSample(image.get(), 8, 4, 0);
    }
    std::unique_ptr<TImageInfo> jpeg(CRenderEngine::LoadImageW(nullptr, L"sample.jpg", nullptr, 0));
    ExpectSample(jpeg.get(), 16, 16, 24);
    // An entry in a folder of the archive is named with a forward slash.
    std::unique_ptr<TImageInfo> svg(CRenderEngine::LoadImageW(nullptr, L"icons/icon.svg", nullptr, 0));
    ASSERT_NE(svg, nullptr);
    EXPECT_TRUE(svg->IsSvgImage());
    EXPECT_EQ(CRenderEngine::LoadImageW(nullptr, L"nothing.png", nullptr, 0), nullptr);
  }
}

TEST_F(ImageLoadingTest, FileLoaderGivesTheDataAndATerminator) {
  const std::wstring path = TestImagePath(L"three.bin");
  ASSERT_TRUE(test_support::WriteBytes(path, "abc"));

  LPBYTE data = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(Access::LoadFile(path.c_str(), data, size));
  // The size leaves out the terminator, so the buffer is one byte longer than size says. Comparing
  // 4 bytes below includes that NUL.
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(memcmp(data, "abc", 4), 0);  // the NUL is part of the buffer
  delete[] data;
  ::DeleteFileW(path.c_str());

  // At this point data still holds the released pointer, so finding null afterwards shows that a
  // failed load clears it. A caller may thus rely on null after a failure.
  EXPECT_FALSE(Access::LoadFile(TestImagePath(L"empty.bin").c_str(), data, size));
  EXPECT_EQ(data, nullptr);
  EXPECT_FALSE(Access::LoadFile(L"no_such_file.bin", data, size));
  EXPECT_EQ(data, nullptr);
}

TEST_F(ImageLoadingTest, ResourceAndZipLoadersRefuseWhatIsMissingOrEmpty) {
  LPBYTE data = nullptr;
  DWORD size = 0;
  // A resource without content is refused in the same way as one that does not exist.
  EXPECT_FALSE(Access::LoadResource(::GetModuleHandleW(nullptr), L"RAW", L"EMPTY_DATA", data, size));
  EXPECT_FALSE(Access::LoadResource(::GetModuleHandleW(nullptr), L"RAW", L"NONE", data, size));
  EXPECT_EQ(data, nullptr);
  EXPECT_FALSE(Access::LoadZip(TestImagePath(L"skin.zip").c_str(), L"absent.png", data, size));
  // The file exists but is a PNG and not an archive, so opening it as a zip has to fail.
  EXPECT_FALSE(Access::LoadZip(TestImagePath(L"sample.png").c_str(), L"sample.png", data, size));
  ASSERT_TRUE(Access::LoadZip(TestImagePath(L"skin.zip").c_str(), L"sample.png", data, size));
  // The size is that of the unpacked entry; the terminating NUL comes directly after it at
  // data[size].
  EXPECT_EQ(size, 89u);
  EXPECT_EQ(data[size], 0);
  delete[] data;
}

// Case is ignored and a UTF-8 byte order mark is skipped. The tag name must end after "svg", so
// "<svgx" is refused.
TEST(SvgHeaderTest, AcceptsSvgXmlAndDoctypeAfterAnOptionalMark) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {
      {"<svg width='1'/>", true},       {"\xEF\xBB\xBF<svg width='1'/>", true},
      {"<?xml version='1.0'?>", true},  {"<!DOCTYPE svg PUBLIC>", true},
      {"<SVG WIDTH='1'/>", true},       {"<svgx width='1'/>", false},
      {"\x89PNG\r\n\x1a\nxxxx", false}, {"<svg >", false},  // 6 bytes: too short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Access::SvgHeader(reinterpret_cast<const BYTE*>(c.text), static_cast<DWORD>(strlen(c.text))),
              c.accepted)
        << c.text;
  }
  // Null data is refused even when a length is given with it.
  EXPECT_FALSE(Access::SvgHeader(nullptr, 20));
}

TEST(SvgLoadingTest, ShortFilesAndBrokenSvgGiveNoImage) {
  const std::wstring path = TestImagePath(L"seven.svg");
  // These 7 bytes are well-formed XML but too little for the loader, which gives no image.
  ASSERT_TRUE(test_support::WriteBytes(path, "<svg />"));
  EXPECT_EQ(CRenderEngine::LoadImageW(nullptr, path.c_str(), nullptr, 0), nullptr);
  ::DeleteFileW(path.c_str());

  std::string marked =
      "\xEF\xBB\xBF<svg width=\"4\" height=\"2\"><rect width=\"4\" height=\"2\" fill=\"#00ff00\"/></svg>";
  TSvgImage* svg =
      CRenderEngine::SVGFromData(reinterpret_cast<LPBYTE>(marked.data()), static_cast<DWORD>(marked.size()));
  ASSERT_NE(svg, nullptr);
  HBITMAP bitmap = nullptr;
  LPBYTE bits = nullptr;
  bool alpha = false;
  // The caller passes the factor and the size separately and they have to agree: 4 x 2 at 2.0
  // gives 8 x 4. The bits belong to the bitmap, so they are read before it is deleted.
  ASSERT_TRUE(CRenderEngine::BitmapFromSVG(svg, 2.0f, 8, 4, bitmap, bits, alpha));
  // Element 2 * 8 + 3 is column 3 of row 2. Green there shows that the rectangle was enlarged,
  // since the unscaled one ends at row 1. As it covers the whole bitmap, no alpha is reported.
  EXPECT_EQ(reinterpret_cast<uint32_t*>(bits)[2 * 8 + 3], 0xFF00FF00u);
  EXPECT_FALSE(alpha);
  ::DeleteObject(bitmap);
  HBITMAP none = nullptr;
  LPBYTE noBits = nullptr;
  // A width of 0 and a null SVG are both refused, so there is no bitmap to delete.
  EXPECT_FALSE(CRenderEngine::BitmapFromSVG(svg, 1.0f, 0, 4, none, noBits, alpha));
  EXPECT_FALSE(CRenderEngine::BitmapFromSVG(nullptr, 1.0f, 4, 4, none, noBits, alpha));
  // SVGFree takes the pointer by reference and sets it to null.
  CRenderEngine::SVGFree(svg);
  EXPECT_EQ(svg, nullptr);
}

TEST(SvgLoadingTest, PreparedBitmapIsKeptWhileTheSizeMatches) {
  std::string text =
      "<svg width=\"10\" height=\"6\"><rect width=\"10\" height=\"6\" fill=\"#ff0000\"/></svg>";
  TSvgImage* svg =
      CRenderEngine::SVGFromData(reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size()));
  ASSERT_NE(svg, nullptr);
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
  bool alpha = false;
  // The size comes from the SVG and the scale: 10 * 150 / 100 = 15 and 6 * 150 / 100 = 9.
  ASSERT_TRUE(CRenderEngine::SVGPrepareBitmap(svg, 150, bitmap, width, height, alpha));
  EXPECT_EQ(width, 15);
  EXPECT_EQ(height, 9);
  HBITMAP first = bitmap;
  // The bitmap handed in already has the size needed, so the same handle comes back and nothing is
  // drawn again.
  ASSERT_TRUE(CRenderEngine::SVGPrepareBitmap(svg, 150, bitmap, width, height, alpha));
  EXPECT_EQ(bitmap, first);
  // The new size is 20 x 12, so the old bitmap no longer fits. From here the handle in bitmap is
  // the one to delete, and first is not used again.
  ASSERT_TRUE(CRenderEngine::SVGPrepareBitmap(svg, 200, bitmap, width, height, alpha));
  EXPECT_EQ(width, 20);
  ::DeleteObject(bitmap);
  CRenderEngine::SVGFree(svg);
}

TEST(SvgLoadingTest, GdiplusBitmapHasTheScaledSizeAndColours) {
  // Declared first so that it is destroyed last: GDI+ objects, such as the bitmap held below, must
  // be deleted before GDI+ is shut down.
  drawtest::GdiplusSession gdiplus;
  std::string text =
      "<svg width=\"10\" height=\"6\"><rect width=\"10\" height=\"6\" fill=\"#ff0000\"/></svg>";
  TSvgImage* svg =
      CRenderEngine::SVGFromData(reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size()));
  std::unique_ptr<Gdiplus::Bitmap> bitmap(CRenderEngine::GpBitmapFromSVG(svg, 200));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 20u);
  EXPECT_EQ(bitmap->GetHeight(), 12u);
  Gdiplus::Color color;
  bitmap->GetPixel(5, 5, &color);
  EXPECT_EQ(color.GetValue(), 0xFFFF0000u);
  CRenderEngine::SVGFree(svg);
  EXPECT_EQ(CRenderEngine::GpBitmapFromSVG(nullptr, 100), nullptr);
}

}  // namespace
}  // namespace DuiLib
