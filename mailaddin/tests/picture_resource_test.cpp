/*
 * Checks how a bitmap held as a module resource becomes an OLE picture. One test needs no module
 * and feeds bare headers to the offset calculation. The others load koprc.dll through the fixture
 * first, ask for pictures by resource id and turn the HIMETRIC size back into pixels. A missing
 * bitmap shows in the output pointer and not in the return code, so the two are checked
 * separately.
 */
#include "mailaddin/startup/picture_resource.h"

#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include "winhelpers/resource_loader.h"

namespace {

BITMAPINFOHEADER Header(WORD planes, WORD bitCount, DWORD clrUsed) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biPlanes = planes;
  header.biBitCount = bitCount;
  header.biClrUsed = clrUsed;
  return header;
}

TEST(PictureResourceTest, PixelBitsFollowTheColourTableOfPalettedBitmapsOnly) {
  struct Case {
    WORD planes, bitCount;
    DWORD clrUsed;
    // Counted from the start of a bitmap file: 54 is the 14-byte file header plus the 40-byte info
    // header, and a colour table entry takes 4 bytes. With 8 bits and 16 used colours that gives
    // 54 + 64 = 118.
    DWORD offset;
  } cases[] = {
      {1, 1, 0, 54 + 2 * 4},  {1, 4, 0, 54 + 16 * 4}, {1, 8, 0, 54 + 1024}, {1, 8, 16, 54 + 16 * 4},
      {1, 24, 0, 54},         {1, 32, 0, 54},         {1, 16, 0, 54},       {2, 8, 0, 54},
      {1, 24, 3, 54 + 3 * 4}, {1, 0, 0, 54},  // a bit count the table does not know
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitmapPixelOffset(Header(c.planes, c.bitCount, c.clrUsed)), c.offset)
        << "planes " << c.planes << ", bits " << c.bitCount << ", used " << c.clrUsed;
  }
}

class RibbonBitmapsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(resources_.LoadModule(L"koprc.dll"), 1); }

  // The picture's size in pixels at 96 DPI, from its HIMETRIC size.
  static SIZE PixelSize(IDispatch* picture) {
    Microsoft::WRL::ComPtr<IPicture> asPicture;
    SIZE size = {0, 0};
    if (FAILED(picture->QueryInterface(IID_PPV_ARGS(&asPicture)))) return size;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    asPicture->get_Width(&width);
    asPicture->get_Height(&height);
    // HIMETRIC has 2540 units to the inch. MulDiv rounds to the nearest, so both 846 and 847 units
    // give 32 pixels; truncation would turn 846 into 31.
    size.cx = ::MulDiv(width, 96, 2540);
    size.cy = ::MulDiv(height, 96, 2540);
    return size;
  }

  CResourceLoader resources_;
};

TEST_F(RibbonBitmapsTest, EveryRibbonBitmapBecomesAPictureOfItsSize) {
  // 308 is 8-bit with the used-colour count 0 (a full palette), 309 and 311
  // are 8-bit with a short palette, 304 is 32-bit, the rest 24-bit.
  for (UINT id = 301; id <= 311; ++id) {
    Microsoft::WRL::ComPtr<IDispatch> picture;
    EXPECT_EQ(GetPictureObject(resources_.GetModule(), id, &picture), S_OK);
    // S_OK is also the answer for a missing bitmap, so the pointer is the real proof, and the test
    // must stop before using a null one.
    ASSERT_TRUE(picture) << "bitmap " << id;
    Microsoft::WRL::ComPtr<IPictureDisp> disp;
    EXPECT_TRUE(SUCCEEDED(picture.As(&disp))) << id;
    const SIZE size = PixelSize(picture.Get());
    EXPECT_EQ(size.cx, 32) << id;
    EXPECT_EQ(size.cy, 32) << id;
  }
}

TEST_F(RibbonBitmapsTest, AMissingBitmapLeavesThePictureUnsetAndStillAnswersOk) {
  for (UINT id : {0u, 1u, 202u, 300u, 65535u}) {
    IDispatch* picture = reinterpret_cast<IDispatch*>(1);  // must be reset
    EXPECT_EQ(GetPictureObject(resources_.GetModule(), id, &picture), S_OK);
    EXPECT_EQ(picture, nullptr) << id;
  }
  IDispatch* picture = nullptr;
  EXPECT_EQ(GetPictureObject(nullptr, 301, &picture), S_OK);
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(GetPictureObject(resources_.GetModule(), 301, nullptr), S_OK);
}

}  // namespace
