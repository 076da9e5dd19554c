// The emoji table: code-point texts, the replacement order and the shipped
// table of the resource module.
#include "mailaddin/state/emoji_table.h"

#include <gtest/gtest.h>

#include <string>

#include "winhelpers/resource_loader.h"

namespace {

// Copies by length rather than up to the first null, so a null inside the result would fail the
// comparison instead of cutting it short.
std::wstring Text(const Brm::CStringT<wchar_t>& text) {
  return std::wstring(text.c_str(), text.GetLength());
}

// A code point above ffff becomes a surrogate pair: 1f600 less 10000 is f600, whose upper ten bits
// (3d) give D83D and lower ten (200) give DE00. One past 10ffff is dropped by itself, so its
// neighbours still convert.
TEST(CodePointsToText, ConvertsEachCodePointToUtf16) {
  const struct {
    const wchar_t* codePoints;
    std::wstring expected;
  } kCases[] = {
      {L"1f600", {wchar_t(0xD83D), wchar_t(0xDE00)}},
      {L"2764-fe0f", {wchar_t(0x2764), wchar_t(0xFE0F)}},
      {L"10ffff", {wchar_t(0xDBFF), wchar_t(0xDFFF)}},
      {L"110000", {}},
      {L"1f468-200d-1f469",
       {wchar_t(0xD83D), wchar_t(0xDC68), wchar_t(0x200D), wchar_t(0xD83D), wchar_t(0xDC69)}},
      {L"41-110000-42", {L'A', L'B'}},
      {L"", {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Text(CEmojiTable::CodePointsToText(c.codePoints)), c.expected) << c.codePoints;
  }
}

class EmojiTableTest : public ::testing::Test {
 protected:
  // Declared before table_, which is constructed from it: members are initialized in declaration
  // order.
  CResourceLoader noModule_;  // never loaded: the resource is missing
  CEmojiTable table_{noModule_};
};

TEST_F(EmojiTableTest, ReplacesInTheTablesOrderNotLongestFirst) {
  // "AB" sorts before "ABC", so "ABC" never gets its turn in "xABCx".
  ASSERT_TRUE(table_.LoadFromJson(LR"([{"cp":{"o":"41-42-43"}},{"cp":{"o":"41-42"}}])"));
  // The JSON lists the longer sequence first, so the expected text also shows that its order is
  // not the one used.
  Brm::CStringT<wchar_t> text(L"xABCx ABC AB");
  table_.ReplaceEmoji(text);
  EXPECT_EQ(Text(text), L"x-Cx -C -");
}

TEST_F(EmojiTableTest, ReplacesEveryOccurrenceOfASurrogatePairSequence) {
  ASSERT_TRUE(table_.LoadFromJson(LR"([{"cp":{"o":"1f600"},"name":"grin"},{"cp":{"o":"2764-fe0f"}}])"));
  // The space before "b" ends the hex escape, which would otherwise take "b" as one more digit.
  Brm::CStringT<wchar_t> text(L"a\xD83D\xDE00 b\x2764\xFE0F\xD83D\xDE00");
  table_.ReplaceEmoji(text);
  EXPECT_EQ(Text(text), L"a- b--");
}

TEST_F(EmojiTableTest, LeavesASubjectWithoutSequencesUnchanged) {
  ASSERT_TRUE(table_.LoadFromJson(LR"([{"cp":{"o":"1f600"}}])"));
  Brm::CStringT<wchar_t> text(L"Weekly review \x2764");
  table_.ReplaceEmoji(text);
  EXPECT_EQ(Text(text), L"Weekly review \x2764");
}

TEST_F(EmojiTableTest, IgnoresTextsThatAreNotAnArrayOfSequences) {
  EXPECT_FALSE(table_.LoadFromJson(L"{\"cp\":{\"o\":\"1f600\"}}"));
  EXPECT_FALSE(table_.LoadFromJson(L"[{\"cp\":"));
  // Elements of the wrong shape are skipped one by one; only a root that is no array, or broken
  // JSON, makes the load fail.
  EXPECT_TRUE(table_.LoadFromJson(LR"([1,{"cp":"1f600"},{"cp":{"o":7}},{"x":{}}])"));
  EXPECT_TRUE(table_.Sequences().empty());
}

TEST_F(EmojiTableTest, WithoutTheResourceEveryCallChangesNothing) {
  Brm::CStringT<wchar_t> text(L"x\xD83D\xDE00x");
  table_.ReplaceEmoji(text);
  // The second call checks that a failed first load leaves later calls harmless too.
  table_.ReplaceEmoji(text);
  EXPECT_EQ(Text(text), L"x\xD83D\xDE00x");
}

TEST(ShippedEmojiTable, ComesFromTheResourceModuleOnFirstUse) {
  CResourceLoader resources;
  ASSERT_TRUE(resources.LoadModule(L"koprc.dll"));
  CEmojiTable table(resources);
  Brm::CStringT<wchar_t> text(L"Launch \xD83D\xDE80 party \xD83D\xDE00!");
  table.ReplaceEmoji(text);
  EXPECT_EQ(Text(text), L"Launch - party -!");
  // Read after ReplaceEmoji, because that call is what fills the table here.
  EXPECT_GT(table.Sequences().size(), 1000u);
}

}  // namespace
