// Fonts: global definitions and their instances per scale, the windows'
// font tables and their counts, size limits and GDI objects.
#include <gtest/gtest.h>

#include <vector>

#include "duilib/drawing/font_manager.h"
#include "duilib/drawing/font_wrapper.h"
#include "duilib/drawing/res_manager.h"

namespace DuiLib {
namespace {

// Wine keeps no per-process GDI count, so the tests follow each handle they
// were given: a deleted handle has no object type any more.
bool IsLiveFont(HFONT font) {
  return ::GetObjectType(font) == OBJ_FONT;
}

// A negative lfHeight asks GDI for a character height, a positive one for a cell height. The
// structure starts zeroed, so a failed query reads as 0 and matches none of the heights expected
// here.
int LogFontHeight(HFONT font) {
  LOGFONTW log = {};
  ::GetObjectW(font, sizeof(log), &log);
  return log.lfHeight;
}

// Each test starts and ends with empty process-wide resources.
class FontTest : public ::testing::Test {
 protected:
  // Global fonts are numbered in the order they are added, so the fixed indexes expected below
  // hold only once earlier definitions are gone.
  void SetUp() override { CResManager::Release(); }
  void TearDown() override { CResManager::Release(); }
};

TEST_F(FontTest, GlobalIndexesCarryTheTopBits) {
  // -1 is 0xFFFFFFFF and so has the top bits set as well; it must still not count as a global
  // index.
  EXPECT_FALSE(CFontManager::IsGlobalFont(-1));
  EXPECT_FALSE(CFontManager::IsGlobalFont(5));
  EXPECT_TRUE(CFontManager::IsGlobalFont(static_cast<int>(0xF0000003u)));
  EXPECT_EQ(CFontManager::ConvertIndex(static_cast<int>(0xF0000003u)), 3);
  EXPECT_EQ(CFontManager::ConvertIndex(5), -1);

  CResManager::AddGlobalFont(L"caption", L"Tahoma", 14, true, false, false);
  CResManager::AddGlobalFont(L"body", L"Tahoma", 12, false, false, false);
  EXPECT_EQ(CResManager::GetFontIndex(L"BODY"), static_cast<int>(0xF0000001u));
  EXPECT_EQ(CResManager::GetFontIndex(L"tahoma", 14, true, false, false), static_cast<int>(0xF0000000u));
  EXPECT_EQ(CResManager::GetFontIndex(L"absent"), -1);
  HFONT body = CResManager::GetFont(L"body", 150);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(CResManager::GetFontIndex(body), static_cast<int>(0xF0000001u));
  // 12 at 150 percent is 12 * 150 / 100 = 18, stored as a character height and so negative.
  EXPECT_EQ(LogFontHeight(body), -18);
  EXPECT_GT(CResManager::GetFontTextMetric(L"body", 150).tmHeight, 0);
  EXPECT_EQ(CResManager::GetFontTextMetric(L"absent", 150).tmHeight, 0);
}

TEST_F(FontTest, UnknownDefinitionsAreMadeOnDemandOnce) {
  CGlobalFontContainer* made = CResManager::GetFontContainer(L"Arial", 11, false, true, false);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->m_sIdName.IsEmpty());
  // The face name is matched without regard to case, while a different flag makes a different
  // definition.
  EXPECT_EQ(CResManager::GetFontContainer(L"ARIAL", 11, false, true, false), made);
  EXPECT_NE(CResManager::GetFontContainer(L"Arial", 11, false, false, false), made);
}

TEST_F(FontTest, WindowsShareInstancesAndAFontCheckFreesThem) {
  // Declared outside the block so that the handle can still be tested once both windows' tables
  // are gone.
  HFONT a = nullptr;
  {
    CFontWrapper first, second;
    a = first.GetFont(L"Tahoma", 18, false, false, false, 150);
    HFONT b = second.GetFont(L"Tahoma", 18, false, false, false, 150);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    first.GetFont(L"Tahoma", 18, false, false, false, 150);  // counted once per window
    CGlobalFont* shared = CResManager::FindFontPtr(a);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetRef(), 2);
    EXPECT_EQ(shared->GetFontSize(), 18);

    first.RemoveAll();
    EXPECT_EQ(shared->GetRef(), 1);
    EXPECT_TRUE(CResManager::IsFontExist(a));
    // This drops the last reference, so the shared pointer must not be used from here on; the test
    // asks by handle instead.
    second.RemoveAll();
    EXPECT_FALSE(CResManager::IsFontExist(a));  // checked and deleted
  }
  EXPECT_FALSE(IsLiveFont(a));
}

TEST_F(FontTest, LocalFontsGetNewScalesFromTheirDefinition) {
  CFontWrapper window;
  HFONT added = window.AddFont(L"Tahoma", 12, true, false, false, 100);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(window.GetLocalFontCount(), 1);
  EXPECT_EQ(window.GetFont(0, 100), added);
  // Only the instance for scale 100 was added, so another is made from the definition of local
  // font 0: 12 * 200 / 100 = 24.
  HFONT doubled = window.GetFont(0, 200);
  ASSERT_NE(doubled, nullptr);
  EXPECT_NE(doubled, added);
  EXPECT_EQ(LogFontHeight(doubled), -24);
  CGlobalFont* info = window.GetFontInfo(0, 200);
  EXPECT_TRUE(info->IsBold());
  EXPECT_TRUE(window.IsReferenced(info));
  EXPECT_EQ(window.GetFontInfo(doubled), info);
  // Unknown local indexes fall back to the default font without a parent.
  window.InitDefaultFont(-12);
  EXPECT_EQ(window.GetFont(7, 100), window.GetDefaultFont());
  EXPECT_EQ(window.GetFont(-1, 100), window.GetDefaultFont());
}

TEST_F(FontTest, AChildTableAsksItsParentForWhatItLacks) {
  CFontWrapper parent, child;
  parent.InitDefaultFont(-13);
  HFONT parentFont = parent.AddFont(L"Tahoma", 15, false, false, true, 100);
  child.SetParentManager(&parent);
  EXPECT_EQ(child.GetDefaultFont(), parent.GetDefaultFont());
  // The child has no font of its own, so index 0 is looked up in the parent's table and gives the
  // parent's handle.
  EXPECT_EQ(child.GetFont(0, 100), parentFont);
  EXPECT_EQ(child.GetFontInfo(parentFont), parent.GetFontInfo(parentFont));
  child.SetParentManager(nullptr);
}

TEST_F(FontTest, SizesAreClampedToTheLimit) {
  CFontWrapper window;
  window.SetDefaultFont(L"Tahoma", 5000, false, false, false);
  EXPECT_EQ(LogFontHeight(window.GetDefaultFont()), -1024);
  EXPECT_EQ(window.GetDefaultFontInfo()->GetFontSize(), 1024);
  // The sign of the size does not matter to the limit: -3000 ends at the same height as 5000.
  window.SetDefaultFont(L"Tahoma", -3000, false, false, false);
  EXPECT_EQ(LogFontHeight(window.GetDefaultFont()), -1024);

  // 900 is within the limit by itself and passes it only when scaled, so this checks the clamp
  // after scaling.
  CResManager::AddGlobalFont(L"huge", L"Tahoma", 900, false, false, false);
  HFONT huge = CResManager::GetFont(L"huge", 200);  // 1800 pixels
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(LogFontHeight(huge), 1024);
  HFONT added = window.AddFont(L"Tahoma", 99999, false, false, false, 100);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(LogFontHeight(added), -1024);
}

TEST_F(FontTest, DefaultFontFollowsTheDpiOnlyWhenItChanges) {
  CFontWrapper window;
  window.SetDefaultFont(L"Tahoma", 12, false, false, false);
  HFONT original = window.GetDefaultFont();
  // With equal old and new DPI the font is not made again, so the handle stays the same. From 96
  // to 144 the size becomes 12 * 144 / 96 = 18.
  window.ConvertFonts(96, 96);
  EXPECT_EQ(window.GetDefaultFont(), original);
  window.ConvertFonts(96, 144);
  EXPECT_EQ(window.GetDefaultFontInfo()->GetFontSize(), 18);
  EXPECT_EQ(LogFontHeight(window.GetDefaultFont()), -18);
}

TEST_F(FontTest, ReplacingAFamilyMovesReferencesToTheNewFace) {
  CFontWrapper window;
  HFONT old = window.AddFont(L"Tahoma", 12, false, false, false, 100);
  ASSERT_NE(old, nullptr);
  window.ReplaceFontFamily(L"TAHOMA", L"Arial");
  // Local index 0 stays valid and now leads to the Arial instance, which holds the window's one
  // reference.
  CGlobalFont* now = window.GetFontInfo(0, 100);
  ASSERT_NE(now, nullptr);
  EXPECT_STREQ(now->GetFontName(), L"Arial");
  EXPECT_EQ(now->GetRef(), 1);
  EXPECT_FALSE(CResManager::IsFontExist(old));  // no window counts it any more
}

TEST_F(FontTest, EveryGdiObjectIsReleased) {
  std::vector<HFONT> seen;
  {
    CFontWrapper window;
    window.InitDefaultFont(-12);
    seen.push_back(window.GetDefaultFont());
    window.SetDefaultFont(L"Tahoma", 14, true, false, false);  // replaces the first
    seen.push_back(window.GetDefaultFont());
    seen.push_back(window.AddFont(L"Tahoma", 12, false, true, false, 100));
    seen.push_back(window.GetFont(0, 150));
    seen.push_back(window.GetFont(L"Arial", 20, false, false, true, 200));
    CResManager::AddGlobalFont(L"g", L"Tahoma", 10, false, false, false);
    seen.push_back(window.GetFont(CResManager::GetFontIndex(L"g"), 125));
    seen.push_back(CResManager::GetFont(L"g", 300));  // counted by no window: freed at the next check
    // Only this window used the first default font, so replacing it freed it at once; the later
    // fonts are still alive here.
    EXPECT_FALSE(IsLiveFont(seen[0]));
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_TRUE(IsLiveFont(seen[i])) << i;
  }
  // Checked before the Release below, so the handles must already be dead once the window is torn
  // down, including the one it never counted.
  for (HFONT font : seen) EXPECT_FALSE(IsLiveFont(font));
  CResManager::Release();
}

}  // namespace
}  // namespace DuiLib
