// Decimal and boolean texts through Brmlib.dll's exports.
#include <gtest/gtest.h>

#include <cstdint>

#include "brm/text/string_number.h"

namespace {

using NarrowString = Brm::CStringT<char>;
using WideString = Brm::CStringT<wchar_t>;

// Checks conversions between text and integers or booleans in narrow and wide strings, mostly
// through tables of cases. Outputs start with a marker such as "old", 99 or 42, which shows
// whether a call wrote its output or left it alone.
TEST(StringNumber, Int64ToText) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {-42, "-42"},
      {0, "0"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    NarrowString text("old");
    EXPECT_EQ(Brm::Int64ToString(c.value, text), 1);
    EXPECT_STREQ(text.c_str(), c.text);
    EXPECT_STREQ(Brm::BrmStringFromInt64(c.value).c_str(), c.text);
  }
}

// The result only tells empty from non-empty text here: "abc" gives 1 with value 0, while "" gives
// 0 and still replaces the 99 with 0.
TEST(StringNumber, TextToInt64) {
  const struct {
    const char* text;
    int result;
    int64_t value;
  } cases[] = {
      {"", 0, 0},        {"12abc", 1, 12}, {"abc", 1, 0},
      {"  -77", 1, -77}, {"+5", 1, 5},     {"9223372036854775807", 1, INT64_MAX},
  };
  for (const auto& c : cases) {
    int64_t value = 99;
    EXPECT_EQ(Brm::StringToInt64(NarrowString(c.text), value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(StringNumber, IntTexts) {
  WideString text(L"old");
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would not be an int expression.
  Brm::IntToString(-2147483647 - 1, text);
  EXPECT_STREQ(text.c_str(), L"-2147483648");
  Brm::IntToString(0, text);
  EXPECT_STREQ(text.c_str(), L"0");

  // Stricter than StringToInt64: a leading blank fails, and zero is accepted as "0" but not "00".
  // Trailing text is still ignored, so "12px" gives 12. A failure stores 0.
  const struct {
    const wchar_t* text;
    bool result;
    int value;
  } cases[] = {
      {L"0", true, 0},   {L"-7", true, -7},  {L"x", false, 0},    {L"00", false, 0},
      {L" 0", false, 0}, {L"abc", false, 0}, {L"12px", true, 12}, {L"", false, 0},
  };
  for (const auto& c : cases) {
    int value = 99;
    EXPECT_EQ(Brm::StringToInt(WideString(c.text), value), c.result) << WideString(c.text).c_str();
    EXPECT_EQ(value, c.value);
  }
}

TEST(StringNumber, BoolTexts) {
  WideString text;
  Brm::BoolToString(5, text);
  EXPECT_STREQ(text.c_str(), L"true");
  Brm::BoolToString(0, text);
  EXPECT_STREQ(text.c_str(), L"false");

  // Only the exact lower-case words convert; a failure leaves the 42 in place, unlike StringToInt.
  const struct {
    const wchar_t* text;
    bool result;
    int value;
  } cases[] = {
      {L"true", true, 1}, {L"false", true, 0}, {L"True", false, 42},
      {L"1", false, 42},  {L"", false, 42},    {L"true ", false, 42},
  };
  for (const auto& c : cases) {
    int value = 42;
    EXPECT_EQ(Brm::StringToBool(WideString(c.text), value), c.result);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
