// The text function library through Brmlib.dll's exports. Bounded inputs
// sit right in front of a guard page, so any read beyond their end faults.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "brm/text/cstring.h"
#include "brm/text/text_functions.h"
#include "guarded_memory.h"

namespace {

// --- Case-insensitive search -----------------------------------------------------

TEST(TextSearch, ChrIFindsFirstAndLastIgnoringAsciiCase) {
  const char* text = "aBcAb";
  // A null end pointer means the scan runs to the terminating NUL. 'b' meets the 'B' at index 1
  // first, and the backward search below takes the 'b' at index 4.
  EXPECT_EQ(brm_astr_chri(text, nullptr, 'b'), text + 1);
  EXPECT_EQ(brm_astr_rchri(text, nullptr, 'B'), text + 4);
  EXPECT_EQ(brm_astr_chri(text, nullptr, 'z'), nullptr);
  EXPECT_EQ(brm_astr_chri(text, text + 1, 'b'), nullptr);  // stops at the end
  // The end pointer is exclusive: text + 4 shuts out the 'b' at index 4, so the last match left is
  // the 'B' at index 1.
  EXPECT_EQ(brm_astr_rchri(text, text + 4, 'b'), text + 1);
  EXPECT_EQ(brm_astr_chri(text, nullptr, '\0'), nullptr);  // the NUL is no unit
  const wchar_t* wide = L"x\u00E9Y";
  EXPECT_EQ(brm_wstr_chri(wide, nullptr, L'y'), wide + 2);
  EXPECT_EQ(brm_wstr_rchri(wide, nullptr, L'X'), wide);

  // Stops at a NUL before the end too.
  const char withNul[] = {'a', '\0', 'b'};
  EXPECT_EQ(brm_astr_chri(withNul, withNul + 3, 'b'), nullptr);

  CGuardedMemory memory;
  // Three bytes are placed without a terminator, so the end pointer alone has to stop the scan.
  // The search for 'z' must look at all three and give up exactly at the guard page.
  const char* bounded = memory.Place("abc", 3);
  EXPECT_EQ(brm_astr_chri(bounded, bounded + 3, 'z'), nullptr);
  EXPECT_EQ(brm_astr_rchri(bounded, bounded + 3, 'A'), bounded);
}

TEST(TextSearch, StrI) {
  // Each row gives the expected offset of the match. An empty pattern matches at offset 0. In
  // "aab" with "AB" the try at 0 fails on its second letter, and the search must go on at 1
  // instead of skipping what it already compared, or it would miss the match.
  const struct {
    const char* text;
    const char* pattern;
    long long at;  // -1: null
  } cases[] = {
      {"abcd", "BC", 1}, {"abcd", "", 0},  {"abcd", "cdx", -1}, {"abcd", "ABCD", 0},
      {"", "a", -1},     {"aab", "AB", 1}, {"ab", "abc", -1},   {"xyz", "Z", 2},
  };
  for (const auto& c : cases) {
    const char* found = brm_astr_stri(c.text, nullptr, c.pattern);
    EXPECT_EQ(found ? found - c.text : -1, c.at) << c.text << " / " << c.pattern;
    // Widening unit by unit is enough here because the table holds ASCII only. The same row then
    // has to give the same offset in both widths.
    const std::wstring wideText(c.text, c.text + std::strlen(c.text));
    const std::wstring widePattern(c.pattern, c.pattern + std::strlen(c.pattern));
    const wchar_t* wideFound = brm_wstr_stri(wideText.c_str(), nullptr, widePattern.c_str());
    EXPECT_EQ(wideFound ? wideFound - wideText.c_str() : -1, c.at) << c.text << " / " << c.pattern;
  }
  // A candidate cut by the end is no match, and nothing is read beyond it.
  CGuardedMemory memory;
  const char* bounded = memory.Place("abcab", 5);
  EXPECT_EQ(brm_astr_stri(bounded, bounded + 5, "ABC"), bounded);
  // From index 1 the text is "bcab"; the "ab" at its end starts a candidate whose third letter
  // would lie on the guard page.
  EXPECT_EQ(brm_astr_stri(bounded + 1, bounded + 5, "abc"), nullptr);
  // With the end at 4 the text is "abca", and the match "ca" at 2 finishes exactly on the end,
  // which still counts.
  EXPECT_EQ(brm_astr_stri(bounded, bounded + 4, "CA"), bounded + 2);
}

TEST(TextSearch, RStrIFindsTheLastOccurrenceWithTheLocale) {
  const wchar_t* text = L"abcABCabc";
  EXPECT_EQ(brm_wstr_rstri(text, nullptr, L"ABC"), text + 6);
  // Ending at 8 cuts the last "abc" to "ab", so the result falls back to the "ABC" at index 3.
  EXPECT_EQ(brm_wstr_rstri(text, text + 8, L"abc"), text + 3);
  EXPECT_EQ(brm_wstr_rstri(text, nullptr, L"abcd"), nullptr);
  EXPECT_EQ(brm_wstr_rstri(text, text + 2, L"abc"), nullptr);  // longer than the text
  const wchar_t* accented = L"x\u00E9t\u00E9";
  EXPECT_EQ(brm_wstr_rstri(accented, nullptr, L"\u00C9T\u00C9"), accented + 1);  // the locale folds e-acute
  const char* narrow = "one two ONE";
  EXPECT_EQ(brm_astr_rstri(narrow, nullptr, "one"), narrow + 8);
  // The first seven characters are "one two", which leaves only the occurrence at the start.
  EXPECT_EQ(brm_astr_rstri(narrow, narrow + 7, "one"), narrow);

  CGuardedMemory memory;
  const char* bounded = memory.Place("xab", 3);
  // The match touches the guard page with its last character, so comparing it must not look for a
  // NUL behind it.
  EXPECT_EQ(brm_astr_rstri(bounded, bounded + 3, "AB"), bounded + 1);
}

// --- Case change, bounded copy and append -------------------------------------------

TEST(TextCase, UprAndLwrChangeAsciiLettersOnlyUpToNulOrEnd) {
  // The byte 0xE4 lies outside ASCII and must come through both directions unchanged, whatever the
  // code page says about it.
  char text[] = "ab\xE4z-09";
  brm_astr_upr(text, nullptr);
  EXPECT_STREQ(text, "AB\xE4Z-09");
  // Only the first two characters are in range, so "AB" goes back to lower case while the 'Z' at
  // index 3 stays upper case.
  brm_astr_lwr(text, text + 2);
  EXPECT_STREQ(text, "ab\xE4Z-09");
  // The array holds a NUL at index 3 and a 'c' behind it. The end given below lies beyond both, so
  // an unchanged 'c' shows that the NUL stops the conversion first.
  wchar_t wide[] = L"a\u00E4b\0c";
  brm_wstr_upr(wide, wide + 5);
  // Both strings are built with a length of 5, since a plain NUL-terminated comparison would end
  // before the 'c' and prove nothing about it.
  EXPECT_EQ(std::wstring(wide, 5), std::wstring(L"A\u00E4B\0c", 5));
  brm_wstr_lwr(wide, nullptr);
  EXPECT_EQ(std::wstring(wide, 5), std::wstring(L"a\u00E4b\0c", 5));
}

TEST(TextCopy, NcpyCopiesBoundedAndTerminates) {
  // The capacity counts the terminator, and the result is the number of characters copied without
  // it. With capacity 3, "abcdef" and count 10, the smaller of 10 and 3 - 1 wins: 2 characters,
  // "ab".
  const struct {
    size_t capacity;
    const char* source;
    size_t count;
    size_t result;
    const char* expected;
  } cases[] = {
      {8, "abc", 10, 3, "abc"}, {3, "abcdef", 10, 2, "ab"}, {8, "abcdef", 2, 2, "ab"},
      {1, "abc", 10, 0, ""},    {8, "", 5, 0, ""},
  };
  for (const auto& c : cases) {
    // One more element than the capacity passed on, filled with '#', shows a write that goes one
    // too far.
    std::vector<char> dst(c.capacity + 1, '#');
    EXPECT_EQ(brm_astr_ncpy(dst.data(), c.capacity, c.source, c.count), c.result) << c.source << c.capacity;
    EXPECT_STREQ(dst.data(), c.expected);
    EXPECT_EQ(dst[c.capacity], '#') << "wrote beyond the capacity";
  }
  char untouched = '#';
  // With capacity 0 there is no room even for the terminator, so nothing may be written and the
  // result is 0.
  EXPECT_EQ(brm_astr_ncpy(&untouched, 0, "abc", 3), 0u);
  EXPECT_EQ(untouched, '#');
  wchar_t wide[4];
  EXPECT_EQ(brm_wstr_ncpy(wide, 4, L"abcdef", 10), 3u);
  EXPECT_STREQ(wide, L"abc");
}

TEST(TextCopy, NcatAppendsWithinTheCapacity) {
  // The result is the whole length after appending, not the number of characters added. For "ab"
  // with capacity 4 and "cdef", 4 - 1 - 2 leaves room for one character: "abc", result 3. A full
  // destination such as "abc" in 4 stays as it is.
  const struct {
    const char* start;
    size_t capacity;
    const char* source;
    size_t count;
    size_t result;
    const char* expected;
  } cases[] = {
      {"ab", 8, "cd", 10, 4, "abcd"}, {"ab", 4, "cdef", 10, 3, "abc"}, {"ab", 8, "cdef", 1, 3, "abc"},
      {"abc", 4, "d", 1, 3, "abc"},   {"", 8, "xy", 10, 2, "xy"},
  };
  for (const auto& c : cases) {
    std::vector<char> dst(c.capacity + 1, '#');
    // Every start string in the table fits its capacity with the NUL, so this unbounded copy stays
    // inside the buffer and leaves the last '#' intact.
    std::strcpy(dst.data(), c.start);
    EXPECT_EQ(brm_astr_ncat(dst.data(), c.capacity, c.source, c.count), c.result)
        << c.start << "+" << c.source;
    EXPECT_STREQ(dst.data(), c.expected);
    EXPECT_EQ(dst[c.capacity], '#') << "wrote beyond the capacity";
  }
  // A destination without a NUL inside the capacity is cut to capacity - 1.
  char full[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(brm_astr_ncat(full, 4, "a", 1), 3u);
  EXPECT_STREQ(full, "wxy");
  wchar_t wide[8] = L"a";
  EXPECT_EQ(brm_wstr_ncat(wide, 8, L"bc", 5), 3u);
  EXPECT_STREQ(wide, L"abc");
  EXPECT_EQ(brm_wstr_ncat(wide, 0, L"bc", 5), 0u);
}

// --- Wildcards -----------------------------------------------------------------------

TEST(TextMatch, WildcardTable) {
  // The result is 1 as soon as one pattern of the list covers the whole text; "ab" does not match
  // "abc". In "mississippi" the first star takes nothing, "iss" matches at 1, the second star has
  // to stretch over "issi", and "p?i" then takes the final "ppi". A matcher that cannot lengthen
  // an earlier star would fail this row.
  const struct {
    const char* text;
    const char* patterns;
    char separator;
    int caseSensitive;
    int result;
  } cases[] = {
      {"report.TXT", "*.doc;*.txt", ';', 0, 1},
      {"report.TXT", "*.doc;*.txt", ';', 1, 0},
      {"report.TXT", "*.doc;*.TXT", ';', 1, 1},
      {"a", "?", ';', 0, 1},
      {"", "?", ';', 0, 0},
      {"", "*", ';', 0, 1},
      {"ab", "?", ';', 0, 0},
      {"abc", "a*c", ';', 1, 1},
      {"abc", "a*b", ';', 1, 0},
      {"aXbXc", "*X*c", ';', 1, 1},
      {"mississippi", "m*iss*p?i", ';', 1, 1},
      {"abc", "x|a??|y", '|', 1, 1},
      {"abc", "x;;y", ';', 1, 0},
      {"", "x;;y", ';', 1, 1},  // the empty pattern between the separators
      {"abc", "abc*", ';', 1, 1},
      {"abc", "ab", ';', 1, 0},
      {"q", "qXz", 'X', 0, 0},  // the list is lowered, the separator is not
      {"q", "qXz", 'X', 1, 1},
      {"q", "qxz", 'x', 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brm_astr_match(c.text, c.patterns, c.separator, c.caseSensitive), c.result)
        << c.text << " ~ " << c.patterns;
    const std::wstring text(c.text, c.text + std::strlen(c.text));
    const std::wstring patterns(c.patterns, c.patterns + std::strlen(c.patterns));
    EXPECT_EQ(
        brm_wstr_match(text.c_str(), patterns.c_str(), static_cast<wchar_t>(c.separator), c.caseSensitive),
        c.result)
        << c.text << " ~ " << c.patterns;
  }
  // A null text or a null list gives 0, even with a pattern that matches everything.
  EXPECT_EQ(brm_astr_match(nullptr, "*", ';', 0), 0);
  EXPECT_EQ(brm_astr_match("a", nullptr, ';', 0), 0);
}

TEST(TextMatch, LongTextsNeedNoStackCopy) {
  // One mebibyte of text is as large as the usual default stack of a Windows thread, so a lowered
  // copy on the stack would overflow it. The pattern "*b" also forces a walk over the whole text
  // before it fails.
  const std::string text(1 << 20, 'A');
  EXPECT_EQ(brm_astr_match(text.c_str(), "a*a", ';', 0), 1);
  EXPECT_EQ(brm_astr_match(text.c_str(), "*b", ';', 0), 0);
}

// --- UTF-8 ---------------------------------------------------------------------------

TEST(TextUtf8, ExtentFromTheLeadByte) {
  // The result is the byte count of the sequence at the pointer, or 0 if it is not complete within
  // the available bytes. The three bytes E2 82 AC give 3 when all are available and 0 when only
  // two are. A NUL gives 0 both as the first byte and in place of a continuation byte.
  const struct {
    std::string bytes;
    size_t available;
    int extent;
  } cases[] = {
      {"\xE2\x82\xAC", 3, 3},
      {"\xE2\x82\xAC", 2, 0},
      {"a", 1, 1},
      {std::string(1, '\0'), 1, 0},
      {"\xC3\xA9", 2, 2},
      {"\xC3\xA9", 1, 0},
      {std::string("\xC3\0", 2), 2, 0},
      {"\xF0\x9F\x98\x80", 4, 4},
      {"\xF0\x9F\x98\x80", 3, 0},
      {"\x80", 1, 0},
      {"\xF8\x80\x80\x80\x80", 5, 0},
      {"a", 0, 0},
  };
  for (const auto& c : cases) {
    CGuardedMemory memory;
    // Only the available bytes are placed, so trusting the length announced by the lead byte and
    // reading on would fault.
    const char* p = memory.Place(c.bytes.data(), std::min(c.available, c.bytes.size()));
    EXPECT_EQ(brm_str_u8extent(p, c.available), c.extent) << c.available;
  }
}

TEST(TextUtf8, IsValidateUtf8FollowsRfc3629) {
  // The invalid rows sit just outside the limits. E0 9F BF would decode to 0x7FF, which fits two
  // bytes; F0 8F BF BF to 0xFFFF, which fits three; ED A0 80 to the first surrogate, 0xD800; and
  // F4 90 80 80 to 0x110000, one above the highest code point.
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII with NUL", std::string("a\0b", 3), true},
      {"four-byte", "\xF0\x90\x80\x80", true},
      {"highest", "\xF4\x8F\xBF\xBF", true},
      {"last before surrogates", "\xED\x9F\xBF", true},
      {"overlong C0", "\xC0\x80", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong E0", "\xE0\x9F\xBF", false},
      {"overlong F0", "\xF0\x8F\xBF\xBF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"truncated", "\xE2\x82", false},
      {"truncated at the end", "ok\xC3", false},
      {"stray continuation", "\x80", false},
      {"bad continuation", "\xC3\x28", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Brm::IsValidateUTF8(Brm::CStringT<char>(c.bytes)), c.valid) << c.name;
  }
}

// --- Numbers --------------------------------------------------------------------------

TEST(TextNumbers, ToLongTable) {
  // Preset before each call, this value shows in the table that a failed conversion leaves the
  // output alone instead of storing 0.
  const long kUntouched = 777;
  // For "  -0x1F" the stop is 2 blanks, a sign, 2 for the prefix and 2 digits: 7. A 0x prefix is
  // skipped in base 10 too, so "0x12" gives 12. Bases 1 and 37 are refused with the start
  // returned. Overflow wraps in the 32-bit long while all digits are still consumed: 4294967296 is
  // 2^32 and becomes 0, and 2147483648 becomes the smallest long.
  const struct {
    const char* text;
    int base;
    long value;
    size_t stop;  // offset of the returned pointer
  } cases[] = {
      {"  -0x1F", 0, -31, 7},   {"0x12", 10, 12, 4},       {"z", 10, kUntouched, 0},
      {"12", 1, kUntouched, 0}, {"12", 37, kUntouched, 0}, {"017", 0, 15, 3},
      {"19", 0, 19, 2},         {"ff", 16, 255, 2},        {"+7x", 10, 7, 2},
      {"0x", 16, 0, 1},         {"4294967296", 10, 0, 10}, {"2147483648", 10, -2147483647L - 1, 10},
      {"\t\r\n 5", 10, 5, 5},   {"-", 10, kUntouched, 0},  {"Zz", 36, 35 * 36 + 35, 2},
  };
  for (const auto& c : cases) {
    long value = kUntouched;
    const char* stop = brm_str_tol(c.text, nullptr, &value, c.base);
    EXPECT_EQ(value, c.value) << c.text << " base " << c.base;
    EXPECT_EQ(static_cast<size_t>(stop - c.text), c.stop) << c.text << " base " << c.base;
    const std::wstring wide(c.text, c.text + std::strlen(c.text));
    long wideValue = kUntouched;
    const wchar_t* wideStop = brm_str_tol(wide.c_str(), nullptr, &wideValue, c.base);
    EXPECT_EQ(wideValue, c.value) << c.text;
    EXPECT_EQ(static_cast<size_t>(wideStop - wide.c_str()), c.stop) << c.text;
  }
  long value = 0;
  EXPECT_EQ(brm_str_tol(static_cast<const char*>(nullptr), nullptr, &value, 10), nullptr);
}

TEST(TextNumbers, ToLongStopsAtTheEnd) {
  CGuardedMemory memory;
  const char* text = memory.Place("12345", 5);
  long value = 0;
  // The end hides the digits '4' and '5', so conversion stops as if the text were "123".
  EXPECT_EQ(brm_str_tol(text, text + 3, &value, 10), text + 3);
  EXPECT_EQ(value, 123);
  EXPECT_EQ(brm_str_tol(text, text + 5, &value, 10), text + 5);
  EXPECT_EQ(value, 12345);
  const char* prefix = memory.Place("0x", 2);
  // The '0' alone then counts as the number, which gives the value 0 and a stop before the 'x'.
  EXPECT_EQ(brm_str_tol(prefix, prefix + 2, &value, 0), prefix + 1);  // no digit follows the prefix
  EXPECT_EQ(value, 0);
  // Looking for the prefix's x never reads behind the end.
  const char* zero = memory.Place("0", 1);
  value = 5;
  EXPECT_EQ(brm_str_tol(zero, zero + 1, &value, 0), zero + 1);
  EXPECT_EQ(value, 0);
}

TEST(TextNumbers, ToDoubleTable) {
  const double kUntouched = 777.0;
  const double kInf = std::numeric_limits<double>::infinity();
  // An exponent letter is consumed even without digits, so "1e" stops at 2. A zero mantissa stays
  // zero however large the exponent is. Unlike the integer conversion, a failure returns the
  // position it reached, as in "." with stop 1, and not the start.
  const struct {
    const char* text;
    double value;
    size_t stop;
  } cases[] = {
      {"1.5e3", 1500.0, 5},
      {"-2.5", -2.5, 4},
      {" +.5", 0.5, 4},
      {"3.", 3.0, 2},
      {"0.1", 0.1, 3},
      {"1e", 1.0, 2},
      {"2E+2x", 200.0, 4},
      {"1e-2000", 0.0, 7},  // too small: zero, not infinity
      {"-1e-2000", -0.0, 8},
      {"1e2000", kInf, 6},
      {"-1e2000", -kInf, 7},  // too large keeps its sign
      {"0e5000", 0.0, 6},
      {"1e-310", 1e-310, 6},  // subnormal
      {"1.7976931348623157e308", 1.7976931348623157e308, 22},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
      {"0.000000000000000000000000000001e30", 1.0, 35},
      {"abc", kUntouched, 0},
      {"  -x", kUntouched, 3},  // the position behind blanks and sign
      {".", kUntouched, 1},
  };
  for (const auto& c : cases) {
    double value = kUntouched;
    const char* stop = brm_str_tod(c.text, nullptr, &value);
    // The comparison is exact on purpose: a result off by one unit in the last place fails.
    EXPECT_EQ(value, c.value) << c.text;
    // -0.0 compares equal to 0.0, so the sign that "-1e-2000" must keep needs a check of its own.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    EXPECT_EQ(static_cast<size_t>(stop - c.text), c.stop) << c.text;
    const std::wstring wide(c.text, c.text + std::strlen(c.text));
    double wideValue = kUntouched;
    brm_str_tod(wide.c_str(), nullptr, &wideValue);
    EXPECT_EQ(wideValue, c.value) << c.text;
  }
  double value = 0;
  EXPECT_EQ(brm_str_tod(static_cast<const char*>(nullptr), nullptr, &value), nullptr);

  // More digits than any double needs, before and after the point.
  const std::string manyIntegerDigits = "1" + std::string(900, '0') + "e-900";
  EXPECT_EQ(brm_str_tod(manyIntegerDigits.c_str(), nullptr, &value), manyIntegerDigits.c_str() + 906);
  EXPECT_EQ(value, 1.0);
  // After 900 zeros the digits 25 stand for 25e-902; with e901 that is 2.5. Scaling the fraction
  // first would underflow to zero.
  const std::string manyFractionDigits = "0." + std::string(900, '0') + "25e901";
  brm_str_tod(manyFractionDigits.c_str(), nullptr, &value);
  EXPECT_EQ(value, 2.5);
  // A thousand further digits must not disturb the rounding: the result is the double nearest to
  // ten thirds.
  const std::string longMantissa = "3." + std::string(1000, '3');
  brm_str_tod(longMantissa.c_str(), nullptr, &value);
  EXPECT_EQ(value, 10.0 / 3.0);

  CGuardedMemory memory;
  const char* bounded = memory.Place("2.5e3", 5);
  // The end falls before the exponent, so only "2.5" is converted; with all five bytes it is 2500.
  EXPECT_EQ(brm_str_tod(bounded, bounded + 3, &value), bounded + 3);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(brm_str_tod(bounded, bounded + 5, &value), bounded + 5);
  EXPECT_EQ(value, 2500.0);
}

// --- Line splitting --------------------------------------------------------------------

TEST(TextLines, RangeFormWalksLines) {
  const char* text = "ab\r\ncd";
  const Brm::CStrRangeT<char> whole{text, text + 6};
  Brm::CStrRangeT<char> line{nullptr, nullptr};
  // The result is the offset at which the next line starts, and CR LF counts as one break: 2
  // characters and 2 for the break give 4. The line itself excludes its break.
  EXPECT_EQ(brm_range_spliteline(whole, 0, &line), 4u);
  EXPECT_EQ(std::string(line.begin, line.end), "ab");
  // The last line has no break and returns the text length, 6. Starting there again gives 0, which
  // ends the walk; a line that was found returns more than 0, so the two cannot be confused.
  EXPECT_EQ(brm_range_spliteline(whole, 4, &line), 6u);
  EXPECT_EQ(std::string(line.begin, line.end), "cd");
  EXPECT_EQ(brm_range_spliteline(whole, 6, &line), 0u);

  // Two breaks in a row enclose an empty line, but a break at the very end opens no further line,
  // so "a\r" is a single line.
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\rb\nc", {"a", "b", "c"}},    {"a\n\nb", {"a", "", "b"}}, {"a\r", {"a"}}, {"", {}},
      {std::string("a\0b", 3), {"a"}},  // a NUL ends the text
  };
  for (const auto& c : cases) {
    CGuardedMemory memory;
    const char* p = memory.Place(c.text.data(), c.text.size());
    const Brm::CStrRangeT<char> range{p, p + c.text.size()};
    std::vector<std::string> lines;
    // The guard ends the loop after ten rounds, so a walk that fails to advance shows up as a
    // wrong list and not as a hang.
    for (size_t next = 0, guard = 0; guard < 10; ++guard) {
      next = brm_range_spliteline(range, next, &line);
      if (next == 0) break;
      lines.emplace_back(line.begin, line.end);
    }
    EXPECT_EQ(lines, c.lines) << c.text;
  }

  const wchar_t* wide = L"x\ny";
  const Brm::CStrRangeT<wchar_t> wideRange{wide, nullptr};  // a null end: up to the NUL
  Brm::CStrRangeT<wchar_t> wideLine{nullptr, nullptr};
  EXPECT_EQ(brm_range_spliteline(wideRange, 2, &wideLine), 3u);
  EXPECT_EQ(std::wstring(wideLine.begin, wideLine.end), L"y");
}

TEST(TextLines, IndexFormWalksLines) {
  RANGE out{-1, -1};
  // Here the result is the start of the next line, 3, while out.start receives the end of the
  // line's text, 2. The line is therefore the part from the range's start up to out.start, and the
  // next call starts at the returned index.
  EXPECT_EQ(brm_range_spliteline("ab\ncd", RANGE{0, 5}, &out), 3);
  EXPECT_EQ(out.start, 2);
  EXPECT_EQ(out.end, 5);
  EXPECT_EQ(brm_range_spliteline("ab\ncd", RANGE{3, 5}, &out), 5);
  EXPECT_EQ(out.start, 5);
  EXPECT_EQ(brm_range_spliteline("ab\r\ncd", RANGE{0, 6}, &out), 4);
  EXPECT_EQ(out.start, 2);
  EXPECT_EQ(brm_range_spliteline("ab\rcd", RANGE{0, 5}, &out), 3);
  EXPECT_EQ(brm_range_spliteline(L"ab\ncd", RANGE{0, 5}, &out), 3);

  out = RANGE{-1, -1};
  // An empty or reversed range, a null text, an empty text and a negative start all return 0. The
  // check of out.start after them shows that it still holds the -1 set above.
  EXPECT_EQ(brm_range_spliteline("ab", RANGE{2, 2}, &out), 0);
  EXPECT_EQ(brm_range_spliteline("ab", RANGE{1, 0}, &out), 0);
  EXPECT_EQ(brm_range_spliteline(static_cast<const char*>(nullptr), RANGE{0, 2}, &out), 0);
  EXPECT_EQ(brm_range_spliteline("", RANGE{0, 2}, &out), 0);
  EXPECT_EQ(brm_range_spliteline("ab", RANGE{-1, 2}, &out), 0);  // never before the text
  EXPECT_EQ(out.start, -1);
  EXPECT_EQ(brm_range_spliteline("abcd", RANGE{1, 3}, &out), 3);  // the walk ends at range.end
  EXPECT_EQ(out.start, 3);
}

// --- URL encoding ------------------------------------------------------------------------

TEST(TextUrl, EncodeAndDecode) {
  const std::string source = "a b/\xC3\xA9";
  // In the worst case each byte turns into three characters, and the terminator needs one more.
  // The encoder is given no capacity, so the caller has to size the buffer this way.
  std::vector<char> encoded(source.size() * 3 + 1, '#');
  brm_urlenc(source.data(), encoded.data(), source.size());
  EXPECT_STREQ(encoded.data(), "a+b%2f%c3%a9");

  // Decoding never lengthens the text, so the encoded length plus the terminator is enough.
  std::vector<char> decoded(std::strlen(encoded.data()) + 1, '#');
  EXPECT_EQ(brm_urldec(encoded.data(), decoded.data()), 6);
  EXPECT_EQ(std::string(decoded.data()), source);

  // Of the punctuation here '-', '.' and '_' pass through, while '~' and '!' are escaped. The NUL
  // in the middle becomes %00, which shows that the size argument and not a terminator ends the
  // source.
  const std::string all("-._~!\0\xFF", 7);
  std::vector<char> allEncoded(all.size() * 3 + 1);
  brm_urlenc(all.data(), allEncoded.data(), all.size());
  EXPECT_STREQ(allEncoded.data(), "-._%7e%21%00%ff");
}

TEST(TextUrl, DecodeTable) {
  // The count covers the items read, not the characters written. In "%zz1" the bad escape uses up
  // three characters, writes nothing and still counts, so the result is "1" with 2 items. An
  // escape cut off by the end of the text does not count: "%4" gives 0.
  const struct {
    const char* encoded;
    std::string decoded;
    int items;
  } cases[] = {
      {"%zz1", "1", 2},
      {"%41%4a%4A", "AJJ", 3},
      {"a+b", "a b", 3},
      {"100%", "100", 3},  // stops at the NUL inside the escape
      {"%4", "", 0},
      {"%2!x", "x", 2},  // '!' is no hex digit
      {"%/0", "", 1},    // nor is anything below '0'
      {"%0/", "", 1},
      {"%:0%@0%`0%g0", "", 4},  // nor the characters around the digits and letters
      {"%00z", std::string("\0z", 2), 2},
  };
  for (const auto& c : cases) {
    std::vector<char> dst(std::strlen(c.encoded) + 1, '#');
    EXPECT_EQ(brm_urldec(c.encoded, dst.data()), c.items) << c.encoded;
    // Comparing by length lets the row with a decoded NUL be checked in full; its terminator is
    // the one behind the 'z', at index 2.
    EXPECT_EQ(std::string(dst.data(), c.decoded.size()), c.decoded) << c.encoded;
    EXPECT_EQ(dst[c.decoded.size()], '\0') << c.encoded;
  }
}

// --- Path safety ---------------------------------------------------------------------------

class SafePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    // The process id keeps test runs that overlap from using the same folder. CreateDirectoryW
    // fails on an existing folder, so a leftover stops the test here.
    folder_ = std::wstring(temp) + L"brm_safe_path_" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    // The two dots inside the name are no parent component, so a plain search for ".." in the path
    // would wrongly refuse this file.
    file_ = folder_ + L"\\a..b.txt";
    const HANDLE h = ::CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
  }
  // The file has to go first, because RemoveDirectoryW removes only an empty folder. GoogleTest
  // calls this even if an assertion in SetUp failed.
  void TearDown() override {
    ::DeleteFileW(file_.c_str());
    ::RemoveDirectoryW(folder_.c_str());
  }
  std::wstring folder_, file_;
};

TEST_F(SafePathTest, RejectsWildcardsParentComponentsAndFolders) {
  EXPECT_EQ(brm_safe_path(file_.c_str()), 1);
  EXPECT_EQ(brm_safe_path(folder_.c_str()), 0);  // exists, but a folder
  EXPECT_EQ(brm_safe_path((folder_ + L"\\missing.txt").c_str()), 0);
  const wchar_t* rejected[] = {
      L"",
      L"..",
      L"..\\x",
      L"../x",
      L"C:\\logs\\..\\x.txt",
      L"C:\\logs\\..",
      L"C:/logs/../x",
      L"C:\\logs\\*.txt",
  };
  for (const wchar_t* path : rejected) {
    EXPECT_EQ(brm_safe_path(path), 0) << Brm::CStringT<char>(path).c_str();
  }
  EXPECT_EQ(brm_safe_path(nullptr), 0);
  // A path with a ".." component is rejected even when it leads to the file.
  const std::wstring viaParent =
      folder_ + L"\\..\\" + folder_.substr(folder_.rfind(L'\\') + 1) + L"\\a..b.txt";
  // This makes sure that the detour really resolves to the file, so the 0 below cannot come from a
  // missing target.
  ASSERT_NE(::GetFileAttributesW(viaParent.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(brm_safe_path(viaParent.c_str()), 0);
}

}  // namespace
