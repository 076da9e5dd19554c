// Brm::A2BT: the UTF-8 <-> UTF-16 holders compiled into their users over
// Brmlib.dll's exported string class and brm_str_convert.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brm/text/a2b.h"

namespace {

using Utf8ToWide = Brm::A2BT<65001, char, wchar_t>;
using WideToUtf8 = Brm::A2BT<65001, wchar_t, char>;

TEST(A2BT, Utf8ToWide) {
  // The invalid-byte literal is split because "b" is a hex digit and would be read as part of the
  // \xFF escape. The surrogate pair case turns one four-byte sequence into two UTF-16 units.
  const struct {
    const char* name;
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"ASCII", "plain", L"plain"},
      {"two-byte", "h\xC3\xA9llo", L"h\u00E9llo"},
      {"three-byte", "\xE2\x82\xAC 5", L"\u20AC 5"},
      {"surrogate pair", "\xF0\x9F\x98\x80!", L"\xD83D\xDE00!"},
      {"invalid byte",
       "a\xFF"
       "b",
       L"a\uFFFDb"},
      {"empty", "", L""},
  };
  for (const auto& c : cases) {
    // Built from a pointer, the holder has to find the end itself; built from a string, it is
    // given the length. Comparing by GetLength also catches a wrong length that c_str alone would
    // hide.
    const Utf8ToWide fromPointer(c.utf8.c_str());
    EXPECT_EQ(std::wstring(fromPointer.c_str(), fromPointer.GetLength()), c.wide) << c.name;
    const Utf8ToWide fromString(c.utf8);
    EXPECT_EQ(std::wstring(fromString.c_str(), fromString.GetLength()), c.wide) << c.name;
  }
}

TEST(A2BT, WideToUtf8) {
  // A lone surrogate has no UTF-8 form, so it becomes U+FFFD, the three bytes EF BF BD.
  const struct {
    const char* name;
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {"ASCII", L"plain", "plain"},
      {"two-byte", L"h\u00E9llo", "h\xC3\xA9llo"},
      {"euro", L"\u20AC", "\xE2\x82\xAC"},
      {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"lone surrogate", L"x\xDC00", "x\xEF\xBF\xBD"},
      {"empty", L"", ""},
  };
  for (const auto& c : cases) {
    const WideToUtf8 fromPointer(c.wide.c_str());
    // Cut to what the conversion wrote: no unit of the four-per-unit
    // buffer is left behind.
    EXPECT_EQ(std::string(fromPointer.c_str(), fromPointer.GetLength()), c.utf8) << c.name;
    const WideToUtf8 fromString(c.wide);
    EXPECT_EQ(std::string(fromString.c_str(), fromString.GetLength()), c.utf8) << c.name;
  }
}

TEST(A2BT, NullGivesAnEmptyString) {
  const Utf8ToWide wide(static_cast<const char*>(nullptr));
  EXPECT_TRUE(wide.IsEmpty());
  EXPECT_STREQ(wide.c_str(), L"");
  const WideToUtf8 narrow(static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(narrow.IsEmpty());
  // A null pointer gives an empty string even when the count claims five units.
  const Utf8ToWide counted(static_cast<const char*>(nullptr), 5);
  EXPECT_TRUE(counted.IsEmpty());
}

TEST(A2BT, CountedFormsConvertExactlyTheCount) {
  // Neither array has a terminator, so reading past the count would show. Four bytes cover "ab"
  // and the two bytes of U+00E9, giving three units and leaving out the "z".
  const char bytes[] = {'a', 'b', '\xC3', '\xA9', 'z'};
  const Utf8ToWide wide(bytes, 4);
  EXPECT_STREQ(wide.c_str(), L"ab\u00E9");
  const wchar_t units[] = {L'x', L'\u00E9', L'y'};
  const WideToUtf8 narrow(units, 2);
  EXPECT_STREQ(narrow.c_str(), "x\xC3\xA9");
  // A NUL inside the count travels along.
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(Utf8ToWide(withNul).GetLength(), 3u);
}

TEST(A2BT, LongTextRoundTrips) {
  std::wstring text;
  // Each round adds three units that take one, two and three bytes in UTF-8: 9000 units become
  // 18000 bytes.
  for (int i = 0; i < 3000; ++i) text += static_cast<wchar_t>(L'a' + i % 26) + std::wstring(L"\u00E9\u4E2D");
  const WideToUtf8 utf8(text);
  EXPECT_EQ(utf8.GetLength(), 3000u * (1 + 2 + 3));
  // Uses the pointer form, so the long result must also be properly terminated.
  const Utf8ToWide back(utf8.c_str());
  EXPECT_EQ(std::wstring(back.c_str(), back.GetLength()), text);
}

TEST(A2BT, HoldersAreStringsOfTheTargetWidth) {
  std::unique_ptr<Brm::CStringT<wchar_t>> held(new Utf8ToWide("base"));
  *held += L" grown";
  EXPECT_STREQ(held->c_str(), L"base grown");
  // Destroys the holder through its base class pointer, after the text has grown.
  held.reset();

  // The copy is a plain string that must outlive the temporary holder; U+00E9 takes two bytes.
  Brm::CStringT<char> copy = WideToUtf8(L"\u00E9");
  EXPECT_EQ(copy.GetLength(), 2u);
}

}  // namespace
