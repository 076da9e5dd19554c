#include "winhelpers/time_convert.h"

#include <oleauto.h>

#include <cmath>
#include <string>

namespace {

const LONGLONG kUnixEpochFileTime = 116444736000000000LL;
const LONGLONG kUnitsPerSecond = 10000000LL;
const ULONGLONG kUnitsPerDay = 864000000000ULL;
const double kMinutesPerDay = 1440.0;
const double kSecondsPerDay = 86400.0;

// The moment of a transition rule in `year`, as a local OLE date. Absolute
// rules (wYear != 0) are taken as they stand.
DATE TransitionMoment(const SYSTEMTIME& rule, WORD year) {
  DATE moment = 0;
  if (rule.wYear != 0) {
    ::SystemTimeToVariantTime(const_cast<SYSTEMTIME*>(&rule), &moment);
    return moment;
  }
  SYSTEMTIME first = {};
  first.wYear = year;
  first.wMonth = rule.wMonth;
  first.wDay = 1;
  first.wHour = rule.wHour;
  first.wMinute = rule.wMinute;
  first.wSecond = rule.wSecond;
  // A rule with an impossible month has no moment; it must not loop below.
  if (!::SystemTimeToVariantTime(&first, &moment)) return 0;
  SYSTEMTIME back = {};
  ::VariantTimeToSystemTime(moment, &back);
  moment += (rule.wDayOfWeek - back.wDayOfWeek + 7) % 7;  // first such weekday of the month
  moment += 7.0 * (rule.wDay > 0 ? rule.wDay - 1 : 0);
  // Week 5 means the last one: step back while the week left the month.
  for (int week = 0; week < 5; ++week) {
    ::VariantTimeToSystemTime(moment, &back);
    if (back.wMonth == rule.wMonth) break;
    moment -= 7.0;
  }
  return moment;
}

// Daylight time lies between the two moments, or outside them where it
// spans the new year (the southern hemisphere).
int InDaylight(DATE date, DATE daylight, DATE standard, bool spansNewYear) {
  if (spansNewYear) return date > daylight || date < standard ? 1 : 0;
  return date > daylight && date < standard ? 1 : 0;
}

// Day arithmetic (a bias added in fractions of a day) leaves a date a hair
// off its second; the system's conversion may cut rather than round, so the
// date is put on the nearest second first. The fraction is the time of day
// on both sides of 1899-12-30: -1.25 is 29 December at 06:00.
DATE NearestSecond(DATE date) {
  const double day = std::trunc(date);
  const double second = std::round(std::fabs(date - day) * kSecondsPerDay);
  if (second >= kSecondsPerDay) return day + 1;
  return day + std::copysign(second / kSecondsPerDay, date);
}

}  // namespace

void FileTimeToUInt64(const FILETIME* time, ULONGLONG* value) {
  if (!time || !value) return;
  *value = (static_cast<ULONGLONG>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
}

void UInt64ToFileTime(ULONGLONG value, FILETIME* time) {
  if (!time) return;
  time->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFULL);
  time->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

void SystemTimeToUnixTime(const SYSTEMTIME* time, LONGLONG* seconds) {
  if (!time || !seconds) return;
  FILETIME fileTime = {};
  ::SystemTimeToFileTime(time, &fileTime);
  ULONGLONG units = 0;
  FileTimeToUInt64(&fileTime, &units);
  *seconds = (static_cast<LONGLONG>(units) - kUnixEpochFileTime) / kUnitsPerSecond;
}

void UnixTimeToSystemTime(LONGLONG seconds, SYSTEMTIME* time) {
  if (!time) return;
  FILETIME fileTime = {};
  UInt64ToFileTime(static_cast<ULONGLONG>(seconds * kUnitsPerSecond + kUnixEpochFileTime), &fileTime);
  ::FileTimeToSystemTime(&fileTime, time);
}

void VariantDateToUnixTime(DATE date, LONGLONG* seconds) {
  if (!seconds) return;
  SYSTEMTIME time = {};
  ::VariantTimeToSystemTime(NearestSecond(date), &time);
  SystemTimeToUnixTime(&time, seconds);
}

void UnixTimeToVariantDate(LONGLONG seconds, DATE* date) {
  if (!date) return;
  SYSTEMTIME time = {};
  UnixTimeToSystemTime(seconds, &time);
  ::SystemTimeToVariantTime(&time, date);
}

void FileTimeToVariantDate(const FILETIME* time, DATE* date) {
  if (!time || !date) return;
  SYSTEMTIME systemTime = {};
  ::FileTimeToSystemTime(time, &systemTime);
  ::SystemTimeToVariantTime(&systemTime, date);
}

void GetUtcNowUnixTime(LONGLONG* seconds) {
  if (!seconds) return;
  SYSTEMTIME now = {};
  ::GetSystemTime(&now);
  DATE date = 0;
  ::SystemTimeToVariantTime(&now, &date);  // drops the milliseconds
  VariantDateToUnixTime(date, seconds);
}

ULONGLONG FileTimeAddDays(DWORD low, DWORD high, int days) {
  const ULONGLONG base = (static_cast<ULONGLONG>(high) << 32) | low;
  return base + static_cast<ULONGLONG>(static_cast<LONGLONG>(days)) * kUnitsPerDay;
}

void VariantDateDiffSeconds(DATE a, DATE b, LONGLONG* seconds) {
  if (!seconds) return;
  LONGLONG first = 0;
  LONGLONG second = 0;
  VariantDateToUnixTime(a, &first);
  VariantDateToUnixTime(b, &second);
  *seconds = first - second;
}

void Int64ToWString(LONGLONG value, Brm::CStringT<wchar_t>& text) {
  text = std::to_wstring(value);
}

DATE LocalVariantDateToUtc(DATE* date, const TIME_ZONE_INFORMATION* zone) {
  if (!date) return 0;
  TIME_ZONE_INFORMATION current = {};
  if (!zone) {
    ::GetTimeZoneInformation(&current);
    zone = &current;
  }
  LONG bias = zone->Bias;
  if (IsDaylightSavingTime(*date, zone)) bias += zone->DaylightBias;
  *date += bias / kMinutesPerDay;
  return *date;
}

int IsDaylightSavingTime(DATE date, const TIME_ZONE_INFORMATION* zone) {
  if (!zone || zone->StandardDate.wMonth == 0) return 0;
  SYSTEMTIME local = {};
  ::VariantTimeToSystemTime(date, &local);
  if (zone->StandardDate.wYear != 0) {
    const DATE daylight = TransitionMoment(zone->DaylightDate, 0);
    const DATE standard = TransitionMoment(zone->StandardDate, 0);
    if (daylight < standard) return InDaylight(date, daylight, standard, false);
    // Rules with a year hold for that year only.
    return local.wYear == zone->StandardDate.wYear ? InDaylight(date, daylight, standard, true) : 0;
  }
  const DATE daylight = TransitionMoment(zone->DaylightDate, local.wYear);
  const DATE standard = TransitionMoment(zone->StandardDate, local.wYear);
  return InDaylight(date, daylight, standard, zone->StandardDate.wMonth <= zone->DaylightDate.wMonth);
}
