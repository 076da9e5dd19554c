/*
 * Pins down how CDuiString stores, edits, searches and formats text. Up to 62 characters lie in a
 * buffer inside the object and longer text on the heap, so the storage tests work on both sides of
 * that limit and use IsInline to see where the text went. Texts of 70 to 100 characters are used
 * where the heap block matters: copying, and assigning or appending a part of the string itself.
 * The remaining tests fix the edge cases callers may lean on, such as null pointers, negative
 * counts and starts past the end. Each test builds its own strings, so their order does not
 * matter.
 */
#include <windows.h>

#include <malloc.h>

#include <string>

#include <gtest/gtest.h>

#include "duilib/core/dui_string.h"

namespace DuiLib {
namespace {

// Looks at addresses alone: the text is inline when its first character lies within the object's
// own bytes. The casts to char make sizeof(s) count bytes, not characters.
bool IsInline(const CDuiString& s) {
  const auto* data = reinterpret_cast<const char*>(s.GetData());
  const auto* object = reinterpret_cast<const char*>(&s);
  return data >= object && data < object + sizeof(s);
}

TEST(CDuiStringTest, InlineBufferHoldsUpTo62Characters) {
  const std::wstring text62(62, L'a');
  const std::wstring text63(63, L'b');

  CDuiString s(text62.c_str());
  EXPECT_TRUE(IsInline(s));
  EXPECT_EQ(62, s.GetLength());

  s = text63.c_str();
  EXPECT_FALSE(IsInline(s));
  EXPECT_EQ(text63, s.GetData());

  s = L"0123456789";
  EXPECT_TRUE(IsInline(s)) << "a short text frees the heap block";
  EXPECT_STREQ(L"0123456789", s);
}

TEST(CDuiStringTest, AppendingPast62CharactersMovesToTheHeapWhole) {
  const std::wstring text62(62, L'x');
  CDuiString s(text62.c_str());
  s += L'!';
  EXPECT_FALSE(IsInline(s));
  EXPECT_EQ(text62 + L"!", s.GetData());

  // Appending part of itself survives the block moving.
  CDuiString grow(std::wstring(100, L'q').c_str());
  // The source points into the string's own block. Its last 10 characters are added to the 100,
  // giving 110.
  grow.Append(grow.GetData() + 90);
  EXPECT_EQ(std::wstring(110, L'q'), grow.GetData());
}

TEST(CDuiStringTest, AssignTakesCountsAndNull) {
  CDuiString s;
  s.Assign(L"abcdef", 3);
  EXPECT_STREQ(L"abc", s);
  s.Assign(L"abcdef", -1);
  EXPECT_STREQ(L"abcdef", s);
  s.Assign(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  // The cast picks the wide-character overload, since a bare nullptr would fit the narrow one as
  // well.
  s = static_cast<const wchar_t*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  // Assigning a part of its own heap text.
  CDuiString heap(std::wstring(80, L'h').c_str());
  // The five characters from offset 75 fit the inline buffer, so the source block is given up by
  // the very call that reads from it. The text has to be copied out first.
  heap.Assign(heap.GetData() + 75);
  EXPECT_STREQ(L"hhhhh", heap);
}

TEST(CDuiStringTest, NarrowTextIsReadInTheAnsiCodePage) {
  CDuiString s;
  s = "plain";
  EXPECT_STREQ(L"plain", s);
  s += " text";
  EXPECT_STREQ(L"plain text", s);
  // Null means no text: appending it changes nothing, whereas assigning it empties the string.
  s += static_cast<const char*>(nullptr);
  EXPECT_STREQ(L"plain text", s);
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CDuiStringTest, OperatorsCombineAndCompare) {
  CDuiString a(L"ab");
  EXPECT_STREQ(L"abcd", a + L"cd");
  EXPECT_STREQ(L"ab", a + static_cast<const wchar_t*>(nullptr));
  EXPECT_STREQ(L"abab", a + a);
  EXPECT_TRUE(a == L"ab");
  EXPECT_TRUE(a < L"b");
  EXPECT_TRUE(a > L"AB");  // ordinal: lower case sorts after upper case
  EXPECT_EQ(0, a.CompareNoCase(L"AB"));
  // A null argument compares like an empty text, so it sorts before "ab" and equals an empty
  // string.
  EXPECT_GT(a.Compare(nullptr), 0);
  EXPECT_EQ(0, CDuiString().Compare(nullptr));
  CDuiString upper(L"MiXeD");
  upper.MakeLower();
  EXPECT_STREQ(L"mixed", upper);
  upper.MakeUpper();
  EXPECT_STREQ(L"MIXED", upper);
}

TEST(CDuiStringTest, FindHonoursItsStartLimits) {
  CDuiString s(L"abcde");
  EXPECT_EQ(-1, s.Find(L'e', 5));
  // A start equal to the length is still valid for an empty search text, which is found right
  // there. One further is not, and a single character finds nothing at the end.
  EXPECT_EQ(5, s.Find(L"", 5));
  EXPECT_EQ(-1, s.Find(L"", 6));
  EXPECT_EQ(-1, s.Find(L'a', -1));
  EXPECT_EQ(2, s.Find(L'c'));
  EXPECT_EQ(3, s.Find(L"de", 1));
  EXPECT_EQ(-1, s.Find(L"x"));
  EXPECT_EQ(2, CDuiString(L"aXaXb").Find(L'a', 1));
  EXPECT_EQ(2, CDuiString(L"abab").ReverseFind(L'a'));
  EXPECT_EQ(-1, s.ReverseFind(L'z'));
}

TEST(CDuiStringTest, LeftMidRightClipToTheText) {
  struct Case {
    const wchar_t* what;
    CDuiString result;
    const wchar_t* expected;
  };
  const CDuiString s(L"abc");
  const Case cases[] = {
      {L"Mid(2)", s.Mid(2), L"c"},         {L"Mid(3)", s.Mid(3), L""},
      {L"Mid(-1)", s.Mid(-1), L""},        {L"Mid(1, 10)", s.Mid(1, 10), L"bc"},
      {L"Mid(0, 0)", s.Mid(0, 0), L""},    {L"Mid(1, 1)", s.Mid(1, 1), L"b"},
      {L"Right(10)", s.Right(10), L"abc"}, {L"Right(-1)", s.Right(-1), L"abc"},
      {L"Right(2)", s.Right(2), L"bc"},    {L"Left(-1)", s.Left(-1), L""},
      {L"Left(2)", s.Left(2), L"ab"},      {L"Left(9)", s.Left(9), L"abc"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.result) << c.what;
}

TEST(CDuiStringTest, ReplaceNeverSearchesReplacedText) {
  CDuiString s(L"aaa");
  // The search goes on behind the inserted text. If it looked at the new "aa" again, this
  // replacement would not end.
  EXPECT_EQ(3, s.Replace(L"a", L"aa"));
  EXPECT_STREQ(L"aaaaaa", s);
  CDuiString t(L"one two one");
  EXPECT_EQ(2, t.Replace(L"one", L"1"));
  EXPECT_STREQ(L"1 two 1", t);
  EXPECT_EQ(0, t.Replace(L"none", L"x"));
  EXPECT_EQ(1, t.Replace(L"two", L""));
  EXPECT_STREQ(L"1  1", t);
}

TEST(CDuiStringTest, FormatKeepsResultsLongerThan1024Characters) {
  const std::wstring part(1500, L'z');
  CDuiString s;
  // 1500 characters, a dash and three digits make 1504, which is also the return value.
  EXPECT_EQ(1504, s.Format(L"%s-%d", part.c_str(), 123));
  EXPECT_EQ(part + L"-123", s.GetData());

  EXPECT_EQ(5, s.Format(L"%05d", 42));
  EXPECT_STREQ(L"00042", s);

  const std::wstring huge(100000, L'h');
  s.Format(L"[%s]", huge.c_str());
  EXPECT_EQ(100002, s.GetLength());
}

TEST(CDuiStringTest, SmallFormatCutsAt255Characters) {
  const std::wstring part(400, L's');
  CDuiString s;
  s.SmallFormat(L"%s", part.c_str());
  EXPECT_EQ(255, s.GetLength());
  s.SmallFormat(L"%d/%d", 3, 4);
  EXPECT_STREQ(L"3/4", s);
}

TEST(CDuiStringTest, CopiesAreIndependent) {
  // Seventy characters force a heap block, so a copy that shared it would show the changed letter
  // in the original.
  CDuiString original(std::wstring(70, L'o').c_str());
  CDuiString copy(original);
  copy.SetAt(0, L'c');
  EXPECT_EQ(L'o', original.GetAt(0));
  EXPECT_NE(original.GetData(), copy.GetData());
  // Self-assignment must not release the block before reading from it.
  copy = copy;
  EXPECT_EQ(70, copy.GetLength());
  CDuiString single(L'x');
  EXPECT_STREQ(L"x", single);
  single = L'y';
  EXPECT_STREQ(L"y", single);
}

}  // namespace
}  // namespace DuiLib
