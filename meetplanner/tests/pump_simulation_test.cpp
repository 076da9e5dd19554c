// The request pump, the meeting requests and the late creates against a
// scripted meeting client, over thousands of seeded schedules. The client
// answers as reply_routing.h states it does: each request once, in the
// send or later, one meeting's requests in order and the rest in any order,
// with errors and refusals; an answer is lost only with the process that
// owed it or, a meeting's text, when it is too large for the bridge. Its
// window hangs (a send then fails with 999), its process ends and a new one
// starts (found at once or only later). The users add meetings to up to
// three appointments, change them, stop waiting or never do, save another
// appointment while one waits (often, so that creates meet), close
// appointments, and the host ends, at the end or at any moment between the
// users' actions. Time is the pump's clock, moved by the schedule.
//
// After each schedule (the client well-behaved for a last save of every
// open appointment, the limits passed, the host ended):
//   - no meeting is held by two appointments, and the text an appointment
//     holds is its own meeting's;
//   - every meeting the client made and did not delete is held by an
//     appointment, or a message asked the user to delete one;
//   - every appointment holds a meeting with what its user asked last (or,
//     closed, one whose details are to be added by its next save, or what
//     it last sent); not checked when the host ended before the users did;
//   - every wait whose meeting was made ended by itself within its limits,
//     and no wait outlived the user's Cancel;
//   - nothing false is told: no message asks the user to delete more
//     meetings than may be left, none says more were deleted than were;
//   - nothing is shown inside the pump's tick.
//
// PUMP_SIMULATION_SEEDS=<count> and PUMP_SIMULATION_FIRST=<seed> run other
// seeds than the suite's; a failing seed is printed with its trace.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "bridge/client_protocol.h"
#include "meetplanner/records/meeting_info.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/requests/tick_commit_meet.h"
#include "meetplanner/state/global_info.h"
#include "record_text.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

using winhelpers::JsonMember;

// What a user asks of a meeting, and what the client holds of one.
struct Values {
  long long start = 0;
  std::string subject;
  std::string passcode;
  bool waitingRoom = false;
  bool operator==(const Values& o) const {
    return start == o.start && subject == o.subject && passcode == o.passcode && waitingRoom == o.waitingRoom;
  }
  bool operator!=(const Values& o) const { return !(*this == o); }
};

std::string Describe(const Values& v) {
  return std::to_string(v.start) + "/" + v.subject + "/" + v.passcode + (v.waitingRoom ? "/wr" : "");
}

constexpr long long kTen = 1797242400;

ULONGLONG g_now = 0;
ULONGLONG Now() {
  return g_now;
}
// Process start times: a counter, so that a process a send starts starts
// after the send began. Each schedule counts from 0 again.
unsigned long long g_stamp = 0;
unsigned long long Stamp() {
  return ++g_stamp;
}
// The bridge's answers are the schedule's own: a withdrawn expectation
// touches no bridge of the test process, whose state would outlive the
// schedule.
void Withdrawn(int, const ClientProcessKey&) {}

class Simulation;
Simulation* g_sim = nullptr;

int SimSchedule(const wchar_t* text);
ClientProcessKey SimClient();
bool SimEnded(const ClientProcessKey& process);
void SimMessage(HWND, const std::wstring& text, const std::wstring&);

bool Installed() {
  return true;
}

// The scheduler of one appointment, as far as the pump sees it: the
// meeting it holds, whether it has the meeting's details, what it last sent.
struct Appointment : ILateMeetingOwner {
  LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override {
    if (busy) return LateMeetingAnswer::kAskLater;
    if (!meeting.empty() || closed) return LateMeetingAnswer::kRefused;
    meeting = key;
    hasText = false;
    return LateMeetingAnswer::kKept;
  }
  int id = 0;
  Values ask;
  Values sent;
  bool everSaved = false;
  bool busy = false;
  bool closed = false;
  bool released = false;
  std::wstring meeting;
  bool hasText = false;
};

class Simulation {
 public:
  explicit Simulation(unsigned seed) : rng_(seed) {}

  // The whole schedule; false with `why` when an invariant broke.
  bool Run(std::string* why);
  const std::string& Trace() const { return trace_; }

  int Schedule(const std::wstring& text);
  ClientProcessKey Client() const { return found_ ? process_ : ClientProcessKey{}; }
  bool Ended(const ClientProcessKey& process) const {
    return std::find(ended_.begin(), ended_.end(), process.processId) != ended_.end();
  }
  void Message(const std::wstring& text) {
    messages_.push_back(text);
    const UINT id = TextId(text);
    // What the pump tells of its own is shown once its tick returned; a
    // request's own error shows over its wait.
    if (inTick_ && id != 0 && id != planner_string::kDetailsMissing &&
        id != planner_string::kCreateClientEnded)
      Fail("the pump told something inside its tick");
    Log("told: " + std::to_string(id));
  }

 private:
  // A wait as the dialog's loop runs it: the pump ticks, the client and the
  // users act; the user cancels only while no meeting is made.
  template <typename Request>
  class Wait : public Request {
   public:
    Wait(Simulation& sim, int depth) : sim_(sim), depth_(depth) {}
    INT_PTR ShowModal(HWND) override {
      const ULONGLONG start = g_now;
      // Some users never press Cancel: the wait ends by itself.
      const unsigned kind = sim_.Pick(5);
      const ULONGLONG patience = kind == 0 ? 0 : kind == 1 ? ~0ULL : sim_.Range(0, 200000);
      ULONGLONG answeredAt = 0;
      ULONGLONG nested = 0;
      for (int step = 0; step < 200000 && !ended_; ++step) {
        const ULONGLONG inner = sim_.Step(depth_ + 1);
        nested += inner;
        sim_.TickPump();
        if (ended_) break;
        this->OnTick();
        if (answeredAt == 0 && !this->GetMeetingKey().empty()) answeredAt = g_now;
        if (!ended_ && answeredAt == 0 && g_now - start >= patience) {
          sim_.Log("user stops waiting");
          EndWait(IDCANCEL);
        }
      }
      if (!ended_) sim_.Fail("a wait never ended");
      // Each limit is read at a tick, and a step may move the clock 20 s.
      if (answeredAt != 0 && g_now - answeredAt > 2 * kAnswerWaitMs + 2 * 20000 + 1000 + nested)
        sim_.Fail("a made meeting's wait outlived its limits");
      this->LetGoOfRequests(*CKivoService::Get());
      return result_;
    }
    void EndWait(INT_PTR result) override {
      if (ended_) return;
      ended_ = true;
      result_ = result;
    }

   private:
    Simulation& sim_;
    int depth_;
    bool ended_ = false;
    INT_PTR result_ = IDCANCEL;
  };

  // A meeting the client holds.
  struct Meeting {
    Values values;
    bool deleted = false;
  };
  // A reply the client will send, from its process, when the time comes.
  struct Reply {
    ULONGLONG due;
    unsigned long process;
    int kind;
    std::wstring text;
    std::wstring meeting;  // the meeting whose request it answers; empty: a create's
  };

  unsigned Pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  ULONGLONG Range(ULONGLONG low, ULONGLONG high) { return low + rng_() % (high - low + 1); }
  void Log(const std::string& line) { trace_ += "[" + std::to_string(g_now) + "] " + line + "\n"; }
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    Log("FAIL: " + why);
  }
  static UINT TextId(const std::wstring& text) {
    static const std::map<std::wstring, UINT> kTexts = [] {
      std::map<std::wstring, UINT> texts;
      for (UINT id : {planner_string::kLateMeetingKept, planner_string::kLateMeetingDeleted,
                      planner_string::kLateMeetingNotDeleted, planner_string::kLateMeetingNotHandedOn,
                      planner_string::kLateMeetingUnknown, planner_string::kLateMeetingClientEnded,
                      planner_string::kDetailsMissing, planner_string::kCreateClientEnded}) {
        texts[LoadPlannerString(id)] = id;
      }
      return texts;
    }();
    const auto found = kTexts.find(text);
    return found != kTexts.end() ? found->second : 0;
  }

  // One step of the world while a wait runs (or between the users'
  // actions): time moves, the client answers what is due, the process may
  // end, a user may save another appointment. The time spent in a wait
  // nested in it.
  ULONGLONG Step(int depth);
  void TickPump() {
    // Its timer fires only while it runs.
    if (!pump_->TimerRunning()) return;
    BOOL handled = FALSE;
    inTick_ = true;
    pump_->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
    inTick_ = false;
    ShowQueuedPlannerMessages();
  }
  void Idle(ULONGLONG ms) {
    const ULONGLONG until = g_now + ms;
    while (g_now < until) {
      // Nothing queued, nothing owed to the user, nothing on its way: the
      // time passes at once.
      if (!pump_->TimerRunning() && replies_.empty() && (wellBehaved_ || Pick(2) == 0)) {
        g_now = until;
        break;
      }
      Step(0);
      TickPump();
    }
  }
  void Save(Appointment& appointment, int depth);
  void Deliver();
  void EndProcess();
  void Answer(int kind, const std::wstring& text, const std::wstring& meeting);
  void Change(Appointment& appointment);
  std::wstring Record(const std::wstring& key) const;

  std::mt19937 rng_;
  std::string trace_;
  std::string failure_;
  bool inTick_ = false;
  bool wellBehaved_ = false;
  std::unique_ptr<CKivoService> pump_;
  std::vector<std::unique_ptr<Appointment>> appointments_;
  std::vector<std::wstring> messages_;
  // The client.
  ClientProcessKey process_;  // the running process (processId 0: none)
  bool found_ = false;        // the bridge finds it
  ULONGLONG foundAt = 0;      // when a process started by a send is found
  bool hung_ = false;
  unsigned long nextProcess_ = 100;
  std::vector<unsigned long> ended_;
  std::map<std::wstring, Meeting> meetings_;
  long long nextKey_ = 900100;
  std::vector<Reply> replies_;
  int createsNeverMade_ = 0;   // taken by the client, never made
  int deleteRepliesLost_ = 0;  // deleted, but the answer never came
  int deletedByRequest_ = 0;
  bool titlesItself_ = false;
  // The client rounds a start down to its two-hour block (11:00 to 10:00):
  // a record then fits another request's start.
  bool roundsStart_ = false;
  long long Made(long long start) const { return roundsStart_ ? start - (start - kTen) % 7200 : start; }
  bool hostEndedEarly_ = false;
};

std::wstring AppointmentJson(const Values& v) {
  return L"{\"duration\":\"30\",\"startTime\":\"" + std::to_wstring(v.start) + L"\",\"subject\":\"" +
         winhelpers::WideFromUtf8(v.subject) + L"\"}";
}
std::wstring SettingsJson(const Values& v) {
  return L"{\"meetingPassword\":\"" + winhelpers::WideFromUtf8(v.passcode) + L"\",\"enableWaitingRoom\":" +
         (v.waitingRoom ? L"true" : L"false") + L"}";
}

bool ParseRequest(const std::wstring& text, Json::Value* request) {
  const std::size_t brace = text.find(L'{');
  return brace != std::wstring::npos &&
         winhelpers::ParseJson(std::wstring_view(text).substr(brace), request) && request->isObject();
}

Values AskedIn(const Json::Value& request) {
  Values v;
  const Json::Value& appt = JsonMember(request, "apptInfo");
  const Json::Value& start = JsonMember(appt, "startTime");
  if (start.isString()) v.start = std::atoll(start.asString().c_str());
  const Json::Value& subject = JsonMember(appt, "subject");
  if (subject.isString()) v.subject = subject.asString();
  const Json::Value& setting = JsonMember(request, "setting");
  const Json::Value& passcode = JsonMember(setting, "meetingPassword");
  if (passcode.isString()) v.passcode = passcode.asString();
  const Json::Value& room = JsonMember(setting, "enableWaitingRoom");
  v.waitingRoom = room.isBool() && room.asBool();
  return v;
}

std::wstring KeyField(const std::wstring& text) {
  const std::size_t first = text.find(L';');
  const std::size_t second = text.find(L';', first + 1);
  return text.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
}

std::wstring Simulation::Record(const std::wstring& key) const {
  const Values& v = meetings_.at(key).values;
  com::quorvex::webapp::proto::MeetingProto meeting;
  meeting.set_start_time(v.start);
  meeting.set_duration(30);
  meeting.set_subject(v.subject);
  if (!v.passcode.empty()) meeting.set_meeting_password(v.passcode);
  meeting.set_meeting_key(std::stoll(key));
  return key + L";a;b;c;d;e;f;g;h;i;j;k;l;m;" + meetplanner_test::Base64Of(meeting).c_str();
}

void Simulation::Answer(int kind, const std::wstring& text, const std::wstring& meeting) {
  // In the send or later; a meeting's text may be too large to arrive.
  // One meeting's answers come in the order its requests came.
  const unsigned how = wellBehaved_ ? 0 : Pick(10);
  const auto earlier = std::find_if(replies_.begin(), replies_.end(), [&](const Reply& reply) {
    return !meeting.empty() && reply.meeting == meeting && reply.process == process_.processId;
  });
  if (how <= 2 && earlier == replies_.end()) {
    Log("client answers " + std::to_string(kind) + " in the send: " + winhelpers::ToUtf8(text.substr(0, 12)));
    pump_->IPCActionReceived(kind, text.c_str());
    return;
  }
  if (how == 9 && kind == 4) {
    Log("client's answer " + std::to_string(kind) + " is too large to arrive");
    return;
  }
  ULONGLONG due = how <= 2 ? g_now : g_now + Range(0, how <= 6 ? 5000 : 120000);
  for (const Reply& reply : replies_) {
    if (!meeting.empty() && reply.meeting == meeting && reply.process == process_.processId)
      due = std::max(due, reply.due);
  }
  replies_.push_back({due, process_.processId, kind, text, meeting});
}

int Simulation::Schedule(const std::wstring& text) {
  if (!process_.known()) {
    // The send starts the client through its link; the bridge finds it at
    // once or only later.
    process_ = {nextProcess_, Stamp()};
    ++nextProcess_;
    found_ = wellBehaved_ || Pick(3) != 0;
    foundAt = g_now + Range(0, 30000);
    hung_ = false;
    Log("client process " + std::to_string(process_.processId) + " started" +
        (found_ ? "" : ", found later"));
  }
  if (hung_) {
    Log("send to a hung client aborted");
    return client_protocol::kBridgeOtherFailure;
  }
  const int result = !wellBehaved_ && Pick(12) == 0 ? client_protocol::kBridgeNotAcceptedInTime : 0;
  const wchar_t code = text[0];
  Log("client takes " + winhelpers::ToUtf8(text.substr(0, 10)));
  if (code == L'1') {
    const unsigned what = wellBehaved_ ? 0 : Pick(12);
    if (what == 0 && !wellBehaved_ && Pick(2) == 0) Log("client takes its time");
    if (what == 1) {
      Answer(1, Pick(2) == 0 ? L"0;Error 3003" : L"0;Error 5003", std::wstring());
      ++createsNeverMade_;
      return result;
    }
    Json::Value request;
    ParseRequest(text, &request);
    Values v = AskedIn(request);
    if (titlesItself_) v.subject += " - online meeting";
    v.start = Made(v.start);
    const std::wstring key = std::to_wstring(nextKey_++);
    meetings_[key].values = v;
    Log("client makes " + winhelpers::ToUtf8(key) + " " + Describe(v));
    Answer(1, key + L";", std::wstring());
  } else if (code == L'2') {
    Json::Value request;
    ParseRequest(text, &request);
    const Json::Value& named = JsonMember(request, "meetingKey");
    const std::wstring key = named.isString() ? winhelpers::WideFromUtf8(named.asString()) : std::wstring();
    const auto meeting = meetings_.find(key);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Answer(2, L"0;Error 3001", key);
    } else if (!wellBehaved_ && Pick(12) == 0) {
      Answer(2, L"0;Error 3003", key);
    } else {
      meeting->second.values = AskedIn(request);
      meeting->second.values.start = Made(meeting->second.values.start);
      if (titlesItself_) meeting->second.values.subject += " - online meeting";
      Log("client updates " + winhelpers::ToUtf8(key) + " " + Describe(meeting->second.values));
      Answer(2, key + L";", key);
    }
  } else if (code == L'3') {
    const std::wstring key = KeyField(text);
    const auto meeting = meetings_.find(key);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Answer(3, L"0;Error 3001", key);
    } else if (!wellBehaved_ && Pick(10) == 0) {
      Answer(3, L"0;Error 3002", key);
    } else {
      meeting->second.deleted = true;
      ++deletedByRequest_;
      Log("client deletes " + winhelpers::ToUtf8(key));
      Answer(3, key + L";", key);
    }
  } else if (code == L'4') {
    const std::wstring key = KeyField(text);
    const auto meeting = meetings_.find(key);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Answer(4, L"0;Error 3001", key);
    } else if (!wellBehaved_ && Pick(12) == 0) {
      Answer(4, L"0;Error 5003", key);
    } else {
      Answer(4, Record(key), key);
    }
  }
  return result;
}

void Simulation::Deliver() {
  // In the order due; a reply of a process that ended never comes.
  std::stable_sort(replies_.begin(), replies_.end(),
                   [](const Reply& a, const Reply& b) { return a.due < b.due; });
  while (!replies_.empty() && replies_.front().due <= g_now) {
    const Reply reply = replies_.front();
    replies_.erase(replies_.begin());
    if (reply.process != process_.processId) continue;
    if (!found_) {
      found_ = true;  // it answers: the bridge sees its window
    }
    Log("client answers " + std::to_string(reply.kind) + ": " + winhelpers::ToUtf8(reply.text.substr(0, 12)));
    pump_->IPCActionReceived(reply.kind, reply.text.c_str());
  }
}

void Simulation::EndProcess() {
  if (!process_.known()) return;
  Log("client process " + std::to_string(process_.processId) + " ends");
  ended_.push_back(process_.processId);
  for (const Reply& reply : replies_) {
    if (reply.process == process_.processId && reply.kind == 3) ++deleteRepliesLost_;
  }
  process_ = ClientProcessKey{};
  found_ = false;
}

void Simulation::Change(Appointment& appointment) {
  switch (Pick(4)) {
    case 0:
      appointment.ask.start += 3600;
      break;
    case 1:
      appointment.ask.subject = appointment.ask.subject == "Plan" ? "Sync" : "Plan";
      break;
    case 2:
      appointment.ask.passcode = appointment.ask.passcode.empty() ? "Pass2026" : "";
      break;
    default:
      appointment.ask.waitingRoom = !appointment.ask.waitingRoom;
      break;
  }
}

ULONGLONG Simulation::Step(int depth) {
  const unsigned jump = Pick(10);
  g_now += jump < 5 ? CKivoService::kTickMs : jump < 8 ? 1000 : 20000;
  if (process_.known() && !found_ && g_now >= foundAt) found_ = true;
  Deliver();
  if (wellBehaved_) return 0;
  const unsigned event = Pick(400);
  if (event == 0) {
    EndProcess();
  } else if (event == 1) {
    hung_ = !hung_;
    Log(hung_ ? "client window hangs" : "client window answers again");
  } else if (event <= 12 && depth < 2) {
    // Another appointment is saved while this wait runs.
    std::vector<Appointment*> idle;
    for (const auto& a : appointments_) {
      if (!a->busy && !a->closed) idle.push_back(a.get());
    }
    if (!idle.empty()) {
      Appointment& other = *idle[Pick(static_cast<unsigned>(idle.size()))];
      if (Pick(2) == 0) Change(other);
      const ULONGLONG start = g_now;
      Save(other, depth);
      return g_now - start;
    }
  }
  return 0;
}

void Simulation::Save(Appointment& appointment, int depth) {
  // As the scheduler commits: nothing when the meeting held is what was
  // asked and its details are there.
  if (!appointment.meeting.empty() && appointment.hasText && appointment.sent == appointment.ask) return;
  Log("appointment " + std::to_string(appointment.id) + " saves " + Describe(appointment.ask) +
      (appointment.meeting.empty() ? " (add)" : " (update " + winhelpers::ToUtf8(appointment.meeting) + ")"));
  appointment.everSaved = true;
  Wait<CTickCommitMeet> commit(*this, depth);
  commit.SetLateOwner(&appointment);
  commit.SetMeetInfo(appointment.meeting, AppointmentJson(appointment.ask), SettingsJson(appointment.ask),
                     L"en");
  appointment.busy = true;
  const INT_PTR result = commit.Action(nullptr);
  appointment.busy = false;
  if (commit.MeetingMadeWithoutText()) {
    appointment.meeting = commit.GetMeetingKey();
    appointment.hasText = false;
    Log("  ends without its details: " + winhelpers::ToUtf8(appointment.meeting));
    return;
  }
  Log("  ends with " + std::to_string(result) + " key " + winhelpers::ToUtf8(commit.GetMeetingKey()));
  // An update the user stopped waiting for may have reached the client:
  // what the meeting holds is not known, and the next save updates it.
  if (result == IDCANCEL && !appointment.meeting.empty()) appointment.sent = Values{};
  if (result != CTickDlg::kDone) return;
  const std::wstring key = commit.GetMeetingKey();
  // The text it keeps is its own meeting's.
  const CUserConfig noConfig;
  CMeetingInfo text(noConfig);
  if (!text.ParseFromBase64(commit.GetMeetingPBString().c_str()) ||
      std::to_wstring(text.meeting.meeting_key()) != key)
    Fail("appointment " + std::to_string(appointment.id) + " holds the text of another meeting than " +
         winhelpers::ToUtf8(key));
  if (!appointment.meeting.empty() && key != appointment.meeting) Fail("an update answered with another key");
  appointment.meeting = key;
  appointment.hasText = true;
  appointment.sent = appointment.ask;
}

bool Simulation::Run(std::string* why) {
  g_sim = this;
  g_now = 1000000;
  g_stamp = 0;
  const PumpClock previousClock = SetPumpClock(&Now);
  const CKivoService::BridgeCalls previousBridge = CKivoService::SetBridgeCalls(
      {&SimSchedule, nullptr, nullptr, nullptr, &SimClient, &SimEnded, &Stamp, &Withdrawn});
  const PlannerMessageBoxFn previousBox = SetPlannerMessageBox(&SimMessage);
  const CGlobalInfo::ClientInstalledProbe previousProbe = CGlobalInfo::SetClientInstalledProbe(&Installed);
  {
    pump_ = std::make_unique<CKivoService>();
    CKivoService::SetInstance(pump_.get());
    titlesItself_ = Pick(4) == 0;
    roundsStart_ = Pick(3) == 0;
    const unsigned count = 1 + Pick(3);
    for (unsigned i = 0; i < count; ++i) {
      auto appointment = std::make_unique<Appointment>();
      appointment->id = static_cast<int>(i);
      appointment->ask = {kTen + 3600 * static_cast<long long>(Pick(2)), Pick(2) == 0 ? "Plan" : "Sync",
                          Pick(3) == 0 ? "Pass2026" : "", Pick(3) == 0};
      appointments_.push_back(std::move(appointment));
    }
    // The users' actions; the host may end between any two of them.
    const unsigned actions = 3 + Pick(6);
    const unsigned hostEndsAt = Pick(4) == 0 ? Pick(actions) : actions;
    for (unsigned i = 0; i < actions && failure_.empty(); ++i) {
      if (i == hostEndsAt) {
        hostEndedEarly_ = true;
        break;
      }
      Appointment& appointment = *appointments_[Pick(count)];
      const unsigned action = Pick(10);
      if (action < 6 && !appointment.closed) {
        if (Pick(3) == 0) Change(appointment);
        Save(appointment, 0);
      } else if (action == 6 && !appointment.closed) {
        Log("appointment " + std::to_string(appointment.id) + " closes");
        appointment.closed = true;
        if (Pick(2) == 0) {
          appointment.released = true;
          pump_->ForgetLateOwner(&appointment);
        }
      } else {
        Idle(Range(0, 400000));
      }
    }
    // The client behaves; each open appointment saves once more, the limits
    // pass, the host ends.
    if (!hostEndedEarly_) {
      wellBehaved_ = true;
      hung_ = false;
      Log("the client behaves from now on");
      Idle(130000);
      for (const auto& appointment : appointments_) {
        if (!appointment->closed && appointment->everSaved) Save(*appointment, 0);
      }
      Idle(2 * kLateCreateWaitMs + 3 * kAnswerWaitMs);
    }
    Log(hostEndedEarly_ ? "the host ends early" : "the host ends");
    // A delete whose answer is still on its way is not heard.
    for (const Reply& reply : replies_) {
      if (reply.kind == 3 && reply.process == process_.processId) ++deleteRepliesLost_;
    }
    CKivoService::SetInstance(nullptr);
    pump_.reset();
    ShowQueuedPlannerMessages();
  }
  CKivoService::SetBridgeCalls(previousBridge);
  SetPlannerMessageBox(previousBox);
  CGlobalInfo::SetClientInstalledProbe(previousProbe);
  SetPumpClock(previousClock);
  g_sim = nullptr;

  // The invariants.
  std::set<std::wstring> held;
  for (const auto& a : appointments_) {
    if (a->meeting.empty()) {
      if (!a->closed && a->everSaved && !hostEndedEarly_)
        Fail("appointment " + std::to_string(a->id) + " holds no meeting");
      continue;
    }
    if (!held.insert(a->meeting).second) Fail("a meeting is held by two appointments");
    const auto meeting = meetings_.find(a->meeting);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Fail("appointment " + std::to_string(a->id) + " holds a meeting that is gone");
      continue;
    }
    const Values& made = meeting->second.values;
    Values asked = a->ask;
    if (titlesItself_) asked.subject = made.subject;  // its own title, whatever it is asked
    asked.start = Made(asked.start);
    // A closed one whose details are missing, or whose last update went
    // unanswered, is updated by its next save: only one that holds what it
    // believes it holds is checked.
    const bool believed = a->hasText && a->sent == a->ask;
    if ((!a->closed || believed) && made != asked && (!hostEndedEarly_ || believed)) {
      Fail("appointment " + std::to_string(a->id) + " holds " + Describe(made) + " where its user asked " +
           Describe(a->ask));
    }
  }
  int left = 0;
  for (const auto& [key, meeting] : meetings_) {
    if (!meeting.deleted && held.count(key) == 0) ++left;
  }
  int toDelete = 0;
  int deleted = 0;
  for (const std::wstring& text : messages_) {
    const UINT id = TextId(text);
    if (id == planner_string::kLateMeetingNotDeleted || id == planner_string::kLateMeetingNotHandedOn ||
        id == planner_string::kLateMeetingUnknown || id == planner_string::kLateMeetingClientEnded ||
        id == planner_string::kCreateClientEnded) {
      ++toDelete;
    }
    if (id == planner_string::kLateMeetingDeleted) ++deleted;
  }
  if (left > toDelete) {
    Fail(std::to_string(left) + " meetings left at the client, the user asked to delete " +
         std::to_string(toDelete));
  }
  if (toDelete > left + createsNeverMade_ + deleteRepliesLost_) {
    Fail("the user was asked to delete " + std::to_string(toDelete) + " meetings; at most " +
         std::to_string(left + createsNeverMade_ + deleteRepliesLost_) + " may be left");
  }
  if (deleted > deletedByRequest_) Fail("more meetings told deleted than were");
  *why = failure_;
  return failure_.empty();
}

int SimSchedule(const wchar_t* text) {
  return g_sim->Schedule(text);
}
ClientProcessKey SimClient() {
  return g_sim->Client();
}
bool SimEnded(const ClientProcessKey& process) {
  return g_sim->Ended(process);
}
void SimMessage(HWND, const std::wstring& text, const std::wstring&) {
  if (g_sim != nullptr) g_sim->Message(text);
}

unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? static_cast<unsigned>(std::strtoul(value, nullptr, 10))
                                            : fallback;
}

TEST(PumpSimulation, EverySeededScheduleKeepsTheInvariants) {
  const unsigned first = EnvNumber("PUMP_SIMULATION_FIRST", 1);
  const unsigned count = EnvNumber("PUMP_SIMULATION_SEEDS", 1000);
  const CGlobalInfo global;
  // The log is the simulation's trace; the product's lines would only slow
  // thousands of schedules down.
  const int level = CONSOLELog::MaxLevel();
  CONSOLELog::MaxLevel() = -1;
  std::vector<unsigned> failed;
  for (unsigned seed = first; seed < first + count; ++seed) {
    Simulation sim(seed);
    std::string why;
    if (sim.Run(&why)) continue;
    failed.push_back(seed);
    if (failed.size() <= 3) ADD_FAILURE() << "seed " << seed << ": " << why << "\n" << sim.Trace();
  }
  CONSOLELog::MaxLevel() = level;
  std::ostringstream seeds;
  for (const unsigned seed : failed) seeds << seed << ' ';
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << count << " seeds from " << first
                              << " failed: " << seeds.str();
}

// The schedules in which faults of the pump were found, kept as rows.
TEST(PumpSimulation, TheSchedulesThatFoundFaultsKeepTheInvariants) {
  const CGlobalInfo global;
  const int level = CONSOLELog::MaxLevel();
  CONSOLELog::MaxLevel() = -1;
  // Then: a record equal to one request in every value it carries, of a
  // meeting made from another's request with its start rounded (5634 ...);
  // an update's refusal taken also by the update that asked the same (40409);
  // a meeting believed from its record while a create owed had taken a
  // refusal that may have been another's (7137 ...); an update's refusal
  // taken by another meeting's update (42831); a late meeting's delete
  // refused, its answer not yet heard when the host ends (60418 ...).
  const std::vector<unsigned> seeds = {
      15031u, 23510u, 27138u, 32643u, 39202u, 100315u, 16599u, 27904u, 39077u, 5634u,  15225u,
      20330u, 22577u, 28262u, 29805u, 35154u, 38625u,  41714u, 43367u, 43454u, 58331u, 61301u,
      66744u, 69781u, 76574u, 80584u, 83082u, 84511u,  84950u, 95706u, 95805u, 40409u, 7137u,
      18100u, 22559u, 24897u, 26450u, 36631u, 42831u,  60418u, 82255u, 84906u, 95916u};
  std::string firstTrace;
  for (const unsigned seed : seeds) {
    Simulation sim(seed);
    std::string why;
    EXPECT_TRUE(sim.Run(&why)) << "seed " << seed << ": " << why << "\n" << sim.Trace();
    if (firstTrace.empty()) firstTrace = sim.Trace();
  }
  // A schedule is its seed's alone: run again after all the others, the
  // first is what it was (a seed that fails alone fails here too).
  Simulation again(seeds.front());
  std::string why;
  again.Run(&why);
  EXPECT_EQ(again.Trace(), firstTrace);
  CONSOLELog::MaxLevel() = level;
}

}  // namespace
