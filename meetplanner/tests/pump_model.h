// What the pump's schedule tests (the seeded simulation and the walk of
// every small schedule) share: the values a user asks of a meeting, the
// requests' JSON as the scripted client reads it, the record it answers a
// read with, and the seams that put the pump on a schedule's clock, client
// and message box for one schedule.
#pragma once

#include <windows.h>

#include <string>

#include <json/value.h>

#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/state/global_info.h"

namespace pump_model {

// What a user asks of a meeting, and what the client holds of one.
struct Values {
  long long start = 0;
  std::string subject;
  std::string passcode;
  bool waitingRoom = false;
  int duration = 30;  // minutes
  bool operator==(const Values& o) const {
    return start == o.start && subject == o.subject && passcode == o.passcode &&
           waitingRoom == o.waitingRoom && duration == o.duration;
  }
  bool operator!=(const Values& o) const { return !(*this == o); }
  // What the meeting's record carries (no waiting room, unless the client
  // writes it there).
  bool RecordFits(const Values& o, bool roomInRecord = false) const {
    return start == o.start && subject == o.subject && passcode == o.passcode && duration == o.duration &&
           (!roomInRecord || waitingRoom == o.waitingRoom);
  }
};

std::string Describe(const Values& v);

// 10:00 on the schedules' day, as the client's times count.
constexpr long long kTen = 1797242400;

// The request's parts as the scheduler writes them.
std::wstring AppointmentJson(const Values& v);
std::wstring SettingsJson(const Values& v);

// The client's reading of a request: its JSON object, what it asks, the
// meeting an update names, the key field of a delete or a read.
bool ParseRequest(const std::wstring& text, Json::Value* request);
Values AskedIn(const Json::Value& request);
Values AskedIn(const std::wstring& text);
std::wstring NamedKey(const std::wstring& text);
std::wstring KeyField(const std::wstring& text);

// The client's answer to a read of meeting `key`, which holds `values`:
// its first field tells what `request` asked besides the meeting (the
// invitation's language), so that a text read for another request shows.
// `roomInRecord`: the record carries the waiting room too (the options'
// word), as some clients write it.
std::wstring RecordAnswer(const std::wstring& key, const Values& values, const std::wstring& request,
                          bool roomInRecord = false);

// A whole number from the environment, for a run by hand.
unsigned EnvNumber(const char* name, unsigned fallback);

// The schedule's clock, which the pump reads and the schedule moves.
extern ULONGLONG g_now;
// Process start times: a counter, so that a process a send starts starts
// after the send began.
unsigned long long Stamp();

// The pump's seams set to one schedule for the object's life, and set back
// after: the clock (started anew, as the process counter), the client as
// the schedule plays it (its answers handed to the pump by the schedule,
// the bridge's reply channel not opened), the message box, and a client
// that is installed.
class ScheduleSeams {
 public:
  ScheduleSeams(int (*take)(const wchar_t* text), ClientProcessKey (*client)(),
                bool (*ended)(const ClientProcessKey& process), PlannerMessageBoxFn messageBox);
  ~ScheduleSeams();
  ScheduleSeams(const ScheduleSeams&) = delete;
  ScheduleSeams& operator=(const ScheduleSeams&) = delete;

 private:
  PumpClock clock_;
  CKivoService::BridgeCalls bridge_;
  PlannerMessageBoxFn messageBox_;
  CGlobalInfo::ClientInstalledProbe installed_;
};

}  // namespace pump_model
