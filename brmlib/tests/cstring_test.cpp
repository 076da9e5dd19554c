// Brm::CStringT through Brmlib.dll's exports: construction, assignment,
// concatenation, the conversions between the widths, raw buffer access and
// comparison.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brm/text/a2b.h"
#include "brm/text/cstring.h"
#include "text_literals.h"

namespace {

using Brm::CStringT;
using NarrowString = CStringT<char>;
using WideString = CStringT<wchar_t>;

template <typename T>
class CStringBothWidths : public ::testing::Test {};
using Widths = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(CStringBothWidths, Widths);

// --- Construction -----------------------------------------------------------

TYPED_TEST(CStringBothWidths, ConstructionFromItsOwnWidth) {
  using T = TypeParam;
  // The typed pointer selects the constructor for the string's own width, since the class can be
  // built from both widths.
  const T* null = nullptr;
  EXPECT_EQ(CStringT<T>().GetLength(), 0u);
  EXPECT_EQ(CStringT<T>(null).GetLength(), 0u);
  EXPECT_EQ(CStringT<T>(In<T>(LIT("abc"))).c_str(), StrIn<T>(LIT("abc")));
  EXPECT_EQ(CStringT<T>(StrIn<T>(LIT("abc"))).c_str(), StrIn<T>(LIT("abc")));
  EXPECT_EQ(CStringT<T>(In<T>(LIT("abcdef")), 2).c_str(), StrIn<T>(LIT("ab")));

  // A count is a real count: a NUL inside it is kept.
  const T withNul[] = {T('a'), T(0), T('b')};
  // The array has no terminator, so the count is the only thing that stops the copy.
  const CStringT<T> counted(withNul, 3);
  EXPECT_EQ(counted.GetLength(), 3u);
  EXPECT_EQ(counted.GetAt(2), T('b'));

  const CStringT<T> original(In<T>(LIT("copy")));
  const CStringT<T> copy(original);
  EXPECT_EQ(copy, In<T>(LIT("copy")));
}

struct OtherWidthCase {
  const char* name;
  const char* narrow;  // null for a null pointer
  // The maximum value is a marker and not a length, so it must be handled before any arithmetic on
  // the count.
  size_t count;        // (size_t)-1: up to the NUL
  const wchar_t* expected;
};

TEST(CStringConstruction, WideFromNarrowTextByCount) {
  // The cast of -1 gives the largest size_t, which the constructor reads as "up to the NUL".
  const size_t kAll = static_cast<size_t>(-1);
  const OtherWidthCase cases[] = {
      {"null pointer", nullptr, kAll, L""}, {"empty text", "", kAll, L""},
      {"count 0", "abc", 0, L""},           {"up to the NUL", "abc", kAll, L"abc"},
      {"first units", "abcdef", 3, L"abc"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(WideString(c.narrow, c.count).c_str(), c.expected) << c.name;
  }
  EXPECT_STREQ(WideString(std::string("xyz")).c_str(), L"xyz");
  EXPECT_STREQ(WideString("xyz").c_str(), L"xyz");
  EXPECT_STREQ(NarrowString(std::wstring(L"xyz")).c_str(), "xyz");
  EXPECT_STREQ(NarrowString(L"xyz", 2).c_str(), "xy");
  // Null is accepted from the other width too and gives an empty string; the cast decides which
  // constructor is called.
  EXPECT_STREQ(NarrowString(static_cast<const wchar_t*>(nullptr)).c_str(), "");
}

// The conversions inside the class use the ANSI code page, never UTF-8.
TEST(CStringConstruction, ConvertsThroughTheAnsiCodePage) {
  // The byte values below mean these characters only in code page 1252, so on other systems the
  // test is skipped and not failed.
  if (::GetACP() != 1252) GTEST_SKIP() << "needs ANSI code page 1252, have " << ::GetACP();
  // In code page 1252 the byte E9 is e-acute and 80 is the euro sign. The second has a different
  // number in Unicode, so merely widening the bytes would fail.
  EXPECT_STREQ(WideString("caf\xE9 \x80").c_str(), L"caf\u00E9 \u20AC");
  const NarrowString narrow(L"caf\u00E9 \u20AC");
  EXPECT_STREQ(narrow.c_str(), "caf\xE9 \x80");
  EXPECT_EQ(narrow.GetLength(), 6u);
  // UTF-8 bytes are read as two ANSI characters, not as one UTF-8 one.
  EXPECT_EQ(WideString("\xC3\xA9").GetLength(), 2u);
}

// Run by CTest a second time with a Japanese locale (ANSI code page 932).
TEST(CStringDoubleByteCodePage, LengthCountsTheProducedUnits) {
  if (::GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932, have " << ::GetACP();
  const NarrowString narrow(L"a\u65E5\u672Cb");  // a, two kanji, b
  // One byte each for "a" and "b" and two for each kanji make six. A length taken from the four
  // wide units would be too short.
  EXPECT_EQ(narrow.GetLength(), 6u);
  EXPECT_STREQ(narrow.c_str(),
               "a\x93\xFA\x96\x7B"
               "b");
  // The literal is split so that the "b" is not read as another digit of the hex escape before it.
  const WideString wide(
      "a\x93\xFA\x96\x7B"
      "b");
  // The other direction shrinks: six bytes become four wide units, so the byte count must not be
  // kept as the length.
  EXPECT_EQ(wide.GetLength(), 4u);
  EXPECT_STREQ(wide.c_str(), L"a\u65E5\u672Cb");
  // Appending converts at the current length and cuts behind the text.
  WideString appended(L"x");
  appended += "\x93\xFA";
  EXPECT_STREQ(appended.c_str(), L"x\u65E5");
  NarrowString narrowAppended("x");
  // One wide unit adds two bytes here, so the appended length has to come from the conversion.
  narrowAppended += L"\u672C";
  EXPECT_STREQ(narrowAppended.c_str(), "x\x96\x7B");
}

// --- Access -------------------------------------------------------------------

TYPED_TEST(CStringBothWidths, EmptyStringGivesNullPointerButEmptyCStr) {
  using T = TypeParam;
  const CStringT<T> empty;
  // The pointer conversion gives null for an empty string, while c_str() gives a readable
  // terminator. Code that reads the text without a null check needs c_str().
  EXPECT_EQ(static_cast<const T*>(empty), nullptr);
  ASSERT_NE(empty.c_str(), nullptr);
  EXPECT_EQ(empty.c_str()[0], T(0));
  EXPECT_EQ(empty.IsEmpty(), 1);

  const CStringT<T> text(In<T>(LIT("abc")));
  EXPECT_EQ(static_cast<const T*>(text), text.c_str());
  EXPECT_EQ(text.c_str(1), text.c_str() + 1);
  EXPECT_EQ(text.IsEmpty(), 0);
  // The index equal to the length may be read and gives the terminator.
  EXPECT_EQ(text.GetAt(3), T(0));
  EXPECT_EQ(text[1], T('b'));
}

TYPED_TEST(CStringBothWidths, GetBufferThenReleaseBufferKeepsTheWrittenLength) {
  using T = TypeParam;
  CStringT<T> s(In<T>(LIT("old text")));
  // The length becomes 260 at once, before anything is written, so it is wrong for the text until
  // ReleaseBuffer has run.
  T* buffer = s.GetBuffer(260);
  EXPECT_EQ(s.GetLength(), 260u);
  const std::basic_string<T> written = StrIn<T>(LIT("short"));
  // The extra unit is the NUL. ReleaseBuffer looks for it to find the new length, so leaving it
  // out would keep old content in the string.
  std::copy(written.c_str(), written.c_str() + written.size() + 1, buffer);
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 5u);
  EXPECT_EQ(s, In<T>(LIT("short")));

  // ReleaseBuffer never grows the length.
  CStringT<T> full(In<T>(LIT("abc")));
  // The first NUL is the terminator at 3, so the length stays as it is.
  full.ReleaseBuffer();
  EXPECT_EQ(full.GetLength(), 3u);

  // The string holds the five units of "short", so index 5 is the first of the three that were
  // added.
  T* grown = s.GetBufferSetLength(8);
  EXPECT_EQ(grown[5], T(0));  // new units are NUL
  EXPECT_EQ(s.GetLength(), 8u);
  s.SetLength(2);
  EXPECT_EQ(s, In<T>(LIT("sh")));
  s.Empty();
  EXPECT_EQ(s.GetLength(), 0u);
}

TYPED_TEST(CStringBothWidths, SetAtOverwritesInsideTheTextOnly) {
  using T = TypeParam;
  CStringT<T> s(In<T>(LIT("abc")));
  s.SetAt(1, T('X'));
  EXPECT_EQ(s, In<T>(LIT("aXc")));
  s.SetAt(3, T('Y'));  // outside: a caller error that changes nothing
  EXPECT_EQ(s, In<T>(LIT("aXc")));
}

TYPED_TEST(CStringBothWidths, SwapExchangesWithAStandardString) {
  using T = TypeParam;
  CStringT<T> s(In<T>(LIT("mine")));
  std::basic_string<T> other = StrIn<T>(LIT("theirs"));
  // The contents are exchanged both ways, so the standard string has to be of the same width.
  s.Swap(other);
  EXPECT_EQ(s, In<T>(LIT("theirs")));
  EXPECT_EQ(other, StrIn<T>(LIT("mine")));
}

// --- Assignment and concatenation ---------------------------------------------

TYPED_TEST(CStringBothWidths, AssignmentForms) {
  using T = TypeParam;
  CStringT<T> s(In<T>(LIT("before")));
  s = T('x');
  EXPECT_EQ(s, In<T>(LIT("x")));
  s = T(0);  // one NUL unit is still one unit
  EXPECT_EQ(s.GetLength(), 1u);
  s = In<T>(LIT("text"));
  EXPECT_EQ(s, In<T>(LIT("text")));
  // Assigning null empties the string; the cast is needed because a bare nullptr does not say
  // which width is meant.
  s = static_cast<const T*>(nullptr);
  EXPECT_EQ(s.GetLength(), 0u);
  s = StrIn<T>(LIT("std"));
  EXPECT_EQ(s, In<T>(LIT("std")));
  s.Assign(In<T>(LIT("counted")), 5);
  EXPECT_EQ(s, In<T>(LIT("count")));
  // The count of 3 is ignored for a null pointer, so nothing is read through it.
  s.Assign(static_cast<const T*>(nullptr), 3);
  EXPECT_EQ(s.GetLength(), 0u);
  s.Assign(T('u'));
  EXPECT_EQ(s, In<T>(LIT("u")));
  s.Assign(In<T>(LIT("p")));
  EXPECT_EQ(s, In<T>(LIT("p")));
  s.Assign(StrIn<T>(LIT("q")));
  EXPECT_EQ(s, In<T>(LIT("q")));

  const CStringT<T> other(In<T>(LIT("other")));
  s = other;
  EXPECT_EQ(s, In<T>(LIT("other")));
  s = s;  // self-assignment keeps the text
  EXPECT_EQ(s, In<T>(LIT("other")));
  // The source lies inside the buffer being replaced, so the text must survive until it has been
  // copied: "other" from index 2 is "her".
  s = s.c_str() + 2;  // from its own text
  EXPECT_EQ(s, In<T>(LIT("her")));
}

TEST(CStringAssignment, OtherWidthNullOrEmptyEmptiesTheString) {
  WideString s(L"abc");
  s = "";
  EXPECT_TRUE(s.IsEmpty());
  // The text is put back before each case; otherwise the string would already be empty and the
  // check would prove nothing.
  s = L"abc";
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  s = L"abc";
  // A count of 0 still counts as an assignment, so the old text goes even though nothing is
  // copied.
  s.Assign("xyz", 0);
  EXPECT_TRUE(s.IsEmpty());
  s = L"abc";
  s.Assign("xyz", 2);
  EXPECT_STREQ(s.c_str(), L"xy");
  s.Assign("xyz", static_cast<size_t>(-1));
  EXPECT_STREQ(s.c_str(), L"xyz");
  s = std::string("std");
  EXPECT_STREQ(s.c_str(), L"std");
  s.Assign(std::string());
  EXPECT_TRUE(s.IsEmpty());

  NarrowString n("abc");
  n = L"";
  EXPECT_TRUE(n.IsEmpty());
  n.Assign(L"wide");
  EXPECT_STREQ(n.c_str(), "wide");
  n = std::wstring(L"w2");
  EXPECT_STREQ(n.c_str(), "w2");
}

TEST(CStringConcatenation, AppendingNothingLeavesTheText) {
  WideString s(L"abc");
  s += "";
  // The cast picks the overload for the other width; the wide null below goes through the string's
  // own.
  s += static_cast<const char*>(nullptr);
  s += L"";
  s += static_cast<const wchar_t*>(nullptr);
  s += std::string();
  s += Brm::CRangeT<wchar_t>{nullptr, nullptr};
  EXPECT_STREQ(s.c_str(), L"abc");
  EXPECT_EQ(s.GetLength(), 3u);
}

TYPED_TEST(CStringBothWidths, AppendingANulUnitGrowsTheLength) {
  using T = TypeParam;
  CStringT<T> s(In<T>(LIT("ab")));
  s += T(0);
  // The length counts the NUL that was added, while a reader of c_str() stops in front of it and
  // sees just "ab".
  EXPECT_EQ(s.GetLength(), 3u);
  EXPECT_EQ(std::basic_string<T>(s.c_str()), StrIn<T>(LIT("ab")));
}

TEST(CStringConcatenation, AppendForms) {
  WideString s(L"a");
  s += L'b';
  s += L"c";
  s += std::wstring(L"d");
  s += "e";
  s += std::string("f");
  EXPECT_STREQ(s.c_str(), L"abcdef");
  // Mid returns pointers into this string, and appending may move the buffer, so the two units
  // "bc" must be safe before the old memory is given up.
  s += s.Mid(1, 2);  // a range of itself
  EXPECT_STREQ(s.c_str(), L"abcdefbc");
  const WideString other(L"!");
  s += other;
  EXPECT_STREQ(s.c_str(), L"abcdefbc!");
}

TEST(CStringConcatenation, RangesAssignBackToStrings) {
  WideString s(L"abcdef");
  // A range owns no text. Building a string from it makes a copy that no longer depends on the
  // source.
  const WideString left = s.Left(2);
  EXPECT_STREQ(left.c_str(), L"ab");
  WideString mid(L"old");
  mid = s.Mid(2, 3);
  EXPECT_STREQ(mid.c_str(), L"cde");
  mid = s.Mid(10);  // a null range empties
  EXPECT_TRUE(mid.IsEmpty());
  // The range points into the text being replaced, so it has to be copied before the old content
  // is dropped.
  s = s.Right(2);  // from its own text
  EXPECT_STREQ(s.c_str(), L"ef");
  EXPECT_TRUE(WideString(Brm::CRangeT<wchar_t>{nullptr, nullptr}).IsEmpty());
}

TEST(CStringConcatenation, PlusReturnsANewStringAndKeepsThisOne) {
  const WideString s(L"ab");
  EXPECT_STREQ((s + L'c').c_str(), L"abc");
  EXPECT_STREQ((s + L"cd").c_str(), L"abcd");
  EXPECT_STREQ((s + "cd").c_str(), L"abcd");
  EXPECT_STREQ((s + WideString(L"x")).c_str(), L"abx");
  EXPECT_STREQ((s + std::string("y")).c_str(), L"aby");
  EXPECT_STREQ((s + s.Left(1)).c_str(), L"aba");
  EXPECT_STREQ((s + static_cast<const wchar_t*>(nullptr)).c_str(), L"ab");
  EXPECT_STREQ(s.c_str(), L"ab");

  // Embedded NULs travel with the string form.
  WideString nul(L"a");
  nul += L'\0';
  // Each operand is "a" plus a NUL, two units, so the sum has four. Adding by the NUL-terminated
  // text would give only two.
  EXPECT_EQ((nul + nul).GetLength(), 4u);
}

// --- Comparison -----------------------------------------------------------------

struct CompareCase {
  const wchar_t* self;
  const wchar_t* other;  // may be null
  // Exactly -1, 0 or 1 is expected, not just the sign.
  int ordinal;
  int noCase;
};

TEST(CStringComparison, CompareAndCompareNoCase) {
  // "a" against "B" shows why both columns exist: 0x61 is above 0x42, so the ordinal result is 1,
  // but as letters a comes before b, giving -1. Null compares like an empty text. The full-width A
  // (U+FF21) is not folded to "a", so it stays greater in both columns.
  const CompareCase cases[] = {
      {L"", nullptr, 0, 0},    {L"", L"", 0, 0},       {L"", L"a", -1, -1},    {L"a", nullptr, 1, 1},
      {L"a", L"", 1, 1},       {L"abc", L"abc", 0, 0}, {L"abc", L"ABC", 1, 0}, {L"abc", L"abd", -1, -1},
      {L"ab", L"abc", -1, -1}, {L"abc", L"ab", 1, 1},  {L"a", L"B", 1, -1},    {L"\uFF21", L"a", 1, 1},
  };
  for (const auto& c : cases) {
    const WideString s(c.self);
    // The temporary narrow strings live until the end of this statement, long enough for their
    // text to be copied into the label.
    const std::string label = std::string(NarrowString(c.self).c_str()) + " vs " +
                              (c.other ? NarrowString(c.other).c_str() : "null");
    EXPECT_EQ(s.Compare(c.other), c.ordinal) << label;
    EXPECT_EQ(s.CompareNoCase(c.other), c.noCase) << label;
    EXPECT_EQ(s == c.other, c.ordinal == 0) << label;
    EXPECT_EQ(s != c.other, c.ordinal != 0) << label;
  }
}

TEST(CStringComparison, NarrowUnitsCompareUnsigned) {
  // As a signed char the byte E9 is negative and would sort before "a". Compared as unsigned it is
  // 233 against 97.
  EXPECT_EQ(NarrowString("\xE9").Compare("a"), 1);
  EXPECT_EQ(NarrowString("a").Compare("\xE9"), -1);
  EXPECT_EQ(NarrowString("abc").CompareNoCase("ABC"), 0);
  EXPECT_EQ(NarrowString().CompareNoCase("abc"), -1);
  EXPECT_TRUE(NarrowString() == static_cast<const char*>(nullptr));
  EXPECT_TRUE(NarrowString("x") == std::string("x"));
  EXPECT_TRUE(NarrowString("x") != std::string("y"));
}

TEST(CStringComparison, LessThanOrdersSetsEmptyFirst) {
  // The set sorts with the class's operator<, given no comparator, so the order read back below is
  // the order that operator defines.
  const std::set<WideString> sorted = {WideString(L"b"), WideString(L"ab"), WideString(), WideString(L"a"),
                                       WideString(L"\u00E9")};
  std::vector<std::wstring> order;
  for (const auto& s : sorted) order.push_back(s.c_str());
  // The order is by code unit and not by language: e-acute comes after "b", and a prefix such as
  // "a" comes before "ab".
  EXPECT_EQ(order, (std::vector<std::wstring>{L"", L"a", L"ab", L"b", L"\u00E9"}));
}

// --- VARIANT assignment -----------------------------------------------------------

TEST(CStringVariant, AssignTakesTextOrConvertsOnRequest) {
  VARIANT number;
  ::VariantInit(&number);
  V_VT(&number) = VT_I4;
  V_I4(&number) = 42;

  WideString wide(L"old");
  // A nonzero second argument asks for conversion to text. With 0 only a VARIANT that already
  // holds text is used, so the same number empties the string.
  wide.Assign(number, 1);
  EXPECT_STREQ(wide.c_str(), L"42");
  wide.Assign(number, 0);
  EXPECT_TRUE(wide.IsEmpty());
  NarrowString narrow("old");
  narrow.Assign(number, 1);
  EXPECT_STREQ(narrow.c_str(), "42");

  VARIANT text;
  ::VariantInit(&text);
  V_VT(&text) = VT_BSTR;
  // The VARIANT owns this allocation and VariantClear frees it. Assign must therefore copy the
  // text and leave the VARIANT as it is.
  V_BSTR(&text) = ::SysAllocString(L"bstr text");
  wide.Assign(text, 0);
  EXPECT_STREQ(wide.c_str(), L"bstr text");
  narrow.Assign(text, 0);
  EXPECT_STREQ(narrow.c_str(), "bstr text");
  ::VariantClear(&text);

  VARIANT nullText;
  ::VariantInit(&nullText);
  V_VT(&nullText) = VT_BSTR;
  // A null BSTR is by convention an empty string, so it must be accepted and not read through.
  V_BSTR(&nullText) = nullptr;
  wide = L"old";
  wide.Assign(nullText, 1);
  EXPECT_TRUE(wide.IsEmpty());

  // A type with no text form empties the string even when asked to convert.
  VARIANT object;
  ::VariantInit(&object);
  V_VT(&object) = VT_UNKNOWN;
  // The interface pointer is null, so there is no reference to release afterwards.
  V_UNKNOWN(&object) = nullptr;
  wide = L"old";
  wide.Assign(object, 1);
  EXPECT_TRUE(wide.IsEmpty());
}

// --- Derived classes across the module boundary ----------------------------------

// A file-name-like class: no data of its own, base destructor and copy
// assignment shared.
class CPathLike : public WideString {
 public:
  using WideString::WideString;
};

class CCountsDestruction : public WideString {
 public:
  explicit CCountsDestruction(int* destroyed) : WideString(L"derived text"), destroyed_(destroyed) {}
  // The override compiles only while the base destructor is virtual. The counter is the caller's
  // variable, so it can still be read after the object is gone.
  ~CCountsDestruction() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(CStringDerived, DeletingThroughTheBasePointerRunsTheDerivedDestructor) {
  int destroyed = 0;
  std::unique_ptr<WideString> base(new CCountsDestruction(&destroyed));
  EXPECT_STREQ(base->c_str(), L"derived text");
  // The pointer's static type is the base class, so the delete reaches the derived destructor
  // through virtual dispatch; the counter shows that it ran exactly once.
  base.reset();
  EXPECT_EQ(destroyed, 1);

  // 65001 is the Windows code page number for UTF-8. The converter object is held and deleted as
  // its narrow string base.
  std::unique_ptr<NarrowString> holder(new Brm::A2BT<65001, wchar_t, char>(L"utf-8"));
  EXPECT_STREQ(holder->c_str(), "utf-8");
  holder.reset();
}

TEST(CStringDerived, CopyAssignmentOfTheBaseCopiesTheText) {
  CPathLike path(L"C:\\a");
  CPathLike other(L"D:\\b");
  // The derived class declares no assignment of its own, so the implicit one calls the base's and
  // copies the text.
  path = other;
  EXPECT_STREQ(path.c_str(), L"D:\\b");
  std::vector<CPathLike> paths(3, path);
  // Adding a fourth element may make the vector move the first three to new storage; the check of
  // paths[0] shows that their text survives this.
  paths.emplace_back(L"E:\\c");
  EXPECT_STREQ(paths[3].c_str(), L"E:\\c");
  EXPECT_STREQ(paths[0].c_str(), L"D:\\b");
}

}  // namespace
