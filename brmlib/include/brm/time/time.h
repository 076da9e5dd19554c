// Microsecond time values and the process-wide clocks behind them.
//
// Brm::Time is an absolute point (microseconds since 1601-01-01 UTC, the file
// time scale / 10; 0 is the null time), Brm::TimeDelta a signed span and
// Brm::TimeTicks a monotonic count from an arbitrary origin. Wall-clock time
// is the tick clock anchored to the system time and re-anchored once a minute;
// a second anchor carries the meeting service's clock (MM_Now).
//
// Nothing here reports errors: a failed calendar conversion gives year and
// month 0 (explode) or the null time (build).
#pragma once

#include <brm/export.h>

#include <stdint.h>

struct _FILETIME;

namespace Brm {

class Time;
class TimeTicks;

class BRM_API TimeDelta {
 public:
  TimeDelta() : delta_(0) {}
  static TimeDelta FromDays(int64_t days);
  static TimeDelta FromHours(int64_t hours);
  static TimeDelta FromMinutes(int64_t minutes);
  static TimeDelta FromSeconds(int64_t seconds);
  static TimeDelta FromMilliseconds(int64_t ms);
  static TimeDelta FromMicroseconds(int64_t us) { return TimeDelta(us); }
  static TimeDelta FromInternalValue(int64_t us) { return TimeDelta(us); }
  int64_t ToInternalValue() const { return delta_; }

  int InDays() const;
  int InHours() const;
  int InMinutes() const;
  double InSecondsF() const;
  int64_t InSeconds() const;
  double InMillisecondsF() const;
  int64_t InMilliseconds() const;
  int64_t InMillisecondsRoundedUp() const;
  int64_t InMicroseconds() const;

  TimeDelta operator+(TimeDelta other) const { return TimeDelta(delta_ + other.delta_); }
  TimeDelta operator-(TimeDelta other) const { return TimeDelta(delta_ - other.delta_); }
  TimeDelta& operator+=(TimeDelta other) {
    delta_ += other.delta_;
    return *this;
  }
  TimeDelta& operator-=(TimeDelta other) {
    delta_ -= other.delta_;
    return *this;
  }
  TimeDelta operator-() const { return TimeDelta(-delta_); }
  TimeDelta operator*(int64_t a) const { return TimeDelta(delta_ * a); }
  TimeDelta operator/(int64_t a) const { return TimeDelta(delta_ / a); }
  TimeDelta& operator*=(int64_t a) {
    delta_ *= a;
    return *this;
  }
  TimeDelta& operator/=(int64_t a) {
    delta_ /= a;
    return *this;
  }
  int64_t operator/(TimeDelta a) const { return delta_ / a.delta_; }
  Time operator+(Time t) const;
  TimeTicks operator+(TimeTicks t) const;

  bool operator==(TimeDelta o) const { return delta_ == o.delta_; }
  bool operator!=(TimeDelta o) const { return delta_ != o.delta_; }
  bool operator<(TimeDelta o) const { return delta_ < o.delta_; }
  bool operator<=(TimeDelta o) const { return delta_ <= o.delta_; }
  bool operator>(TimeDelta o) const { return delta_ > o.delta_; }
  bool operator>=(TimeDelta o) const { return delta_ >= o.delta_; }

 private:
  friend class Time;
  friend class TimeTicks;
  explicit TimeDelta(int64_t us) : delta_(us) {}
  int64_t delta_;
};

class BRM_API Time {
 public:
  static const int64_t kTimeTToMicrosecondsOffset = 11644473600000000LL;

  struct Exploded {
    int year;
    int month;         // 1-12
    int day_of_week;   // 0 = Sunday
    int day_of_month;  // 1-31
    int hour;
    int minute;
    int second;
    int millisecond;
  };

  Time() : us_(0) {}
  bool is_null() const { return us_ == 0; }
  static Time UnixEpoch();
  static Time Now();
  static Time NowFromSystemTime();

  // The meeting service's clock: anchored by MM_InitWithServerTime (a null
  // time switches MM_Now back to Now).
  static void MM_InitWithServerTime(const Time& serverTime);
  static Time MM_Now();
  static Time MM_Svr_Now();

  static Time FromTimeT(int64_t t);
  int64_t ToTimeT() const;
  static Time FromTimeTInMS(int64_t ms);
  int64_t ToTimeTInMS() const;
  static Time FromDoubleT(double dt);
  double ToDoubleT() const;
  static Time FromFileTime(_FILETIME ft);
  _FILETIME ToFileTime() const;
  static Time FromInternalValue(int64_t us) { return Time(us); }
  int64_t ToInternalValue() const { return us_; }

  void UTCExplode(Exploded* exploded) const { Explode(false, exploded); }
  void LocalExplode(Exploded* exploded) const { Explode(true, exploded); }
  static Time FromUTCExploded(const Exploded& e) { return FromExploded(false, e); }
  static Time FromLocalExploded(const Exploded& e) { return FromExploded(true, e); }
  Time LocalMidnight() const;

  // Explode in UTC or local time; year and month 0 when a conversion fails.
  void Explode(bool local, Exploded* exploded) const;
  static Time FromExploded(bool local, const Exploded& exploded);

  static void EnableHighResolutionTimer(bool enable);
  // Requests (or releases) a 1 ms system timer resolution; false while the
  // switch is off or when the system refuses.
  static bool ActivateHighResolutionTimer(bool activate);

  TimeDelta operator-(Time other) const { return TimeDelta(us_ - other.us_); }
  Time& operator+=(TimeDelta d) {
    us_ += d.delta_;
    return *this;
  }
  Time& operator-=(TimeDelta d) {
    us_ -= d.delta_;
    return *this;
  }
  Time operator+(TimeDelta d) const { return Time(us_ + d.delta_); }
  Time operator-(TimeDelta d) const { return Time(us_ - d.delta_); }
  bool operator==(Time o) const { return us_ == o.us_; }
  bool operator!=(Time o) const { return us_ != o.us_; }
  bool operator<(Time o) const { return us_ < o.us_; }
  bool operator<=(Time o) const { return us_ <= o.us_; }
  bool operator>(Time o) const { return us_ > o.us_; }
  bool operator>=(Time o) const { return us_ >= o.us_; }

 private:
  friend class TimeDelta;
  explicit Time(int64_t us) : us_(us) {}
  int64_t us_;
};

// Returns an unsigned 32-bit millisecond count (the system's multimedia timer
// by default); it wraps every 2^32 ms.
typedef uint32_t (*TickFunctionType)();

class BRM_API TimeTicks {
 public:
  TimeTicks() : ticks_(0) {}
  // The rollover-protected millisecond clock, in microseconds.
  static TimeTicks Now();
  // The performance counter in microseconds when it is used, else Now.
  static TimeTicks HighResNow();
  static bool IsHighResClockWorking();
  static int64_t GetQPCDriftMicroseconds();

  static TimeTicks FromInternalValue(int64_t us) { return TimeTicks(us); }
  int64_t ToInternalValue() const { return ticks_; }
  bool is_null() const { return ticks_ == 0; }

  TimeDelta operator-(TimeTicks other) const { return TimeDelta(ticks_ - other.ticks_); }
  TimeTicks& operator+=(TimeDelta d) {
    ticks_ += d.delta_;
    return *this;
  }
  TimeTicks& operator-=(TimeDelta d) {
    ticks_ -= d.delta_;
    return *this;
  }
  TimeTicks operator+(TimeDelta d) const { return TimeTicks(ticks_ + d.delta_); }
  TimeTicks operator-(TimeDelta d) const { return TimeTicks(ticks_ - d.delta_); }
  bool operator==(TimeTicks o) const { return ticks_ == o.ticks_; }
  bool operator!=(TimeTicks o) const { return ticks_ != o.ticks_; }
  bool operator<(TimeTicks o) const { return ticks_ < o.ticks_; }
  bool operator<=(TimeTicks o) const { return ticks_ <= o.ticks_; }
  bool operator>(TimeTicks o) const { return ticks_ > o.ticks_; }
  bool operator>=(TimeTicks o) const { return ticks_ >= o.ticks_; }

 protected:
  // Installs a new tick function (the seam for tests) and returns the old.
  static TickFunctionType SetMockTickFunction(TickFunctionType ticker);

 private:
  friend class TimeDelta;
  explicit TimeTicks(int64_t us) : ticks_(us) {}
  int64_t ticks_;
};

inline Time TimeDelta::operator+(Time t) const {
  return Time(t.us_ + delta_);
}
inline TimeTicks TimeDelta::operator+(TimeTicks t) const {
  return TimeTicks(t.ticks_ + delta_);
}

}  // namespace Brm

// Whether the performance counter is trusted on a processor of this vendor
// and family (it is not on "AuthenticAMD" family 15). Exposed so that the
// rule can be checked without such a processor.
BRM_CAPI int brm_time_qpc_trusted(const char* vendor, int family);
