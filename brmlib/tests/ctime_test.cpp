/*
 * Checks that points in time, spans in seconds and a stopwatch convert and measure as expected.
 * Times are built from a count of seconds since 1970, calendar fields, DOS dates, FILETIME,
 * SYSTEMTIME or tm, then read back through getters, formatters and system structures. Expected
 * values are fixed UTC counts where the zone is known, and readings of the same local time or
 * loose bounds where it is not, so results do not hang on the machine's zone. The cases share no
 * state.
 */
#include <windows.h>

#include <brm/time/ctime.h>

#include <gtest/gtest.h>

namespace {

using Brm::CClock;
using Brm::CSeconds;
using Brm::CTime;

TEST(CTime, DefaultIsInvalid) {
  const CTime t;
  EXPECT_FALSE(t.IsValid());
  EXPECT_FALSE(CTime(-1).IsValid());  // the count -1 given by a caller is the marker
  char buffer[32] = "x";
  EXPECT_EQ(t.Format(buffer, sizeof(buffer), "%Y"), 0u);
  EXPECT_EQ(t.GetYear(), 0);
  EXPECT_EQ(t.GetDayOfWeek(), 0);
  // A recognisable value in the output shows that the call leaves the caller's structure alone,
  // where zeroed fields could not.
  tm fields = {};
  fields.tm_year = 99;
  t.GetLocalTm(fields);
  EXPECT_EQ(fields.tm_year, 99);  // unchanged
}

// Fields are checked one by one and not against the month: day 32 is refused, but 30 February lies
// within 1 to 31 and rolls over to 2 March. Years before 1970 are refused in this form, though a
// FILETIME may hold them.
TEST(CTime, CalendarFormTable) {
  struct Case {
    int year, month, day, hour;
    int64_t utcValue;  // -1: invalid
  };
  const Case cases[] = {
      {1969, 12, 31, 0, -1},         {1970, 0, 1, 0, -1},         {1970, 13, 1, 0, -1},
      {1970, 1, 0, 0, -1},           {1970, 1, 32, 0, -1},        {1970, 1, 1, 0, 0},
      {2021, 2, 30, 12, 1614686400},                               // normalised to 2 March 2021, 12:00 UTC
      {2038, 1, 19, 3, 2147482800},  {2040, 6, 1, 0, 2222121600},  // beyond 2038
  };
  for (const Case& c : cases) {
    const CTime t(c.year, c.month, c.day, c.hour, 0, 0, 0, 0);
    EXPECT_EQ(t.GetTime(), c.utcValue) << c.year << "-" << c.month << "-" << c.day;
  }
  char text[32];
  EXPECT_EQ(CTime(2021, 2, 30, 12, 0, 0, 0, 0).FormatGmt(text, sizeof(text), "%Y-%m-%d %H:%M"), 16u);
  EXPECT_STREQ(text, "2021-03-02 12:00");
}

// The last argument 1 reads the fields as local time; the table above passes 0 for UTC. DOS date
// 0x5221 splits into 41 years after 1980, month 1 and day 1.
TEST(CTime, LocalFormAgreesWithTheSystemsLocalTime) {
  const CTime local(2021, 1, 1, 0, 0, 0, -1, 1);
  ASSERT_TRUE(local.IsValid());
  EXPECT_EQ(local.GetYear(), 2021);
  EXPECT_EQ(local.GetMonth(), 1);
  EXPECT_EQ(local.GetDay(), 1);
  EXPECT_EQ(local.GetHour(), 0);
  EXPECT_EQ(local.GetMinute(), 0);
  EXPECT_EQ(local.GetSecond(), 0);
  // The DOS date 0x5221 with time 0 is the same local midnight.
  EXPECT_EQ(CTime(0x5221, 0, -1).GetTime(), local.GetTime());
  // DOS seconds count in steps of two: time bits 0-4 = 5 mean 10 seconds.
  EXPECT_EQ(CTime(0x5221, (1 << 11) | (2 << 5) | 5, -1).GetTime(), local.GetTime() + 3600 + 120 + 10);
}

TEST(CTime, DayOfWeekRunsFromSundayToSaturday) {
  // Noon keeps the local date whatever the time zone.
  EXPECT_EQ(CTime(2021, 1, 3, 12, 0, 0, -1, 1).GetDayOfWeek(), 1);  // Sunday
  // Days count from 1, unlike the 0 to 6 of SYSTEMTIME, which leaves 0 free as the answer for an
  // invalid time.
  EXPECT_EQ(CTime(2021, 1, 9, 12, 0, 0, -1, 1).GetDayOfWeek(), 7);  // Saturday
}

TEST(CTime, FileTimeConversionsKeepAllBits) {
  struct Case {
    int64_t seconds;
  };
  // 2038-01-19 03:14:08 does not fit a signed 32-bit count; 2106 not even an
  // unsigned one; 1969 is before the epoch, and its last second has the
  // count -1, which is a time and not the invalid marker.
  const int64_t cases[] = {0, 1609459200, 2147483648LL, 4294967296LL + 5, -86400, -1};
  for (int64_t seconds : cases) {
    FILETIME ft;
    // The raw count is converted even for -1, which CTime(-1).IsValid() rejects; GetAsSystemTime,
    // in contrast, writes nothing for an invalid time.
    CTime(seconds).GetAsFileTime(ft);
    ULARGE_INTEGER v;
    v.LowPart = ft.dwLowDateTime;
    v.HighPart = ft.dwHighDateTime;
    // FILETIME counts steps of 100 ns from 1601, which lies 11644473600 seconds before 1970. Count
    // 0 thus becomes 116444736000000000.
    EXPECT_EQ(static_cast<int64_t>(v.QuadPart), (seconds + 11644473600LL) * 10000000LL) << seconds;
    EXPECT_EQ(CTime(ft).GetTime(), seconds) << seconds;
    EXPECT_TRUE(CTime(ft).IsValid()) << seconds;
    SYSTEMTIME st;
    ASSERT_TRUE(::FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(CTime(st, 0, 0).GetTime(), seconds) << seconds;
    EXPECT_TRUE(CTime(st, 0, 0).IsValid()) << seconds;
  }
}

TEST(CTime, SystemTimeOutputs) {
  const CTime t(2147483648LL);  // 2038-01-19 03:14:08 UTC, a Tuesday
  SYSTEMTIME st = {};
  t.GetAsSystemTime(st);
  EXPECT_EQ(st.wYear, 2038);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 19);
  EXPECT_EQ(st.wDayOfWeek, 2);
  EXPECT_EQ(st.wHour, 3);
  EXPECT_EQ(st.wMinute, 14);
  EXPECT_EQ(st.wSecond, 8);
  SYSTEMTIME local = {};
  t.GetAsLocalTime(local);
  // 19 January is far enough from New Year for the local year to be 2038 in any zone.
  EXPECT_EQ(local.wYear, 2038);
  SYSTEMTIME untouched = {};
  untouched.wYear = 7;
  CTime().GetAsSystemTime(untouched);
  EXPECT_EQ(untouched.wYear, 7);
  SYSTEMTIME bad = {};
  bad.wYear = 2021;
  bad.wMonth = 13;
  bad.wDay = 1;
  EXPECT_FALSE(CTime(bad, 0, 0).IsValid());
}

TEST(CTime, FormatFitsOrGivesZero) {
  const CTime t(0);
  char small[4];
  // "1970-01" needs seven characters and a terminator, so four bytes give 0 instead of a cut text.
  EXPECT_EQ(t.FormatGmt(small, sizeof(small), "%Y-%m"), 0u);
  wchar_t wide[32];
  EXPECT_EQ(t.FormatGmt(wide, 32, L"%Y-%m-%d"), 10u);
  EXPECT_STREQ(wide, L"1970-01-01");
  // Local time may still be in 1969 here, so just the success of the call is tested.
  EXPECT_GT(t.Format(wide, 32, L"%Y"), 0u);
}

TEST(CTime, CurrentTimeAndBrokenDownForms) {
  const int64_t now = CTime::GetCurrentGmtTime();
  EXPECT_LE(now - CTime::GetTickCount(), 0);
  EXPECT_GT(now, 1600000000);
  CTime::ResetTimeZone();
  tm fields = {};
  // tm counts years from 1900 and months from 0, so this is 32 January 2021. Unlike the calendar
  // form, the tm form accepts day 32 and writes 1 February back into the caller's fields.
  fields.tm_year = 121;
  fields.tm_mon = 0;
  fields.tm_mday = 32;  // normalised in place
  const CTime utc(fields, 0);
  EXPECT_EQ(utc.GetTime(), 1612137600);
  EXPECT_EQ(fields.tm_mon, 1);
  EXPECT_EQ(fields.tm_mday, 1);
  tm back = {};
  utc.GetGmtTm(back);
  EXPECT_EQ(back.tm_mon, 1);
}

TEST(CSeconds, ViewsTable) {
  struct Case {
    CSeconds value;
    int64_t days, hours, minutes, hourOfDay, minuteOfHour, secondOfMinute;
  };
  // Division truncates towards zero and remainders keep the sign: -90 seconds are -1 minute and
  // -30 seconds. The first row is 93784 seconds, hence 26 whole hours but hour 2 of its day.
  const Case cases[] = {
      {CSeconds(1, 2, 3, 4), 1, 26, 26 * 60 + 3, 2, 3, 4},
      {CSeconds(-90), 0, 0, -1, 0, -1, -30},
      {CSeconds(0), 0, 0, 0, 0, 0, 0},
      {CSeconds(0, 0, 0, 86399), 0, 23, 1439, 23, 59, 59},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.GetDays(), c.days) << c.value.GetSeconds();
    EXPECT_EQ(c.value.GetHours(), c.hours) << c.value.GetSeconds();
    EXPECT_EQ(c.value.GetMinutes(), c.minutes) << c.value.GetSeconds();
    EXPECT_EQ(c.value.GetHourOfDay(), c.hourOfDay) << c.value.GetSeconds();
    EXPECT_EQ(c.value.GetMinuteOfHour(), c.minuteOfHour) << c.value.GetSeconds();
    EXPECT_EQ(c.value.GetSecondOfMinute(), c.secondOfMinute) << c.value.GetSeconds();
  }
  CSeconds a(10), b(4);
  EXPECT_EQ((a + b).GetSeconds(), 14);
  EXPECT_EQ((a - b).GetSeconds(), 6);
  a += b;
  a -= CSeconds(1);
  EXPECT_EQ(a.GetSeconds(), 13);
  EXPECT_EQ(a > b, 1);
  EXPECT_EQ(a <= b, 0);
  EXPECT_EQ(CSeconds(5) == CSeconds(5), 1);
}

TEST(CClock, StepUpRestartsTheMeasurement) {
  CClock clock;
  // Read after the CClock is built, so once 30 ticks have passed here, at least as many have
  // passed for the clock.
  const clock_t start = ::clock();
  while (::clock() - start < 30) {
  }
  // A restarted measurement is bounded by clock readings taken around it
  // rather than by a fixed allowance, which a busy machine can exceed.
  clock_t before = ::clock();
  EXPECT_GE(clock.StepUp(), 30);
  const long stepped = clock.StepUp();
  EXPECT_LE(stepped, static_cast<long>(::clock() - before));
  before = ::clock();
  clock.Reset();
  const long elapsed = clock.Elapse();
  EXPECT_LE(elapsed, static_cast<long>(::clock() - before));
}

}  // namespace
