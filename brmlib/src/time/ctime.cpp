/*
 * Implements calendar time held as whole 64-bit seconds since 1970, with conversions to and from
 * the C runtime's broken-down time, SYSTEMTIME, FILETIME and DOS dates. Calendar fields pass
 * through a range check and the runtime's conversion into one count, and reading goes the other
 * way through shared helpers for local time and GMT. An invalid value is stored as kInvalid, and
 * those helpers then report failure, so getters give 0 and the functions that fill a tm or
 * SYSTEMTIME leave it untouched. The clock at the end measures intervals with the runtime's
 * clock().
 */
#include <windows.h>

#include <wchar.h>

#include <brm/time/ctime.h>

namespace Brm {

namespace {

const int64_t kFileTimeOfUnixEpoch = 116444736000000000LL;  // 100 ns units
// The same distance as above in seconds: 116444736000000000 / 10000000.
const int64_t kSecondsTo1970 = 11644473600LL;

bool LocalTm(const CTime& time, tm* out) {
  __time64_t t = time.GetTime();
  return time.IsValid() && _localtime64_s(out, &t) == 0;
}

bool GmtTm(const CTime& time, tm* out) {
  __time64_t t = time.GetTime();
  return time.IsValid() && _gmtime64_s(out, &t) == 0;
}

// One field of the local broken-down time plus `offset`; 0 when the value
// has no local time.
int LocalField(const CTime& time, int tm::*field, int offset) {
  // The member pointer picks the field, and the offset turns the runtime's base into the usual
  // one: tm_year 124 with 1900 gives 2024.
  tm fields;
  return LocalTm(time, &fields) ? fields.*field + offset : 0;
}

int64_t FromFileTime(const FILETIME& ft) {
  ULARGE_INTEGER value;
  value.LowPart = ft.dwLowDateTime;
  value.HighPart = ft.dwHighDateTime;
  // Whole 64-bit seconds: cutting them to 32 bits wraps in 2106 and turns
  // times before 1970 into far-future ones.
  const int64_t ticks = static_cast<int64_t>(value.QuadPart) - kFileTimeOfUnixEpoch;
  // Rounds down on both sides of 1970, since plain division would round towards zero: -1 tick
  // gives -1 second, and so does -10000000.
  return ticks >= 0 ? ticks / 10000000 : -((-ticks + 9999999) / 10000000);
}

void FillSystemTime(const tm& fields, SYSTEMTIME& out) {
  out.wYear = static_cast<WORD>(fields.tm_year + 1900);
  out.wMonth = static_cast<WORD>(fields.tm_mon + 1);
  out.wDayOfWeek = static_cast<WORD>(fields.tm_wday);
  out.wDay = static_cast<WORD>(fields.tm_mday);
  out.wHour = static_cast<WORD>(fields.tm_hour);
  out.wMinute = static_cast<WORD>(fields.tm_min);
  out.wSecond = static_cast<WORD>(fields.tm_sec);
  out.wMilliseconds = 0;
}

}  // namespace

CTime::CTime() : value_(kInvalid) {}
CTime::CTime(int64_t value) : value_(FromCount(value)) {}
CTime& CTime::operator=(int64_t value) {
  value_ = FromCount(value);
  return *this;
}

// The runtime normalizes the fields in place, so the caller's tm may come back changed.
CTime::CTime(tm& fields, int local) : value_(FromCount(local ? _mktime64(&fields) : _mkgmtime64(&fields))) {}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int daylight, int local)
    : value_(kInvalid) {
  SetCalendar(year, month, day, hour, minute, second, daylight, local);
}

// The date word packs years since 1980, month and day; the time word packs hours, minutes and
// two-second steps. A date of 0x5821 gives 44, 1 and 1, which is 1 January 2024, and a seconds
// field of 29 means 58.
CTime::CTime(unsigned short dosDate, unsigned short dosTime, int daylight) : value_(kInvalid) {
  SetCalendar(1980 + ((dosDate >> 9) & 0x7F), (dosDate >> 5) & 0xF, dosDate & 0x1F, (dosTime >> 11) & 0x1F,
              (dosTime >> 5) & 0x3F, 2 * (dosTime & 0x1F), daylight, 1);
}

CTime::CTime(const SYSTEMTIME& st, int local, int daylight) : value_(kInvalid) {
  if (local) {
    SetCalendar(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, daylight, 1);
    return;
  }
  // Fields that are not local are taken as UTC. If the system rejects them, the value stays
  // kInvalid; `daylight` plays no part here.
  FILETIME ft;
  if (::SystemTimeToFileTime(&st, &ft)) value_ = FromFileTime(ft);
}

CTime::CTime(const FILETIME& ft) : value_(FromFileTime(ft)) {}

void CTime::SetCalendar(int year, int month, int day, int hour, int minute, int second, int daylight,
                        int local) {
  value_ = kInvalid;
  // Only the date is checked. Other excess is carried over by the runtime, so 31 April becomes 1
  // May and hour 25 becomes 1 o'clock on the next day.
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1970) return;
  tm fields = {};
  fields.tm_sec = second;
  fields.tm_min = minute;
  fields.tm_hour = hour;
  fields.tm_mday = day;
  fields.tm_mon = month - 1;
  fields.tm_year = year - 1900;
  // Positive means daylight saving time, zero standard time, and a negative value lets the runtime
  // decide for local times.
  fields.tm_isdst = daylight;
  value_ = FromCount(local ? _mktime64(&fields) : _mkgmtime64(&fields));
}

int64_t CTime::GetCurrentGmtTime() {
  return _time64(nullptr);
}
// Whole seconds since 1970, the same as GetCurrentGmtTime(), not milliseconds since the system
// started.
int64_t CTime::GetTickCount() {
  return _time64(nullptr);
}
void CTime::ResetTimeZone() {
  _tzset();
}

void CTime::GetGmtTm(tm& out) const {
  tm fields;
  if (GmtTm(*this, &fields)) out = fields;
}

void CTime::GetLocalTm(tm& out) const {
  tm fields;
  if (LocalTm(*this, &fields)) out = fields;
}

void CTime::GetAsSystemTime(SYSTEMTIME& out) const {
  tm fields;
  if (GmtTm(*this, &fields)) FillSystemTime(fields, out);
}

void CTime::GetAsLocalTime(SYSTEMTIME& out) const {
  tm fields;
  if (LocalTm(*this, &fields)) FillSystemTime(fields, out);
}

void CTime::GetAsFileTime(FILETIME& out) const {
  ULARGE_INTEGER value;
  value.QuadPart = static_cast<ULONGLONG>((GetTime() + kSecondsTo1970) * 10000000LL);
  out.dwLowDateTime = value.LowPart;
  out.dwHighDateTime = value.HighPart;
}

int CTime::GetYear() const {
  return LocalField(*this, &tm::tm_year, 1900);
}
int CTime::GetMonth() const {
  return LocalField(*this, &tm::tm_mon, 1);
}
int CTime::GetDay() const {
  return LocalField(*this, &tm::tm_mday, 0);
}
// A result of 0 can mean midnight or an invalid time; IsValid() tells them apart. The same holds
// for minutes and seconds.
int CTime::GetHour() const {
  return LocalField(*this, &tm::tm_hour, 0);
}
int CTime::GetMinute() const {
  return LocalField(*this, &tm::tm_min, 0);
}
int CTime::GetSecond() const {
  return LocalField(*this, &tm::tm_sec, 0);
}
// Sunday is 1 and Saturday 7, which leaves 0 for an invalid time.
int CTime::GetDayOfWeek() const {
  return LocalField(*this, &tm::tm_wday, 1);
}

size_t CTime::Format(char* buffer, size_t size, const char* format) const {
  tm f;
  // Nothing is written to the buffer on this path. A 0 also comes back when the formatted text
  // does not fit.
  if (!buffer || !format || size == 0 || !LocalTm(*this, &f)) return 0;
  return strftime(buffer, size, format, &f);
}

size_t CTime::Format(wchar_t* buffer, size_t size, const wchar_t* format) const {
  tm f;
  if (!buffer || !format || size == 0 || !LocalTm(*this, &f)) return 0;
  return wcsftime(buffer, size, format, &f);
}

size_t CTime::FormatGmt(char* buffer, size_t size, const char* format) const {
  tm f;
  if (!buffer || !format || size == 0 || !GmtTm(*this, &f)) return 0;
  return strftime(buffer, size, format, &f);
}

size_t CTime::FormatGmt(wchar_t* buffer, size_t size, const wchar_t* format) const {
  tm f;
  if (!buffer || !format || size == 0 || !GmtTm(*this, &f)) return 0;
  return wcsftime(buffer, size, format, &f);
}

CSeconds::CSeconds(int64_t days, int64_t hours, int64_t minutes, int64_t seconds)
    : value_(days * 86400 + hours * 3600 + minutes * 60 + seconds) {}

CClock::CClock() : start_(static_cast<long>(clock())) {}
void CClock::Reset() {
  start_ = static_cast<long>(clock());
}
long CClock::Elapse() const {
  return static_cast<long>(clock()) - start_;
}
long CClock::StepUp() {
  // One reading serves as both the end of this interval and the start of the next, so no time is
  // lost between steps.
  const long now = static_cast<long>(clock());
  const long elapsed = now - start_;
  start_ = now;
  return elapsed;
}

}  // namespace Brm
