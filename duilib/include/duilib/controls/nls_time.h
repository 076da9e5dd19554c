// Dates for the calendar: CNlsTime (one day as a C calendar record), the
// locale's names of months and weekdays, first day of the week and long-date
// format (namespace NLS), and the date formats made of "yyyy", "MMMM", "d",
// "dddd" ... tokens.
//
// Days are computed with the proleptic Gregorian calendar, not with the
// C run-time's time functions, which refuse the years before 1970.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "duilib/core/dui_string.h"

namespace DuiLib {

namespace NLS {

// The locale texts of the calling thread's locale, which is the user's
// default locale unless the program chose another for the thread.
CDuiString nlsInfo(LCTYPE type);
// Weekday 0 is Monday, 6 Sunday; empty outside 0..6.
CDuiString GetWeekdayName(int weekday);
CDuiString GetWeekdayNameAbbr(int weekday);
// Month 0 is January; empty outside 0..11.
CDuiString GetMonthName(int month);
CDuiString GetMonthNameAbbr(int month);
// 0 is Monday ... 6 Sunday.
int GetFirstDayOfWeek();
CDuiString GetLongDate();

// Rolls every field over into the next larger one (seconds into minutes ...
// days into months, months into years) and sets the weekday and the day of
// the year; false, with the record untouched, for a year outside 1..9999.
bool NormalizeTime(struct tm& value);
// 08:00:00 of that day, normalised; false for a tm year outside 0..300.
// The weekday (0 is Sunday) is written when asked for.
bool NormalizeTime(int& tmYear, int& tmMonth, int& day, int* weekday);

}  // namespace NLS

class CNlsTime {
 public:
  // Today.
  CNlsTime();
  explicit CNlsTime(const struct tm& value);
  explicit CNlsTime(__time64_t time);
  // The tm form (years since 1900, month 0..11) or the real form.
  CNlsTime(int year, int month, int day, bool tmForm);
  CNlsTime(const CNlsTime& other);
  virtual ~CNlsTime() = default;
  // Copies, then normalises.
  CNlsTime& operator=(const CNlsTime& other);

  // tm year 0..300, month 0..11, day 1..31.
  bool IsValid() const;
  // 1 when this date is later, 2 when earlier, 0 when the same day.
  int Compare(const CNlsTime& other) const;
  bool operator==(const CNlsTime& other) const { return Compare(other) == 0; }
  bool operator<(const CNlsTime& other) const { return Compare(other) == 2; }
  bool operator>(const CNlsTime& other) const { return Compare(other) == 1; }
  bool operator<=(const CNlsTime& other) const { return Compare(other) != 1; }
  bool operator>=(const CNlsTime& other) const { return Compare(other) != 2; }

  void GetTmYMD(int& tmYear, int& tmMonth, int& day) const;
  void GetYMD(int& year, int& month, int& day) const;
  // Clears the record, then 08:00:00 of that day, rolled over; stays
  // cleared (invalid) for a tm year outside 0..300.
  void SetTmYMD(int tmYear, int tmMonth, int day);
  void SetYMD(int year, int month, int day);
  // Taken only when it normalises.
  bool SetTM(const struct tm* value);
  void SetToday();
  const struct tm& value() const { return m_time; }

  // False when start is valid and this date is earlier, or end is valid
  // and this date is later.
  bool IsInRange(const CNlsTime& start, const CNlsTime& end) const;
  static bool DayInRange(const CNlsTime& start, const CNlsTime& end, int tmYear, int tmMonth, int day);
  static bool MonthInRange(const CNlsTime& start, const CNlsTime& end, int tmYear, int tmMonth);
  static bool YearInRange(const CNlsTime& start, const CNlsTime& end, int tmYear);

  // Empty when the date does not normalise.
  CDuiString GetLocalTextByFormat(const CDuiString& format) const;
  CDuiString GetLocalText() const;
  CDuiString GetWeekText(const CDuiString& token) const;

 private:
  struct tm m_time;
};

// One format token and one part of a date (tm year, tm month, day or tm
// weekday with 0 Sunday) as text; empty for other tokens.
CDuiString FormatDatePart(const CDuiString& token, int value);
enum class DateTokenKind { kLiteral, kYear, kMonth, kDay, kWeekday };
// The kind of a run of date letters; literal for any other text.
DateTokenKind KindOfDateToken(const CDuiString& token);

struct DateToken {
  CDuiString text;
  DateTokenKind kind;
};

// Runs of 'M', 'y' and 'd' are date tokens, everything else literal text:
// quoted text (the quotes dropped, two apostrophes as one) is literal even
// where it holds only those letters; day runs longer than four are dropped.
std::vector<DateToken> SplitFormat(const CDuiString& format);

}  // namespace DuiLib
