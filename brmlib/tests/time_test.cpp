/*
 * Checks the time classes against fixed values and against the real Windows clocks. Time counts
 * microseconds from 1601 with zero as its null value, TimeDelta is the difference between two
 * times, and TimeTicks is a steady counter. Now starts from a pair of system time and tick value
 * and adds the ticks that have passed since, so the clock tests replace the tick function and move
 * it by hand. That function and the anchor are shared by the whole process, so each such test must
 * put both back, and the test order matters for the drift check.
 */
#include <windows.h>

#include <brm/time/time.h>

#include <gtest/gtest.h>

namespace {

using Brm::Time;
using Brm::TimeDelta;
using Brm::TimeTicks;

TEST(TimeDelta, ConversionsTruncateTowardZero) {
  // Minus 1.5 seconds gives -1 second, where rounding down would give -2. The rounded-up
  // milliseconds follow from adding 999 before the division: 1001 becomes 2000 and then 2, while
  // 1000 becomes 1999 and stays 1.
  struct Case {
    int64_t us;
    int64_t seconds;
    int64_t ms;
    int64_t msRoundedUp;
  };
  const Case cases[] = {
      {1, 0, 0, 1}, {1000, 0, 1, 1}, {1001, 0, 1, 2}, {-1500000, -1, -1500, -1499}, {2999999, 2, 2999, 3000},
  };
  for (const Case& c : cases) {
    const TimeDelta d = TimeDelta::FromMicroseconds(c.us);
    EXPECT_EQ(d.InSeconds(), c.seconds) << c.us;
    EXPECT_EQ(d.InMilliseconds(), c.ms) << c.us;
    EXPECT_EQ(d.InMillisecondsRoundedUp(), c.msRoundedUp) << c.us;
  }
  EXPECT_EQ(TimeDelta::FromDays(2).InHours(), 48);
  EXPECT_EQ(TimeDelta::FromHours(-3).InMinutes(), -180);
  EXPECT_EQ(TimeDelta::FromMinutes(1).InMicroseconds(), 60000000);
  EXPECT_EQ(TimeDelta::FromMilliseconds(1500).InSecondsF(), 1.5);
  EXPECT_EQ(TimeDelta::FromMicroseconds(1500).InMillisecondsF(), 1.5);
  EXPECT_EQ(TimeDelta::FromDays(3).InDays(), 3);
}

TEST(TimeDelta, Arithmetic) {
  TimeDelta d = TimeDelta::FromSeconds(10);
  EXPECT_EQ((d * 3).InSeconds(), 30);
  EXPECT_EQ((d / 4).InMilliseconds(), 2500);
  // Dividing by another delta gives a plain count, cut to a whole number: 10 / 3 is 3.
  EXPECT_EQ(d / TimeDelta::FromSeconds(3), 3);
  EXPECT_EQ((-d).InSeconds(), -10);
  d += TimeDelta::FromSeconds(5);
  d -= TimeDelta::FromSeconds(1);
  d *= 2;
  d /= 7;
  // In steps: 10 + 5 - 1 = 14, doubled 28, divided by 7 is 4 seconds.
  EXPECT_EQ(d.InSeconds(), 4);
  EXPECT_TRUE(TimeDelta::FromSeconds(1) < TimeDelta::FromSeconds(2));
  EXPECT_TRUE(TimeDelta::FromSeconds(2) >= TimeDelta::FromSeconds(2));
}

TEST(Time, TimeTConversionsMapZeroToNull) {
  // Zero stands for "no time" and not for 1970, so it becomes the null value. The real epoch is
  // available only as UnixEpoch, and both give 0 on the way back.
  EXPECT_TRUE(Time::FromTimeT(0).is_null());
  EXPECT_EQ(Time().ToTimeT(), 0);
  EXPECT_EQ((Time::FromTimeT(1) - Time::UnixEpoch()).InMicroseconds(), 1000000);
  EXPECT_EQ(Time::UnixEpoch().ToTimeT(), 0);
  // The distance from 1601 to 1970 is 11644473600 seconds, here in microseconds.
  EXPECT_EQ(Time::UnixEpoch().ToInternalValue(), 11644473600000000LL);
  EXPECT_EQ(Time::FromTimeT(1700000000).ToTimeT(), 1700000000);
  EXPECT_TRUE(Time::FromTimeTInMS(0).is_null());
  EXPECT_EQ(Time::FromTimeTInMS(1234).ToTimeTInMS(), 1234);
  EXPECT_EQ(Time().ToTimeTInMS(), 0);
  EXPECT_TRUE(Time::FromDoubleT(0.0).is_null());
  EXPECT_EQ(Time::FromDoubleT(1.5).ToDoubleT(), 1.5);
  EXPECT_EQ(Time().ToDoubleT(), 0.0);
  // 2038 and far beyond are plain 64-bit values.
  EXPECT_EQ(Time::FromTimeT(4102444800LL).ToTimeT(), 4102444800LL);
}

TEST(Time, FileTimeRoundTrip) {
  ULARGE_INTEGER value;
  // A FILETIME counts units of 100 ns, ten to a microsecond. The value ends in 0, so the division
  // by ten loses nothing and the way back is exact.
  value.QuadPart = 133000000000000010ULL;  // whole microseconds
  FILETIME ft;
  ft.dwLowDateTime = value.LowPart;
  ft.dwHighDateTime = value.HighPart;
  const Time t = Time::FromFileTime(ft);
  EXPECT_EQ(t.ToInternalValue(), 13300000000000001LL);
  const FILETIME back = t.ToFileTime();
  EXPECT_EQ(back.dwLowDateTime, ft.dwLowDateTime);
  EXPECT_EQ(back.dwHighDateTime, ft.dwHighDateTime);
}

TEST(Time, ExplodeTable) {
  // The day of the week stands before the day of the month, and Sunday is 0: {1970, 1, 4, 1} is
  // Thursday, January 1.
  struct Case {
    int64_t timeT;
    Time::Exploded fields;
  };
  const Case cases[] = {
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},               // via UnixEpoch below
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},      // leap day
      {2147483647, {2038, 1, 2, 19, 3, 14, 7, 0}},    // last 32-bit second
      {2147483648LL, {2038, 1, 2, 19, 3, 14, 8, 0}},  // and the one after
  };
  for (const Case& c : cases) {
    // FromTimeT(0) would give the null time, which lies in 1601, so the first row needs the epoch
    // itself.
    const Time t = c.timeT == 0 ? Time::UnixEpoch() : Time::FromTimeT(c.timeT);
    Time::Exploded e{};
    t.UTCExplode(&e);
    EXPECT_EQ(e.year, c.fields.year) << c.timeT;
    EXPECT_EQ(e.month, c.fields.month) << c.timeT;
    EXPECT_EQ(e.day_of_week, c.fields.day_of_week) << c.timeT;
    EXPECT_EQ(e.day_of_month, c.fields.day_of_month) << c.timeT;
    EXPECT_EQ(e.hour, c.fields.hour) << c.timeT;
    EXPECT_EQ(e.minute, c.fields.minute) << c.timeT;
    EXPECT_EQ(e.second, c.fields.second) << c.timeT;
    EXPECT_EQ(e.millisecond, c.fields.millisecond) << c.timeT;
    EXPECT_EQ(Time::FromUTCExploded(e), t) << c.timeT;
  }
}

TEST(Time, ExplodeFailureAndInvalidFields) {
  // A different number in each field shows which ones a failed conversion touches.
  Time::Exploded e{1, 2, 3, 4, 5, 6, 7, 8};
  Time::FromInternalValue(-1).UTCExplode(&e);  // before 1601: no calendar record
  EXPECT_EQ(e.year, 0);
  EXPECT_EQ(e.month, 0);
  EXPECT_EQ(e.day_of_month, 4);  // the rest is left as it was
  const Time::Exploded invalid{2021, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_TRUE(Time::FromUTCExploded(invalid).is_null());
}

TEST(Time, LocalExplodeAndMidnight) {
  const Time now = Time::Now();
  Time::Exploded local{};
  now.LocalExplode(&local);
  // The calendar record ends at milliseconds, so the round trip drops the last three digits of the
  // microsecond value: 1234567 would come back as 1234000.
  EXPECT_EQ(Time::FromLocalExploded(local), now - TimeDelta::FromMicroseconds(now.ToInternalValue() % 1000));
  const Time midnight = now.LocalMidnight();
  Time::Exploded m{};
  midnight.LocalExplode(&m);
  EXPECT_EQ(m.year, local.year);
  EXPECT_EQ(m.day_of_month, local.day_of_month);
  EXPECT_EQ(m.hour, 0);
  EXPECT_EQ(m.minute, 0);
  EXPECT_EQ(m.second, 0);
  EXPECT_LE(midnight, now);
  // A day on which the clocks go back lasts 25 hours, so 24 would be too strict a limit.
  EXPECT_LT(now - midnight, TimeDelta::FromHours(25));
}

TEST(Time, NowFollowsTheSystemClock) {
  // Reading the system time also sets the anchor, and Now then adds the ticks since. In this order
  // Now cannot fall behind the first reading.
  const Time system = Time::NowFromSystemTime();
  const Time now = Time::Now();
  EXPECT_GE(now, system);
  EXPECT_LT(now - system, TimeDelta::FromSeconds(2));
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  EXPECT_LT((Time::FromFileTime(ft) - Time::Now()).InSeconds(), 2);
}

// Runs before the mocked ticks below, whose jumps add rollovers to the
// millisecond clock that the drift is measured against.
TEST(TimeTicks, HighResolutionClockIsExactAndMonotonic) {
  if (!TimeTicks::IsHighResClockWorking()) {
    EXPECT_EQ(TimeTicks::GetQPCDriftMicroseconds(), 0);
    return;
  }
  LARGE_INTEGER frequency, before, after;
  ::QueryPerformanceFrequency(&frequency);
  auto exact = [&](const LARGE_INTEGER& counter) {
    // Multiplying before dividing keeps the fraction until the final cut. At 10 MHz a counter of
    // 25 is 2.5 and gives 2 microseconds.
    return static_cast<int64_t>(static_cast<long double>(counter.QuadPart) * 1000000.0L / frequency.QuadPart);
  };
  ::QueryPerformanceCounter(&before);
  const TimeTicks high = TimeTicks::HighResNow();
  ::QueryPerformanceCounter(&after);
  // Exact to the microsecond: the reading lies between the two counters
  // around it (a single-precision ratio is off by milliseconds once the
  // counter is large).
  EXPECT_GE(high.ToInternalValue(), exact(before));
  EXPECT_LE(high.ToInternalValue(), exact(after));
  EXPECT_LE(high, TimeTicks::HighResNow());
  EXPECT_LT(TimeTicks::GetQPCDriftMicroseconds(), 1000000);
}

// Drives the tick function of the clock.
class TickSeam : public TimeTicks {
 public:
  // Static, because the clock calls a plain function that has no object to read the value from.
  static uint32_t value;
  static uint32_t Read() { return value; }
  static Brm::TickFunctionType Install(Brm::TickFunctionType f) { return SetMockTickFunction(f); }
};
uint32_t TickSeam::value = 0;

class MockedTicks : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = TickSeam::Install(TickSeam::Read); }
  void TearDown() override {
    // The real function has to be back before the anchor is renewed; otherwise the anchor would
    // pair the system time with a mocked tick value.
    TickSeam::Install(previous_);
    Time::NowFromSystemTime();  // anchor the wall clock on the real ticks again
  }
  Brm::TickFunctionType previous_ = nullptr;
};

TEST_F(MockedTicks, RolloverIsCountedOnce) {
  TickSeam::value = 0xFFFFFFF0u;  // 2^32 - 16
  const TimeTicks before = TimeTicks::Now();
  TickSeam::value = 16;
  const TimeTicks after = TimeTicks::Now();
  // From 2^32 - 16 to 16 the counter moves 32 ms across the wrap, which is 32000 microseconds.
  EXPECT_EQ((after - before).InMicroseconds(), 32000);
  TickSeam::value = 20;
  // From 16 to 20 is 4 ms. Counting the same rollover again would add another 2^32 ms.
  EXPECT_EQ((TimeTicks::Now() - after).InMicroseconds(), 4000);
}

TEST_F(MockedTicks, NowReanchorsAfterAMinuteOfTicks) {
  // The tick value must be set before the anchor is taken, so that later values are measured from
  // 1000.
  TickSeam::value = 1000;
  const Time anchored = Time::NowFromSystemTime();
  TickSeam::value = 1000 + 30000;  // 30 s of ticks: extrapolated from the anchor
  EXPECT_EQ((Time::Now() - anchored).InMilliseconds(), 30000);
  TickSeam::value = 1000 + 120000;  // beyond a minute: read the system time again
  const Time reanchored = Time::Now();
  // The ticks claim that 120 s have passed but hardly any real time has, so a small difference
  // proves that the system clock was read.
  EXPECT_LT((reanchored - anchored).InSeconds(), 5);
}

TEST_F(MockedTicks, ServerClockStaysAheadAcrossReanchoring) {
  TickSeam::value = 5000;
  // A null server time switches the server clock off: MM_Svr_Now is null and MM_Now follows the
  // local clock.
  Time::MM_InitWithServerTime(Time());
  EXPECT_TRUE(Time::MM_Svr_Now().is_null());
  EXPECT_LT((Time::MM_Now() - Time::Now()).InMilliseconds(), 1000);

  const Time local = Time::NowFromSystemTime();
  Time::MM_InitWithServerTime(local + TimeDelta::FromHours(1));
  TickSeam::value = 5000 + 90000;  // past the re-anchoring limit
  // The server clock must follow the ticks through the re-anchoring: one hour ahead plus the 90 s
  // of mocked ticks, although the system clock has barely moved.
  EXPECT_EQ(Time::MM_Svr_Now() - local, TimeDelta::FromHours(1) + TimeDelta::FromSeconds(90));
  TickSeam::value = 5000 + 100000;
  EXPECT_EQ(Time::MM_Now() - local, TimeDelta::FromHours(1) + TimeDelta::FromSeconds(100));
  // Clears the server time again, so that later tests do not inherit the hour.
  Time::MM_InitWithServerTime(Time());
  EXPECT_TRUE(Time::MM_Svr_Now().is_null());
}

TEST(TimeTicks, UntrustedProcessorTable) {
  // Vendor and family count together: family 15 is refused for this vendor but accepted for the
  // other, and an unknown processor is accepted.
  EXPECT_EQ(brm_time_qpc_trusted("AuthenticAMD", 15), 0);
  EXPECT_EQ(brm_time_qpc_trusted("AuthenticAMD", 16), 1);
  EXPECT_EQ(brm_time_qpc_trusted("GenuineIntel", 15), 1);
  EXPECT_EQ(brm_time_qpc_trusted("unknown", 0), 1);
}

TEST(Time, HighResolutionTimerNeedsTheSwitch) {
  Time::EnableHighResolutionTimer(false);
  // With the switch off, a request to activate is refused. Once it is on, the activation below is
  // paired with a deactivation before the switch goes off again.
  EXPECT_FALSE(Time::ActivateHighResolutionTimer(true));
  Time::EnableHighResolutionTimer(true);
  EXPECT_TRUE(Time::ActivateHighResolutionTimer(true));
  EXPECT_TRUE(Time::ActivateHighResolutionTimer(false));
  Time::EnableHighResolutionTimer(false);
}

}  // namespace
