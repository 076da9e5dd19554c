/*
 * Does calendar arithmetic on the C runtime's tm and writes dates in the words of the thread's
 * locale. CNlsTime wraps one tm; a date given by its parts passes through NLS::NormalizeTime,
 * which turns it into a day number and back, so that overflowing months and days carry over. For
 * text, SplitFormat cuts a format into tokens, the kind of each token picks a tm field, and
 * FormatDatePart makes digits of it or fetches a locale name through nlsInfo. A tm of all zeros
 * serves as "no date", because its day 0 fails IsValid. Months and weekdays are counted from 0
 * inside, but locale weekdays start at Monday and tm weekdays at Sunday.
 */
#include "duilib/controls/nls_time.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace DuiLib {

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (month 1..12).
long long DaysFromCivil(long long year, int month, int day) {
  // Years are counted from March here, which puts the leap day at the very end of a year; January
  // and February belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Eras are blocks of 400 years, rounded down also for negative years: year -1 gives (-1 - 399) /
  // 400 = -1.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const int shifted = month > 2 ? month - 3 : month + 9;
  // The fraction yields the days before a month counted from March: April (1) gives 155 / 5 = 31
  // and May (2) gives 308 / 5 = 61.
  const long long dayOfYear = (153 * shifted + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970. For
  // that January day the sum is 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, through the same eras and March-based years. Day 0 gives day
// 135080 of era 4, year 369 of the era, day 306 of the year and month 10 from March: 1 January
// 1970.
void CivilFromDays(long long days, long long& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // The leap days passed so far are taken out before dividing by 365; otherwise the last days of
  // some years would count as the next year.
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shifted = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  // January and February get back the year that the March-based count took from them.
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// C++ division cuts towards zero, which would leave negative remainders. Here -1 / 60 gives -1, so
// second -1 becomes second 59 of the minute before.
long long FloorDiv(long long value, long long divisor) {
  long long quotient = value / divisor;
  if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
  return quotient;
}

// In tm form, years since 1900, so the latest year is 2200.
constexpr int kMaxTmYear = 300;

// The locale text buffer shared by the NLS functions (user-interface thread only).
wchar_t g_localeBuffer[512];

}  // namespace

// NLS ------------------------------------------------------------------------------

namespace NLS {

// A failed lookup gives an empty text, not what an earlier call left in the shared buffer.
CDuiString nlsInfo(LCTYPE type) {
  g_localeBuffer[0] = 0;
  if (::GetLocaleInfoW(::GetThreadLocale(), type, g_localeBuffer, 512) == 0) g_localeBuffer[0] = 0;
  g_localeBuffer[511] = 0;
  return CDuiString(g_localeBuffer);
}

// Weekday 0 is Monday, as in the locale constants, which follow one another up to Sunday. A
// tm_wday must be shifted first, as FormatDatePart does.
CDuiString GetWeekdayName(int weekday) {
  if (weekday < 0 || weekday > 6) return CDuiString();
  return nlsInfo(LOCALE_SDAYNAME1 + weekday);
}

CDuiString GetWeekdayNameAbbr(int weekday) {
  if (weekday < 0 || weekday > 6) return CDuiString();
  return nlsInfo(LOCALE_SABBREVDAYNAME1 + weekday);
}

// Month 0 is January, so a tm_mon fits without a shift.
CDuiString GetMonthName(int month) {
  if (month < 0 || month > 11) return CDuiString();
  return nlsInfo(LOCALE_SMONTHNAME1 + month);
}

CDuiString GetMonthNameAbbr(int month) {
  if (month < 0 || month > 11) return CDuiString();
  return nlsInfo(LOCALE_SABBREVMONTHNAME1 + month);
}

// The locale stores 0 for Monday to 6 for Sunday, the numbering GetWeekdayName takes. A failed
// lookup reads as 0, Monday.
int GetFirstDayOfWeek() {
  return _wtoi(nlsInfo(LOCALE_IFIRSTDAYOFWEEK).GetData());
}

// Returns the locale's pattern, such as "dddd, MMMM d, yyyy", not a formatted date; GetLocalText
// feeds it to the formatter.
CDuiString GetLongDate() {
  return nlsInfo(LOCALE_SLONGDATE);
}

// Works without a time zone or daylight saving. `value` is written only once the result is known
// to lie in years 1 to 9999, so a failure leaves it as it was. Each unit carries into the next:
// month 14 of 2023 becomes March 2024.
bool NormalizeTime(struct tm& value) {
  long long seconds = value.tm_sec;
  long long minutes = value.tm_min + FloorDiv(seconds, 60);
  seconds -= FloorDiv(seconds, 60) * 60;
  long long hours = value.tm_hour + FloorDiv(minutes, 60);
  minutes -= FloorDiv(minutes, 60) * 60;
  long long dayShift = FloorDiv(hours, 24);
  hours -= dayShift * 24;
  long long months = value.tm_mon;
  long long year = 1900LL + value.tm_year + FloorDiv(months, 12);
  months -= FloorDiv(months, 12) * 12;
  if (year < 1 || year > 9999) return false;
  // The day is added to the number of the month's first day, so it may have any value: day 0 is
  // the last day of the month before, and 30 February 2023 becomes 2 March.
  const long long days = DaysFromCivil(year, static_cast<int>(months) + 1, 1) + value.tm_mday - 1 + dayShift;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  // Checked again because the days may have crossed a year: one day past 31 December 9999 is
  // refused.
  if (year < 1 || year > 9999) return false;
  value.tm_sec = static_cast<int>(seconds);
  value.tm_min = static_cast<int>(minutes);
  value.tm_hour = static_cast<int>(hours);
  value.tm_mday = day;
  value.tm_mon = month - 1;
  value.tm_year = static_cast<int>(year - 1900);
  // The remainder by 7 rounded down, so that days before 1970 come out from 0 to 6 as well: day -5
  // gives -1 + 7 = 6, a Saturday.
  value.tm_wday = static_cast<int>(FloorDiv(days + 4, 7) * -7 + days + 4);  // 1970-01-01 was a Thursday
  value.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
  value.tm_isdst = 0;
  return true;
}

// Month and day may overflow and come back carried; on failure no argument is changed. The limit
// applies to the year passed in.
bool NormalizeTime(int& tmYear, int& tmMonth, int& day, int* weekday) {
  if (tmYear < 0 || tmYear > kMaxTmYear) return false;
  struct tm value = {};
  value.tm_year = tmYear;
  value.tm_mon = tmMonth;
  value.tm_mday = day;
  value.tm_hour = 8;
  if (!NormalizeTime(value)) return false;
  tmYear = value.tm_year;
  tmMonth = value.tm_mon;
  day = value.tm_mday;
  if (weekday != nullptr) *weekday = value.tm_wday;
  return true;
}

}  // namespace NLS

// CNlsTime ---------------------------------------------------------------------------

CNlsTime::CNlsTime() : m_time() {
  SetToday();
}

// Takes the fields as they are, without carrying; a month or day out of range makes the date
// invalid.
CNlsTime::CNlsTime(const struct tm& value) : m_time(value) {}

CNlsTime::CNlsTime(__time64_t time) : m_time() {
  const struct tm* local = _localtime64(&time);
  // A time that the runtime cannot convert leaves the zeroed tm, an invalid date.
  if (local != nullptr) m_time = *local;
}

// With tmForm the year counts from 1900 and the month from 0: (124, 2, 15, true) is the same day
// as (2024, 3, 15, false).
CNlsTime::CNlsTime(int year, int month, int day, bool tmForm) : m_time() {
  if (tmForm) {
    SetTmYMD(year, month, day);
  } else {
    SetYMD(year, month, day);
  }
}

CNlsTime::CNlsTime(const CNlsTime& other) : m_time(other.m_time) {}

CNlsTime& CNlsTime::operator=(const CNlsTime& other) {
  m_time = other.m_time;
  // Unlike the copy constructor, this also carries the day and refreshes the weekday: a 31
  // February that passed IsValid becomes a day in March.
  if (IsValid()) NLS::NormalizeTime(m_time);
  return *this;
}

// Checks each field's range only, not the length of the month, so 31 February passes here.
bool CNlsTime::IsValid() const {
  return m_time.tm_year >= 0 && m_time.tm_year <= kMaxTmYear && m_time.tm_mon >= 0 && m_time.tm_mon <= 11 &&
         m_time.tm_mday >= 1 && m_time.tm_mday <= 31;
}

// Answers 0 for the same day, 1 when this date is later and 2 when it is earlier; callers must not
// test for a negative value. The time of day is ignored.
int CNlsTime::Compare(const CNlsTime& other) const {
  const int mine[3] = {m_time.tm_year, m_time.tm_mon, m_time.tm_mday};
  const int theirs[3] = {other.m_time.tm_year, other.m_time.tm_mon, other.m_time.tm_mday};
  for (int i = 0; i < 3; ++i) {
    if (mine[i] > theirs[i]) return 1;
    if (mine[i] < theirs[i]) return 2;
  }
  return 0;
}

void CNlsTime::GetTmYMD(int& tmYear, int& tmMonth, int& day) const {
  tmYear = m_time.tm_year;
  tmMonth = m_time.tm_mon;
  day = m_time.tm_mday;
}

void CNlsTime::GetYMD(int& year, int& month, int& day) const {
  year = m_time.tm_year + 1900;
  month = m_time.tm_mon + 1;
  day = m_time.tm_mday;
}

// Clears the date first, so input that cannot be used leaves an invalid date, not the former one.
void CNlsTime::SetTmYMD(int tmYear, int tmMonth, int day) {
  m_time = tm();
  if (tmYear > kMaxTmYear || tmYear < 0) return;
  struct tm value = {};
  value.tm_year = tmYear;
  value.tm_mon = tmMonth;
  value.tm_mday = day;
  value.tm_hour = 8;
  // The carried year is checked as well: month 12 of year 300 turns into year 301 and is refused.
  if (NLS::NormalizeTime(value) && value.tm_year >= 0 && value.tm_year <= kMaxTmYear) m_time = value;
}

void CNlsTime::SetYMD(int year, int month, int day) {
  SetTmYMD(year - 1900, month - 1, day);
}

// On failure the former date stays, unlike in SetTmYMD. Years up to 9999 are taken, yet IsValid
// still refuses those past 2200.
bool CNlsTime::SetTM(const struct tm* value) {
  if (value == nullptr) return false;
  struct tm copy = *value;
  if (!NLS::NormalizeTime(copy)) return false;
  m_time = copy;
  return true;
}

void CNlsTime::SetToday() {
  const __time64_t now = _time64(nullptr);
  const struct tm* local = _localtime64(&now);
  if (local != nullptr) m_time = *local;
}

// Both ends belong to the range, and an invalid end leaves that side open. This date's own
// validity is not looked at; DayInRange does that.
bool CNlsTime::IsInRange(const CNlsTime& start, const CNlsTime& end) const {
  if (start.IsValid() && Compare(start) == 2) return false;
  if (end.IsValid() && Compare(end) == 1) return false;
  return true;
}

bool CNlsTime::DayInRange(const CNlsTime& start, const CNlsTime& end, int tmYear, int tmMonth, int day) {
  const CNlsTime date(tmYear, tmMonth, day, true);
  return date.IsValid() && date.IsInRange(start, end);
}

bool CNlsTime::MonthInRange(const CNlsTime& start, const CNlsTime& end, int tmYear, int tmMonth) {
  // Day 0 of the next month is the last day of this one: for February 2024 it is 29 February.
  return DayInRange(start, end, tmYear, tmMonth, 1) || DayInRange(start, end, tmYear, tmMonth + 1, 0);
}

bool CNlsTime::YearInRange(const CNlsTime& start, const CNlsTime& end, int tmYear) {
  return DayInRange(start, end, tmYear, 0, 1) || DayInRange(start, end, tmYear, 11, 31);
}

CDuiString CNlsTime::GetLocalTextByFormat(const CDuiString& format) const {
  // A normalised copy is used so that the weekday is right even when only year, month and day were
  // filled in.
  struct tm value = m_time;
  if (!IsValid() || !NLS::NormalizeTime(value)) return CDuiString();
  CDuiString text;
  for (const DateToken& token : SplitFormat(format)) {
    switch (token.kind) {
      case DateTokenKind::kYear:
        text += FormatDatePart(token.text, value.tm_year);
        break;
      case DateTokenKind::kMonth:
        text += FormatDatePart(token.text, value.tm_mon);
        break;
      case DateTokenKind::kDay:
        text += FormatDatePart(token.text, value.tm_mday);
        break;
      case DateTokenKind::kWeekday:
        text += FormatDatePart(token.text, value.tm_wday);
        break;
      case DateTokenKind::kLiteral:
        text += token.text;
        break;
    }
  }
  return text;
}

CDuiString CNlsTime::GetLocalText() const {
  return GetLocalTextByFormat(NLS::GetLongDate());
}

// Meant for the tokens "dddd" and "ddd", since the value handed on is the weekday.
CDuiString CNlsTime::GetWeekText(const CDuiString& token) const {
  struct tm value = m_time;
  if (!IsValid() || !NLS::NormalizeTime(value)) return CDuiString();
  return FormatDatePart(token, value.tm_wday);
}

// Formats ----------------------------------------------------------------------------

CDuiString FormatDatePart(const CDuiString& token, int value) {
  wchar_t buffer[32] = {};
  if (token.CompareNoCase(L"yyyy") == 0) {
    swprintf(buffer, 32, L"%4d", value + 1900);
  } else if (token.CompareNoCase(L"yy") == 0) {
    // The second remainder keeps years before 1900 positive: 124 gives 24 and -1 gives 99.
    swprintf(buffer, 32, L"%02d", ((value % 100) + 100) % 100);
  } else if (token.CompareNoCase(L"MMMM") == 0) {
    return NLS::GetMonthName(value);
  } else if (token.CompareNoCase(L"MMM") == 0) {
    return NLS::GetMonthNameAbbr(value);
  } else if (token.CompareNoCase(L"MM") == 0) {
    swprintf(buffer, 32, L"%02d", value + 1);
  } else if (token.CompareNoCase(L"M") == 0) {
    swprintf(buffer, 32, L"%d", value + 1);
  } else if (token.CompareNoCase(L"dd") == 0) {
    swprintf(buffer, 32, L"%02d", value);
  } else if (token.CompareNoCase(L"d") == 0) {
    swprintf(buffer, 32, L"%d", value);
  } else if (token.CompareNoCase(L"dddd") == 0) {
    // Turns the tm weekday with Sunday as 0 into the locale's with Monday as 0: Sunday goes from 0
    // to 6, Monday from 1 to 0.
    return NLS::GetWeekdayName((value + 6) % 7);
  } else if (token.CompareNoCase(L"ddd") == 0) {
    return NLS::GetWeekdayNameAbbr((value + 6) % 7);
  }
  return CDuiString(buffer);
}

// Collects runs of one date letter or of literal text. "d 'de' MMMM" gives "d", " de " and "MMMM".
std::vector<DateToken> SplitFormat(const CDuiString& format) {
  std::vector<DateToken> tokens;
  std::wstring current;
  wchar_t kind = 0;  // 'M', 'y', 'd' or 0 for literal text
  auto flush = [&]() {
    if (current.empty()) return;
    // A run of more than four d is dropped and leaves nothing in the text.
    if (kind == 'd' && current.size() > 4) {
      current.clear();
      return;
    }
    // Quoted letters alone still make a literal: the kind is the run's,
    // not its text's.
    const CDuiString text(current.c_str());
    tokens.push_back(DateToken{text, kind == 0 ? DateTokenKind::kLiteral : KindOfDateToken(text)});
    current.clear();
  };
  // Text between apostrophes is literal, date letters included (the
  // locale's "d 'de' MMMM"); two apostrophes stand for one.
  bool quoted = false;
  for (const wchar_t* c = format.GetData(); *c != 0; ++c) {
    if (*c == L'\'') {
      if (c[1] != L'\'') {
        quoted = !quoted;
        continue;
      }
      // Of two apostrophes the first is skipped and the second falls through to be added as
      // literal text.
      ++c;
    }
    // Only these exact cases count as date letters; "m" or "D" is literal text.
    const bool dateLetter = !quoted && (*c == L'M' || *c == L'y' || *c == L'd');
    const wchar_t next = dateLetter ? *c : 0;
    if (next != kind) {
      flush();
      kind = next;
    }
    current += *c;
  }
  // No change of kind follows the last run, so it is stored here.
  flush();
  return tokens;
}

// A run with no meaning of its own, such as "yyy", is a literal and shows up as written.
DateTokenKind KindOfDateToken(const CDuiString& token) {
  for (const wchar_t* year : {L"yyyy", L"yy"}) {
    if (token.CompareNoCase(year) == 0) return DateTokenKind::kYear;
  }
  for (const wchar_t* month : {L"MMMM", L"MMM", L"MM", L"M"}) {
    if (token.CompareNoCase(month) == 0) return DateTokenKind::kMonth;
  }
  for (const wchar_t* day : {L"dd", L"d"}) {
    if (token.CompareNoCase(day) == 0) return DateTokenKind::kDay;
  }
  for (const wchar_t* weekday : {L"dddd", L"ddd"}) {
    if (token.CompareNoCase(weekday) == 0) return DateTokenKind::kWeekday;
  }
  return DateTokenKind::kLiteral;
}

}  // namespace DuiLib
