// The paint manager's process-wide resources: the skin folder, the skin zip
// on disk or in memory, the resource module and the colour adjustment.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/drawing/image_info.h"
#include "duilib/markup/skin_zip.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The resources set here are static and outlive each test, so every test must leave them cleared
// for the next one. TearDown does that even when an ASSERT ends the test early.
class PaintResourcesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CPaintManagerUI::SetResourceZip(L"", false);
    CPaintManagerUI::SetResourcePath(L"");
    // A null module makes GetResourceDll answer with the instance again, which the module test
    // expects before it sets one.
    CPaintManagerUI::SetResourceDll(nullptr);
  }
};

TEST_F(PaintResourcesTest, TheResourcePathEndsWithASeparator) {
  struct Case {
    const wchar_t* given;
    // A missing separator is added as a backslash, while a trailing slash of either kind is kept:
    // "skin" becomes "skin\", "skin/" stays as it is.
    const wchar_t* stored;
  } cases[] = {{L"skin", L"skin\\"}, {L"skin/", L"skin/"}, {L"skin\\", L"skin\\"}, {L"", L""}};
  for (const Case& c : cases) {
    CPaintManagerUI::SetResourcePath(c.given);
    EXPECT_STREQ(c.stored, CPaintManagerUI::GetResourcePath().GetData());
  }
}

TEST_F(PaintResourcesTest, TheResourceModuleIsTheInstanceUntilSet) {
  const HINSTANCE instance = CPaintManagerUI::GetInstance();
  EXPECT_EQ(instance, CPaintManagerUI::GetResourceDll());
  // GetModuleHandleW adds no reference, so there is nothing to free.
  const HINSTANCE other = ::GetModuleHandleW(L"kernel32.dll");
  CPaintManagerUI::SetResourceDll(other);
  EXPECT_EQ(other, CPaintManagerUI::GetResourceDll());
  CPaintManagerUI manager;
  EXPECT_EQ(other, manager.GetResInstance());
  // The manager's own instance wins over the process-wide module. The fallback keeps the argument
  // non-null.
  manager.SetPrivateResInstance(instance != nullptr ? instance : ::GetModuleHandleW(nullptr));
  EXPECT_NE(other, manager.GetResInstance());
}

TEST_F(PaintResourcesTest, ASkinZipOnDiskIsOpenedOnceWhileItsNameAndFlagStay) {
  CPaintManagerUI::SetResourcePath(L"duilib_test_images");
  CPaintManagerUI::SetResourceZip(L"skin.zip", true);
  const HSKINZIP first = CPaintManagerUI::GetResourceZipHandle();
  ASSERT_NE(nullptr, first);
  CPaintManagerUI::SetResourceZip(L"skin.zip", true);
  EXPECT_EQ(first, CPaintManagerUI::GetResourceZipHandle());
  // The name is unchanged, so the flag alone makes the manager drop the handle it kept.
  CPaintManagerUI::SetResourceZip(L"skin.zip", false);
  EXPECT_EQ(nullptr, CPaintManagerUI::GetResourceZipHandle());
}

TEST_F(PaintResourcesTest, ASkinZipInMemoryServesImagesAndTheFirstOneStays) {
  std::ifstream file("duilib_test_images\\skin.zip", std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  CPaintManagerUI::SetResourceZip(bytes.data(), static_cast<unsigned>(bytes.size()));
  EXPECT_STREQ(L"membuffer", CPaintManagerUI::GetResourceZip().GetData());
  EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
  const HSKINZIP zip = CPaintManagerUI::GetResourceZipHandle();
  ASSERT_NE(nullptr, zip);
  unsigned long long size = 0;
  // Locating must come first: it yields the size for the buffer, and the extraction is given no
  // entry name.
  ASSERT_EQ(SkinZipEntry::kFound, LocateSkinZipEntry(zip, L"sample.png", size));
  std::vector<unsigned char> entry(static_cast<size_t>(size));
  EXPECT_TRUE(ExtractSkinZipEntry(zip, entry));

  CPaintManagerUI manager;
  TImageInfo* image = manager.GetImageEx(L"sample.png");
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(image, manager.GetImage(L"sample.png"));

  // A copy has the same content at another address, so an unchanged handle shows that the second
  // call did not replace the open zip.
  std::vector<char> other(bytes);
  CPaintManagerUI::SetResourceZip(other.data(), static_cast<unsigned>(other.size()));
  EXPECT_EQ(zip, CPaintManagerUI::GetResourceZipHandle());
  EXPECT_TRUE(manager.RemoveImage(L"sample.png"));
}

TEST_F(PaintResourcesTest, TruncatedOrEmptyMemoryZipsOpenNothing) {
  // The text begins with a zip entry's signature, so matching those four bytes must not be enough
  // to open it.
  const char junk[] = "PK\x03\x04 not really a zip";
  EXPECT_EQ(nullptr, OpenSkinZip(junk, sizeof(junk)));
  // The cast selects the overload that takes memory and a length.
  EXPECT_EQ(nullptr, OpenSkinZip(static_cast<const void*>(nullptr), 10));
  EXPECT_EQ(nullptr, OpenSkinZip(junk, 0));
}

TEST_F(PaintResourcesTest, TheColourAdjustmentIsClamped) {
  short h = 0, s = 0, l = 0;
  // Each value is out of range on one side: 400 falls to 360, -5 rises to 0 and 250 falls to 200.
  CPaintManagerUI::SetHSL(true, 400, -5, 250);
  CPaintManagerUI::GetHSL(&h, &s, &l);
  EXPECT_EQ(360, h);
  EXPECT_EQ(0, s);
  EXPECT_EQ(200, l);
  // TearDown does not touch the colour adjustment, so the test itself replaces the extremes.
  CPaintManagerUI::SetHSL(true, 180, 100, 100);
}

TEST_F(PaintResourcesTest, AddedImagesNeedABitmapAndASize) {
  CPaintManagerUI manager;
  EXPECT_EQ(nullptr, manager.AddImage(L"none", nullptr, 10, 10, false, nullptr));
  BITMAPINFO info = {};
  // The negative height makes the 4 x 4 bitmap top-down.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A refused call must leave the bitmap with the caller, since the next call passes it again.
  EXPECT_EQ(nullptr, manager.AddImage(L"flat", bitmap, 0, 4, false, static_cast<LPBYTE>(bits)));
  TImageInfo* image = manager.AddImage(L"made", bitmap, 4, 4, false, static_cast<LPBYTE>(bits));
  ASSERT_NE(nullptr, image);  // the record owns the bitmap now
  EXPECT_EQ(image, manager.GetImage(L"made"));
  EXPECT_FALSE(manager.RemoveImage(L"never_added"));
}

}  // namespace
}  // namespace DuiLib
