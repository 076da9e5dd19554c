// Every small schedule of the request pump against a scripted meeting
// client, walked depth-first. Where the seeded simulation draws its
// schedules at random, this one takes each choice from a choice sequence
// and walks every sequence within a bound: two or three appointments (the
// first two asking alike but for the waiting room, which no record
// carries; the third otherwise), a few user actions (Add, save, a changed
// time, the settings window's OK, close, open again, time passing), and
// for each request the client takes every outcome (answered in the send, a
// little late, after its minute, after twelve minutes, never, refused, its
// process ended before it answered, or ended and started again at once);
// for each wait, whether its user waits, presses Cancel early or after a
// minute, or saves another appointment while it runs. The client makes
// what it is asked. A fault is a choice other than the ordinary one (every
// answer in the send, every user waiting): a bound names how many a
// schedule holds at most. An action that changes nothing ends its schedule
// early: a shorter one walks the same.
//
// Invariants, from the users' side:
//   - a save's update goes out at once unless an update of its meeting is
//     awaited; a wait hears only answers to its own requests, and hears its
//     own answer at the pump's tick after it came (but a refusal naming no
//     meeting while another meeting's request of its kind is owed, and a
//     create's answer while another create is owed: those the pump pairs;
//     and while an earlier request of its meeting and kind is owed past its
//     limit, whose late answer nothing tells from this one's: the wait may
//     hear that one, and where its own, come, differs the user is told);
//   - "no answer in time" is told only of a request whose answer did not
//     come within its limit, "the client ended" only of one whose process
//     ended; "the meeting app did not send its details" only to a save
//     whose update or text went out and was not answered with what it
//     asked; a save's refusal only to a save the client refused; and a
//     refusal of a save's own request reaches that save;
//   - a save that ends done holds a meeting the client holds, with what
//     that save asked; a meeting made late is kept only by an appointment
//     one of whose creates asked what its record tells;
//   - at the end (the client well-behaved for a last save of each open
//     appointment, the limits passed): every ledger row ended, no meeting is
//     held by two appointments, each open appointment that saved holds
//     one, and each meeting left at the client that nobody holds is told.
//
// The suite walks three bounds, one test case each. PUMP_ENUMERATION_
// ACTIONS, with PUMP_ENUMERATION_FAULTS and PUMP_ENUMERATION_APPOINTMENTS,
// walks a larger one by hand; a long run takes a Wine prefix of its own
// (WINE_RUN_PREFIX, scripts/wineprefix.sh). PUMP_ENUMERATION_ONLY=<the
// choice sequence a failure prints> walks that schedule alone and prints
// its trace. Shapes the product is known to fail are skipped by name
// (kKnownFailing) and counted; PUMP_ENUMERATION_KNOWN=1 runs them too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/pending_request.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/tick_commit_meet.h"
#include "meetplanner/state/global_info.h"
#include "pump_model.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

using pump_model::AppointmentJson;
using pump_model::AskedIn;
using pump_model::EnvNumber;
using pump_model::g_now;
using pump_model::KeyField;
using pump_model::kTen;
using pump_model::NamedKey;
using pump_model::RecordAnswer;
using pump_model::ScheduleSeams;
using pump_model::SettingsJson;
using pump_model::Stamp;
using pump_model::Values;

// The choices of one schedule, replayed from the walk's current sequence
// and extended with the first choice where the sequence ends. A fault is a
// choice other than the first (the ordinary outcome) where one is named: a
// schedule holds at most `maxFaults`; the users' actions are free.
class Choices {
 public:
  explicit Choices(unsigned maxFaults) : maxFaults_(maxFaults) {}

  // One of `count` outcomes, named by `names` (as `what`=name), 0 the
  // ordinary one. Once the schedule spent its faults, only 0.
  unsigned Fault(unsigned count, const char* what, const char* const* names) {
    if (at_ == path_.size()) path_.push_back({0, faults_ < maxFaults_ ? count : 1u, what, names});
    Point& point = path_[at_++];
    point.what = what;
    point.names = names;
    if (point.chosen != 0) ++faults_;
    return point.chosen;
  }
  // One of `count` choices that are all ordinary.
  unsigned Free(unsigned count) {
    if (at_ == path_.size()) path_.push_back({0, count, nullptr, nullptr});
    path_[at_].what = nullptr;
    return path_[at_++].chosen;
  }
  // The next sequence in depth-first order; false once all were walked.
  bool Advance() {
    path_.resize(at_);
    while (!path_.empty() && path_.back().chosen + 1 >= path_.back().count) path_.pop_back();
    if (path_.empty()) return false;
    ++path_.back().chosen;
    at_ = 0;
    faults_ = 0;
    return true;
  }
  // The schedule's faults, by name: "ordinary" without any.
  std::string Faults() const {
    std::string faults;
    for (std::size_t i = 0; i < at_; ++i) {
      const Point& point = path_[i];
      if (point.what == nullptr || point.chosen == 0) continue;
      faults += std::string(faults.empty() ? "" : " ") + point.what + "=" + point.names[point.chosen];
    }
    return faults.empty() ? "ordinary" : faults;
  }
  // The whole sequence, to be walked again alone (PUMP_ENUMERATION_ONLY).
  std::string Sequence() const {
    std::string text;
    for (std::size_t i = 0; i < at_; ++i) text += (i == 0 ? "" : ",") + std::to_string(path_[i].chosen);
    return text;
  }
  // Starts the walk at `sequence` (as Sequence writes it).
  void Replay(const std::string& sequence) {
    path_.clear();
    std::size_t from = 0;
    while (from < sequence.size()) {
      std::size_t comma = sequence.find(',', from);
      if (comma == std::string::npos) comma = sequence.size();
      const unsigned chosen = static_cast<unsigned>(std::stoul(sequence.substr(from, comma - from)));
      path_.push_back({chosen, chosen + 1, nullptr, nullptr});
      from = comma + 1;
    }
  }

 private:
  struct Point {
    unsigned chosen;
    unsigned count;
    const char* what;  // null: a free choice
    const char* const* names;
  };
  unsigned maxFaults_;
  std::vector<Point> path_;
  std::size_t at_ = 0;
  unsigned faults_ = 0;
};

class Schedule;
Schedule* g_schedule = nullptr;

// The scheduler of one appointment, as far as the pump sees it.
struct Appointment : ILateMeetingOwner {
  LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override;
  int id = 0;
  Values ask;
  Values sent;
  bool everSaved = false;
  bool busy = false;
  bool closed = false;
  std::wstring meeting;
  bool hasText = false;
  // What its creates asked: a meeting made late fits one of them.
  std::vector<Values> creates;
};

UINT TextId(const std::wstring& text) {
  static const std::map<std::wstring, UINT> kTexts = [] {
    std::map<std::wstring, UINT> texts;
    for (UINT id : {planner_string::kLateMeetingKept, planner_string::kLateMeetingDeleted,
                    planner_string::kLateMeetingNotDeleted, planner_string::kLateMeetingNotHandedOn,
                    planner_string::kLateMeetingUnknown, planner_string::kLateMeetingClientEnded,
                    planner_string::kDetailsMissing, planner_string::kCreateClientEnded,
                    planner_string::kNoAnswerInTime, planner_string::kAnswerUnreadable}) {
      texts[LoadPlannerString(id)] = id;
    }
    return texts;
  }();
  const auto found = kTexts.find(text);
  return found != kTexts.end() ? found->second : 0;
}

// What becomes of a request the client takes.
enum Outcome : unsigned {
  kInTheSend,
  kLittleLate,   // 5 s later
  kAfterMinute,  // 70 s later: past an update's or a text's limit, within a create's
  kNever,
  kRefused,          // in the send
  kProcessEnds,      // the process ends 2 s later without answering; the next send starts one
  kRestarts,         // the process ends 2 s later and a new one starts at once
  kAfterTwelveMins,  // a create's answer 12 minutes later: past the eleven it is owed
  kOutcomes,
};
const char* const kOutcomeNames[] = {"in-send", "late",         "after-minute", "never",
                                     "refused", "process-ends", "restarts",     "after-12-min"};
const char* const kKindNames[] = {"", "create", "update", "delete", "text"};
// What the user of a wait does: waits; presses Cancel after 2 s, or after
// 65 s; saves another open appointment (the first, the second of those
// not busy) after 1 s, and waits.
const char* const kPatienceNames[] = {"waits", "cancels-early", "cancels-after-minute", "saves-another",
                                      "saves-another-2"};

class Schedule {
 public:
  Schedule(Choices& choices, unsigned appointments, unsigned actions)
      : choices_(choices), appointmentCount_(appointments), actions_(actions) {}

  bool Run(std::string* why);
  // A schedule whose user did something that changed nothing (a save with
  // nothing to save, time passing with nothing due): it walks what a
  // shorter one walks, and ended there.
  bool Redundant() const { return redundant_; }
  const std::string& Trace() const { return trace_; }

  int Take(const std::wstring& text);
  ClientProcessKey Client() const { return process_; }
  bool Ended(const ClientProcessKey& process) const {
    return std::find(ended_.begin(), ended_.end(), process.processId) != ended_.end();
  }
  void Message(const std::wstring& text);
  void OfferedLate(const Appointment& appointment, const std::wstring& key);

 private:
  // A wait as the dialog's loop runs it.
  class Wait : public CTickCommitMeet {
   public:
    Wait(Schedule& schedule, int depth) : schedule_(schedule), depth_(depth), id_(schedule.OpenWait(this)) {}
    ~Wait() override { schedule_.askers_.erase(this); }
    int Id() const { return id_; }
    bool Cancelled() const { return cancelled_; }
    // An update of this meeting: it goes out at once, unless an update of
    // that meeting is still awaited.
    void Updates(const std::wstring& meeting) { updates_ = meeting; }
    void KivoFeedback(int type, const wchar_t* text) override {
      schedule_.Heard(id_, type, text);
      const int outer = schedule_.feeding_;
      schedule_.feeding_ = id_;
      CTickCommitMeet::KivoFeedback(type, text);
      schedule_.feeding_ = outer;
    }
    INT_PTR ShowModal(HWND) override;
    void EndWait(INT_PTR result) override {
      if (ended_) return;
      ended_ = true;
      result_ = result;
    }

   private:
    Schedule& schedule_;
    int depth_;
    int id_;
    std::wstring updates_;
    bool ended_ = false;
    bool cancelled_ = false;
    INT_PTR result_ = IDCANCEL;
  };
  // Whether an update of `meeting` is awaited (its turn blocks the next).
  bool UpdateAwaited(const std::wstring& meeting) const;

  struct Meeting {
    Values made;    // as its create asked
    Values values;  // as it is now
    bool deleted = false;
  };
  struct Sent {
    int wait = 0;  // 0: the pump's own request
    int kind = 0;
    std::wstring text;
    std::wstring meeting;  // the meeting it names; a create's: the one it made
    unsigned long process = 0;
    ULONGLONG takenAt = 0;
    ULONGLONG limit = 0;
    std::wstring answer;
    bool answered = false;  // the answer reached the pump
    ULONGLONG answeredAt = 0;
  };
  struct Reply {
    ULONGLONG due;
    unsigned long process;
    std::size_t sent;
  };
  struct WaitRecord {
    bool running = true;
    std::vector<std::pair<int, std::wstring>> heard;
    std::vector<std::pair<int, std::wstring>> owedRefusals;
  };
  struct Expected {
    int wait;
    int kind;
    std::wstring text;
    std::size_t heardBefore;
    unsigned long long atTick;
  };
  struct Told {
    UINT id;
    int wait;
  };

  int OpenWait(const IKivoServiceCallback* wait) {
    askers_[wait] = ++waitCount_;
    waits_[waitCount_] = WaitRecord{};
    return waitCount_;
  }
  void Heard(int id, int type, const wchar_t* text);
  // A wait told that no answer came in time, or that the client ended:
  // true of the request it waits for.
  void CheckEnding(int id, int code);
  void Log(const std::string& line) { trace_ += "[" + std::to_string(g_now) + "] " + line + "\n"; }
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    Log("FAIL: " + why);
  }
  unsigned Choose(unsigned count, const char* what, const char* const* names) {
    return wellBehaved_ ? 0 : choices_.Fault(count, what, names);
  }

  // Time moves by `ms`, the client's due answers reach the pump.
  void Advance(ULONGLONG ms);
  // The next moment something is due, at most `ms` ahead.
  ULONGLONG NextStep(ULONGLONG until);
  unsigned busyTicks_ = 0;
  void TickPump();
  void CheckHeard();
  void Idle(ULONGLONG ms);
  void Deliver();
  void Hand(std::size_t sent);
  void EndProcess();
  void Save(Appointment& appointment, int depth);
  void CheckSaveEnd(const Appointment& appointment, Wait& commit, INT_PTR result, bool madeWithoutText);
  // Another meeting's request of `sent`'s kind is owed (a refusal naming no
  // meeting may be its), or for a create any other create.
  bool AnotherOwed(std::size_t sent) const;
  // An earlier request of `sent`'s meeting and kind, owed past its limit
  // when `sent` went out, whose answer may be read for `sent`'s: one that
  // came since (an answer naming the meeting), or one still to come (a
  // refusal naming none may be either's).
  bool EarlierMayBeRead(std::size_t sent, bool refusal) const;
  // The earlier request whose answer, come since `mine` went out, a wait
  // heard for `mine`'s; npos when none.
  std::size_t EarlierHeard(std::size_t mine, const std::wstring& answer) const;
  std::wstring Record(const std::wstring& key, const std::wstring& request) const;
  void CheckEnd();
  // The user's action `action` (Free's choice); false when it changes
  // nothing.
  bool Act(unsigned action);
  bool redundant_ = false;

  Choices& choices_;
  unsigned appointmentCount_;
  unsigned actions_;
  std::unique_ptr<CKivoService> pump_;
  std::vector<std::unique_ptr<Appointment>> appointments_;
  std::map<std::wstring, Meeting> meetings_;
  long long nextKey_ = 900100;
  std::vector<Sent> sent_;
  std::vector<Reply> replies_;
  ULONGLONG endProcessAt_ = 0;
  bool restartsAfterEnd_ = false;
  ClientProcessKey process_;
  unsigned long nextProcess_ = 100;
  std::vector<unsigned long> ended_;
  std::map<const IKivoServiceCallback*, int> askers_;
  std::map<int, WaitRecord> waits_;
  int waitCount_ = 0;
  int feeding_ = 0;  // the wait whose feedback runs
  std::vector<Expected> expected_;
  std::vector<Told> told_;
  // Requests whose wait heard an earlier request's answer for theirs: the
  // user is told where their own differs from it.
  std::vector<std::pair<std::size_t, std::wstring>> misheard_;
  unsigned long long pumpTicks_ = 0;
  bool inTick_ = false;
  bool wellBehaved_ = false;
  std::string trace_;
  std::string failure_;
};

int TakeRequest(const wchar_t* text) {
  return g_schedule->Take(text);
}
ClientProcessKey CurrentClient() {
  return g_schedule->Client();
}
bool ProcessEnded(const ClientProcessKey& process) {
  return g_schedule->Ended(process);
}
void MessageShown(HWND, const std::wstring& text, const std::wstring&) {
  if (g_schedule != nullptr) g_schedule->Message(text);
}

LateMeetingAnswer Appointment::KeepLateMeeting(const std::wstring& key) {
  if (busy) return LateMeetingAnswer::kAskLater;
  if (!meeting.empty() || closed) return LateMeetingAnswer::kRefused;
  if (g_schedule != nullptr) g_schedule->OfferedLate(*this, key);
  meeting = key;
  hasText = false;
  sent = Values{};
  return LateMeetingAnswer::kKept;
}

void Schedule::OfferedLate(const Appointment& appointment, const std::wstring& key) {
  const auto meeting = meetings_.find(key);
  if (meeting == meetings_.end()) return;
  const bool fits = std::any_of(appointment.creates.begin(), appointment.creates.end(),
                                [&](const Values& asked) { return meeting->second.made.RecordFits(asked); });
  if (!fits)
    Fail("a meeting made late is kept by an appointment whose creates its record does not fit: appointment " +
         std::to_string(appointment.id) + ", meeting " + winhelpers::ToUtf8(key));
}

void Schedule::Message(const std::wstring& text) {
  const UINT id = TextId(text);
  told_.push_back({id, feeding_});
  Log("told: " + std::to_string(id) + (feeding_ != 0 ? " to wait " + std::to_string(feeding_) : ""));
}

void Schedule::CheckEnding(int id, int code) {
  // The request it is about: the wait's last one that went out (one the
  // wait could not send is not the client's to answer).
  const auto last = std::find_if(sent_.rbegin(), sent_.rend(), [&](const Sent& s) { return s.wait == id; });
  if (last == sent_.rend()) return;
  const std::string who = "wait " + std::to_string(id) + ", request " + std::to_string(last->kind);
  if (code == kCodeNoAnswerInTime && last->kind != 1) {
    // Not answered within its limit, or answered and never heard. (A
    // create's is told nothing: its answer is awaited further, and one
    // that came may have gone to a create that asked alike, unknowable.)
    const bool inTime = last->answered && last->answeredAt < last->takenAt + last->limit;
    const WaitRecord& wait = waits_[id];
    const bool heard = std::any_of(wait.heard.begin(), wait.heard.end(), [&](const auto& answer) {
      return answer.first == last->kind && answer.second == last->answer;
    });
    if (inTime && !heard) Fail("told no answer came in time of a request answered in time: " + who);
  } else if (code == kCodeClientEnded) {
    if (std::find(ended_.begin(), ended_.end(), last->process) == ended_.end())
      Fail("told the client ended of a request whose process lives: " + who);
  }
}

INT_PTR Schedule::Wait::ShowModal(HWND) {
  const ULONGLONG start = g_now;
  // Its user waits; presses Cancel early, or after a minute; or saves
  // another appointment while this one waits.
  std::vector<Appointment*> others;
  if (depth_ < 1) {
    for (const auto& a : schedule_.appointments_) {
      if (!a->busy && !a->closed) others.push_back(a.get());
    }
  }
  const unsigned patience =
      schedule_.Choose(3 + static_cast<unsigned>(others.size()), "wait", kPatienceNames);
  const ULONGLONG cancelAt = patience == 1 ? 2000 : patience == 2 ? 65000 : ~0ULL;
  Appointment* nested = patience >= 3 ? others[patience - 3] : nullptr;
  const ULONGLONG nestedAt = 1000;
  // Its request is queued: the pump's timer sends it at its next ticks.
  schedule_.busyTicks_ = 5;
  for (int step = 0; step < 100000 && !ended_; ++step) {
    const ULONGLONG next = nested != nullptr   ? start + nestedAt
                           : cancelAt != ~0ULL ? start + cancelAt
                                               : ~0ULL;
    schedule_.Advance(schedule_.NextStep(std::max(next, g_now + CKivoService::kTickMs)));
    if (nested != nullptr && g_now - start >= nestedAt) {
      Appointment* other = nested;
      nested = nullptr;
      schedule_.Save(*other, depth_ + 1);
      schedule_.busyTicks_ = 5;
    }
    schedule_.TickPump();
    if (ended_) break;
    OnTick();
    if (!updates_.empty() && g_now - start >= 1000) {
      const bool sent = std::any_of(schedule_.sent_.begin(), schedule_.sent_.end(),
                                    [&](const Sent& each) { return each.wait == id_; });
      if (!sent && !schedule_.UpdateAwaited(updates_))
        schedule_.Fail("a save's update waited behind a request of another kind or meeting: wait " +
                       std::to_string(id_));
      updates_.clear();
    }
    if (!ended_ && g_now - start >= cancelAt) {
      schedule_.Log("user stops waiting");
      EndWait(IDCANCEL);
      cancelled_ = true;
    }
  }
  if (!ended_) schedule_.Fail("a wait never ended");
  if (CKivoService* pump = CKivoService::Get()) LetGoOfRequests(*pump);
  schedule_.waits_[id_].running = false;
  if (!cancelled_) {
    const WaitRecord& wait = schedule_.waits_[id_];
    for (const auto& [kind, refusal] : wait.owedRefusals) {
      const bool heard = std::any_of(wait.heard.begin(), wait.heard.end(), [&](const auto& answer) {
        return answer.first == kind && answer.second == refusal;
      });
      if (!heard)
        schedule_.Fail("a refusal did not reach the user who waits: " + winhelpers::ToUtf8(refusal));
    }
  }
  return result_;
}

bool Schedule::UpdateAwaited(const std::wstring& meeting) const {
  // 2: an update's answer.
  return std::any_of(pump_->Ledger().rows().begin(), pump_->Ledger().rows().end(), [&](const auto& row) {
    return row->kind == 2 && row->meeting == meeting && row->Awaited(g_now);
  });
}

ULONGLONG Schedule::NextStep(ULONGLONG until) {
  // Right after the client took or answered something the pump ticks as
  // its timer does; else time moves on to what is due next: an answer, a
  // process's end, a row's time, the caller's next event.
  if (busyTicks_ > 0) {
    --busyTicks_;
    return CKivoService::kTickMs;
  }
  ULONGLONG next = std::min(until, g_now + 20000);
  for (const Reply& reply : replies_) next = std::min(next, reply.due);
  if (endProcessAt_ != 0) next = std::min(next, endProcessAt_);
  if (pump_) {
    for (const auto& row : pump_->Ledger().rows()) {
      if (row->limit > g_now) next = std::min<ULONGLONG>(next, row->limit);
      if (row->deadline > g_now) next = std::min<ULONGLONG>(next, row->deadline);
    }
  }
  return std::max(next, g_now + CKivoService::kTickMs) - g_now;
}

void Schedule::Advance(ULONGLONG ms) {
  g_now += ms;
  if (endProcessAt_ != 0 && g_now >= endProcessAt_) {
    endProcessAt_ = 0;
    EndProcess();
    if (restartsAfterEnd_) {
      process_ = {nextProcess_++, Stamp()};
      Log("client process " + std::to_string(process_.processId) + " started again");
    }
  }
  Deliver();
}

void Schedule::TickPump() {
  if (!pump_ || !pump_->TimerRunning()) return;
  BOOL handled = FALSE;
  inTick_ = true;
  pump_->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
  inTick_ = false;
  ++pumpTicks_;
  CheckHeard();
  ShowQueuedPlannerMessages();
}

void Schedule::CheckHeard() {
  for (auto it = expected_.begin(); it != expected_.end();) {
    if (it->atTick > pumpTicks_) {
      ++it;
      continue;
    }
    const WaitRecord& wait = waits_[it->wait];
    const auto heard = std::find(wait.heard.begin() + static_cast<std::ptrdiff_t>(it->heardBefore),
                                 wait.heard.end(), std::make_pair(it->kind, it->text));
    if (wait.running && heard == wait.heard.end())
      Fail("a wait did not hear its own answer at the tick after it came: wait " + std::to_string(it->wait) +
           ", " + winhelpers::ToUtf8(it->text.substr(0, 16)));
    it = expected_.erase(it);
  }
}

void Schedule::Idle(ULONGLONG ms) {
  const ULONGLONG until = g_now + ms;
  while (g_now < until && pump_) {
    if (!pump_->TimerRunning() && replies_.empty() && endProcessAt_ == 0) {
      g_now = until;
      break;
    }
    Advance(NextStep(until));
    TickPump();
  }
}

int Schedule::Take(const std::wstring& text) {
  if (process_.processId == 0) {
    process_ = {nextProcess_++, Stamp()};
    Log("client process " + std::to_string(process_.processId) + " started");
  }
  const int kind = text[0] - L'0';
  const PumpLedger::Rows& rows = pump_->Ledger().rows();
  const auto asker = rows.empty() ? askers_.end() : askers_.find(rows.back()->waiter);
  const std::size_t index = sent_.size();
  Sent taken;
  taken.wait = asker != askers_.end() ? asker->second : 0;
  taken.kind = kind;
  taken.text = text;
  taken.process = process_.processId;
  taken.takenAt = g_now;
  taken.limit = kind == 1 || (kind == 3 && taken.wait == 0) ? kLateCreateWaitMs : kAnswerWaitMs;
  sent_.push_back(taken);
  busyTicks_ = 5;
  Log("client takes " + winhelpers::ToUtf8(text.substr(0, 12)) + " of wait " + std::to_string(taken.wait));
  // The pump's own requests (a late meeting's delete, a record) are
  // answered in the send: the users' requests carry the schedule's faults.
  const unsigned outcome =
      taken.wait == 0 ? kInTheSend
                      : Choose(kind == 1 ? kOutcomes : kOutcomes - 1, kKindNames[kind], kOutcomeNames);
  if (outcome != kInTheSend) Log(std::string("  outcome: ") + kOutcomeNames[outcome]);
  std::wstring answer;
  if (outcome == kRefused) {
    answer = kind == 3 ? L"0;Error 3002" : kind == 4 ? L"0;Error 5003" : L"0;Error 3003";
  } else if (kind == 1) {
    const std::wstring key = std::to_wstring(nextKey_++);
    meetings_[key].made = meetings_[key].values = AskedIn(text);
    sent_[index].meeting = key;
    Log("client makes " + winhelpers::ToUtf8(key));
    answer = key + L";";
  } else {
    const std::wstring key = kind == 2 ? NamedKey(text) : KeyField(text);
    sent_[index].meeting = key;
    const auto meeting = meetings_.find(key);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      answer = L"0;Error 3001";
    } else if (kind == 2) {
      meeting->second.values = AskedIn(text);
      answer = key + L";";
    } else if (kind == 3) {
      meeting->second.deleted = true;
      Log("client deletes " + winhelpers::ToUtf8(key));
      answer = key + L";";
    } else {
      answer = Record(key, text);
    }
  }
  sent_[index].answer = answer;
  switch (outcome) {
    case kInTheSend:
    case kRefused:
      Hand(index);
      break;
    case kLittleLate:
      replies_.push_back({g_now + 5000, process_.processId, index});
      break;
    case kAfterMinute:
      replies_.push_back({g_now + 70000, process_.processId, index});
      break;
    case kAfterTwelveMins:
      replies_.push_back({g_now + 12 * 60000, process_.processId, index});
      break;
    case kProcessEnds:
    case kRestarts:
      endProcessAt_ = g_now + 2000;
      restartsAfterEnd_ = outcome == kRestarts;
      break;
    default:
      break;
  }
  return 0;
}

std::wstring Schedule::Record(const std::wstring& key, const std::wstring& request) const {
  return RecordAnswer(key, meetings_.at(key).values, request);
}

void Schedule::Deliver() {
  std::stable_sort(replies_.begin(), replies_.end(),
                   [](const Reply& a, const Reply& b) { return a.due < b.due; });
  while (!replies_.empty() && replies_.front().due <= g_now) {
    const Reply reply = replies_.front();
    replies_.erase(replies_.begin());
    // A process that ended answers nothing more.
    if (reply.process != process_.processId) continue;
    Hand(reply.sent);
  }
}

bool Schedule::AnotherOwed(std::size_t index) const {
  const Sent& sent = sent_[index];
  return std::any_of(sent_.begin(), sent_.end(), [&](const Sent& other) {
    if (&other == &sent || other.kind != sent.kind || other.process != sent.process) return false;
    if (sent.kind != 1 && other.meeting == sent.meeting) return false;
    // Owed, or answered after this one was sent (its answer may be read
    // for this one's).
    return !other.answered || other.answeredAt >= sent.takenAt;
  });
}

bool Schedule::EarlierMayBeRead(std::size_t index, bool refusal) const {
  const Sent& sent = sent_[index];
  if (sent.kind < 2 || sent.kind > 4) return false;
  return std::any_of(
      sent_.begin(), sent_.begin() + static_cast<std::ptrdiff_t>(index), [&](const Sent& other) {
        if (other.kind != sent.kind || other.process != sent.process || other.meeting != sent.meeting ||
            other.wait == 0 || other.takenAt + kLateCreateWaitMs <= sent.takenAt)
          return false;
        const bool since = other.answered && other.answeredAt >= sent.takenAt;
        return since || (refusal && !other.answered);
      });
}

std::size_t Schedule::EarlierHeard(std::size_t mine, const std::wstring& answer) const {
  const Sent& sent = sent_[mine];
  for (std::size_t i = 0; i < mine; ++i) {
    const Sent& other = sent_[i];
    if (other.kind == sent.kind && other.process == sent.process && other.meeting == sent.meeting &&
        other.answered && other.answer == answer && other.answeredAt >= sent.takenAt)
      return i;
  }
  return std::wstring::npos;
}

void Schedule::Hand(std::size_t index) {
  Sent& sent = sent_[index];
  busyTicks_ = 5;
  sent.answered = true;
  sent.answeredAt = g_now;
  Log("client answers " + std::to_string(sent.kind) + ": " + winhelpers::ToUtf8(sent.answer.substr(0, 12)));
  const bool refusal = sent.answer.rfind(L"0;", 0) == 0;
  if (sent.wait != 0) {
    WaitRecord& wait = waits_[sent.wait];
    // A create's answer is the pump's to pair while another create is
    // owed, and so is a refusal naming no meeting while another meeting's
    // request of its kind is.
    const bool sure = g_now < sent.takenAt + sent.limit &&
                      !((sent.kind == 1 || refusal) && AnotherOwed(index)) &&
                      !EarlierMayBeRead(index, refusal);
    if (wait.running && sure) {
      expected_.push_back(
          {sent.wait, sent.kind, sent.answer, wait.heard.size(), pumpTicks_ + (inTick_ ? 2 : 1)});
      if (refusal) wait.owedRefusals.emplace_back(sent.kind, sent.answer);
    }
  }
  pump_->IPCActionReceived(sent.kind, sent.answer.c_str());
}

void Schedule::Heard(int id, int type, const wchar_t* text) {
  const std::wstring answer = text;
  waits_[id].heard.emplace_back(type, answer);
  if (type == kFeedbackSendFailed) CheckEnding(id, static_cast<int>(std::wcstol(text, nullptr, 10)));
  if (type < 1 || type > 4) return;
  // Its own request's answer, or one that asked the same.
  const bool own = std::any_of(sent_.begin(), sent_.end(), [&](const Sent& sent) {
    if (!sent.answered || sent.kind != type || sent.answer != answer) return false;
    return sent.wait == id || std::any_of(sent_.begin(), sent_.end(), [&](const Sent& mine) {
             return mine.wait == id && mine.kind == type && (mine.text == sent.text || type == 1);
           });
  });
  if (own) return;
  // An earlier request's of its meeting, come late after this one went
  // out, which no answer tells apart from this one's own.
  for (std::size_t mine = 0; mine < sent_.size(); ++mine) {
    if (sent_[mine].wait != id || sent_[mine].kind != type) continue;
    if (EarlierHeard(mine, answer) == std::wstring::npos) continue;
    misheard_.emplace_back(mine, answer);
    return;
  }
  Fail("a wait heard the answer of another request: wait " + std::to_string(id) + ", " +
       winhelpers::ToUtf8(answer.substr(0, 16)));
}

void Schedule::EndProcess() {
  if (process_.processId == 0) return;
  Log("client process " + std::to_string(process_.processId) + " ends");
  ended_.push_back(process_.processId);
  process_ = ClientProcessKey{};
}

void Schedule::Save(Appointment& appointment, int depth) {
  if (!appointment.meeting.empty() && appointment.hasText && appointment.sent == appointment.ask) return;
  const bool adding = appointment.meeting.empty();
  Log("appointment " + std::to_string(appointment.id) + (adding ? " adds" : " saves"));
  appointment.everSaved = true;
  if (adding) appointment.creates.push_back(appointment.ask);
  Wait commit(*this, depth);
  if (!adding) commit.Updates(appointment.meeting);
  commit.SetLateOwner(&appointment);
  commit.SetMeetInfo(appointment.meeting, AppointmentJson(appointment.ask), SettingsJson(appointment.ask),
                     L"en");
  appointment.busy = true;
  const INT_PTR result = commit.Action(nullptr);
  appointment.busy = false;
  const bool madeWithoutText = commit.MeetingMadeWithoutText();
  Log("  wait " + std::to_string(commit.Id()) + " ends with " + std::to_string(result) + " key " +
      winhelpers::ToUtf8(commit.GetMeetingKey()) + (madeWithoutText ? " without its details" : ""));
  if (!commit.Cancelled()) CheckSaveEnd(appointment, commit, result, madeWithoutText);
  if (madeWithoutText) {
    appointment.meeting = commit.GetMeetingKey();
    appointment.hasText = false;
    return;
  }
  if (result == IDCANCEL && !appointment.meeting.empty()) appointment.sent = Values{};
  if (result != CTickDlg::kDone) return;
  appointment.meeting = commit.GetMeetingKey();
  appointment.hasText = true;
  appointment.sent = appointment.ask;
}

void Schedule::CheckSaveEnd(const Appointment& appointment, Wait& commit, INT_PTR result,
                            bool madeWithoutText) {
  const int id = commit.Id();
  const std::string who = "wait " + std::to_string(id) + ", appointment " + std::to_string(appointment.id);
  std::vector<const Sent*> own;
  for (const Sent& sent : sent_) {
    if (sent.wait == id) own.push_back(&sent);
  }
  if (madeWithoutText) {
    // Told "the meeting app did not send its details": an update or a text
    // of its went out and was not answered with what it asked.
    const bool unanswered = std::any_of(own.begin(), own.end(), [&](const Sent* sent) {
      return (sent->kind == 2 || sent->kind == 4) && (!sent->answered || sent->answer.rfind(L"0;", 0) == 0 ||
                                                      sent->answeredAt >= sent->takenAt + sent->limit);
    });
    if (!unanswered)
      Fail("told the meeting's details did not come, of no request that went unanswered: " + who);
    return;
  }
  std::wstring record;
  std::wstring errorText;
  if (result == CTickDlg::kNoAnswer && commit.GetCommitResult(record, errorText) && !errorText.empty()) {
    const bool refused = std::any_of(own.begin(), own.end(), [](const Sent* sent) {
      return sent->answered && sent->answer.rfind(L"0;", 0) == 0;
    });
    if (!refused) Fail("told a refusal the client did not give that save: " + who);
  }
  // One that heard an earlier request's answer for its own is told (above).
  const bool misheard = std::any_of(misheard_.begin(), misheard_.end(),
                                    [&](const auto& heard) { return sent_[heard.first].wait == id; });
  if (result == CTickDlg::kDone && !misheard) {
    const auto meeting = meetings_.find(commit.GetMeetingKey());
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Fail("a save ends done with a meeting the client does not hold: " + who);
    } else if (meeting->second.values != appointment.ask) {
      Fail("a save ends done with a meeting that does not hold what it asked: " + who);
    }
  }
}

void Schedule::CheckEnd() {
  // A wait that heard an earlier request's answer for its own: where its
  // own came and differs, the user is told.
  const auto differing = std::count_if(misheard_.begin(), misheard_.end(), [&](const auto& heard) {
    const Sent& mine = sent_[heard.first];
    return mine.answered && mine.answer != heard.second;
  });
  const auto toldUntold = std::count_if(
      told_.begin(), told_.end(), [](const Told& t) { return t.id == planner_string::kAnswerUnreadable; });
  if (toldUntold < differing) Fail("a wait heard an answer that may not be its own, and nothing was told");
  std::set<std::wstring> held;
  for (const auto& a : appointments_) {
    if (a->meeting.empty()) {
      if (!a->closed && a->everSaved)
        Fail("an open appointment that saved holds no meeting: " + std::to_string(a->id));
      continue;
    }
    if (!held.insert(a->meeting).second) Fail("a meeting is held by two appointments");
    const auto meeting = meetings_.find(a->meeting);
    if (meeting == meetings_.end() || meeting->second.deleted)
      Fail("an appointment holds a meeting that is gone: " + std::to_string(a->id));
  }
  // Each meeting left at the client that nobody holds is told of.
  std::size_t left = 0;
  std::string leftKeys;
  for (const auto& [key, meeting] : meetings_) {
    if (meeting.deleted || held.count(key) != 0) continue;
    ++left;
    leftKeys += winhelpers::ToUtf8(key) + " ";
  }
  const auto told = std::count_if(told_.begin(), told_.end(), [](const Told& t) {
    return t.id == planner_string::kLateMeetingNotDeleted ||
           t.id == planner_string::kLateMeetingNotHandedOn || t.id == planner_string::kLateMeetingUnknown ||
           t.id == planner_string::kLateMeetingClientEnded || t.id == planner_string::kCreateClientEnded;
  });
  if (static_cast<std::size_t>(told) < left) Fail("a meeting left at the client is not told of: " + leftKeys);
}

bool Schedule::Act(unsigned action) {
  if (action == 4 * appointmentCount_) {
    if (!pump_->TimerRunning() && replies_.empty() && endProcessAt_ == 0) return false;
    Log("time passes");
    Idle(70000);
    return true;
  }
  Appointment& a = *appointments_[action / 4];
  const unsigned what = action % 4;
  if (what == 3) {
    // Closing one that never saved, or opening again one without a
    // meeting, changes nothing the pump sees.
    if (a.closed ? a.meeting.empty() : !a.everSaved) return false;
    a.closed = !a.closed;
    Log("appointment " + std::to_string(a.id) + (a.closed ? " closes" : " opens again"));
    if (a.closed) {
      pump_->ForgetLateOwner(&a);
    } else {
      a.sent = Values{};  // what it holds is read again: the next save updates it
    }
    return true;
  }
  // A change is saved to a meeting held; an Add asks what the appointment
  // asks.
  if (a.closed || (what != 0 && a.meeting.empty())) return false;
  if (what == 0 && !a.meeting.empty() && a.hasText && a.sent == a.ask) return false;
  if (what == 1) a.ask.start += 1800;
  if (what == 2) {
    a.ask.passcode = a.ask.passcode.empty() ? "Pass2026" : "";
    a.ask.waitingRoom = !a.ask.waitingRoom;
  }
  Save(a, 0);
  return true;
}

bool Schedule::Run(std::string* why) {
  g_schedule = this;
  auto seams = std::make_unique<ScheduleSeams>(&TakeRequest, &CurrentClient, &ProcessEnded, &MessageShown);
  pump_ = std::make_unique<CKivoService>();
  CKivoService::SetInstance(pump_.get());
  // The first two ask alike but for the waiting room, which no record
  // carries: whose meeting is whose, no record tells. The third asks
  // otherwise.
  const Values asks[] = {
      {kTen, "Plan", "", false}, {kTen, "Plan", "", true}, {kTen + 3600, "Review", "", false}};
  for (unsigned i = 0; i < appointmentCount_; ++i) {
    appointments_.push_back(std::make_unique<Appointment>());
    appointments_.back()->id = static_cast<int>(i);
    appointments_.back()->ask = asks[i % 3];
  }
  for (unsigned i = 0; i < actions_ && failure_.empty() && !redundant_; ++i) {
    redundant_ = !Act(choices_.Free(4 * appointmentCount_ + 1));
  }
  if (failure_.empty() && !redundant_) {
    wellBehaved_ = true;
    Log("the client behaves from now on");
    Idle(13 * 60000);
    for (const auto& a : appointments_) {
      if (!a->closed && a->everSaved) Save(*a, 0);
    }
    Idle(2 * kLateCreateWaitMs + 3 * kAnswerWaitMs);
    // Every row ended; one nobody waits for ends silently at the pump's
    // next tick or answer after its time, which nothing brings now.
    for (const auto& row : pump_->Ledger().rows()) {
      const bool silent = (row->state == RowState::kUnowned || row->state == RowState::kUnheard) &&
                          row->deadline != 0 && row->deadline <= g_now;
      if (row->state != RowState::kDone && !silent)
        Fail("a ledger row never ended: kind " + std::to_string(row->kind) + ", state " +
             std::to_string(static_cast<int>(row->state)));
    }
  }
  Log("the host ends");
  CKivoService::SetInstance(nullptr);
  pump_.reset();
  ShowQueuedPlannerMessages();
  seams.reset();
  g_schedule = nullptr;
  if (failure_.empty() && !redundant_) CheckEnd();
  *why = failure_;
  return failure_.empty();
}

struct KnownShape {
  const char* name;
  std::vector<std::string> faults;  // as Choices::Faults names them
  const char* broken;               // the invariant's failure begins so
};
// None at present: a shape found failing is named here until mended.
const std::vector<KnownShape> kKnownFailing = {};

const KnownShape* Known(const std::string& faults, const std::string& why) {
  for (const KnownShape& shape : kKnownFailing) {
    const bool holds = std::all_of(shape.faults.begin(), shape.faults.end(), [&](const std::string& fault) {
      return (" " + faults + " ").find(" " + fault + " ") != std::string::npos;
    });
    if (holds && why.rfind(shape.broken, 0) == 0) return &shape;
  }
  return nullptr;
}

struct Bound {
  unsigned appointments;
  unsigned actions;
  unsigned faults;
};

// Walks every schedule within `bound` (or only PUMP_ENUMERATION_ONLY's,
// printing its trace); fails with the first schedule of each failure.
void WalkEverySchedule(const Bound& bound) {
  const bool runKnown = EnvNumber("PUMP_ENUMERATION_KNOWN", 0) != 0;
  const char* onlyText = std::getenv("PUMP_ENUMERATION_ONLY");
  const bool only = onlyText != nullptr && *onlyText != '\0';
  const CGlobalInfo global;
  // The log is the schedule's trace; the product's lines would only slow
  // the walk down.
  const int level = CONSOLELog::MaxLevel();
  CONSOLELog::MaxLevel() = -1;
  Choices choices(bound.faults);
  if (only) choices.Replay(onlyText);
  unsigned long long walked = 0;
  unsigned long long redundant = 0;
  std::map<std::string, unsigned long long> skipped;  // by the known shape's name
  std::map<std::string, std::string> failed;          // the first schedule of each failure
  do {
    ++walked;
    Schedule schedule(choices, bound.appointments, bound.actions);
    std::string why;
    const bool kept = schedule.Run(&why);
    redundant += schedule.Redundant() ? 1 : 0;
    if (kept) {
      if (only) std::printf("%s\n", schedule.Trace().c_str());
      continue;
    }
    const std::string shape = choices.Faults();
    if (const KnownShape* known = Known(shape, why); known != nullptr && !runKnown) {
      ++skipped[known->name];
      continue;
    }
    // One schedule of each broken invariant and faults, the first walked:
    // the one with the fewest choices made; the first three with traces.
    const std::string failure = why.substr(0, why.find(':')) + " (" + shape + ")";
    if (failed.count(failure) != 0) continue;
    failed[failure] = choices.Sequence();
    if (failed.size() <= 3)
      ADD_FAILURE() << "schedule " << choices.Sequence() << " (" << shape << "): " << why << "\n"
                    << schedule.Trace();
  } while (!only && choices.Advance());
  CONSOLELog::MaxLevel() = level;
  for (const auto& [failure, schedule] : failed)
    std::printf("failed %s: %s\n", schedule.c_str(), failure.c_str());
  for (const auto& [name, count] : skipped)
    std::printf("known failing, skipped: %s (%llu)\n", name.c_str(), count);
  EXPECT_TRUE(failed.empty()) << failed.size() << " failures";
  std::printf(
      "bound: %u appointments, %u actions, %u faults: %llu schedules walked (%llu ended early as "
      "another's)\n",
      bound.appointments, bound.actions, bound.faults, walked - redundant, redundant);
}

// The suite's bounds, each a test case of its own (run side by side as
// shards).
class PumpEnumeration : public testing::TestWithParam<Bound> {};

TEST_P(PumpEnumeration, EverySmallScheduleKeepsTheInvariants) {
  if (std::getenv("PUMP_ENUMERATION_ACTIONS") != nullptr)
    GTEST_SKIP() << "the bound set by hand runs instead";
  WalkEverySchedule(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bounds, PumpEnumeration,
                         testing::Values(Bound{2, 3, 1}, Bound{2, 2, 2}, Bound{3, 2, 2}),
                         [](const testing::TestParamInfo<Bound>& info) {
                           return std::to_string(info.param.appointments) + "appointments" +
                                  std::to_string(info.param.actions) + "actions" +
                                  std::to_string(info.param.faults) + "faults";
                         });

// PUMP_ENUMERATION_ACTIONS (with PUMP_ENUMERATION_FAULTS and
// PUMP_ENUMERATION_APPOINTMENTS, 1 and 2 when not set) walks a bound of the
// user's own.
TEST(PumpEnumerationByHand, TheBoundSetByHandKeepsTheInvariants) {
  if (std::getenv("PUMP_ENUMERATION_ACTIONS") == nullptr) GTEST_SKIP() << "no bound set by hand";
  WalkEverySchedule({EnvNumber("PUMP_ENUMERATION_APPOINTMENTS", 2), EnvNumber("PUMP_ENUMERATION_ACTIONS", 3),
                     EnvNumber("PUMP_ENUMERATION_FAULTS", 1)});
}

}  // namespace
