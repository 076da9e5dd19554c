// The image cache, image records and the SVG parameters, with the product's
// own SVG from koprc.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "dib_canvas.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/svg_parameter_processor.h"
#include "duilib/window/paint_manager_ui.h"
#include "image_test_support.h"
#include "koprc_module.h"

namespace DuiLib {
namespace {

using drawtest::KoprcModule;
using drawtest::MakeImage;
using drawtest::TestImagePath;

// Reads the bits as rows of cx 32-bit pixels with no padding between rows, so pixel (1, 8) of a
// 16-wide image is element 8 * 16 + 1 = 129. The result reads as 0xAARRGGBB. Nothing checks x, y
// or a null image, so callers must have loaded the image first.
uint32_t PixelOf(CGlobalImage* image, int x, int y) {
  return reinterpret_cast<const uint32_t*>(image->GetBits())[y * image->GetSize().cx + x];
}

// The key is the instance in decimal, an underscore and the name. The name used here has an
// underscore of its own, so a split at the last one would give back "Button|x2" and a wrong
// instance.
TEST(ImageCacheTest, KeysKeepTheNameAndSplitAtTheFirstUnderscore) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(1234));
  const CDuiString key = CImageManager::MakeKey(instance, L"Skin_Button|x2");
  EXPECT_STREQ(key, L"1234_Skin_Button|x2");
  HINSTANCE parsed = nullptr;
  CDuiString name;
  ASSERT_TRUE(CImageManager::ParseKey(key, parsed, name));
  EXPECT_EQ(parsed, instance);
  EXPECT_STREQ(name, L"Skin_Button|x2");
  // Without an underscore there is no name part to split off, so parsing fails.
  EXPECT_FALSE(CImageManager::ParseKey(L"1234", parsed, name));
  EXPECT_TRUE(CImageManager::IsNumber(L"101"));
  EXPECT_FALSE(CImageManager::IsNumber(L"10a"));
  EXPECT_FALSE(CImageManager::IsNumber(L""));
}

// One file on disk ends up as three records, because the lookup goes by instance and by the exact
// spelling of the name. Code that asks for the same picture under another case therefore pays for
// a second copy.
TEST(ImageCacheTest, RecordsAreKeptPerInstanceAndExactName) {
  CPaintManagerUI::SetResourcePath(L"duilib_test_images");
  CImageManager cache;
  HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(7));
  TImageInfo* first = cache.AddImage(nullptr, L"sample.png", nullptr, 0);
  TImageInfo* second = cache.AddImage(other, L"sample.png", nullptr, 0);
  TImageInfo* upper = cache.AddImage(nullptr, L"SAMPLE.PNG", nullptr, 0);  // loads the lower-case file
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(first, upper);
  EXPECT_EQ(cache.GetCount(), 3);
  EXPECT_EQ(cache.GetImage(nullptr, L"sample.png"), first);
  EXPECT_EQ(cache.GetImage(other, L"sample.png"), second);
  // Adding a present name again hands out the stored record.
  EXPECT_EQ(cache.AddImage(nullptr, L"sample.png", nullptr, 0), first);
  EXPECT_EQ(cache.GetCount(), 3);

  // An empty name and a file that cannot be found both give null, not an empty record.
  EXPECT_EQ(cache.AddImage(nullptr, L"", nullptr, 0), nullptr);
  EXPECT_EQ(cache.AddImage(nullptr, L"absent.png", nullptr, 0), nullptr);
  TImageInfo* made = MakeImage(1, 1, [](int, int) { return 0xFF000000u; });
  // A refused image stays with the caller, which is why the test deletes it itself. Images that
  // the cache accepts are left to the cache in these tests.
  EXPECT_FALSE(cache.AddImage(nullptr, L"", made));
  delete made;
  EXPECT_FALSE(cache.AddImage(nullptr, L"x", static_cast<TImageInfo*>(nullptr)));
  // The resource path is static state shared by the whole test program, so it is put back for the
  // tests that follow.
  CPaintManagerUI::SetResourcePath(nullptr);
}

// The type argument decides how the digits are read: with L"PNG" they are the number of a resource
// in this executable, without a type they are a file name like other text.
TEST(ImageCacheTest, DigitsWithATypeLoadAResourceByNumber) {
  CImageManager cache;
  TImageInfo* image = cache.AddImage(::GetModuleHandleW(nullptr), L"101", L"PNG", 0);
  ASSERT_NE(image, nullptr);
  EXPECT_STREQ(image->sResType, L"PNG");
  EXPECT_EQ(cache.GetImage(::GetModuleHandleW(nullptr), L"101"), image);
  CImageManager files;
  EXPECT_EQ(files.AddImage(nullptr, L"101", nullptr, 0), nullptr);  // no file of that name
}

// The sweep in CheckImageRef drops bitmaps that nobody has counted. A raster record has nothing
// left after that and goes too, while an SVG record can draw its bitmaps anew and stays.
TEST(ImageCacheTest, UncountedBitmapsAndEmptyRasterRecordsAreDropped) {
  CImageManager cache;
  KoprcModule koprc;
  ASSERT_NE(koprc.get(), nullptr);
  ASSERT_TRUE(cache.AddImage(nullptr, L"raster", MakeImage(2, 2, [](int, int) { return 0xFF102030u; })));
  TImageInfo* svg = cache.AddImage(koprc.get(), L"MEETING_ICON", L"SVG", 0);
  ASSERT_NE(svg, nullptr);
  CGlobalImage* raster = cache.GetImage(nullptr, L"raster")->GetGlobalImage(100);
  ASSERT_NE(svg->GetGlobalImage(150), nullptr);
  // This count is what keeps the raster bitmap through the first sweep. Without it the record
  // would be gone and the count below would be 1. The SVG bitmap made just above is left uncounted
  // on purpose, to be the one that goes.
  raster->AddRef();
  cache.CheckImageRef();
  EXPECT_EQ(cache.GetCount(), 2);
  EXPECT_EQ(svg->GetImageCount(), 0);  // the SVG bitmap was not counted

  // With the count given back, the next sweep takes the bitmap and the record with it, so the
  // raster pointer must not be used from here on.
  raster->ReleaseRef();
  cache.CheckImageRef();
  EXPECT_EQ(cache.GetImage(nullptr, L"raster"), nullptr);
  EXPECT_EQ(cache.GetImage(koprc.get(), L"MEETING_ICON"), svg);  // SVG records stay
  EXPECT_NE(svg->GetGlobalImage(100), nullptr);                  // and rasterise again
}

// Decoded pixels have a single size, so a request for 200 gives the same bitmap as one for 100,
// and adding a further scale is refused.
TEST(ImageRecordTest, RasterRecordsAnswerEveryScaleWithTheirOneBitmap) {
  std::unique_ptr<TImageInfo> image(MakeImage(3, 2, [](int, int) { return 0xFF000000u; }));
  EXPECT_EQ(image->GetGlobalImage(200), image->GetGlobalImage(100));
  EXPECT_FALSE(image->AddSvgImage(200));
  int width = 0, height = 0;
  HBITMAP bitmap = nullptr;
  // Even with a 200 % scale the reported size is that of the source, 3 x 2; enlarging is left to
  // the code that draws.
  drawtest::FixedScale scale(200);
  ASSERT_TRUE(image->PrepareDrawInfo(&scale, width, height, bitmap));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
}

TEST(ImageRecordTest, KoprcSvgRendersAtEveryScale) {
  KoprcModule koprc;
  CImageManager cache;
  TImageInfo* icon = cache.AddImage(koprc.get(), L"MEETING_ICON", L"SVG", 0);
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->IsSvgImage());
  for (UINT scale : {100u, 150u, 200u}) {
    SCOPED_TRACE(scale);
    CGlobalImage* bitmap = icon->GetGlobalImage(scale);
    ASSERT_NE(bitmap, nullptr);
    // The icon is 16 units wide, so the sides are 16, 24 and 32. At 150 that is 16 * 150 / 100 =
    // 24, and the probes sit at x = 1 and x = 22 in row 12.
    const int side = static_cast<int>(16 * scale / 100);
    EXPECT_EQ(bitmap->GetSize().cx, side);
    EXPECT_EQ(bitmap->GetSize().cy, side);
    EXPECT_EQ(PixelOf(bitmap, 1, side / 2), 0xFFFF0000u);         // red left
    EXPECT_EQ(PixelOf(bitmap, side - 2, side / 2), 0xFF0000FFu);  // blue right
  }
  // The bitmap of each requested scale is kept beside the others, hence three after the loop.
  EXPECT_EQ(icon->GetImageCount(), 3);
  EXPECT_TRUE(icon->NeedReload());  // its "*" preset carries high-contrast colours
}

// The text after the name holds parameters divided by bars. Colour items go to the shapes in
// order: "|?|-:#FFFFFF00" leaves the first shape red and turns the second yellow, and "*" gives
// one colour to both. With "-:-" the first shape is not painted at all, so its pixel is 0, and the
// second has no item and stays blue.
TEST(ImageRecordTest, ParametersRecolourScaleAndRotate) {
  KoprcModule koprc;
  CImageManager cache;
  struct Case {
    const wchar_t* reference;
    uint32_t left, right;
    int side;
  } cases[] = {
      {L"MEETING_ICON|:#FF00FF00", 0xFF00FF00, 0xFF0000FF, 16},
      {L"MEETING_ICON|?|-:#FFFFFF00", 0xFFFF0000, 0xFFFFFF00, 16},
      {L"MEETING_ICON|*#FF123456", 0xFF123456, 0xFF123456, 16},
      {L"MEETING_ICON|x2", 0xFFFF0000, 0xFF0000FF, 32},
      {L"MEETING_ICON|x20", 0xFFFF0000, 0xFF0000FF, 16},  // out of range: 1.0
      {L"MEETING_ICON|r180", 0xFF0000FF, 0xFFFF0000, 16},
      {L"MEETING_ICON|-:-", 0x00000000, 0xFF0000FF, 16},
  };
  // The cases can share one cache because the full reference, parameters included, is the record's
  // name; a recoloured icon does not show up in the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    TImageInfo* icon = cache.AddImage(koprc.get(), c.reference, L"SVG", 0);
    ASSERT_NE(icon, nullptr);
    CGlobalImage* bitmap = icon->GetGlobalImage(100);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetSize().cx, c.side);
    EXPECT_EQ(PixelOf(bitmap, 1, c.side / 2), c.left);
    EXPECT_EQ(PixelOf(bitmap, c.side - 2, c.side / 2), c.right);
  }
}

// The name after the question mark is given in capitals and still finds its preset, which turns
// both halves green.
TEST(ImageRecordTest, PresetsAreChosenByLowerCaseName) {
  CPaintManagerUI::SetResourcePath(L"duilib_test_images");
  CImageManager cache;
  TImageInfo* mono = cache.AddImage(nullptr, L"icon.svg?MONO", nullptr, 0);
  ASSERT_NE(mono, nullptr);
  CGlobalImage* bitmap = mono->GetGlobalImage(100);
  EXPECT_EQ(PixelOf(bitmap, 1, 8), 0xFF00FF00u);
  EXPECT_EQ(PixelOf(bitmap, 14, 8), 0xFF00FF00u);
  // A preset name that does not exist is no error: the image loads with its own colours, here red
  // on the left.
  TImageInfo* unknown = cache.AddImage(nullptr, L"icon.svg?other", nullptr, 0);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(PixelOf(unknown->GetGlobalImage(100), 1, 8), 0xFFFF0000u);
  EXPECT_FALSE(unknown->NeedReload());
  CPaintManagerUI::SetResourcePath(nullptr);
}

// Two presets named "a" stand outside defs, the first green and the second blue. The pixel at the
// end must be blue, so a later entry replaces an earlier one.
TEST(ImageRecordTest, TheLastPresetOfANameWins) {
  std::string text =
      "<svg width=\"4\" height=\"4\"><kivo style=\"a\" value=\"|:#FF00FF00\"/>"
      "<defs><kivo style=\"a\" value=\"|:#FFFFFFFF\"/></defs>"
      "<kivo style=\"a\" value=\"|:#FF0000FF\"/><rect width=\"4\" height=\"4\" fill=\"#ff0000\"/></svg>";
  TSvgImage* svg =
      CRenderEngine::SVGFromData(reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size()));
  ASSERT_NE(svg, nullptr);
  ASSERT_EQ(svg->presets.size(), 2u);  // the one inside defs is not a preset
  CDuiString reference = L"x.svg?a";
  // The constructor cuts the parameters off the string it is given, leaving the plain name that
  // can be used to load the file.
  SVGParameterProcessor processor(reference);
  EXPECT_STREQ(reference, L"x.svg");
  // False does not mean failure here: the preset still takes effect, as the blue pixel below
  // shows.
  EXPECT_FALSE(processor.ProcessImage(svg));
  // From here svg is left to the record; the test does not free it.
  TImageInfo record(svg);
  EXPECT_EQ(PixelOf(record.GetGlobalImage(100), 1, 1), 0xFF0000FFu);
}

// An item is "?", "-" or "#" with eight hex digits. The two signs are stored as their character
// codes, 0x3F and 0x2D, so readers of the array must test for these values before they treat an
// entry as a colour.
TEST(SvgParametersTest, ColourItemsParseUpToFour) {
  DWORD colors[4];
  EXPECT_TRUE(SVGParameterProcessor::ParseColors(L"?#FF00FF00", colors));
  EXPECT_EQ(colors[0], 0x3Fu);
  EXPECT_EQ(colors[1], 0xFF00FF00u);
  EXPECT_FALSE(SVGParameterProcessor::ParseColors(L"#FFFF", colors));
  // Five items are accepted although the array has four slots; the result still counts as a
  // success.
  EXPECT_TRUE(SVGParameterProcessor::ParseColors(L"-----", colors));
  EXPECT_EQ(colors[3], 0x2Du);
  EXPECT_FALSE(SVGParameterProcessor::ParseColors(L"x", colors));
  // Empty text is valid for a list of colours, but not for a shape item, which ParseShapeColor
  // refuses below.
  EXPECT_TRUE(SVGParameterProcessor::ParseColors(L"", colors));
  DWORD left[4], right[4];
  EXPECT_TRUE(SVGParameterProcessor::ParseShapeColor(L"-:-", left, right));
  EXPECT_EQ(left[0], 0x2Du);
  EXPECT_EQ(right[0], 0x2Du);
  EXPECT_FALSE(SVGParameterProcessor::ParseShapeColor(L"", left, right));
}

// Both stops start red. The item ":?#FF0000FF" has one entry per stop: "?" keeps the first, and
// the second becomes blue.
TEST(SvgParametersTest, GradientStopsCanBeKeptOrReplaced) {
  std::string text =
      "<svg width=\"10\" height=\"2\"><defs><linearGradient id=\"g\"><stop offset=\"0\" "
      "stop-color=\"#ff0000\"/>"
      "<stop offset=\"1\" stop-color=\"#ff0000\"/></linearGradient></defs>"
      "<rect width=\"10\" height=\"2\" fill=\"url(#g)\"/></svg>";
  TSvgImage* svg =
      CRenderEngine::SVGFromData(reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size()));
  ASSERT_NE(svg, nullptr);
  CDuiString reference = L"g.svg|:?#FF0000FF";
  SVGParameterProcessor processor(reference);
  processor.ProcessImage(svg);
  TImageInfo record(svg);
  CGlobalImage* bitmap = record.GetGlobalImage(100);
  // The outer pixels lie slightly inside the gradient, about 5 % from its ends, so their colours
  // are mixed a little and the checks use a limit of 200 instead of exact values.
  const uint32_t start = PixelOf(bitmap, 0, 1), end = PixelOf(bitmap, 9, 1);
  EXPECT_GT((start >> 16) & 0xFF, 200u);  // first stop kept red
  EXPECT_GT(end & 0xFF, 200u);            // second stop now blue
}

TEST(HighContrastRecolourTest, SimilarContrastLeavesCloseColoursAlone) {
  // One opaque pixel and one fully transparent pixel. The first differs from the target 220, 30, 0
  // by 20, 20 and 10, which is near enough to be copied unchanged.
  BYTE pixels[8] = {200, 10, 10, 255, 0, 0, 0, 0};
  BYTE out[8] = {};
  TImageInfo::GenerateImageSimilarContrast(out, pixels, 2, 220, 30, 0);
  EXPECT_EQ(memcmp(out, pixels, 4), 0);
  EXPECT_EQ(out[7], 0);  // transparent pixels are not written
  TImageInfo::GenerateImageSimilarContrast(out, pixels, 2, 0, 0, 255);
  EXPECT_EQ(out[0], 32);   // the dominant 200 moves to 0 + 32
  EXPECT_EQ(out[2], 223);  // the dominant 10 moves to 255 - 32
}

// Source and destination are the same buffer, so the function has to work in place. Starting from
// the middle value 128 leaves room for a channel to move either way, and alpha must stay as it
// was.
TEST(HighContrastRecolourTest, ContrastPushesAwayFromTheTarget) {
  BYTE pixel[4] = {128, 128, 128, 255};
  TImageInfo::GenerateImageHighContrast(pixel, pixel, 1, 255, 255, 0);  // yellow target
  EXPECT_LT(pixel[0], 128);
  EXPECT_GT(pixel[2], 128);
  EXPECT_EQ(pixel[3], 255);
}

TEST(HighContrastRecolourTest, RebuildIsDoneOnceForTheSameColour) {
  std::unique_ptr<TImageInfo> image(MakeImage(2, 2, [](int, int) { return 0xFFFF0000u; }));
  CGlobalImage* bitmap = image->GetGlobalImage(100);
  bool alpha = false;
  bitmap->HighContrastRebuildBitmap(0xFF0000FF, alpha, 2);
  HBITMAP first = bitmap->GetHcmBitmap();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(alpha);
  const uint32_t recoloured = reinterpret_cast<uint32_t*>(bitmap->GetBits())[0];
  EXPECT_EQ(recoloured, 0xFFFF0000u);  // the normal bitmap is untouched
  // The same colour and type again must hand back the handle already made, so repeated painting
  // does not rebuild the bitmap.
  bitmap->HighContrastRebuildBitmap(0xFF0000FF, alpha, 2);
  EXPECT_EQ(bitmap->GetHcmBitmap(), first);
  bitmap->HighContrastRebuildBitmap(0xFF0000FF, alpha, 3);  // unknown type: nothing
  EXPECT_EQ(bitmap->GetHcmBitmap(), first);
}

TEST(HighContrastTest, PaletteAndColourConversions) {
  CHighContrast* contrast = CHighContrast::Instance();
  // Support is switched off before the reset, so the checks run with the mode off whatever the
  // machine's setting is. The palette is still filled from the system colours.
  contrast->SetSupportHighContrast(false);
  contrast->ResetHighContrastMode();
  EXPECT_FALSE(HighContrastSupportAndModeON());
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  // Black window text is expected as 0xFF010101, not as pure black; other colours are converted as
  // they are.
  const DWORD expected = text == 0 ? 0xFF010101 : CHighContrast::Rgb2Abgr(text, 255);
  EXPECT_EQ(HighContrastGetColor(kHCCText), expected);
  // Indexes outside the palette, above or below, give 0.
  EXPECT_EQ(contrast->GetColor(9), 0u);
  EXPECT_EQ(contrast->GetColor(-1), 0u);
  // Each byte is inverted: 00, 10, 20, 30 become FF, EF, DF, CF.
  EXPECT_EQ(CHighContrast::ReverseColor(0x00102030), 0xFFEFDFCFu);
  // A COLORREF keeps red in its lowest byte, so RGB(0x11, 0x22, 0x33) is 0x00332211 and the
  // conversion has to swap red and blue.
  EXPECT_EQ(CHighContrast::RgbFromAbgr(0xFF112233), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(CHighContrast::Rgb2Abgr(RGB(0x11, 0x22, 0x33), 255), 0xFF112233u);
  EXPECT_STREQ(CHighContrast::GetColorName(kHCCHyperlink), L"kHCCHyperlink");
  EXPECT_STREQ(CHighContrast::GetColorName(9), L"");
  // This has to come last: the palette is gone afterwards and lookups give 0, and the contrast
  // pointer is not used again.
  CHighContrast::Release();
  EXPECT_EQ(HighContrastGetColor(kHCCText), 0u);
}

}  // namespace
}  // namespace DuiLib
