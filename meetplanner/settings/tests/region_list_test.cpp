// The additional data-centre regions: display names by code, the order and
// the two columns of the list, and when a choice lets Continue through.
#include "settings/region_list.h"

#include <gtest/gtest.h>

#include "winhelpers/json_text.h"

namespace {

// Turns the id into its own text, so an expected "#270" proves which string id the list asked for.
// Id 278 yields an empty text, to exercise the fallback to the profile's name.
Brm::CStringT<wchar_t> FakeString(unsigned id) {
  if (id == 278) return L"";  // a string the resource module lacks
  Brm::CStringT<wchar_t> text;
  text.Format(L"#%u", id);
  return text;
}

TEST(RegionList, KnownCodesTakeTheirStringExactlyAsWritten) {
  struct Case {
    const wchar_t* code;
    unsigned id;
  } const cases[] = {
      {L"US", 270}, {L"CA", 271}, {L"EU", 272}, {L"AU", 273}, {L"IN", 274}, {L"CN", 275},
      {L"HK", 276}, {L"TY", 277}, {L"LA", 278}, {L"us", 0},   {L"USA", 0},  {L"", 0},
  };
  // Matching is by exact case and whole code: "us" and "USA" both give 0, the result for a code
  // without a string.
  for (const Case& c : cases) {
    EXPECT_EQ(RegionNameStringId(c.code), c.id) << winhelpers::ToUtf8(c.code);
  }
}

TEST(RegionList, SortedByTheProfilesNameWithDisplayNames) {
  // Each pair is code, then name. "us" and "XX" have no string id and "LA" gets an empty string,
  // so all three must show the profile's name.
  const std::vector<RegionPair> pairs = {
      {L"us", L"zulu"}, {L"EU", L"Europe"}, {L"LA", L"Latin"}, {L"XX", L"Alpha"}, {L"US", L"America"},
  };
  const std::vector<DataCenterRegionItem> items = BuildRegionList(pairs, &FakeString);
  ASSERT_EQ(items.size(), 5u);
  // Sorting by display name would put "#270" and "#272" ahead of "Alpha"; this order shows the
  // profile's name is the key.
  const wchar_t* const names[] = {L"Alpha", L"America", L"Europe", L"Latin", L"zulu"};
  const wchar_t* const shown[] = {L"Alpha", L"#270", L"#272", L"Latin", L"zulu"};
  const wchar_t* const codes[] = {L"XX", L"US", L"EU", L"LA", L"us"};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].name, names[i]) << i;
    EXPECT_EQ(items[i].displayName, shown[i]) << i;
    EXPECT_EQ(items[i].code, codes[i]) << i;
    EXPECT_EQ(items[i].checkbox, nullptr);
  }
  EXPECT_TRUE(BuildRegionList({}, &FakeString).empty());
}

TEST(RegionList, LeftColumnTakesTheOddRowAt28PixelsARow) {
  struct Case {
    size_t count;
    size_t left;
    int height;
  } const cases[] = {{0, 0, 0}, {1, 1, 28}, {2, 1, 28}, {5, 3, 84}, {9, 5, 140}};
  // The left column holds half the rows rounded up and sets the height: 5 rows give 3 on the left,
  // and 3 * 28 = 84.
  for (const Case& c : cases) {
    const RegionColumns columns = SplitRegionColumns(c.count);
    EXPECT_EQ(columns.leftCount, c.left) << c.count;
    EXPECT_EQ(columns.height, c.height) << c.count;
  }
}

TEST(RegionList, ContinueNeedsARegionOnlyWhileTheOptionIsChecked) {
  struct Case {
    bool present;
    bool checked;
    std::vector<bool> rows;
    bool valid;
    bool note;
  } const cases[] = {
      {true, false, {false, false}, true, false},
      {true, true, {false, false}, false, true},
      {true, true, {false, true}, true, false},
      {true, true, {}, true, true},
      // A layout without the option's controls can always be confirmed.
      {false, true, {false}, true, false},
      {false, false, {}, true, false},
  };
  for (const Case& c : cases) {
    // With the option present and checked and no row ticked, the note shows; the choice is invalid
    // only if there are rows to tick, so an empty list still passes.
    const RegionSelectionVerdict verdict = ValidateDataCenterRegions(c.present, c.checked, c.rows);
    EXPECT_EQ(verdict.valid, c.valid) << c.present << c.checked << c.rows.size();
    EXPECT_EQ(verdict.noteVisible, c.note) << c.present << c.checked << c.rows.size();
  }
}

}  // namespace
