// Brm::CStringT through Brmlib.dll's exports: search, editing, trimming,
// ranges, tokens, numbers, formatting, resource strings and XML escaping.
// Most tables run against both widths.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brm/text/cstring.h"
#include "cstring_test_resources.h"
#include "text_literals.h"

namespace {

using Brm::CRangeT;
using Brm::CStringT;
using NarrowString = CStringT<char>;
using WideString = CStringT<wchar_t>;

// Each TYPED_TEST on this fixture runs once for char and once for wchar_t. The helpers live in a
// base class that depends on T, so tests must reach them through this->.
template <typename T>
class CStringOps : public ::testing::Test {
 protected:
  static CStringT<T> S(const Lit& text) { return CStringT<T>(In<T>(text)); }
  // Gives the literal in the width under test, which lets one table row serve both runs.
  static const T* P(const Lit& text) { return In<T>(text); }
  // The index of a search result, -1 for null.
  static long long At(const CStringT<T>& s, const T* found) { return found ? found - s.c_str() : -1; }
  // A null range becomes an empty string here, so tests that need to tell null from empty look at
  // begin and end directly.
  static std::basic_string<T> Text(const CRangeT<T>& range) {
    return range.begin ? std::basic_string<T>(range.begin, range.end) : std::basic_string<T>();
  }
};
using Widths = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(CStringOps, Widths);

// --- Search -------------------------------------------------------------------

struct FindCase {
  Lit text;
  Lit pattern;
  // The lowest index a match may have, for the reverse searches too. Results are counted from the
  // beginning of the text, not from here.
  size_t start;
  long long exact;          // Find(text, start)
  long long noCase;         // Find(text, nocase, start)
  long long reverseNoCase;  // Find(text, reverse_nocase, start)
};

TYPED_TEST(CStringOps, FindText) {
  using T = TypeParam;
  // In "abcABC" with pattern "abc" from 1, the exact search finds nothing because its only match
  // is at 0, while the others find "ABC" at 3. An empty pattern matches at the start index going
  // forward and at the end, 3, in reverse.
  const FindCase cases[] = {
      {LIT(""), LIT("a"), 0, -1, -1, -1},       {LIT("abcb"), LIT("b"), 2, 3, 3, 3},
      {LIT("abcb"), LIT("b"), 0, 1, 1, 3},      {LIT("xabcx"), LIT("ABC"), 0, -1, 1, 1},
      {LIT("abcABC"), LIT("ABC"), 0, 3, 0, 3},  {LIT("abcABC"), LIT("abc"), 1, -1, 3, 3},
      {LIT("abc"), LIT("abcd"), 0, -1, -1, -1}, {LIT("abc"), LIT(""), 1, 1, 1, 3},
  };
  for (const auto& c : cases) {
    const CStringT<T> s = this->S(c.text);
    const std::string label = std::string(c.text.narrow) + " / " + c.pattern.narrow;
    EXPECT_EQ(this->At(s, s.Find(this->P(c.pattern), c.start)), c.exact) << label;
    EXPECT_EQ(this->At(s, s.Find(this->P(c.pattern), s.nocase, c.start)), c.noCase) << label;
    EXPECT_EQ(this->At(s, s.Find(this->P(c.pattern), s.reverse_nocase, c.start)), c.reverseNoCase) << label;
  }
}

TYPED_TEST(CStringOps, FindUnit) {
  using T = TypeParam;
  const CStringT<T> empty;
  // An empty string gives null in both directions, which At would turn into -1.
  EXPECT_EQ(empty.Find(T('a')), nullptr);
  EXPECT_EQ(empty.Find(T('a'), empty.reverse), nullptr);

  const CStringT<T> s = this->S(LIT("abcB"));
  EXPECT_EQ(this->At(s, s.Find(T('b'))), 1);
  EXPECT_EQ(this->At(s, s.Find(T('b'), 2)), -1);
  // From index 2 the only candidate is the capital B at 3, found because case is ignored; the
  // exact search above fails on the same input.
  EXPECT_EQ(this->At(s, s.Find(T('b'), s.nocase, 2)), 3);
  EXPECT_EQ(this->At(s, s.Find(T('B'), s.nocase)), 1);
  EXPECT_EQ(this->At(s, s.Find(T(0))), 4);  // a NUL unit finds the terminator

  const CStringT<T> twice = this->S(LIT("abcb"));
  EXPECT_EQ(this->At(twice, twice.Find(T('b'), twice.reverse)), 3);
  // The start index bounds a reverse search from below: the only "a" is at 0, before index 1, so
  // it is not found.
  EXPECT_EQ(this->At(twice, twice.Find(T('a'), twice.reverse, 1)), -1);
  EXPECT_EQ(this->At(twice, twice.Find(T('b'), twice.reverse, 3)), 3);
}

TYPED_TEST(CStringOps, PosFindOneOfAndMatch) {
  using T = TypeParam;
  const CStringT<T> s = this->S(LIT("abc"));
  EXPECT_EQ(s.Pos(this->P(LIT("c"))), 2);
  EXPECT_EQ(s.Pos(this->P(LIT("z"))), -1);
  // An empty string has no position to report, even for an empty pattern, so the result is -1 and
  // not 0.
  EXPECT_EQ(CStringT<T>().Pos(this->P(LIT(""))), -1);
  // The earliest position in the text counts, not the order of the set: "c" comes before "b" in
  // the set, yet "b" at index 1 is returned.
  EXPECT_EQ(s.FindOneOf(this->P(LIT("xcb"))), 1);
  EXPECT_EQ(s.FindOneOf(this->P(LIT("xcb")), 2), 2);
  EXPECT_EQ(s.FindOneOf(this->P(LIT("xyz"))), -1);

  const CStringT<T> file = this->S(LIT("report.TXT"));
  // The list is split at the separator and one matching pattern is enough. With 0 as the last
  // argument "*.txt" matches "report.TXT"; with 1 the case has to agree, so it does not.
  EXPECT_EQ(file.Match(this->P(LIT("*.doc;*.txt")), T(';'), 0), 1);
  EXPECT_EQ(file.Match(this->P(LIT("*.doc;*.txt")), T(';'), 1), 0);
  // A null or empty pattern list matches nothing, and an empty text does not even match "*".
  EXPECT_EQ(file.Match(nullptr, T(';'), 0), 0);
  EXPECT_EQ(file.Match(this->P(LIT("")), T(';'), 0), 0);
  EXPECT_EQ(CStringT<T>().Match(this->P(LIT("*")), T(';'), 0), 0);
}

// --- Editing --------------------------------------------------------------------

struct ReplaceCase {
  Lit text;
  Lit from;
  // A plain pointer and not a Lit, so that a row can ask for null as well as for an empty text.
  const char* to;  // null: a null new text
  Lit expected;
};

TYPED_TEST(CStringOps, ReplaceText) {
  using T = TypeParam;
  // The scan goes left to right and continues behind the inserted text. "aaa" with "aa" by "b"
  // uses up the first two units and leaves the last, giving "ba".
  const ReplaceCase cases[] = {
      {LIT("aXa"), LIT("a"), "aa", LIT("aaXaa")},  // no endless growth
      {LIT("abc"), LIT(""), "x", LIT("abc")},        {LIT("aaa"), LIT("aa"), "b", LIT("ba")},
      {LIT("a-b-c"), LIT("-"), nullptr, LIT("abc")}, {LIT("a-b-c"), LIT("-"), "", LIT("abc")},
      {LIT("abc"), LIT("abc"), "xyz", LIT("xyz")},
  };
  for (const auto& c : cases) {
    CStringT<T> s = this->S(c.text);
    // The null case is split off first because building a std::string from a null pointer is
    // undefined.
    const CStringT<T> to(c.to ? CStringT<T>(std::string(c.to)) : CStringT<T>());
    // Null is passed on explicitly: c_str() of an empty string is not null, so using it would test
    // the empty case twice.
    s.Replace(this->P(c.from), c.to ? to.c_str() : nullptr);
    EXPECT_EQ(s, In<T>(c.expected)) << c.text.narrow << " / " << c.from.narrow;
  }
  CStringT<T> unchanged = this->S(LIT("abc"));
  // A null search text leaves the string as it was, just like the empty one in the table.
  unchanged.Replace(nullptr, this->P(LIT("x")));
  EXPECT_EQ(unchanged, this->P(LIT("abc")));

  // Either text may be this string's own.
  CStringT<T> self = this->S(LIT("abab"));
  // Both arguments point into the buffer being rewritten, so a Replace that edited in place before
  // reading them would work with damaged text. Two matches of "ab" give "bb".
  self.Replace(self.c_str(2), self.c_str(3));  // "ab" by "b"
  EXPECT_EQ(self, this->P(LIT("bb")));

  CStringT<T> units = this->S(LIT("a.b.c"));
  units.Replace(T('.'), T('/'));
  EXPECT_EQ(units, this->P(LIT("a/b/c")));
}

TYPED_TEST(CStringOps, RemoveRemoveBlanksAndDelete) {
  using T = TypeParam;
  CStringT<T> banana = this->S(LIT("banana"));
  // The result is the number of units removed, and 0 when the unit does not occur.
  EXPECT_EQ(banana.Remove(T('a')), 3);
  EXPECT_EQ(banana, this->P(LIT("bnn")));
  EXPECT_EQ(banana.Remove(T('z')), 0);

  CStringT<T> blanks = this->S(LIT(" a\tb\r\n"));
  // The four blanks are the space, tab, carriage return and line feed, wherever they stand in the
  // text.
  EXPECT_EQ(blanks.RemoveBlanks(), 4);
  EXPECT_EQ(blanks, this->P(LIT("ab")));

  struct DeleteCase {
    size_t start, count;
    int result;
    Lit left;
  };
  // The result is the negated number of units removed. Starting at 2 with count 10, only two units
  // remain, so it is -2; a start at or behind the end removes nothing and gives 0.
  const DeleteCase cases[] = {
      {1, 2, -2, LIT("ad")},  {4, 1, 0, LIT("abcd")}, {9, 1, 0, LIT("abcd")},
      {2, 10, -2, LIT("ab")}, {0, 0, 0, LIT("abcd")},
  };
  for (const auto& c : cases) {
    CStringT<T> s = this->S(LIT("abcd"));
    EXPECT_EQ(s.Delete(c.start, c.count), c.result) << c.start << "," << c.count;
    EXPECT_EQ(s, In<T>(c.left)) << c.start << "," << c.count;
  }
}

TYPED_TEST(CStringOps, CaseChangeTouchesAsciiLettersUpToTheFirstNul) {
  using T = TypeParam;
  CStringT<T> s = this->S(LIT("aB1-zZ"));
  s.MakeUpper();
  EXPECT_EQ(s, this->P(LIT("AB1-ZZ")));
  s.MakeLower();
  EXPECT_EQ(s, this->P(LIT("ab1-zz")));

  CStringT<T> nul = this->S(LIT("ab"));
  // Puts a NUL at index 2 and "c" at index 3. The length then covers both, but the case change
  // stops at the NUL.
  nul += T(0);
  nul += T('c');
  nul.MakeUpper();
  EXPECT_EQ(nul.GetAt(1), T('B'));
  EXPECT_EQ(nul.GetAt(3), T('c'));

  CStringT<T> empty;
  empty.MakeUpper();
  EXPECT_TRUE(empty.IsEmpty());

  CStringT<T> reversed = this->S(LIT("abc"));
  reversed.MakeReverse();
  EXPECT_EQ(reversed, this->P(LIT("cba")));
}

TEST(CStringCase, NonAsciiLettersStay) {
  // The literal is split because a hex escape takes in all hex digits that follow, and "b" and "c"
  // are hex digits.
  NarrowString narrow(
      "\xE4"
      "bc");  // a-umlaut in any single-byte code page
  narrow.MakeUpper();
  EXPECT_STREQ(narrow.c_str(),
               "\xE4"
               "BC");
  WideString wide(L"\u00E4bc\u00C4");
  wide.MakeUpper();
  EXPECT_STREQ(wide.c_str(), L"\u00E4BC\u00C4");
  // The capital umlaut has a lower-case form but is outside ASCII, so it stays, as the small one
  // did in MakeUpper.
  wide.MakeLower();
  EXPECT_STREQ(wide.c_str(), L"\u00E4bc\u00C4");
}

struct TrimCase {
  Lit text;
  // An empty set differs from null: it contains no units, so nothing is trimmed, as the " a " row
  // shows.
  const char* set;  // null: the blank set
  Lit left, right, both;
};

TYPED_TEST(CStringOps, Trimming) {
  using T = TypeParam;
  const TrimCase cases[] = {
      {LIT(" \t\r\n"), nullptr, LIT(""), LIT(""), LIT("")},
      {LIT("  a b \n"), nullptr, LIT("a b \n"), LIT("  a b"), LIT("a b")},
      {LIT("abc"), nullptr, LIT("abc"), LIT("abc"), LIT("abc")},
      {LIT(""), nullptr, LIT(""), LIT(""), LIT("")},
      {LIT("xx x"), " x", LIT(""), LIT(""), LIT("")},
      {LIT("xyaxy"), "xy", LIT("axy"), LIT("xya"), LIT("a")},
      {LIT(" a "), "", LIT(" a "), LIT(" a "), LIT(" a ")},
  };
  for (const auto& c : cases) {
    CStringT<T> left = this->S(c.text), right = this->S(c.text), both = this->S(c.text);
    // The blank set is reached through the overloads without arguments, not by passing null.
    if (c.set == nullptr) {
      left.TrimLeft();
      right.TrimRight();
      both.Trim();
    } else {
      const CStringT<T> set{std::string(c.set)};
      left.TrimLeft(set.c_str());
      right.TrimRight(set.c_str());
      both.Trim(set.c_str());
    }
    EXPECT_EQ(left, In<T>(c.left)) << "[" << c.text.narrow << "]";
    EXPECT_EQ(right, In<T>(c.right)) << "[" << c.text.narrow << "]";
    EXPECT_EQ(both, In<T>(c.both)) << "[" << c.text.narrow << "]";
  }
}

// --- Ranges ---------------------------------------------------------------------

TYPED_TEST(CStringOps, RangesAreClampedAndNeverEmptyButNonNull) {
  using T = TypeParam;
  // The ranges in the table point into this string's buffer, so it must stay alive and unchanged
  // until the loop has read them.
  const CStringT<T> s = this->S(LIT("abc"));
  const CStringT<T> empty;
  struct RangeCase {
    const char* name;
    CRangeT<T> range;
    const char* expected;  // null: a null range
  };
  // Counts that are too large are cut to what is there: Mid(1, 10) of "abc" is "bc". Any range
  // that would hold no units comes back with two null pointers, as for Mid(3), which starts at the
  // terminator.
  const RangeCase cases[] = {
      {"Left(0)", s.Left(0), nullptr},     {"Left(2)", s.Left(2), "ab"},
      {"Left(10)", s.Left(10), "abc"},     {"empty Left(2)", empty.Left(2), nullptr},
      {"Right(0)", s.Right(0), nullptr},   {"Right(1)", s.Right(1), "c"},
      {"Right(10)", s.Right(10), "abc"},   {"empty Right(1)", empty.Right(1), nullptr},
      {"Mid(3)", s.Mid(3), nullptr},       {"Mid(1)", s.Mid(1), "bc"},
      {"Mid(1, 10)", s.Mid(1, 10), "bc"},  {"Mid(1, 1)", s.Mid(1, 1), "b"},
      {"Mid(1, 0)", s.Mid(1, 0), nullptr}, {"Mid(5, 1)", s.Mid(5, 1), nullptr},
  };
  for (const auto& c : cases) {
    if (c.expected == nullptr) {
      EXPECT_EQ(c.range.begin, nullptr) << c.name;
      EXPECT_EQ(c.range.end, nullptr) << c.name;
    } else {
      EXPECT_EQ(this->Text(c.range), CStringT<T>(std::string(c.expected)).c_str()) << c.name;
      // These bounds show that a range refers to the string's own text and is not a copy.
      EXPECT_GE(c.range.begin, s.c_str()) << c.name;
      EXPECT_LE(c.range.end, s.c_str() + s.GetLength()) << c.name;
    }
  }
}

TYPED_TEST(CStringOps, Spans) {
  using T = TypeParam;
  const CStringT<T> s = this->S(LIT("abcab"));
  // A span covers only the leading run, so the second "ab" behind the "c" is not included.
  EXPECT_EQ(this->Text(s.SpanIncluding(this->P(LIT("ab")))), this->P(LIT("ab")));
  EXPECT_EQ(this->Text(s.SpanExcluding(this->P(LIT("c")))), this->P(LIT("ab")));
  const CStringT<T> c = this->S(LIT("cab"));
  // The first unit already ends the span, so the range is null. It is tested through begin because
  // Text would hide the difference from an empty range.
  EXPECT_EQ(c.SpanIncluding(this->P(LIT("ab"))).begin, nullptr);
  EXPECT_EQ(c.SpanExcluding(this->P(LIT("c"))).begin, nullptr);
  EXPECT_EQ(this->Text(c.SpanExcluding(this->P(LIT("xyz")))), this->P(LIT("cab")));
}

TYPED_TEST(CStringOps, NextTokenWalksSeparatedFields) {
  using T = TypeParam;
  struct Step {
    size_t start;
    size_t next;
    const char* token;  // null: the token is left alone
  };
  struct TokenCase {
    Lit text;
    std::vector<Step> steps;
  };
  // Each result is the start for the next call, and 0 means that there was no token. "x.y" goes 0,
  // 2, 3, 0. An empty field in the middle or at the front is returned, but "x." ends after "x"
  // without a last empty token.
  const TokenCase cases[] = {
      {LIT("x.y"), {{0, 2, "x"}, {2, 3, "y"}, {3, 0, nullptr}}},
      {LIT("x..y"), {{0, 2, "x"}, {2, 3, ""}, {3, 4, "y"}, {4, 0, nullptr}}},
      {LIT("x."), {{0, 2, "x"}, {2, 0, nullptr}}},
      {LIT(".x"), {{0, 1, ""}, {1, 2, "x"}}},
      {LIT(""), {{0, 0, nullptr}}},
  };
  for (const auto& c : cases) {
    const CStringT<T> s = this->S(c.text);
    for (const auto& step : c.steps) {
      // A recognisable text, so that a call which finds no token can be seen to leave the output
      // alone.
      CStringT<T> token = this->S(LIT("untouched"));
      EXPECT_EQ(s.NextToken(step.start, T('.'), token), step.next) << c.text.narrow << " @" << step.start;
      const std::string expected = step.token ? step.token : "untouched";
      EXPECT_EQ(token, CStringT<T>(expected).c_str()) << c.text.narrow << " @" << step.start;
    }
  }
}

// --- Numbers ----------------------------------------------------------------------

TYPED_TEST(CStringOps, Numbers) {
  using T = TypeParam;
  EXPECT_EQ(this->S(LIT("42")).ToLong(), 42);
  // Base 0 takes the base from the prefix: 0x1F is 31, and the sign before it makes it -31.
  // Leading blanks are skipped.
  EXPECT_EQ(this->S(LIT("  -0x1F")).ToLong(7, 0), -31);
  EXPECT_EQ(this->S(LIT("z")).ToLong(7), 7);
  // Base 1 is not a valid base, so even a readable number gives the default.
  EXPECT_EQ(this->S(LIT("12")).ToLong(7, 1), 7);
  EXPECT_EQ(CStringT<T>().ToLong(7), 7);
  EXPECT_EQ(this->S(LIT("ff")).ToULong(0, 16), 255);
  EXPECT_EQ(this->S(LIT("-1")).ToULong(), -1);  // parsed signed
  EXPECT_DOUBLE_EQ(this->S(LIT("1.5e3")).ToDouble(), 1500.0);
  EXPECT_DOUBLE_EQ(this->S(LIT("-2.5")).ToDouble(), -2.5);
  EXPECT_DOUBLE_EQ(this->S(LIT("x")).ToDouble(9.5), 9.5);
}

// --- Formatting -----------------------------------------------------------------------

TEST(CStringFormat, FormatsWithTheRuntimeConventions) {
  NarrowString narrow;
  // The I64 size prefix is the Microsoft runtime's way of writing a 64-bit argument, and the
  // number chosen does not fit into 32 bits.
  narrow.Format("%s=%d %I64d", "n", 5, static_cast<long long>(-1234567890123LL));
  EXPECT_STREQ(narrow.c_str(), "n=5 -1234567890123");
  WideString wide(L"old");
  // In a wide format %s takes a wide string under the Microsoft convention; standard C would
  // expect narrow text here.
  wide.Format(L"%s: %d%%", L"wide", 7);
  EXPECT_STREQ(wide.c_str(), L"wide: 7%");
  wide.Format(L"");
  EXPECT_TRUE(wide.IsEmpty());
}

TEST(CStringFormat, LongOutputIsStoredWhole) {
  const std::wstring arg(5000, L'x');
  WideString wide;
  wide.Format(L"<%s>", arg.c_str());
  // 5000 units of argument plus the two brackets; the closing bracket at index 5001 shows that the
  // tail was not cut off.
  EXPECT_EQ(wide.GetLength(), 5002u);
  EXPECT_EQ(wide.GetAt(5001), L'>');

  NarrowString narrow;
  // The field width alone makes the output long: 4999 blanks, then the digit at the last index.
  narrow.Format("%5000d", 1);
  EXPECT_EQ(narrow.GetLength(), 5000u);
  EXPECT_EQ(narrow.GetAt(4999), '1');
}

TEST(CStringFormat, OwnTextAsTheFormat) {
  WideString s(L"%d-%s");
  // The format lies in the buffer that receives the result, so the output must be complete before
  // the old text is overwritten or freed.
  s.Format(s.c_str(), 12, L"ab");
  EXPECT_STREQ(s.c_str(), L"12-ab");
  NarrowString n("%d+%d");
  n.Format(n.c_str(), 1, 2);
  EXPECT_STREQ(n.c_str(), "1+2");
}

TEST(CStringFormat, FormatMessageInsertsArguments) {
  WideString wide(L"old");
  // Inserts are numbered and read as strings unless a printf type stands between exclamation
  // marks, as in %2!d!. The result is the number of units produced, 16 for "list has 3 items".
  EXPECT_EQ(wide.FormatMessage(L"%1 has %2!d! items", L"list", 3), 16u);
  EXPECT_STREQ(wide.c_str(), L"list has 3 items");
  NarrowString narrow;
  EXPECT_EQ(narrow.FormatMessage("[%1]", "x"), 3u);
  EXPECT_STREQ(narrow.c_str(), "[x]");
  // An empty source produces nothing: the string empties.
  EXPECT_EQ(wide.FormatMessage(L""), 0u);
  EXPECT_TRUE(wide.IsEmpty());
}

TEST(CStringResources, LoadStringReadsWholeTexts) {
  // Null means the module of the running program, which has to contain the string table with these
  // ids.
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  WideString wide(L"old");
  wide.LoadString(module, kLongStringId);
  ASSERT_EQ(wide.GetLength(), kLongStringLength);
  // Checking both ends together with the length shows that the text was neither shifted nor cut.
  EXPECT_EQ(wide.GetAt(0), L'0');
  EXPECT_EQ(wide.GetAt(kLongStringLength - 1), L'9');

  NarrowString narrow;
  narrow.LoadString(module, kLongStringId);
  EXPECT_EQ(narrow.GetLength(), kLongStringLength);

  wide.LoadString(module, kShortStringId);
  EXPECT_STREQ(wide.c_str(), L"short text");
  // A missing id empties the string; the text loaded just before must not survive.
  wide.LoadString(module, kMissingStringId);
  EXPECT_TRUE(wide.IsEmpty());

  wchar_t buffer[6];
  // The size includes the terminator, so six units hold five of "short text" plus the NUL, and the
  // result counts only the five.
  EXPECT_EQ(WideString::_LoadString(module, kShortStringId, buffer, 6), 5);
  EXPECT_STREQ(buffer, L"short");
}

TEST(CStringExports, FormatMessageAndLoadStringAreExportedUnderTheirOwnNames) {
  // Whatever windows.h renames in the including code, the library exports
  // the members as FormatMessage and LoadString.
  const HMODULE brmlib = ::GetModuleHandleW(L"Brmlib.dll");
  ASSERT_NE(brmlib, nullptr);
  // Names mangled by the Itanium C++ ABI, where the number in front of a member is the length of
  // its name: 13 for FormatMessage and 14 for FormatMessageW. They contain the parameter types
  // too, so a changed signature also fails here.
  const char* const names[] = {
      "_ZN3Brm8CStringTIcE13FormatMessageEPKcz",
      "_ZN3Brm8CStringTIwE13FormatMessageEPKwz",
      "_ZN3Brm8CStringTIcE10LoadStringEP11HINSTANCE__j",
      "_ZN3Brm8CStringTIwE10LoadStringEP11HINSTANCE__j",
  };
  for (const char* name : names) EXPECT_NE(::GetProcAddress(brmlib, name), nullptr) << name;
  // The suffixed names must be absent; they would appear if the windows.h macros had renamed the
  // members while the library was built.
  EXPECT_EQ(::GetProcAddress(brmlib, "_ZN3Brm8CStringTIwE14FormatMessageWEPKwz"), nullptr);
  EXPECT_EQ(::GetProcAddress(brmlib, "_ZN3Brm8CStringTIwE11LoadStringWEP11HINSTANCE__j"), nullptr);
}

// --- XML escaping -------------------------------------------------------------------

TYPED_TEST(CStringOps, XmlEscaping) {
  using T = TypeParam;
  CStringT<T> s = this->S(LIT("<a href=\"x\">Tom & Jerry's</a>"));
  // Each input unit is escaped once. If the ampersands of freshly written entities were escaped
  // again, "<" would end up as "&amp;lt;".
  s.XMLEncode();
  EXPECT_EQ(s, this->P(LIT("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;")));
  s.XMLDecode();
  EXPECT_EQ(s, this->P(LIT("<a href=\"x\">Tom & Jerry's</a>")));

  CStringT<T> entity = this->S(LIT("&amp;lt; &#65; &nbsp;"));
  // Decoding does not read its own output again: "&amp;lt;" becomes "&lt;" and not "<". Numeric
  // references and names outside the five XML entities stay as they are.
  entity.XMLDecode();
  EXPECT_EQ(entity, this->P(LIT("&lt; &#65; &nbsp;")));
  CStringT<T> all = this->S(LIT("&\"'<>"));
  all.XMLEncode();
  all.XMLDecode();
  EXPECT_EQ(all, this->P(LIT("&\"'<>")));
}

}  // namespace
