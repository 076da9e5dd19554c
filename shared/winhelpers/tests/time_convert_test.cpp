#include "winhelpers/time_convert.h"

#include <oleauto.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

namespace {

SYSTEMTIME Clock(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME time = {};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  return time;
}

DATE Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME time = Clock(year, month, day, hour, minute, second);
  DATE date = 0;
  ::SystemTimeToVariantTime(&time, &date);
  return date;
}

// Unix seconds of a UTC clock time.
LONGLONG UnixSeconds(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  const SYSTEMTIME time = Clock(year, month, day, hour, minute);
  LONGLONG seconds = 0;
  SystemTimeToUnixTime(&time, &seconds);
  return seconds;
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

// Zones as the system describes them: the yearly rules, and the same rules
// for 2026 with the year set (the absolute dates of that year).
struct Zone {
  const char* name;
  TIME_ZONE_INFORMATION info;
};

// An absolute rule: the day of the month in wDay.
SYSTEMTIME OnDay(WORD year, WORD month, WORD day, WORD hour) {
  return Rule(month, 0, day, hour, year);
}

TIME_ZONE_INFORMATION ZoneInfo(LONG bias, LONG daylightBias, SYSTEMTIME daylight, SYSTEMTIME standard) {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = bias;
  zone.DaylightBias = daylightBias;
  zone.DaylightDate = daylight;
  zone.StandardDate = standard;
  return zone;
}

// Central Europe: daylight from the last Sunday of March 02:00 to the last
// Sunday of October 03:00 (29 March and 25 October 2026).
const Zone kCentralEurope = {"Central Europe", ZoneInfo(-60, -60, Rule(3, 0, 5, 2), Rule(10, 0, 5, 3))};
const Zone kCentralEurope2026 = {"Central Europe 2026",
                                 ZoneInfo(-60, -60, OnDay(2026, 3, 29, 2), OnDay(2026, 10, 25, 3))};
// Sydney: daylight from the first Sunday of October 02:00 to the first
// Sunday of April 03:00 (4 October and 5 April 2026).
const Zone kSydney = {"Sydney", ZoneInfo(-600, -60, Rule(10, 0, 1, 2), Rule(4, 0, 1, 3))};
const Zone kSydney2026 = {"Sydney 2026", ZoneInfo(-600, -60, OnDay(2026, 10, 4, 2), OnDay(2026, 4, 5, 3))};
// Lord Howe: half an hour of daylight, both changes at 02:00.
const Zone kLordHowe = {"Lord Howe", ZoneInfo(-630, -30, Rule(10, 0, 1, 2), Rule(4, 0, 1, 2))};
const Zone kLordHowe2026 = {"Lord Howe 2026",
                            ZoneInfo(-630, -30, OnDay(2026, 10, 4, 2), OnDay(2026, 4, 5, 2))};
const Zone kIndia = {"India", ZoneInfo(-330, 0, SYSTEMTIME{}, SYSTEMTIME{})};

// Local clock times just before and after each change, and in each season,
// against their UTC seconds. In the hour that is skipped when daylight time
// starts, a clock time counts as daylight time; in the hour that repeats when
// it ends, as its first (daylight) pass.
TEST(LocalToUtcTest, ZonesOfBothHemispheresAroundEachChange) {
  struct Case {
    const Zone& zone;
    DATE local;
    LONGLONG utc;
  };
  const Case cases[] = {
      // Northern, yearly and 2026.
      {kCentralEurope, Date(2026, 1, 15, 12), UnixSeconds(2026, 1, 15, 11, 0)},
      {kCentralEurope, Date(2026, 3, 29, 1, 59), UnixSeconds(2026, 3, 29, 0, 59)},
      {kCentralEurope, Date(2026, 3, 29, 2, 30), UnixSeconds(2026, 3, 29, 0, 30)},
      {kCentralEurope, Date(2026, 3, 29, 3), UnixSeconds(2026, 3, 29, 1, 0)},
      {kCentralEurope, Date(2026, 7, 1, 12), UnixSeconds(2026, 7, 1, 10, 0)},
      {kCentralEurope, Date(2026, 10, 25, 2, 30), UnixSeconds(2026, 10, 25, 0, 30)},
      {kCentralEurope, Date(2026, 10, 25, 3), UnixSeconds(2026, 10, 25, 2, 0)},
      {kCentralEurope2026, Date(2026, 1, 15, 12), UnixSeconds(2026, 1, 15, 11, 0)},
      {kCentralEurope2026, Date(2026, 3, 29, 1, 59), UnixSeconds(2026, 3, 29, 0, 59)},
      {kCentralEurope2026, Date(2026, 3, 29, 3), UnixSeconds(2026, 3, 29, 1, 0)},
      {kCentralEurope2026, Date(2026, 7, 1, 12), UnixSeconds(2026, 7, 1, 10, 0)},
      {kCentralEurope2026, Date(2026, 10, 25, 2, 59), UnixSeconds(2026, 10, 25, 0, 59)},
      {kCentralEurope2026, Date(2026, 10, 25, 3), UnixSeconds(2026, 10, 25, 2, 0)},
      // Southern, yearly and 2026: daylight time spans the new year.
      {kSydney, Date(2026, 1, 15, 12), UnixSeconds(2026, 1, 15, 1, 0)},
      {kSydney, Date(2026, 4, 5, 2, 59), UnixSeconds(2026, 4, 4, 15, 59)},
      {kSydney, Date(2026, 4, 5, 3), UnixSeconds(2026, 4, 4, 17, 0)},
      {kSydney, Date(2026, 6, 15, 12), UnixSeconds(2026, 6, 15, 2, 0)},
      {kSydney, Date(2026, 10, 4, 1, 59), UnixSeconds(2026, 10, 3, 15, 59)},
      {kSydney, Date(2026, 10, 4, 3), UnixSeconds(2026, 10, 3, 16, 0)},
      {kSydney, Date(2026, 12, 31, 23), UnixSeconds(2026, 12, 31, 12, 0)},
      {kSydney2026, Date(2026, 1, 15, 12), UnixSeconds(2026, 1, 15, 1, 0)},
      {kSydney2026, Date(2026, 4, 5, 2, 59), UnixSeconds(2026, 4, 4, 15, 59)},
      {kSydney2026, Date(2026, 4, 5, 3), UnixSeconds(2026, 4, 4, 17, 0)},
      {kSydney2026, Date(2026, 6, 15, 12), UnixSeconds(2026, 6, 15, 2, 0)},
      {kSydney2026, Date(2026, 10, 4, 1, 59), UnixSeconds(2026, 10, 3, 15, 59)},
      {kSydney2026, Date(2026, 10, 4, 3), UnixSeconds(2026, 10, 3, 16, 0)},
      {kSydney2026, Date(2026, 12, 31, 23), UnixSeconds(2026, 12, 31, 12, 0)},
      // Rules with a year hold for that year only.
      {kSydney2026, Date(2027, 1, 15, 12), UnixSeconds(2027, 1, 15, 2, 0)},
      {kSydney2026, Date(2025, 12, 15, 12), UnixSeconds(2025, 12, 15, 2, 0)},
      // Half an hour of daylight time.
      {kLordHowe, Date(2026, 1, 15, 12), UnixSeconds(2026, 1, 15, 1, 0)},
      {kLordHowe, Date(2026, 4, 5, 1, 59), UnixSeconds(2026, 4, 4, 14, 59)},
      {kLordHowe, Date(2026, 4, 5, 2), UnixSeconds(2026, 4, 4, 15, 30)},
      {kLordHowe, Date(2026, 10, 4, 1, 59), UnixSeconds(2026, 10, 3, 15, 29)},
      {kLordHowe, Date(2026, 10, 4, 2, 30), UnixSeconds(2026, 10, 3, 15, 30)},
      {kLordHowe2026, Date(2026, 1, 15, 12), UnixSeconds(2026, 1, 15, 1, 0)},
      {kLordHowe2026, Date(2026, 4, 5, 1, 59), UnixSeconds(2026, 4, 4, 14, 59)},
      {kLordHowe2026, Date(2026, 4, 5, 2), UnixSeconds(2026, 4, 4, 15, 30)},
      {kLordHowe2026, Date(2026, 6, 15, 12), UnixSeconds(2026, 6, 15, 1, 30)},
      {kLordHowe2026, Date(2026, 10, 4, 1, 59), UnixSeconds(2026, 10, 3, 15, 29)},
      {kLordHowe2026, Date(2026, 10, 4, 2, 30), UnixSeconds(2026, 10, 3, 15, 30)},
      // No daylight time.
      {kIndia, Date(2026, 7, 1, 12), UnixSeconds(2026, 7, 1, 6, 30)},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    DATE date = cases[i].local;
    LONGLONG seconds = 0;
    VariantDateToUnixTime(LocalVariantDateToUtc(&date, &cases[i].zone.info), &seconds);
    EXPECT_EQ(seconds - cases[i].utc, 0)
        << "case " << i << ", " << cases[i].zone.name << ", local " << ClockOf(cases[i].local);
  }
}

// The UTC date that the arithmetic of an OLE date gives often lies a little
// below the whole second; its Unix seconds are those of the nearest second.
TEST(TimeConvertTest, OleDatesCountToTheNearestSecond) {
  const DATE whole = Date(2026, 10, 3, 16, 0, 0);
  const LONGLONG expected = UnixSeconds(2026, 10, 3, 16, 0);
  const struct {
    double offset;  // seconds
    LONGLONG seconds;
  } cases[] = {{-1e-6, expected},    {-1e-3, expected},   {-0.4, expected}, {0.4, expected},
               {-0.6, expected - 1}, {0.6, expected + 1}, {1e-6, expected}};
  for (const auto& c : cases) {
    LONGLONG seconds = 0;
    VariantDateToUnixTime(whole + c.offset / 86400.0, &seconds);
    EXPECT_EQ(seconds, c.seconds) << c.offset;
  }
  // 03:00 in Sydney's daylight time, as the bias arithmetic leaves it.
  LONGLONG seconds = 0;
  VariantDateToUnixTime(Date(2026, 10, 4, 3) - 660 / 1440.0, &seconds);
  EXPECT_EQ(seconds, expected);

  // Before 1899-12-30 the fraction still counts forward through the day:
  // -1.25 is 29 December at 06:00, and a hair less of it is a hair earlier.
  const LONGLONG sixOClock = UnixSeconds(1899, 12, 29, 6, 0);
  const struct {
    DATE date;
    LONGLONG seconds;
  } early[] = {
      {-1.25, sixOClock},
      {-1.25 + 1e-6 / 86400.0, sixOClock},
      {-1.25 - 1e-6 / 86400.0, sixOClock},
      {-1.25 + 0.6 / 86400.0, sixOClock - 1},
      {-1.0 - 86399.9999 / 86400.0, UnixSeconds(1899, 12, 30, 0, 0)},  // rounds into the next day
      {-0.5 - 1e-6 / 86400.0, UnixSeconds(1899, 12, 30, 12, 0)},
  };
  for (const auto& c : early) {
    VariantDateToUnixTime(c.date, &seconds);
    EXPECT_EQ(seconds, c.seconds) << std::setprecision(17) << c.date;
  }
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
