/*
 * Plays the meeting client's side of the pump's schedules: it reads the requests the pump sends
 * and builds the records a read is answered with. Values is the common form, which AppointmentJson
 * and SettingsJson write into a request, AskedIn reads back and RecordAnswer turns into a reply.
 * ScheduleSeams swaps in the scripted clock, bridge, message box and install probe and restarts
 * g_now and the stamp counter, so it has to exist before a schedule's pump runs.
 */
#include "pump_model.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "meeting.pb.h"
#include "record_text.h"
#include "winhelpers/json_text.h"

namespace pump_model {

using winhelpers::JsonMember;

ULONGLONG g_now = 0;

namespace {

unsigned long long g_stamp = 0;

ULONGLONG Now() {
  return g_now;
}
// The bridge's answers are the schedule's own: a withdrawn expectation
// touches no bridge of the test process, whose state would outlive the
// schedule.
void Withdrawn(int, const ClientProcessKey&) {}
int NoReplyWindow(IKivoOutlookPluginIPCSink*, HMODULE) {
  return 0;
}
int NoReplyWindowToClose() {
  return 0;
}
bool Installed() {
  return true;
}

}  // namespace

unsigned long long Stamp() {
  return ++g_stamp;
}

std::string Describe(const Values& v) {
  return std::to_string(v.start) + "/" + v.subject + "/" + v.passcode + (v.waitingRoom ? "/wr" : "") +
         (v.duration != 30 ? "/" + std::to_string(v.duration) + "min" : "");
}

// Start and duration go out as JSON strings because AskedIn reads them only when isString holds; a
// bare number would leave the default.
std::wstring AppointmentJson(const Values& v) {
  return L"{\"duration\":\"" + std::to_wstring(v.duration) + L"\",\"startTime\":\"" +
         std::to_wstring(v.start) + L"\",\"subject\":\"" + winhelpers::WideFromUtf8(v.subject) + L"\"}";
}

std::wstring SettingsJson(const Values& v) {
  return L"{\"meetingPassword\":\"" + winhelpers::WideFromUtf8(v.passcode) + L"\",\"enableWaitingRoom\":" +
         (v.waitingRoom ? L"true" : L"false") + L"}";
}

// Skips the code before the first brace; false without a brace, on bad JSON or when the value is
// no object.
bool ParseRequest(const std::wstring& text, Json::Value* request) {
  const std::size_t brace = text.find(L'{');
  return brace != std::wstring::npos &&
         winhelpers::ParseJson(std::wstring_view(text).substr(brace), request) && request->isObject();
}

// A member missing or of another type leaves its default: a request without a duration reads as 30
// minutes.
Values AskedIn(const Json::Value& request) {
  Values v;
  const Json::Value& appt = JsonMember(request, "apptInfo");
  const Json::Value& start = JsonMember(appt, "startTime");
  if (start.isString()) v.start = std::atoll(start.asString().c_str());
  const Json::Value& subject = JsonMember(appt, "subject");
  if (subject.isString()) v.subject = subject.asString();
  const Json::Value& duration = JsonMember(appt, "duration");
  if (duration.isString()) v.duration = std::atoi(duration.asString().c_str());
  const Json::Value& setting = JsonMember(request, "setting");
  const Json::Value& passcode = JsonMember(setting, "meetingPassword");
  if (passcode.isString()) v.passcode = passcode.asString();
  const Json::Value& room = JsonMember(setting, "enableWaitingRoom");
  v.waitingRoom = room.isBool() && room.asBool();
  return v;
}

Values AskedIn(const std::wstring& text) {
  Json::Value request;
  return ParseRequest(text, &request) ? AskedIn(request) : Values();
}

std::wstring NamedKey(const std::wstring& text) {
  Json::Value request;
  if (!ParseRequest(text, &request)) return std::wstring();
  const Json::Value& named = JsonMember(request, "meetingKey");
  return named.isString() ? winhelpers::WideFromUtf8(named.asString()) : std::wstring();
}

// The text between the first and second semicolon, or up to the end without a second: "3;900100;x"
// gives 900100.
std::wstring KeyField(const std::wstring& text) {
  const std::size_t first = text.find(L';');
  const std::size_t second = text.find(L';', first + 1);
  return text.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
}

std::wstring RecordAnswer(const std::wstring& key, const Values& values, const std::wstring& request,
                          bool roomInRecord) {
  com::quorvex::webapp::proto::MeetingProto meeting;
  meeting.set_start_time(values.start);
  meeting.set_duration(values.duration);
  // The waiting room is bit 34 of the options' word.
  if (roomInRecord) meeting.set_num_78(values.waitingRoom ? static_cast<std::int64_t>(1) << 34 : 0);
  meeting.set_subject(values.subject);
  if (!values.passcode.empty()) meeting.set_meeting_password(values.passcode);
  meeting.set_meeting_key(std::stoll(key));
  // The search starts at 2, past the code and its semicolon, so "4;900100;en" leaves "en". Without
  // a further semicolon npos + 1 wraps to 0 and the whole text is kept.
  std::wstring asked = request.substr(std::min(request.size(), request.find(L';', 2) + 1));
  std::replace(asked.begin(), asked.end(), L';', L',');
  // Fields count from 0: the key, the asked text, then b to m as 2 to 13, so the record is field
  // 14; a semicolon left in the asked text would have shifted it.
  return key + L";" + asked + L";b;c;d;e;f;g;h;i;j;k;l;m;" + meetplanner_test::Base64Of(meeting).c_str();
}

// Text that does not start with a number gives 0, not the fallback.
unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? static_cast<unsigned>(std::strtoul(value, nullptr, 10))
                                            : fallback;
}

ScheduleSeams::ScheduleSeams(int (*take)(const wchar_t* text), ClientProcessKey (*client)(),
                             bool (*ended)(const ClientProcessKey& process), PlannerMessageBoxFn messageBox)
    : clock_(SetPumpClock(&Now)),
      bridge_(CKivoService::SetBridgeCalls({take, nullptr, nullptr, nullptr, client, ended, &Stamp,
                                            &Withdrawn, &NoReplyWindow, &NoReplyWindowToClose})),
      messageBox_(SetPlannerMessageBox(messageBox)),
      installed_(CGlobalInfo::SetClientInstalledProbe(&Installed)) {
  // Every schedule starts from the same clock and counter, so a seed run again gives the same
  // trace.
  g_now = 1000000;
  g_stamp = 0;
}

// Puts back what each setter returned in the constructor, so objects that overlap must end in
// reverse order of creation.
ScheduleSeams::~ScheduleSeams() {
  CKivoService::SetBridgeCalls(bridge_);
  SetPlannerMessageBox(messageBox_);
  CGlobalInfo::SetClientInstalledProbe(installed_);
  SetPumpClock(clock_);
}

}  // namespace pump_model
