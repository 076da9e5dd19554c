// brm_str_convert through Brmlib.dll's exports, with the real Windows code
// pages: ANSI (1252, 932), UTF-8 (65001) and UTF-16, including invalid
// UTF-8, surrogate pairs and destinations that are too small. Sources sit
// right in front of a guard page and destinations right in front of it or
// of sentinel units, so a read or write beyond either faults or shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brm/text/str_convert.h"
#include "guarded_memory.h"

namespace {

// Passed as the length, it makes the converter look for the source's NUL itself.
constexpr size_t kAll = static_cast<size_t>(-1);
// Fill values that occur in none of the expected texts, so a unit still holding one was not
// written.
constexpr wchar_t kWideSentinel = 0x7777;
constexpr char kNarrowSentinel = '#';

// Length counts source bytes and capacity counts wide units. With kAll the terminator is written
// if there is room but is not part of result: "ab" gives 2 and three written units. With an
// explicit length a NUL is an ordinary character and is counted.
struct NarrowToWideCase {
  const char* name;
  unsigned int codePage;
  std::string source;  // the bytes, NUL included only when written
  size_t length;       // kAll: NUL-terminated
  size_t capacity;
  size_t result;
  std::wstring written;  // the destination's first units afterwards
};

TEST(StrConvertNarrowToWide, Table) {
  // Sources with a NUL inside are built with an explicit size, since a plain literal would end at
  // the first NUL. In "too small keeps pairs whole" the text needs 1 + 2 units but has 2: only "a"
  // is converted, the result is 1 and the spare unit becomes 0.
  const NarrowToWideCase cases[] = {
      {"UTF-8 e-acute", 65001, "\xC3\xA9", 2, 4, 1, L"\u00E9"},
      {"NUL-terminated", 65001, std::string("ab\0", 3), kAll, 4, 2, std::wstring(L"ab\0", 3)},
      {"capacity 0", 65001, "ab", 2, 0, 0, L""},
      {"UTF-8 pair", 65001, "\xF0\x9F\x98\x80", 4, 4, 2, L"\xD83D\xDE00"},
      {"UTF-8 euro", 65001, "\xE2\x82\xAC", 3, 4, 1, L"\u20AC"},
      {"ANSI 1252", 1252, "caf\xE9 \x80", 6, 8, 6, L"caf\u00E9 \u20AC"},
      {"Shift-JIS 932", 932, "a\x93\xFA\x96\x7B", 5, 8, 3, L"a\u65E5\u672C"},
      {"too small", 65001, "abcdef", 6, 3, 3, L"abc"},
      {"too small keeps pairs whole", 65001, "a\xF0\x9F\x98\x80", 5, 2, 1, std::wstring(L"a\0", 2)},
      {"too small, NUL-terminated", 65001, std::string("abcd\0", 5), kAll, 2, 2, L"ab"},
      {"embedded NUL", 65001, std::string("a\0b", 3), 3, 4, 3, std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) {
    CGuardedMemory sourceMemory, destinationMemory;
    const char* source = sourceMemory.Place(c.source.data(), c.source.size());
    // Even for capacity 0 one unit is set aside, so there is a sentinel to show that nothing was
    // written.
    wchar_t* dst = destinationMemory.Room<wchar_t>(c.capacity == 0 ? 1 : c.capacity, kWideSentinel);
    EXPECT_EQ(brm_str_convert(c.codePage, dst, c.capacity, source, c.length), c.result) << c.name;
    // Compares as many units as the case lists, which can exceed the result by a terminator or by
    // zeroed units.
    EXPECT_EQ(std::wstring(dst, c.written.size()), c.written) << c.name;
    if (c.capacity == 0) {
      EXPECT_EQ(dst[0], kWideSentinel) << c.name;
    }
  }
}

TEST(StrConvertNarrowToWide, TooSmallDestinationIsZeroFilledBehindThePrefix) {
  // Six units, although only 3 are offered as capacity; the rest reveal a write beyond it.
  std::vector<wchar_t> dst(6, kWideSentinel);
  // "a" then a pair that does not fit into the last three units left: "ab"
  // plus half a pair would not be whole.
  EXPECT_EQ(brm_str_convert(65001, dst.data(), 3, "ab\xF0\x9F\x98\x80", 6), 2u);
  EXPECT_EQ(dst[0], L'a');
  EXPECT_EQ(dst[1], L'b');
  EXPECT_EQ(dst[2], 0);              // no stale high surrogate
  EXPECT_EQ(dst[3], kWideSentinel);  // nothing beyond the capacity
}

TEST(StrConvertNarrowToWide, InvalidUtf8BecomesReplacementCharacters) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"overlong NUL", "\xC0\x80"}, {"surrogate", "\xED\xA0\x80"},  {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"truncated", "\xE2\x82"},    {"stray continuation", "\x80"}, {"lead byte FF", "\xFF"},
  };
  for (const auto& c : cases) {
    // The brackets show that the valid text on both sides of the bad bytes survives and that
    // conversion resumes behind them.
    const std::string text = "<" + c.bytes + ">";
    std::vector<wchar_t> dst(16, kWideSentinel);
    const size_t n = brm_str_convert(65001, dst.data(), dst.size(), text.data(), text.size());
    // How many replacement characters one bad sequence yields is left open, from one up to one per
    // byte. For "truncated", 4 bytes in all, 3 or 4 units are accepted.
    ASSERT_GE(n, 3u) << c.name;
    ASSERT_LE(n, text.size()) << c.name;  // never more than one unit per byte
    EXPECT_EQ(dst[0], L'<') << c.name;
    EXPECT_EQ(dst[n - 1], L'>') << c.name;
    for (size_t i = 1; i + 1 < n; ++i) EXPECT_EQ(dst[i], 0xFFFD) << c.name << " unit " << i;
    EXPECT_EQ(dst[n], kWideSentinel) << c.name;
  }
}

// The mirror image of the table above: length counts UTF-16 units and capacity counts bytes.
struct WideToNarrowCase {
  const char* name;
  unsigned int codePage;
  std::wstring source;
  size_t length;
  size_t capacity;
  size_t result;
  std::string written;
};

TEST(StrConvertWideToNarrow, Table) {
  // A lone surrogate becomes U+FFFD, three bytes in UTF-8, so "a", the surrogate and "z" give 5.
  // In "too small keeps a pair whole" the text needs 2 + 4 = 6 bytes but has 5: the result is 2
  // and the three bytes left are zeroed.
  const WideToNarrowCase cases[] = {
      {"UTF-8 e-acute", 65001, L"\u00E9", 1, 4, 2, "\xC3\xA9"},
      {"UTF-8 pair", 65001, L"\xD83D\xDE00", 2, 8, 4, "\xF0\x9F\x98\x80"},
      {"lone high surrogate", 65001, L"a\xD800z", 3, 8, 5, "a\xEF\xBF\xBDz"},
      {"lone low surrogate", 65001, L"\xDC00", 1, 8, 3, "\xEF\xBF\xBD"},
      {"NUL-terminated", 65001, std::wstring(L"ab\0", 3), kAll, 4, 2, std::string("ab\0", 3)},
      {"capacity 0", 65001, L"ab", 2, 0, 0, ""},
      {"ANSI 1252", 1252, L"caf\u00E9 \u20AC", 6, 8, 6, "caf\xE9 \x80"},
      {"Shift-JIS 932", 932, L"a\u65E5\u672C", 3, 8, 5, "a\x93\xFA\x96\x7B"},
      {"too small ASCII", 65001, L"abcdef", 6, 3, 3, "abc"},
      {"too small keeps UTF-8 whole", 65001, L"a\u00E9", 2, 2, 1, std::string("a\0", 2)},
      {"too small keeps a pair whole", 65001, L"ab\xD83D\xDE00", 4, 5, 2, std::string("ab\0\0\0", 5)},
      {"too small keeps Shift-JIS whole", 932, L"a\u65E5", 2, 2, 1, std::string("a\0", 2)},
  };
  for (const auto& c : cases) {
    CGuardedMemory sourceMemory, destinationMemory;
    const wchar_t* source = sourceMemory.Place(c.source.data(), c.source.size());
    char* dst = destinationMemory.Room<char>(c.capacity == 0 ? 1 : c.capacity, kNarrowSentinel);
    EXPECT_EQ(brm_str_convert(c.codePage, dst, c.capacity, source, c.length), c.result) << c.name;
    EXPECT_EQ(std::string(dst, c.written.size()), c.written) << c.name;
    if (c.capacity == 0) {
      EXPECT_EQ(dst[0], kNarrowSentinel) << c.name;
    }
  }
}

// Code pages other than UTF-8 whose characters take more than two bytes
// (here UTF-7): the prefix is found by converting prefixes of the source,
// in whole characters.
TEST(StrConvertWideToNarrow, TooSmallKeepsUtf7Whole) {
  // The accented letter becomes the run "+AOk-", which is only usable whole. With "a" it takes 6
  // bytes, so capacity 6 loses just the "b" and capacity 5 falls back to "a". The literals are
  // split because a "b" directly after \xDE00 would be read as one more hex digit.
  const struct {
    const char* name;
    std::wstring source;
    size_t capacity;
    std::string written;
  } cases[] = {
      {"fits",
       L"a\u00E9"
       L"b",
       7, "a+AOk-b"},
      {"cut after the shifted run",
       L"a\u00E9"
       L"b",
       6, "a+AOk-"},
      {"cut inside the shifted run",
       L"a\u00E9"
       L"b",
       5, "a"},
      {"whole pair",
       L"a\xD83D\xDE00"
       L"b",
       9, "a+2D3eAA-"},
      {"never half a pair",
       L"a\xD83D\xDE00"
       L"b",
       8, "a"},
  };
  for (const auto& c : cases) {
    // One byte more than the capacity, so the last one is a sentinel behind the room offered.
    std::vector<char> dst(c.capacity + 1, kNarrowSentinel);
    EXPECT_EQ(brm_str_convert(65000, dst.data(), c.capacity, c.source.data(), c.source.size()),
              c.written.size())
        << c.name;
    EXPECT_EQ(std::string(dst.data(), c.written.size()), c.written) << c.name;
    // The unused rest of the capacity must be zero, leaving no part of a run that was begun and
    // then dropped.
    for (size_t i = c.written.size(); i < c.capacity; ++i) EXPECT_EQ(dst[i], 0) << c.name;
    EXPECT_EQ(dst[c.capacity], kNarrowSentinel) << c.name;
  }
}

// Run by CTest a second time with a Japanese locale: code page 0 stands for
// the ANSI code page 932, whose characters must not be cut either.
TEST(StrConvertAnsiCodePage, TooSmallKeepsDoubleByteCharactersWhole) {
  if (::GetACP() != 932) GTEST_SKIP() << "needs ANSI code page 932, have " << ::GetACP();
  char dst[3] = {kNarrowSentinel, kNarrowSentinel, kNarrowSentinel};
  // "a" and the two-byte character need 3 bytes but have 2. Only "a" is kept, the second byte is
  // zeroed, and the "#" in the third shows that the capacity was respected.
  EXPECT_EQ(brm_str_convert(0, dst, 2, L"a\u65E5", 2), 1u);
  EXPECT_EQ(std::string(dst, 3), std::string("a\0#", 3));
  wchar_t wide[4] = {};
  EXPECT_EQ(brm_str_convert(0, wide, 4, "\x93\xFA", 2), 1u);
  EXPECT_EQ(wide[0], L'\u65E5');
}

TEST(StrConvertNarrowToNarrow, Table) {
  // This overload takes the source's code page as well, after the capacity. Length and capacity
  // are both in bytes, but of different encodings: 4 bytes of 1252 become 5 of UTF-8.
  const struct {
    const char* name;
    unsigned int dstCodePage, srcCodePage;
    std::string source;
    size_t length;
    size_t capacity;
    size_t result;
    std::string written;
  } cases[] = {
      {"1252 to UTF-8", 65001, 1252, "caf\xE9", 4, 8, 5, "caf\xC3\xA9"},
      {"UTF-8 to 932", 932, 65001, "\xE6\x97\xA5", 3, 8, 2, "\x93\xFA"},
      {"NUL-terminated", 65001, 1252, std::string("\xE9\0", 2), kAll, 8, 2, std::string("\xC3\xA9\0", 3)},
      {"too small", 65001, 1252, "a\xE9", 2, 2, 1, std::string("a\0", 2)},
      {"empty", 65001, 1252, "", 0, 8, 0, ""},
  };
  for (const auto& c : cases) {
    CGuardedMemory sourceMemory;
    const char* source = sourceMemory.Place(c.source.data(), c.source.size());
    std::vector<char> dst(c.capacity + 1, kNarrowSentinel);
    EXPECT_EQ(brm_str_convert(c.dstCodePage, dst.data(), c.capacity, c.srcCodePage, source, c.length),
              c.result)
        << c.name;
    EXPECT_EQ(std::string(dst.data(), c.written.size()), c.written) << c.name;
    EXPECT_EQ(dst[c.capacity], kNarrowSentinel) << c.name;
  }
}

// A failure differs from a destination that is too small: it returns 0 and writes nothing, whereas
// the short destination keeps a prefix and has its rest zeroed.
TEST(StrConvertFailures, AreZeroAndLeaveTheDestinationUntouched) {
  std::vector<wchar_t> wide(4, kWideSentinel);
  std::vector<char> narrow(4, kNarrowSentinel);
  EXPECT_EQ(brm_str_convert(12345, wide.data(), wide.size(), "abc", 3), 0u);  // no such code page
  EXPECT_EQ(brm_str_convert(12345, narrow.data(), narrow.size(), L"abc", 3), 0u);
  // The cast selects the narrow-source overload, which a bare nullptr would not settle.
  EXPECT_EQ(brm_str_convert(65001, wide.data(), wide.size(), static_cast<const char*>(nullptr), 3), 0u);
  EXPECT_EQ(brm_str_convert(65001, wide.data(), wide.size(), "abc", 0), 0u);
  // Here the destination's code page is valid and the source's is not, the failure that only this
  // overload can have.
  EXPECT_EQ(brm_str_convert(65001, narrow.data(), narrow.size(), 12345, "abc", 3), 0u);
  EXPECT_EQ(wide, std::vector<wchar_t>(4, kWideSentinel));
  EXPECT_EQ(narrow, std::vector<char>(4, kNarrowSentinel));
}

TEST(StrConvertRoundTrip, EveryPlaneSurvivesUtf8) {
  // One character of each length class and both surrogate halves.
  std::wstring text;
  for (unsigned int cp : {0x41u, 0x7FFu, 0x800u, 0xFFFDu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
    if (cp < 0x10000) {
      text += static_cast<wchar_t>(cp);
    } else {
      // Splits the code point into a surrogate pair. For 0x1F600 the offset is 0xF600: its upper
      // bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
      text += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      text += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  // Three bytes per UTF-16 unit is the most UTF-8 needs, since a pair takes 4 bytes for two units.
  // The ten units here get 30 bytes and use 21.
  std::string utf8(text.size() * 3, '\0');
  const size_t bytes = brm_str_convert(65001, &utf8[0], utf8.size(), text.data(), text.size());
  EXPECT_EQ(bytes, 1u + 2 + 3 + 3 + 4 + 4 + 4);
  // Exactly as many units as the text has, so the way back must succeed without room for a
  // terminator.
  std::wstring back(text.size(), L'\0');
  EXPECT_EQ(brm_str_convert(65001, &back[0], back.size(), utf8.data(), bytes), text.size());
  EXPECT_EQ(back, text);
}

}  // namespace
