// Calendar time in whole seconds (Brm::CTime), spans in seconds
// (Brm::CSeconds) and a stopwatch on the run-time's clock (Brm::CClock).
//
// Brm::CTime holds seconds since 1970-01-01 00:00:00 UTC in 64 bits, so it
// is good far beyond 2038; -1 given as a count, and every conversion that
// fails, means invalid. Conversions from and to system file times keep all
// 64 bits (times before 1970 are negative counts), so the last second before
// 1970, whose count is -1 too, is a valid time when read from a file time.
#pragma once

#include <brm/export.h>

#include <stddef.h>
#include <stdint.h>
#include <time.h>

struct _SYSTEMTIME;
struct _FILETIME;

namespace Brm {

class BRM_API CTime {
 public:
  CTime();
  CTime(int64_t value);
  CTime(const CTime& other) = default;
  CTime& operator=(const CTime& other) = default;
  CTime& operator=(int64_t value);
  // The broken-down time read as local time (local != 0) or as UTC; the
  // record is normalised in place.
  CTime(tm& fields, int local);
  // Invalid unless 1 <= day <= 31, 1 <= month <= 12 and year >= 1970; other
  // out-of-range fields are normalised by the run-time.
  CTime(int year, int month, int day, int hour, int minute, int second, int daylight, int local);
  // An MS-DOS date and time, read as local time.
  CTime(unsigned short dosDate, unsigned short dosTime, int daylight);
  CTime(const _SYSTEMTIME& st, int local, int daylight);
  explicit CTime(const _FILETIME& ft);

  bool IsValid() const { return value_ != kInvalid; }
  int64_t GetTime() const { return IsValid() ? value_ : -1; }
  operator long long() const { return GetTime(); }

  static int64_t GetCurrentGmtTime();
  static int64_t GetTickCount();
  static void ResetTimeZone();

  // Each leaves its out record unchanged when the value cannot be converted.
  void GetGmtTm(tm& out) const;
  void GetLocalTm(tm& out) const;
  void GetAsSystemTime(_SYSTEMTIME& out) const;
  void GetAsLocalTime(_SYSTEMTIME& out) const;
  void GetAsFileTime(_FILETIME& out) const;

  // Fields of the local time; 0 when the value cannot be converted.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday ... 7 = Saturday

  // strftime of the local (Format) or UTC (FormatGmt) time into the buffer:
  // the units written without the terminator, 0 when the value cannot be
  // converted or the text does not fit.
  size_t Format(char* buffer, size_t size, const char* format) const;
  size_t Format(wchar_t* buffer, size_t size, const wchar_t* format) const;
  size_t FormatGmt(char* buffer, size_t size, const char* format) const;
  size_t FormatGmt(wchar_t* buffer, size_t size, const wchar_t* format) const;

 private:
  void SetCalendar(int year, int month, int day, int hour, int minute, int second, int daylight, int local);
  // Invalid is kept apart from the count -1, which is 1969-12-31 23:59:59.
  static constexpr int64_t kInvalid = INT64_MIN;
  static int64_t FromCount(int64_t count) { return count == -1 ? kInvalid : count; }
  int64_t value_;
};

class BRM_API CSeconds {
 public:
  CSeconds() : value_(0) {}
  CSeconds(int64_t value) : value_(value) {}
  CSeconds(int64_t days, int64_t hours, int64_t minutes, int64_t seconds);
  CSeconds(const CSeconds& other) = default;
  CSeconds& operator=(const CSeconds& other) = default;
  CSeconds& operator=(int64_t value) {
    value_ = value;
    return *this;
  }

  int64_t GetSeconds() const { return value_; }
  int64_t GetDays() const { return value_ / 86400; }
  int64_t GetHours() const { return value_ / 3600; }
  int64_t GetMinutes() const { return value_ / 60; }
  int64_t GetHourOfDay() const { return value_ / 3600 - (value_ / 86400) * 24; }
  int64_t GetMinuteOfHour() const { return value_ / 60 - (value_ / 3600) * 60; }
  int64_t GetSecondOfMinute() const { return value_ % 60; }

  CSeconds operator+(const CSeconds& o) const { return CSeconds(value_ + o.value_); }
  CSeconds operator-(const CSeconds& o) const { return CSeconds(value_ - o.value_); }
  CSeconds& operator+=(const CSeconds& o) {
    value_ += o.value_;
    return *this;
  }
  CSeconds& operator-=(const CSeconds& o) {
    value_ -= o.value_;
    return *this;
  }
  int operator==(const CSeconds& o) const { return value_ == o.value_; }
  int operator!=(const CSeconds& o) const { return value_ != o.value_; }
  int operator<(const CSeconds& o) const { return value_ < o.value_; }
  int operator>(const CSeconds& o) const { return value_ > o.value_; }
  int operator<=(const CSeconds& o) const { return value_ <= o.value_; }
  int operator>=(const CSeconds& o) const { return value_ >= o.value_; }

 private:
  int64_t value_;
};

class BRM_API CClock {
 public:
  CClock();
  CClock& operator=(const CClock& other) = default;
  void Reset();
  long Elapse() const;  // clock ticks since the start
  long StepUp();        // the same, and the start moves to now
  operator long() const { return start_; }

 private:
  long start_;
};

}  // namespace Brm
