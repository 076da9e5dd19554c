// What one schedule of the pump's tests (the walk of every small schedule,
// the seeded simulation) leaves its users, as one line of text: what each
// user was told (the message ids, in order, in the schedule's whole seconds),
// how each wait ended, and what each appointment keeps (its meeting and the
// text it wrote, by its record). Two builds' lines of the same schedules are
// compared by pump_outcomes.py; the enumeration's lines at the suite's
// bounds are kept as the reference of the release before
// (data/pump_outcomes/).
//
// A line reads, for example:
//   w1=a0+ @60 w1.nt @61 w2=a0~ @70 w2.ok 347 ; a0=900100:900100@10:00/Plan a1=-
// w1=a0+: wait 1 opens, appointment 0 adds (~ saves, - removes its meeting,
// r reads its text; s: the scheduler's own);
// @60: the seconds from the schedule's start of what follows; w1.nt: the
// wait ends with the meeting made and its text missing (.ok done, .no
// finished without it, :<id> the text of the refusal shown, .x cancelled
// or ended with what was shown); 347: a text told after the tick that
// queued it (w2:347, told inside wait 2's answer). After ";": each
// appointment (a1c: closed) and the meeting it holds (-: none), then the
// text it last wrote: the meeting's key and its record's start, subject
// (its blanks written '_'), passcode, duration where not 30 minutes and
// waiting room where the record carries it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pump_model {

class OutcomeLog {
 public:
  // Times are told from `start`, the schedule's clock at its start.
  explicit OutcomeLog(ULONGLONG start) : start_(start) {}

  // Wait `wait` opens for `appointment` (-1: the scheduler's own, "s"):
  // `action` '+' adds, '~' saves a change, '-' removes the meeting, 'r'
  // reads its text.
  void Opened(ULONGLONG now, int wait, int appointment, char action);
  // `text` is shown; `wait` (0: none) is the wait whose answer runs.
  void Told(ULONGLONG now, const std::wstring& text, int wait);
  // Wait `wait` ends: `how` as in the line above (ok, no, no:<id>, x, nt).
  void Ended(ULONGLONG now, int wait, const std::string& how);

  struct Kept {
    bool closed = false;
    std::wstring meeting;
    std::string text;  // TextOfRecord's; empty: none written
  };
  // The line, with what each appointment keeps at the end.
  std::string Line(const std::vector<Kept>& kept) const;

 private:
  void At(ULONGLONG now);

  ULONGLONG start_;
  long long second_ = -1;
  std::string events_;
};

// How a wait ended, as a line tells it: `result` the wait's (CTickDlg's),
// `errorText` the refusal's text its caller shows, `madeWithoutText` a
// meeting made whose details did not come (its caller tells so).
std::string EndToken(INT_PTR result, const std::wstring& errorText, bool madeWithoutText);

// The id of a text the component shows (its string in the resource module);
// one not of the module, as "?" and its first words.
std::string TextToken(const std::wstring& text);

// A written text by its record (base64, a meeting-text reply's field 14):
// "<key>@<HH:MM>/<subject>[/<passcode>][/<minutes>min][/wr|/nowr]"; empty
// when it cannot be read.
std::string TextOfRecord(const std::wstring& base64Record);

}  // namespace pump_model
