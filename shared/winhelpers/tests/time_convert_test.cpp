#include "winhelpers/time_convert.h"

#include <oleauto.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

namespace {

DATE Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME time = {};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  DATE date = 0;
  ::SystemTimeToVariantTime(&time, &date);
  return date;
}

// "hh:mm" of an OLE date, rounded to the minute.
std::string ClockOf(DATE date) {
  const long minutes = std::lround((date - std::floor(date)) * 1440.0) % 1440;
  char text[8];
  std::snprintf(text, sizeof(text), "%02ld:%02ld", minutes / 60, minutes % 60);
  return text;
}

SYSTEMTIME Rule(WORD month, WORD weekday, WORD week, WORD hour, WORD year = 0) {
  SYSTEMTIME rule = {};
  rule.wYear = year;
  rule.wMonth = month;
  rule.wDayOfWeek = weekday;
  rule.wDay = week;
  rule.wHour = hour;
  return rule;
}

// Northern zone: daylight from the second Sunday of March, standard from
// the first Sunday of November, both at 02:00.
TIME_ZONE_INFORMATION Northern() {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = 300;
  zone.DaylightBias = -60;
  zone.DaylightDate = Rule(3, 0, 2, 2);
  zone.StandardDate = Rule(11, 0, 1, 2);
  return zone;
}

// Southern zone: daylight from the first Sunday of October, standard from
// the first Sunday of April.
TIME_ZONE_INFORMATION Southern() {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = -600;
  zone.DaylightBias = -60;
  zone.DaylightDate = Rule(10, 0, 1, 2);
  zone.StandardDate = Rule(4, 0, 1, 3);
  return zone;
}

TEST(TimeConvertTest, FileTimeAndIntegers) {
  FILETIME time = {0x89ABCDEFu, 0x01234567u};
  ULONGLONG value = 0;
  FileTimeToUInt64(&time, &value);
  EXPECT_EQ(value, 0x0123456789ABCDEFull);
  FILETIME back = {};
  UInt64ToFileTime(0xFEDCBA9876543210ull, &back);
  EXPECT_EQ(back.dwLowDateTime, 0x76543210u);
  EXPECT_EQ(back.dwHighDateTime, 0xFEDCBA98u);
  EXPECT_EQ(FileTimeAddDays(0, 1, -1), 0x100000000ull - 864000000000ull);
  EXPECT_EQ(FileTimeAddDays(5, 0, 2), 5ull + 2 * 864000000000ull);
}

TEST(TimeConvertTest, UnixSecondsAndSystemTime) {
  SYSTEMTIME epoch = {1970, 1, 4, 1, 0, 0, 0, 0};
  LONGLONG seconds = -1;
  SystemTimeToUnixTime(&epoch, &seconds);
  EXPECT_EQ(seconds, 0);
  SYSTEMTIME nextDay = {1970, 1, 5, 2, 0, 0, 0, 0};
  SystemTimeToUnixTime(&nextDay, &seconds);
  EXPECT_EQ(seconds, 86400);
  SYSTEMTIME invalid = {2024, 13, 0, 40, 0, 0, 0, 0};
  SystemTimeToUnixTime(&invalid, &seconds);
  EXPECT_EQ(seconds, -11644473600LL);
  SYSTEMTIME beforeEpoch = {1969, 12, 3, 31, 23, 59, 59, 500};
  SystemTimeToUnixTime(&beforeEpoch, &seconds);
  EXPECT_EQ(seconds, 0) << "division truncates toward zero";

  SYSTEMTIME time = {};
  UnixTimeToSystemTime(0, &time);
  EXPECT_EQ(time.wYear, 1970);
  EXPECT_EQ(time.wMonth, 1);
  EXPECT_EQ(time.wDay, 1);
  EXPECT_EQ(time.wHour + time.wMinute + time.wSecond + time.wMilliseconds, 0);
  UnixTimeToSystemTime(1700000000, &time);
  SystemTimeToUnixTime(&time, &seconds);
  EXPECT_EQ(seconds, 1700000000);
}

TEST(TimeConvertTest, OleDates) {
  LONGLONG seconds = 0;
  VariantDateToUnixTime(Date(2024, 3, 7, 12, 30, 15), &seconds);
  EXPECT_EQ(seconds, 1709814615);
  DATE date = 0;
  UnixTimeToVariantDate(1709814615, &date);
  EXPECT_NEAR(date, Date(2024, 3, 7, 12, 30, 15), 1e-7);

  FILETIME fileTime = {};
  UInt64ToFileTime(116444736000000000ull + 86400ull * 10000000ull, &fileTime);
  FileTimeToVariantDate(&fileTime, &date);
  EXPECT_NEAR(date, Date(1970, 1, 2), 1e-7);

  VariantDateDiffSeconds(Date(2024, 1, 1, 13), Date(2024, 1, 1, 12), &seconds);
  EXPECT_EQ(seconds, 3600);
  VariantDateDiffSeconds(Date(2024, 1, 1, 12), Date(2024, 1, 1, 13), &seconds);
  EXPECT_EQ(seconds, -3600);
}

TEST(TimeConvertTest, NowIsWholeUtcSeconds) {
  FILETIME before = {};
  ::GetSystemTimeAsFileTime(&before);
  LONGLONG now = 0;
  GetUtcNowUnixTime(&now);
  ULONGLONG units = 0;
  FileTimeToUInt64(&before, &units);
  const LONGLONG expected = static_cast<LONGLONG>((units - 116444736000000000ull) / 10000000ull);
  EXPECT_GE(now, expected - 1);
  EXPECT_LE(now, expected + 2);
}

TEST(TimeConvertTest, NullPointersDoNothing) {
  LONGLONG seconds = 99;
  SystemTimeToUnixTime(nullptr, &seconds);
  FileTimeToUInt64(nullptr, nullptr);
  UnixTimeToSystemTime(0, nullptr);
  VariantDateToUnixTime(0, nullptr);
  GetUtcNowUnixTime(nullptr);
  VariantDateDiffSeconds(1, 2, nullptr);
  EXPECT_EQ(seconds, 99);
  EXPECT_EQ(LocalVariantDateToUtc(nullptr, nullptr), 0);
}

TEST(TimeConvertTest, DecimalText) {
  Brm::CStringT<wchar_t> text(L"old");
  Int64ToWString(0, text);
  EXPECT_TRUE(text == L"0");
  Int64ToWString(-9223372036854775807LL - 1, text);
  EXPECT_TRUE(text == L"-9223372036854775808");
  Int64ToWString(1709814615, text);
  EXPECT_TRUE(text == L"1709814615");
}

TEST(DaylightSavingTest, NorthernZone) {
  const TIME_ZONE_INFORMATION zone = Northern();
  struct Case {
    DATE date;
    int daylight;
    const char* what;
  };
  const Case cases[] = {
      {Date(2024, 7, 15, 12), 1, "July"},
      {Date(2024, 12, 15, 12), 0, "December"},
      {Date(2024, 3, 10, 2), 0, "exactly the daylight moment (second Sunday of March 2024)"},
      {Date(2024, 3, 10, 2, 0, 1), 1, "just after it"},
      {Date(2024, 3, 3, 12), 0, "first Sunday of March"},
      {Date(2024, 11, 3, 1, 59), 1, "just before the standard moment"},
      {Date(2024, 11, 3, 2), 0, "exactly the standard moment"},
      {Date(2025, 3, 9, 3), 1, "the rule in another year (9 March 2025)"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDaylightSavingTime(c.date, &zone), c.daylight) << c.what;
}

TEST(DaylightSavingTest, SouthernZone) {
  const TIME_ZONE_INFORMATION zone = Southern();
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 1, 15, 12), &zone), 1);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 6, 15, 12), &zone), 0);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 12, 31, 23), &zone), 1);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 10, 6, 3), &zone), 1);  // first Sunday of October
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 10, 5, 12), &zone), 0);
}

TEST(DaylightSavingTest, WeekFiveMeansTheLastWeekdayOfTheMonth) {
  TIME_ZONE_INFORMATION zone = {};
  zone.DaylightDate = Rule(3, 0, 5, 1);   // last Sunday of March: 31 March 2024, 30 March 2025
  zone.StandardDate = Rule(10, 0, 5, 1);  // last Sunday of October: 27 October 2024
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 3, 31, 0, 30), &zone), 0);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 3, 31, 1, 30), &zone), 1);
  EXPECT_EQ(IsDaylightSavingTime(Date(2025, 3, 30, 1, 30), &zone), 1);
  EXPECT_EQ(IsDaylightSavingTime(Date(2025, 3, 29, 12), &zone), 0);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 10, 27, 0, 30), &zone), 1);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 10, 27, 1, 30), &zone), 0);
}

TEST(DaylightSavingTest, AbsoluteRulesAndZonesWithoutDaylight) {
  TIME_ZONE_INFORMATION zone = {};
  zone.DaylightDate = Rule(4, 0, 1, 0, 2024);
  zone.DaylightDate.wDay = 1;
  zone.StandardDate = Rule(9, 0, 1, 0, 2024);
  zone.StandardDate.wDay = 30;
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 6, 1), &zone), 1);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 10, 1), &zone), 0);
  EXPECT_EQ(IsDaylightSavingTime(Date(2025, 6, 1), &zone), 0) << "an absolute rule holds for its year only";

  TIME_ZONE_INFORMATION none = {};
  none.Bias = -330;
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 6, 1), &none), 0);
  EXPECT_EQ(IsDaylightSavingTime(Date(2024, 6, 1), nullptr), 0);
}

TEST(DaylightSavingTest, ImpossibleRuleMonthEndsTheSearch) {
  TIME_ZONE_INFORMATION zone = Northern();
  zone.DaylightDate.wMonth = 13;
  // The search must end (the answer itself is of no consequence): a search
  // that does not end fails here, not at the test's time limit. A thread
  // that never returns is left behind; the process ends with the tests.
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> result = answer->get_future();
  std::thread([answer, zone] { answer->set_value(IsDaylightSavingTime(Date(2024, 7, 1), &zone)); }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the search did not end";
  const int isDaylight = result.get();
  EXPECT_TRUE(isDaylight == 0 || isDaylight == 1);
}

TEST(LocalToUtcTest, AddsBiasAndDaylightBias) {
  TIME_ZONE_INFORMATION india = {};
  india.Bias = -330;
  DATE date = Date(2024, 7, 1, 12);
  EXPECT_EQ(ClockOf(LocalVariantDateToUtc(&date, &india)), "06:30");
  EXPECT_EQ(ClockOf(date), "06:30");

  TIME_ZONE_INFORMATION central = {};
  central.Bias = -60;
  central.DaylightBias = -60;
  central.StandardBias = 30;  // never added
  central.DaylightDate = Rule(3, 0, 5, 2);
  central.StandardDate = Rule(10, 0, 5, 3);
  DATE july = Date(2024, 7, 1, 12);
  DATE january = Date(2024, 1, 15, 12);
  EXPECT_EQ(ClockOf(LocalVariantDateToUtc(&july, &central)), "10:00");
  EXPECT_EQ(ClockOf(LocalVariantDateToUtc(&january, &central)), "11:00");
}

TEST(LocalToUtcTest, WithoutZoneUsesTheCurrentOne) {
  TIME_ZONE_INFORMATION current = {};
  ::GetTimeZoneInformation(&current);
  DATE a = Date(2024, 7, 1, 12);
  DATE b = a;
  LocalVariantDateToUtc(&a, nullptr);
  LocalVariantDateToUtc(&b, &current);
  EXPECT_DOUBLE_EQ(a, b);
}

}  // namespace
