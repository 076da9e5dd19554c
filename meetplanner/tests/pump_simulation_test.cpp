// The request pump, the meeting requests and the late creates against a
// scripted meeting client, over thousands of seeded schedules. The client
// answers as reply_routing.h states it does: each request once, in the
// send or later, one meeting's requests in order (at times in any order)
// and the rest in any order, with errors and refusals; a meeting's update,
// delete or text within its limit or never: an answer that would come
// later is lost, as is every answer of a process that ended, a meeting's
// text too large for the bridge (some meetings' always are), and, in a
// share of the seeds, an answer of a living process now and then. Its
// window hangs (a send then fails with 999), its process ends and a new one
// starts (found at once or only later). The users add meetings to up to
// three appointments, change them, stop waiting or never do (some right as
// a create's limit passes, or a little after), save another appointment
// while one waits (often, so that creates meet), close appointments, and
// the host ends, at the end or at any moment between the users' actions,
// or, drawn from a stream of its own, as an answer reached the pump while
// a user waits. In a share of the seeds the client is also sent what the
// scheduler sends of its own: a user removes an appointment's meeting (and
// removes it again until it is gone), and the scheduler reads a meeting's
// text (an appointment's, or the account's room meeting that no create
// made), between the users' actions or while another request waits; and in
// most seeds creates meet more (three appointments asking alike, creates
// answered later, others added while one waits), so that a create takes a
// meeting made for another request in about a quarter of the seeds. Those,
// and the client's losses and disorder and the cancels at a create's limit,
// are drawn from streams of their own: a seed without them runs the
// schedule it ran before they were added. Time is the pump's clock, moved
// by the schedule.
//
// After each schedule (the client well-behaved for a last save of every
// open appointment, the limits passed, the host ended), meeting by meeting:
//   - each meeting the client made for a create ends held by exactly one
//     appointment, with what its user asked last (or, closed or having kept
//     it late since its last save, one whose details are to be added by its
//     next save, or what it last sent; not
//     checked when the host ended before the users did) and that meeting's
//     own text; or deleted; or left at the client with a text that asks the
//     user to delete it;
//   - each text about a made meeting is about one meeting (or one create
//     whose answer may not have been heard), and none is about one meeting
//     twice: "deleted" only of one whose delete the pump heard done; "could
//     not be deleted" only of one the pump heard of, not held and not heard
//     deleted; "may still schedule" or "may have scheduled" only of a create
//     whose answer the pump had not heard, or whose meeting may be left (not
//     of one whose refusal it heard); "kept" once for each meeting an
//     appointment kept late that came once its user no longer waited, none
//     for one that came while they waited for the create that made it (one
//     that came while they waited for another save of it, or before a save
//     they waited for, may be told either way: which create made it the
//     pump may not tell, and the pump may hand it to that save in its
//     wait);
//   - a wait hears only answers to its own requests (or to one that asked
//     the same: a meeting's text tells what its read asked); once the
//     client answered a request of a wait that still runs, the wait hears
//     that answer at the tick after it came, unless it is a refusal naming
//     no meeting while another meeting's request of its kind was awaited,
//     or an earlier one of its meeting and kind was owed, also past its
//     limit (the pump takes the client to answer it late, and reads such a
//     refusal as either's)
//     (a read sent while an earlier one that asked the same was owed hears
//     an answer of its kind then, and its refusal may be the earlier's; so
//     may that of a request whose meeting's earlier one, in its limit, was
//     refused so while another meeting's was awaited, neither placed since);
//     and such a refusal that came for a wait still running, within its
//     limit, reaches it before the wait ends;
//   - a meeting made late goes to no create whose user stopped waiting
//     while a create the user waits for fits it as well (where the client
//     makes meetings as asked, one that asked the same);
//   - every wait whose meeting was made ended by itself within its limits
//     (its requests each waiting behind its meeting's others no longer than
//     their limits), and no wait outlived the user's Cancel;
//   - nothing is shown inside the pump's tick.
//
// PUMP_SIMULATION_SEEDS=<count> and PUMP_SIMULATION_FIRST=<seed> run other
// seeds than the suite's; a failing seed is printed with its trace, and so
// is a seed run alone (PUMP_SIMULATION_SEEDS=1) or every seed with
// PUMP_SIMULATION_TRACE set, kept or not (to compare two builds' runs). A long
// run by hand takes a Wine prefix of its own (WINE_RUN_PREFIX, made by
// scripts/wineprefix.sh): a CTest run in the same build folder remakes the
// shared prefix and ends its server, which ends this program with exit
// code 0 in the middle of its test.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
#include "bridge/win_msg_channel.h"
#include "meetplanner/records/meeting_info.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/requests/tick_commit_meet.h"
#include "meetplanner/requests/tick_delete_meet.h"
#include "meetplanner/requests/tick_get_meeting.h"
#include "meetplanner/state/global_info.h"
#include "pump_model.h"
#include "pump_outcome.h"
#include "test_support/files.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

using pump_model::AppointmentJson;
using pump_model::AskedIn;
using pump_model::Describe;
using pump_model::EnvNumber;
using pump_model::g_now;
using pump_model::KeyField;
using pump_model::kTen;
using pump_model::NamedKey;
using pump_model::OutcomeLog;
using pump_model::ParseRequest;
using pump_model::RecordAnswer;
using pump_model::ScheduleSeams;
using pump_model::SettingsJson;
using pump_model::Stamp;
using pump_model::Values;

// The account's room meeting: the client holds it, no create made it.
const wchar_t kRoomMeeting[] = L"900000";

class Simulation;
Simulation* g_sim = nullptr;

int SimSchedule(const wchar_t* text);
ClientProcessKey SimClient();
bool SimEnded(const ClientProcessKey& process);
void SimMessage(HWND, const std::wstring& text, const std::wstring&);

void SimOfferedLate(const std::wstring& key);
int SimCameInWait(int appointment, const std::wstring& key);

// The scheduler of one appointment, as far as the pump sees it: the
// meeting it holds, whether it has the meeting's details, what it last sent.

struct Appointment : ILateMeetingOwner {
  LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override {
    SimOfferedLate(key);
    if (busy) return LateMeetingAnswer::kAskLater;
    // Its user removed its meeting: a meeting made late is not what it asks.
    if (!meeting.empty() || closed || removed) return LateMeetingAnswer::kRefused;
    meeting = key;
    hasText = false;
    keptSinceSave = true;
    ++keptLate[SimCameInWait(id, key)];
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
  // Its user removed its meeting and did not save since.
  bool removed = false;
  // Its user asked to remove its meeting, and it is not known to be gone:
  // removed again before anything else.
  bool removing = false;
  // The meetings it kept late, by when they came (Simulation::CameInWait).
  int keptLate[3] = {};
  // It kept a meeting made late and did not save since: which request made
  // it no record may tell (the waiting room), and its next save updates it.
  bool keptSinceSave = false;
  // The text it last wrote (pump_outcome.h's); empty: none.
  std::string written;
};

// A request whose user may stop waiting only while no meeting is made: a
// commit. A delete or a read may be cancelled at any moment.
bool MeetingMade(const CTickCommitMeet& commit) {
  return !commit.GetMeetingKey().empty();
}
bool MeetingMade(const CTickDlg&) {
  return false;
}

class Simulation {
 public:
  // `schedulersOwn`: what the scheduler sends of its own, and creates that
  // meet more often, are drawn; without, a seed runs the schedule it ran
  // before they were added.
  // `hostEndsInWaits`: the host may end while a user waits, drawn from a
  // stream of its own; without, a seed runs the schedule it ran before.
  // `losesAnswers`: the client's losses and disorder, and the users who
  // cancel at a create's limit, are drawn, from a stream of their own;
  // without, a seed runs the schedule it ran before they were added.
  explicit Simulation(unsigned seed, bool schedulersOwn = true, bool hostEndsInWaits = true,
                      bool losesAnswers = true)
      : rng_(seed),
        extra_(seed ^ 0x5eed5eedu),
        ends_(seed ^ 0xe4d5e4d5u),
        lose_(seed ^ 0x10571057u),
        schedulersOwn_(schedulersOwn) {
    // The host ends as answers reached the pump while a user waited (the
    // n-th time), before the pump's next tick.
    if (hostEndsInWaits && ends_() % 3 == 0) endAtAnswer_ = 1 + ends_() % 16;
    if (losesAnswers) {
      loses_ = lose_() % 3 == 0;
      outOfOrder_ = lose_() % 3 == 0;
      tooLarge_ = lose_() % 4 == 0;
      cancelsAtLimits_ = lose_() % 3 == 0;
    }
  }

  // The whole schedule; false with `why` when an invariant broke.
  bool Run(std::string* why);
  const std::string& Trace() const { return trace_; }
  // What it left its users (pump_outcome.h).
  const std::string& Outcome() const { return outcomeLine_; }

  int Schedule(const std::wstring& text);
  ClientProcessKey Client() const { return found_ ? process_ : ClientProcessKey{}; }
  bool Ended(const ClientProcessKey& process) const {
    return std::find(ended_.begin(), ended_.end(), process.processId) != ended_.end();
  }
  // Whether the schedule drew a create that took a meeting made for
  // another request, the user's deletes, the scheduler's text reads.
  bool TookAnothers() const { return tookAnothers_; }
  bool Removes() const { return removed_; }
  bool Reads() const { return read_; }
  // ... while another request waited.
  bool RemovesInWaits() const { return removedInWait_; }
  bool ReadsInWaits() const { return readInWait_; }
  bool HostEndedInWait() const { return hostEnded_; }
  // Whether the client lost an answer of a living process, answered one
  // meeting's requests out of order, or held a meeting's text too large for
  // the bridge, and whether a user cancelled at or after a create's limit.
  bool LostAnswers() const { return lost_; }
  bool AnsweredOutOfOrder() const { return disordered_; }
  bool TextsTooLarge() const { return textTooLarge_; }
  bool CancelledAtLimits() const { return cancelledAtLimit_; }
  // What it drew of the above, in words.
  std::string Drawn() const {
    const std::pair<bool, const char*> drawn[] = {{tookAnothers_, "took-anothers"},
                                                  {removed_, "removes"},
                                                  {read_, "reads"},
                                                  {hostEnded_, "host-ends-in-wait"},
                                                  {lost_, "loses-answers"},
                                                  {disordered_, "out-of-order"},
                                                  {textTooLarge_, "too-large"},
                                                  {cancelledAtLimit_, "cancels-at-limit"}};
    std::string words;
    for (const auto& [yes, word] : drawn) {
      if (yes) words += std::string(words.empty() ? "" : " ") + word;
    }
    return words.empty() ? "plain" : words;
  }
  // A meeting made late is offered to an appointment whose user stopped
  // waiting for its create: where the client makes meetings as asked, no
  // create whose user still waits, sent before the meeting's answer came,
  // asked what the meeting's own create asked (in every value a record
  // carries): such a tie goes to the one waited for.
  void OfferedLate(const std::wstring& key);
  // When meeting `key` came for appointment `appointment`: 2, while its
  // user waited for the create that made it (the pump held the answer, or
  // the wait ended before it was heard): not told as made after the wait;
  // 1, while they waited for another save of it (which create made it the
  // pump may not tell, and the meeting may be handed to that save): either;
  // 0, once they no longer waited: made after the wait.
  int CameInWait(int appointment, const std::wstring& key) const;
  void Message(const std::wstring& text) {
    const UINT id = TextId(text);
    if (text == LoadPlannerString(planner_string::kAnswerUnreadable)) ++unreadableTold_;
    told_.push_back({id, ++order_});
    outcome_.Told(g_now, text, feeding_);
    // What the pump tells of its own is shown once its tick returned; a
    // request's own error shows over its wait.
    if (inTick_ && id != 0 && id != planner_string::kDetailsMissing &&
        id != planner_string::kCreateClientEnded)
      Fail("the pump told something inside its tick");
    Log("told: " + std::to_string(id));
  }

 private:
  // A wait as the dialog's loop runs it: the pump ticks, the client and the
  // users act; the user cancels a commit only while no meeting is made.
  template <typename Request>
  class Wait : public Request {
   public:
    Wait(Simulation& sim, int depth)
        : sim_(sim), depth_(depth), id_(sim.OpenWait(static_cast<IKivoServiceCallback*>(this))) {}
    ~Wait() override { sim_.CloseWait(static_cast<IKivoServiceCallback*>(this)); }
    int Id() const { return id_; }
    void KivoFeedback(int type, const wchar_t* text) override {
      sim_.Heard(id_, type, text);
      const int outer = sim_.feeding_;
      sim_.feeding_ = id_;
      Request::KivoFeedback(type, text);
      sim_.feeding_ = outer;
    }
    INT_PTR ShowModal(HWND) override {
      const ULONGLONG start = g_now;
      // Some users never press Cancel: the wait ends by itself.
      const unsigned kind = sim_.Pick(5);
      ULONGLONG patience = kind == 0 ? 0 : kind == 1 ? ~0ULL : sim_.Range(0, 200000);
      // Others cancel at a create's limit, once the pump found it passed
      // (before or as the wait hears it), or a little after.
      const unsigned atLimit = sim_.cancelsAtLimits_ ? sim_.LosePick(4) : 3;
      if (atLimit <= 1) patience = ~0ULL;
      const ULONGLONG afterLimit = atLimit == 1 ? sim_.LoseRange(1, 30000) : 0;
      ULONGLONG limitPassedAt = 0;
      ULONGLONG answeredAt = 0;
      ULONGLONG nested = 0;
      for (int step = 0; step < 200000 && !ended_; ++step) {
        const ULONGLONG inner = sim_.Step(depth_ + 1);
        nested += inner;
        if (sim_.HostEnded()) {
          // As the wait's own tick finds the pump gone.
          this->KivoFeedback(kFeedbackSendFailed, L"777");
          EndWait(IDCANCEL);
          break;
        }
        sim_.TickPump();
        if (ended_) break;
        this->OnTick();
        if (answeredAt == 0 && MeetingMade(*this)) answeredAt = g_now;
        if (atLimit <= 1 && limitPassedAt == 0 &&
            sim_.CreatePastLimit(static_cast<IKivoServiceCallback*>(this)))
          limitPassedAt = g_now;
        const bool cancelsNow =
            g_now - start >= patience || (limitPassedAt != 0 && g_now - limitPassedAt >= afterLimit);
        if (!ended_ && answeredAt == 0 && cancelsNow) {
          sim_.Log(limitPassedAt != 0 ? "user stops waiting at the create's limit" : "user stops waiting");
          if (limitPassedAt != 0) sim_.cancelledAtLimit_ = true;
          EndWait(IDCANCEL);
          cancelled_ = true;
        }
      }
      if (!ended_) sim_.Fail("a wait never ended");
      // Each limit is read at a tick, and a step may move the clock 20 s;
      // the update and the text each may wait behind a request of their
      // meeting, itself behind another, no longer than their limits.
      if (answeredAt != 0 && g_now - answeredAt > 6 * kAnswerWaitMs + 6 * 20000 + 1000 + nested)
        sim_.Fail("a made meeting's wait outlived its limits");
      if (CKivoService* pump = CKivoService::Get()) this->LetGoOfRequests(*pump);
      sim_.WaitEnded(id_, cancelled_ || sim_.HostEnded());
      return result_;
    }
    void EndWait(INT_PTR result) override {
      if (ended_) return;
      ended_ = true;
      result_ = result;
      sim_.waits_[id_].over = true;
    }

   private:
    Simulation& sim_;
    int depth_;
    int id_;
    bool ended_ = false;
    bool cancelled_ = false;
    INT_PTR result_ = IDCANCEL;
  };

  // A meeting the client holds.
  struct Meeting {
    Values values;
    bool deleted = false;
    bool deletedByUser = false;  // by a user's remove
    bool room = false;           // no create made it
    bool tooLarge = false;       // its text is too large for the bridge: it never arrives
    int maker = 0;               // the wait whose create made it
  };
  // A request the client took: who sent it, what it answered and whether
  // the answer reached the pump.
  struct Sent {
    int asker = 0;  // the wait that sent it; 0: the pump's own (a late meeting's delete, a record fetch)
    int kind = 0;
    std::wstring text;
    std::wstring meeting;  // the meeting it names; empty: a create
    unsigned long process = 0;
    ULONGLONG limitAt = 0;  // its wait's limit
    std::wstring answer;
    bool answered = false;
    int takenAt = 0;  // order_
    ULONGLONG takenTime = 0;
    // Its answer may be read by the pump for another request: it named no
    // meeting while another meeting's request of its kind was awaited; or,
    // a text not showing its meeting's last change as asked, it may be an
    // earlier read's (MayBeAnEarlierReadsText).
    bool unsure = false;
    // The other meetings' requests its unsure answer may have been of.
    std::vector<std::size_t> rivals;
    int answeredAt = 0;  // order_
    int subject = -1;    // a create's: what it made (subjects_)
    // A read sent while an earlier one of its meeting that asked the same
    // was owed: the first text of the meeting that comes answers both.
    bool alike = false;
  };
  // What one create the client took made (a meeting, or nothing: refused),
  // and when (order_) the pump heard its answer and a delete of its own of
  // that meeting done; 0: never.
  struct Subject {
    std::wstring meeting;
    int answerHeardAt = 0;
    // The appointment whose user waited for the create that made it when
    // its answer came (-1: none), and those whose user waited for a save.
    int cameInMakersWait = -1;
    std::set<int> cameInWaitOf;
    int deleteHeardAt = 0;
  };
  struct Told {
    UINT id;
    int at;  // order_
  };
  // A wait of the users or the scheduler, while and after it runs.
  struct WaitRecord {
    int appointment = -1;  // a commit's
    int openedAt = 0;      // order_ when it began
    bool running = true;
    bool over = false;  // it heard its end: its loop returns once the waits inside it did
    ULONGLONG endedAt = 0;
    std::vector<std::pair<int, std::wstring>> heard;         // kind, answer
    std::vector<std::pair<int, std::wstring>> owedRefusals;  // refusals that came for it and must reach it
  };
  // A reply the client will send, from its process, when the time comes.
  struct Reply {
    ULONGLONG due;
    unsigned long process;
    int kind;
    std::wstring text;
    std::wstring meeting;  // the meeting whose request it answers; empty: a create's
    std::size_t sent;      // in sent_
  };

  int OpenWait(const IKivoServiceCallback* wait) {
    askers_[wait] = ++waitCount_;
    waits_[waitCount_] = WaitRecord{};
    waits_[waitCount_].openedAt = order_;
    return waitCount_;
  }
  void CloseWait(const IKivoServiceCallback* wait) { askers_.erase(wait); }
  void Heard(int id, int type, const wchar_t* text);
  void WaitEnded(int id, bool cancelled);

  unsigned Pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  unsigned LosePick(unsigned n) { return static_cast<unsigned>(lose_() % n); }
  ULONGLONG LoseRange(ULONGLONG low, ULONGLONG high) { return low + lose_() % (high - low + 1); }
  // Whether the pump found the limit of `wait`'s create passed.
  bool CreatePastLimit(const IKivoServiceCallback* wait) const {
    if (!pump_) return false;
    return std::any_of(pump_->Ledger().rows().begin(), pump_->Ledger().rows().end(), [&](const auto& row) {
      return row->waiter == wait && row->kind == kReplyCreated && row->state == RowState::kPastLimit;
    });
  }
  unsigned ExtraPick(unsigned n) { return static_cast<unsigned>(extra_() % n); }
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
  bool HostEnded() const { return hostEnded_; }
  void TickPump() {
    // Its timer fires only while it runs.
    if (!pump_ || !pump_->TimerRunning()) return;
    BOOL handled = FALSE;
    inTick_ = true;
    pump_->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
    inTick_ = false;
    ++pumpTicks_;
    lastTickAt_ = g_now;
    CheckHeard();
    ShowQueuedPlannerMessages();
  }
  // Each wait that still runs heard, at the tick after it came, an answer
  // of its own that the pump could tell was its own.
  void CheckHeard() {
    for (auto it = expected_.begin(); it != expected_.end();) {
      if (it->atTick > pumpTicks_) {
        ++it;
        continue;
      }
      const WaitRecord& wait = waits_[it->wait];
      // A read alike may have heard the earlier read's answer before its own came.
      const auto from =
          wait.heard.begin() + (it->anyOfKind ? 0 : static_cast<std::ptrdiff_t>(it->heardBefore));
      const auto heard = std::find_if(from, wait.heard.end(), [&](const auto& answer) {
        return answer.first == it->kind && (it->anyOfKind || answer.second == it->text);
      });
      if (wait.running && heard == wait.heard.end())
        Fail("a wait did not hear its own answer at the tick after it came: " +
             winhelpers::ToUtf8(it->text.substr(0, 16)));
      it = expected_.erase(it);
    }
  }
  void Idle(ULONGLONG ms) {
    const ULONGLONG until = g_now + ms;
    while (g_now < until && pump_) {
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
  // The user removes the appointment's meeting.
  void Remove(Appointment& appointment, int depth);
  // The scheduler reads the text of the appointment's meeting (null: of
  // the room meeting).
  void Read(Appointment* appointment, int depth);
  // What the scheduler sends of its own, at times: true when it sent
  // something.
  bool SchedulersOwn(int depth, unsigned oneIn);
  void Deliver();
  // The reply reaches the pump.
  void Hand(const Reply& reply);
  void EndProcess();
  void Answer(std::size_t sent, const std::wstring& text);
  // A refusal of `sent` may be read by the pump for another request: `sent`
  // is unsure, or an earlier request of its meeting and kind is still
  // awaited (the pump sends one at a time: it never is).
  bool OtherOwed(std::size_t sent) const;
  // `sent`, a meeting's text read, was taken after an update of its meeting
  // that changed it while an earlier read of the meeting was owed (or
  // answered with what the pump may have read as another's), and its answer
  // does not show that update as asked (the client rounded or titled it):
  // the pump cannot tell it from the earlier read's, which may take it.
  bool MayBeAnEarlierReadsText(std::size_t sent) const;
  // The earlier request of `mine`'s meeting and kind, owed past its limit
  // when `mine` went out, whose answer (`answer`; empty: any), come since,
  // the pump may read for `mine`'s: nothing tells the two apart. npos when
  // none.
  std::size_t EarlierHeard(std::size_t mine, const std::wstring& answer = {}) const;
  // A request of `sent`'s kind for another meeting was awaited while it was
  // (one answered with a refusal that could not be placed may be awaited
  // until its limit).
  bool AnotherMeetingsOwed(std::size_t sent) const;
  // An earlier request of `sent`'s meeting and kind, within its limit, was
  // answered with a refusal that may have been another meeting's, and none
  // of those came by name since: to the pump it may still be awaited, and
  // take `sent`'s refusal.
  bool EarlierMayBeOwed(std::size_t sent) const;
  // The other meetings' requests of `sent`'s kind awaited now.
  std::vector<std::size_t> Rivals(std::size_t sent) const;
  // The invariants of the texts told about made meetings.
  void CheckTold(const std::set<std::wstring>& held);
  void Change(Appointment& appointment);
  // The text of meeting `key` as an answer to `request`.
  std::wstring Record(const std::wstring& key, const std::wstring& request) const;

  std::mt19937 rng_;
  std::mt19937 extra_;       // the draws of what the scheduler sends of its own
  std::mt19937 ends_;        // the draws of the host's end while a user waits
  std::mt19937 lose_;        // the draws of the client's losses and disorder, and of cancels at limits
  bool loses_ = false;       // the client loses answers of living processes
  bool outOfOrder_ = false;  // at times it answers one meeting's requests out of order
  bool tooLarge_ = false;    // some meetings' texts are too large for the bridge
  bool cancelsAtLimits_ = false;
  bool lost_ = false;
  bool disordered_ = false;
  bool textTooLarge_ = false;
  bool cancelledAtLimit_ = false;
  // Answers a wait must hear at a tick of the pump: its own, come from the
  // client (pumpTicks_ counts the ticks).
  struct Expected {
    int wait;
    int kind;
    std::wstring text;
    std::size_t heardBefore;  // what the wait had heard when it came
    unsigned long long atTick;
    bool anyOfKind;  // a read alike: any answer of its kind it heard will do
  };
  std::vector<Expected> expected_;
  // Requests whose wait heard an earlier request's answer for theirs: the
  // user is told where their own differs from it.
  std::vector<std::pair<std::size_t, std::wstring>> misheard_;
  int unreadableTold_ = 0;
  unsigned long long pumpTicks_ = 0;
  ULONGLONG lastTickAt_ = 0;
  unsigned endAtAnswer_ = 0;  // 0: the host does not end while a user waits
  unsigned answersInWaits_ = 0;
  bool hostEnded_ = false;
  bool removes_ = false;
  bool reads_ = false;
  bool schedulersOwn_;
  bool contest_ = false;  // creates meet more often
  bool tookAnothers_ = false;
  bool removed_ = false;
  bool read_ = false;
  bool removedInWait_ = false;
  bool readInWait_ = false;
  std::string trace_;
  std::string failure_;
  OutcomeLog outcome_{0};
  std::string outcomeLine_;
  int feeding_ = 0;  // the wait whose feedback runs
  bool inTick_ = false;
  bool wellBehaved_ = false;
  std::unique_ptr<CKivoService> pump_;
  std::vector<std::unique_ptr<Appointment>> appointments_;
  std::vector<Told> told_;
  int order_ = 0;  // counts the replies handed to the pump and the texts told
  std::map<const IKivoServiceCallback*, int> askers_;
  std::map<int, WaitRecord> waits_;
  int waitCount_ = 0;
  std::vector<Sent> sent_;
  std::vector<Subject> subjects_;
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
  bool titlesItself_ = false;
  // The client rounds a start down to its two-hour block (11:00 to 10:00):
  // a record then fits another request's start.
  bool roundsStart_ = false;
  long long Made(long long start) const { return roundsStart_ ? start - (start - kTen) % 7200 : start; }
  bool hostEndedEarly_ = false;
  // The host ends now: the pump with it.
  void EndHost() {
    Log("the host ends while a user waits");
    hostEnded_ = true;
    hostEndedEarly_ = true;
    CKivoService::SetInstance(nullptr);
    pump_.reset();
    ShowQueuedPlannerMessages();
  }
};

int Simulation::CameInWait(int appointment, const std::wstring& key) const {
  for (const Subject& subject : subjects_) {
    if (subject.meeting != key) continue;
    if (subject.cameInMakersWait == appointment) return 2;
    if (subject.cameInWaitOf.count(appointment) != 0) return 1;
    // Heard before a save of it began that its user waited for.
    if (std::any_of(waits_.begin(), waits_.end(), [&](const auto& wait) {
          return subject.answerHeardAt != 0 && wait.second.appointment == appointment &&
                 wait.second.openedAt >= subject.answerHeardAt;
        }))
      return 1;
  }
  return 0;
}

void Simulation::OfferedLate(const std::wstring& key) {
  const auto subject = std::find_if(subjects_.begin(), subjects_.end(),
                                    [&](const Subject& each) { return each.meeting == key; });
  const auto maker = std::find_if(sent_.begin(), sent_.end(), [&](const Sent& each) {
    return each.subject == static_cast<int>(subject - subjects_.begin());
  });
  // Only where the client makes a meeting as asked: a create that asked the
  // same then fits its record as well as any can.
  if (subject == subjects_.end() || maker == sent_.end() || titlesItself_ || roundsStart_) return;
  Json::Value made;
  ParseRequest(maker->text, &made);
  const Values asked = AskedIn(made);
  for (const Sent& create : sent_) {
    if (create.kind != 1 || create.asker == 0 || create.process != maker->process ||
        create.takenAt >= subject->answerHeardAt || g_now >= create.limitAt)
      continue;
    const WaitRecord& wait = waits_[create.asker];
    const bool heard = std::any_of(wait.heard.begin(), wait.heard.end(), [](const auto& answer) {
      return answer.first == 1 || answer.first == kFeedbackSendFailed;
    });
    Json::Value request;
    ParseRequest(create.text, &request);
    const Values waited = AskedIn(request);
    if (wait.running && !heard && waited.RecordFits(asked))
      Fail("meeting " + winhelpers::ToUtf8(key) +
           " went late while a create a user waits for fits it as well");
  }
}

std::wstring Simulation::Record(const std::wstring& key, const std::wstring& request) const {
  return RecordAnswer(key, meetings_.at(key).values, request);
}

void Simulation::Answer(std::size_t sent, const std::wstring& text) {
  sent_[sent].answer = text;
  const int kind = sent_[sent].kind;
  const std::wstring meeting = sent_[sent].meeting;
  // A living client loses an answer now and then; a meeting's text too
  // large for the bridge never arrives.
  if (kind != 1 && loses_ && !wellBehaved_ && LosePick(6) == 0) {
    Log("client loses its answer " + std::to_string(kind));
    lost_ = true;
    return;
  }
  // In the send or later; a meeting's text may be too large to arrive.
  // One meeting's answers come in the order its requests came, but at
  // times in any order.
  const unsigned how = wellBehaved_ ? 0 : Pick(10);
  const bool anyOrder = outOfOrder_ && !wellBehaved_ && LosePick(2) == 0;
  const auto earlier = std::find_if(replies_.begin(), replies_.end(), [&](const Reply& reply) {
    return !anyOrder && !meeting.empty() && reply.meeting == meeting && reply.process == process_.processId;
  });
  if (anyOrder && !meeting.empty() && std::any_of(replies_.begin(), replies_.end(), [&](const Reply& reply) {
        return reply.meeting == meeting;
      }))
    disordered_ = true;
  // Creates meet: answered later, out of order.
  const bool held = contest_ && kind == 1 && !wellBehaved_;
  // A create answered around its limit, as its user may stop waiting.
  const bool aroundLimit = kind == 1 && cancelsAtLimits_ && !wellBehaved_ && LosePick(3) == 0;
  if (how <= 2 && earlier == replies_.end() && !held && !aroundLimit) {
    Log("client answers " + std::to_string(kind) + " in the send: " + winhelpers::ToUtf8(text.substr(0, 12)));
    found_ = true;  // it answers: the bridge sees its window, as later
    Hand({g_now, process_.processId, kind, text, meeting, sent});
    return;
  }
  if (how == 9 && kind == 4) {
    Log("client's answer " + std::to_string(kind) + " is too large to arrive");
    return;
  }
  ULONGLONG due = how <= 2 ? g_now : g_now + Range(0, how <= 6 ? 5000 : 120000);
  if (held) due = std::max(due, g_now + ExtraPick(40000));
  if (aroundLimit) due = g_now + kLateCreateWaitMs - 30000 + LoseRange(0, 90000);
  for (const Reply& reply : replies_) {
    if (!anyOrder && !meeting.empty() && reply.meeting == meeting && reply.process == process_.processId)
      due = std::max(due, reply.due);
  }
  replies_.push_back({due, process_.processId, kind, text, meeting, sent});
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
  // Who sent it: the waiter of the row the pump opened for this send.
  const PumpLedger::Rows& rows = pump_->Ledger().rows();
  const auto asker = rows.empty() ? askers_.end() : askers_.find(rows.back()->waiter);
  const std::size_t sent = sent_.size();
  Sent taken;
  taken.asker = asker != askers_.end() ? asker->second : 0;
  taken.kind = code - L'0';
  taken.text = text;
  taken.process = process_.processId;
  // A create is awaited five minutes, and so is the pump's own delete of a
  // meeting made late.
  taken.limitAt =
      g_now + (code == L'1' || (code == L'3' && taken.asker == 0) ? kLateCreateWaitMs : kAnswerWaitMs);
  taken.takenAt = ++order_;
  taken.takenTime = g_now;
  sent_.push_back(taken);
  if (code == L'1') {
    sent_[sent].subject = static_cast<int>(subjects_.size());
    subjects_.emplace_back();
    const unsigned what = wellBehaved_ ? 0 : Pick(12);
    if (what == 0 && !wellBehaved_ && Pick(2) == 0) Log("client takes its time");
    if (what == 1) {
      Answer(sent, Pick(2) == 0 ? L"0;Error 3003" : L"0;Error 5003");
      return result;
    }
    Json::Value request;
    ParseRequest(text, &request);
    Values v = AskedIn(request);
    if (titlesItself_) v.subject += " - online meeting";
    v.start = Made(v.start);
    const std::wstring key = std::to_wstring(nextKey_++);
    meetings_[key].values = v;
    meetings_[key].maker = sent_[sent].asker;
    meetings_[key].tooLarge = tooLarge_ && LosePick(3) == 0;
    textTooLarge_ |= meetings_[key].tooLarge;
    subjects_.back().meeting = key;
    Log("client makes " + winhelpers::ToUtf8(key) + " " + Describe(v));
    Answer(sent, key + L";");
  } else if (code == L'2') {
    Json::Value request;
    ParseRequest(text, &request);
    const std::wstring key = NamedKey(text);
    sent_[sent].meeting = key;
    const auto meeting = meetings_.find(key);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Answer(sent, L"0;Error 3001");
    } else if (!wellBehaved_ && Pick(12) == 0) {
      Answer(sent, L"0;Error 3003");
    } else {
      meeting->second.values = AskedIn(request);
      meeting->second.values.start = Made(meeting->second.values.start);
      if (titlesItself_) meeting->second.values.subject += " - online meeting";
      Log("client updates " + winhelpers::ToUtf8(key) + " " + Describe(meeting->second.values));
      Answer(sent, key + L";");
    }
  } else if (code == L'3') {
    const std::wstring key = KeyField(text);
    sent_[sent].meeting = key;
    const auto meeting = meetings_.find(key);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Answer(sent, L"0;Error 3001");
    } else if (!wellBehaved_ && Pick(10) == 0) {
      Answer(sent, L"0;Error 3002");
    } else {
      meeting->second.deleted = true;
      meeting->second.deletedByUser = sent_[sent].asker != 0;
      Log("client deletes " + winhelpers::ToUtf8(key));
      Answer(sent, key + L";");
    }
  } else if (code == L'4') {
    const std::wstring key = KeyField(text);
    sent_[sent].meeting = key;
    for (std::size_t i = 0; i < sent; ++i) {
      const Sent& read = sent_[i];
      sent_[sent].alike |= read.kind == 4 && read.meeting == key && read.text == text && !read.answered &&
                           read.process == process_.processId && g_now < read.limitAt;
    }
    const auto meeting = meetings_.find(key);
    if (meeting == meetings_.end() || meeting->second.deleted) {
      Answer(sent, L"0;Error 3001");
    } else if (!wellBehaved_ && Pick(12) == 0) {
      Answer(sent, L"0;Error 5003");
    } else if (meeting->second.tooLarge) {
      sent_[sent].answer = Record(key, text);
      Log("client's text of " + winhelpers::ToUtf8(key) + " is too large for the bridge");
    } else {
      Answer(sent, Record(key, text));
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
    // Past its limit, the answer of a meeting's request is one the client
    // lost: the pump awaits it no longer.
    if (!reply.meeting.empty() && g_now >= sent_[reply.sent].limitAt) {
      Log("client's answer " + std::to_string(reply.kind) + " would come past its limit: lost");
      continue;
    }
    if (!found_) {
      found_ = true;  // it answers: the bridge sees its window
    }
    // The pump's timer runs every 10 ms: a create's limit that passed since
    // its last tick (the clock moved by a step) is met, and what it tells
    // shown, before an answer that came after it, of any kind.
    if (pump_ && pump_->TimerRunning() &&
        std::any_of(pump_->Ledger().rows().begin(), pump_->Ledger().rows().end(), [&](const auto& row) {
          return row->kind == 1 && row->deadline > lastTickAt_ && row->deadline <= g_now;
        }))
      TickPump();
    Log("client answers " + std::to_string(reply.kind) + ": " + winhelpers::ToUtf8(reply.text.substr(0, 12)));
    Hand(reply);
  }
}

void Simulation::Hand(const Reply& reply) {
  Sent& sent = sent_[reply.sent];
  sent.answered = true;
  sent.answeredAt = ++order_;
  if (sent.subject >= 0) {
    subjects_[sent.subject].answerHeardAt = order_;
    // A wait runs until it heard its end (a nested one's loop returns
    // later).
    const auto waiting = [&](int asker) {
      const auto wait = waits_.find(asker);
      return wait != waits_.end() && wait->second.running && !wait->second.over ? wait->second.appointment
                                                                                : -1;
    };
    Subject& subject = subjects_[sent.subject];
    subject.cameInMakersWait = waiting(sent.asker);
    for (const auto& [id, wait] : waits_) {
      if (waiting(id) >= 0) subject.cameInWaitOf.insert(waiting(id));
    }
  }
  const bool refusal = reply.text.rfind(L"0;", 0) == 0;
  // The pump heard that a meeting it deleted of its own is gone.
  if (sent.kind == 3 && sent.asker == 0 && (!refusal || reply.text == L"0;Error 3001")) {
    for (Subject& subject : subjects_) {
      if (subject.meeting == sent.meeting && subject.deleteHeardAt == 0) subject.deleteHeardAt = order_;
    }
  }
  // A refusal for a wait that still runs, within its limit, that no other
  // meeting's request could have been refused with, is that wait's to hear;
  // and any other answer of its own to a wait that still runs is heard at
  // the tick after it came.
  // A refusal that a read alike may have taken for the earlier one is
  // unsure too, and so is one that an earlier request of its meeting, whose
  // own refusal the pump could not place, may take.
  if (sent.kind != 1) {
    sent.unsure = (refusal && (AnotherMeetingsOwed(reply.sent) || OtherOwed(reply.sent) ||
                               EarlierMayBeOwed(reply.sent))) ||
                  MayBeAnEarlierReadsText(reply.sent);
    if (sent.unsure) sent.rivals = Rivals(reply.sent);
  }
  if (sent.asker != 0 && sent.kind != 1) {
    WaitRecord& wait = waits_[sent.asker];
    if (refusal && wait.running && g_now < sent.limitAt && !OtherOwed(reply.sent))
      wait.owedRefusals.emplace_back(reply.kind, reply.text);
    // Where an earlier request's answer came first, the wait heard that one
    // for its own: its own, where alike, may so have been heard before it
    // came; one that differs is told at the end.
    const bool earlierFirst = EarlierHeard(reply.sent) != std::wstring::npos;
    const bool alikeBefore = EarlierHeard(reply.sent, reply.text) != std::wstring::npos;
    if (wait.running && !sent.unsure && (!earlierFirst || alikeBefore))
      expected_.push_back({sent.asker, reply.kind, reply.text, alikeBefore ? 0 : wait.heard.size(),
                           pumpTicks_ + (inTick_ ? 2 : 1), sent.alike});
  }
  pump_->IPCActionReceived(reply.kind, reply.text.c_str());
}

bool Simulation::AnotherMeetingsOwed(std::size_t index) const {
  const Sent& sent = sent_[index];
  return std::any_of(sent_.begin(), sent_.end(), [&](const Sent& other) {
    return other.kind == sent.kind && other.process == sent.process && other.meeting != sent.meeting &&
           (((!other.answered || other.unsure) && g_now < other.limitAt) || other.answeredAt > sent.takenAt);
  });
}

std::vector<std::size_t> Simulation::Rivals(std::size_t index) const {
  const Sent& sent = sent_[index];
  std::vector<std::size_t> rivals;
  for (std::size_t i = 0; i < sent_.size(); ++i) {
    const Sent& other = sent_[i];
    if (other.kind == sent.kind && other.process == sent.process && other.meeting != sent.meeting &&
        (!other.answered || other.unsure) && g_now < other.limitAt)
      rivals.push_back(i);
  }
  return rivals;
}

bool Simulation::EarlierMayBeOwed(std::size_t index) const {
  const Sent& sent = sent_[index];
  for (std::size_t i = 0; i < index; ++i) {
    const Sent& other = sent_[i];
    if (other.kind != sent.kind || other.process != sent.process || other.meeting != sent.meeting ||
        !other.unsure || g_now >= other.limitAt)
      continue;
    const bool placed = std::any_of(other.rivals.begin(), other.rivals.end(), [&](std::size_t rival) {
      return sent_[rival].answered && sent_[rival].answer.rfind(L"0;", 0) != 0;
    });
    if (!placed) return true;
  }
  return false;
}

std::size_t Simulation::EarlierHeard(std::size_t mine, const std::wstring& answer) const {
  const Sent& sent = sent_[mine];
  for (std::size_t i = 0; i < mine; ++i) {
    const Sent& other = sent_[i];
    if (other.kind == sent.kind && other.process == sent.process && other.meeting == sent.meeting &&
        other.asker != 0 && other.takenTime + kLateCreateWaitMs > sent.takenTime && other.answered &&
        other.answeredAt > sent.takenAt && (answer.empty() || other.answer == answer))
      return i;
  }
  return std::wstring::npos;
}

bool Simulation::MayBeAnEarlierReadsText(std::size_t index) const {
  const Sent& sent = sent_[index];
  if (sent.kind != 4) return false;
  for (std::size_t i = 0; i < index; ++i) {
    const Sent& earlier = sent_[i];
    if (earlier.kind != 4 || earlier.meeting != sent.meeting || earlier.process != sent.process ||
        (earlier.answered && !earlier.unsure && earlier.answeredAt < sent.takenAt) ||
        sent.takenTime >= earlier.takenTime + kLateCreateWaitMs)
      continue;
    for (std::size_t j = i + 1; j < index; ++j) {
      const Sent& update = sent_[j];
      if (update.kind != 2 || update.meeting != sent.meeting || update.answer != sent.meeting + L";")
        continue;
      const std::wstring asked = RecordAnswer(sent.meeting, AskedIn(update.text), update.text);
      if (ReplyField(asked, kMeetingRecordField) != ReplyField(sent.answer, kMeetingRecordField)) return true;
    }
  }
  return false;
}

bool Simulation::OtherOwed(std::size_t index) const {
  const Sent& sent = sent_[index];
  if (sent.unsure) return true;
  for (std::size_t i = 0; i < index; ++i) {
    const Sent& other = sent_[i];
    // Owed within its limit, or past it: the pump takes the client to
    // answer it late too, for as long as a create's answer; and one whose
    // answer the pump may have read as another's may be owed still.
    if (other.kind == sent.kind && other.process == sent.process && other.meeting == sent.meeting &&
        (!other.answered || other.unsure) &&
        (g_now < other.limitAt || g_now < other.takenTime + kLateCreateWaitMs))
      return true;
  }
  return false;
}

void Simulation::Heard(int id, int type, const wchar_t* text) {
  const std::wstring answer = text;
  waits_[id].heard.emplace_back(type, answer);
  // A create's answer is the pump's to pair (the record and the update
  // that follows tell); 753 is the pump's own.
  if (type < 2 || type > 4) return;
  const auto own = [&](const Sent& sent) { return sent.asker == id && sent.kind == type; };
  // An answer is its request's, or one that asked the same (a meeting's
  // text tells what its read asked).
  const bool heardOwn = std::any_of(sent_.begin(), sent_.end(), [&](const Sent& sent) {
    if (!sent.answered || sent.kind != type || sent.answer != answer) return false;
    return sent.asker == id || std::any_of(sent_.begin(), sent_.end(), [&](const Sent& mine) {
             return own(mine) && mine.text == sent.text;
           });
  });
  if (heardOwn) return;
  for (std::size_t mine = 0; mine < sent_.size(); ++mine) {
    if (!own(sent_[mine]) || EarlierHeard(mine, answer) == std::wstring::npos) continue;
    misheard_.emplace_back(mine, answer);
    return;
  }
  Fail("a wait heard the answer of another request: " + winhelpers::ToUtf8(answer.substr(0, 16)));
}

void Simulation::WaitEnded(int id, bool cancelled) {
  WaitRecord& wait = waits_[id];
  wait.running = false;
  wait.endedAt = g_now;
  if (cancelled) return;
  for (const auto& [kind, refusal] : wait.owedRefusals) {
    // One that heard an answer of that kind instead (its meeting's text,
    // which each read of that meeting takes) heard what it waited for.
    const bool heard = std::any_of(wait.heard.begin(), wait.heard.end(), [&](const auto& answer) {
      return answer.first == kind && (answer.second == refusal || answer.second.rfind(L"0;", 0) != 0);
    });
    if (!heard) Fail("a refusal did not reach the user who waits: " + winhelpers::ToUtf8(refusal));
  }
}

void Simulation::EndProcess() {
  if (!process_.known()) return;
  Log("client process " + std::to_string(process_.processId) + " ends");
  ended_.push_back(process_.processId);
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
  // Nothing reaches a pump that is gone.
  if (hostEnded_) return 0;
  const unsigned jump = Pick(10);
  g_now += jump < 5 ? CKivoService::kTickMs : jump < 8 ? 1000 : 20000;
  if (process_.known() && !found_ && g_now >= foundAt) found_ = true;
  const int heard = order_;
  Deliver();
  if (depth > 0 && endAtAnswer_ != 0 && order_ != heard && ++answersInWaits_ == endAtAnswer_) {
    EndHost();
    return 0;
  }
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
      if (!a->busy && !a->closed && !a->removing) idle.push_back(a.get());
    }
    if (!idle.empty()) {
      Appointment& other = *idle[Pick(static_cast<unsigned>(idle.size()))];
      if (Pick(2) == 0) Change(other);
      const ULONGLONG start = g_now;
      Save(other, depth);
      return g_now - start;
    }
  }
  // Creates meet: an appointment without a meeting is added while this wait runs.
  if (contest_ && depth < 2 && ExtraPick(8) == 0) {
    std::vector<Appointment*> adding;
    for (const auto& a : appointments_) {
      if (!a->busy && !a->closed && !a->removing && a->meeting.empty()) adding.push_back(a.get());
    }
    if (!adding.empty()) {
      const ULONGLONG start = g_now;
      Save(*adding[ExtraPick(static_cast<unsigned>(adding.size()))], depth);
      return g_now - start;
    }
  }
  // The scheduler's own requests while this wait runs.
  if (depth < 2) {
    const ULONGLONG start = g_now;
    if (SchedulersOwn(depth, 40)) return g_now - start;
  }
  return 0;
}

bool Simulation::SchedulersOwn(int depth, unsigned oneIn) {
  if ((!removes_ && !reads_) || ExtraPick(oneIn) != 0) return false;
  // An appointment; its meeting if it is open and holds one.
  Appointment* appointment = appointments_[ExtraPick(static_cast<unsigned>(appointments_.size()))].get();
  if (appointment->busy || appointment->closed || appointment->meeting.empty()) appointment = nullptr;
  if (removes_ && appointment != nullptr && (!reads_ || ExtraPick(2) == 0)) {
    Remove(*appointment, depth);
  } else if (reads_) {
    Read(ExtraPick(3) != 0 ? appointment : nullptr, depth);
  } else {
    return false;
  }
  return true;
}

void Simulation::Remove(Appointment& appointment, int depth) {
  Log("appointment " + std::to_string(appointment.id) + " removes its meeting " +
      winhelpers::ToUtf8(appointment.meeting));
  removed_ = true;
  removedInWait_ |= depth > 0;
  Wait<CTickDeleteMeet> remove(*this, depth);
  outcome_.Opened(g_now, remove.Id(), appointment.id, '-');
  remove.SetMeetingKey(appointment.meeting);
  appointment.busy = true;
  const INT_PTR result = remove.Action(nullptr);
  appointment.busy = false;
  outcome_.Ended(g_now, remove.Id(), pump_model::EndToken(result, remove.GetErrorText(), false));
  Log("  ends with " + std::to_string(result));
  if (result != CTickDlg::kDone) {
    // Refused, unanswered or cancelled: the meeting may be there still.
    appointment.removing = true;
    return;
  }
  appointment.meeting.clear();
  appointment.hasText = false;
  appointment.written.clear();
  appointment.sent = Values{};
  appointment.removing = false;
  appointment.removed = true;
}

void Simulation::Read(Appointment* appointment, int depth) {
  const std::wstring key = appointment != nullptr ? appointment->meeting : kRoomMeeting;
  Log("the scheduler reads the text of " + winhelpers::ToUtf8(key));
  read_ = true;
  readInWait_ |= depth > 0;
  Wait<CTickGetMeeting> read(*this, depth);
  outcome_.Opened(g_now, read.Id(), appointment != nullptr ? appointment->id : -1, 'r');
  read.SetMeetingKey(key);
  if (appointment != nullptr) appointment->busy = true;
  const INT_PTR result = read.Action(nullptr);
  if (appointment != nullptr) appointment->busy = false;
  outcome_.Ended(g_now, read.Id(), pump_model::EndToken(result, std::wstring(), false));
  Log("  ends with " + std::to_string(result));
  if (result != CTickDlg::kDone) return;
  const CUserConfig noConfig;
  CMeetingInfo text(noConfig);
  if (!text.ParseFromBase64(read.GetPBMeetingInfo().c_str()) ||
      std::to_wstring(text.meeting.meeting_key()) != key)
    Fail("the scheduler read the text of another meeting than " + winhelpers::ToUtf8(key));
}

void Simulation::Save(Appointment& appointment, int depth) {
  // As the scheduler commits: nothing when the meeting held is what was
  // asked and its details are there.
  if (!appointment.meeting.empty() && appointment.hasText && appointment.sent == appointment.ask) return;
  Log("appointment " + std::to_string(appointment.id) + " saves " + Describe(appointment.ask) +
      (appointment.meeting.empty() ? " (add)" : " (update " + winhelpers::ToUtf8(appointment.meeting) + ")"));
  appointment.everSaved = true;
  appointment.removed = false;
  appointment.keptSinceSave = false;
  const bool adding = appointment.meeting.empty();
  Wait<CTickCommitMeet> commit(*this, depth);
  outcome_.Opened(g_now, commit.Id(), appointment.id, adding ? '+' : '~');
  waits_[commit.Id()].appointment = appointment.id;
  commit.SetLateOwner(&appointment);
  commit.SetMeetInfo(appointment.meeting, AppointmentJson(appointment.ask), SettingsJson(appointment.ask),
                     L"en");
  appointment.busy = true;
  const INT_PTR result = commit.Action(nullptr);
  appointment.busy = false;
  std::wstring record;
  std::wstring errorText;
  if (result == CTickDlg::kNoAnswer) commit.GetCommitResult(record, errorText);
  outcome_.Ended(g_now, commit.Id(),
                 pump_model::EndToken(result, errorText, commit.MeetingMadeWithoutText()));
  // A create that took a meeting made for another request.
  const auto made = meetings_.find(commit.GetMeetingKey());
  if (adding && made != meetings_.end() && made->second.maker != commit.Id()) tookAnothers_ = true;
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
  // ... and shows that meeting as it is: not as a read before the save's
  // change found it.
  if (const auto meeting = meetings_.find(key);
      meeting != meetings_.end() && ReplyField(RecordAnswer(key, meeting->second.values, L"4;"),
                                               kMeetingRecordField) != commit.GetMeetingPBString())
    Fail("appointment " + std::to_string(appointment.id) + " keeps a text of " + winhelpers::ToUtf8(key) +
         " as it was before");
  appointment.meeting = key;
  appointment.hasText = true;
  appointment.written = pump_model::TextOfRecord(commit.GetMeetingPBString());
  appointment.sent = appointment.ask;
}

bool Simulation::Run(std::string* why) {
  g_sim = this;
  {
    const ScheduleSeams seams(&SimSchedule, &SimClient, &SimEnded, &SimMessage);
    outcome_ = OutcomeLog(g_now);
    pump_ = std::make_unique<CKivoService>();
    CKivoService::SetInstance(pump_.get());
    titlesItself_ = Pick(4) == 0;
    roundsStart_ = Pick(3) == 0;
    removes_ = schedulersOwn_ && ExtraPick(2) == 0;
    reads_ = schedulersOwn_ && ExtraPick(2) == 0;
    contest_ = schedulersOwn_ && ExtraPick(5) < 4;
    meetings_[kRoomMeeting].values = {kTen, "Room", "", false};
    meetings_[kRoomMeeting].room = true;
    const unsigned count = 1 + Pick(3);
    for (unsigned i = 0; i < count; ++i) {
      auto appointment = std::make_unique<Appointment>();
      appointment->id = static_cast<int>(i);
      appointment->ask = {kTen + 3600 * static_cast<long long>(Pick(2)), Pick(2) == 0 ? "Plan" : "Sync",
                          Pick(3) == 0 ? "Pass2026" : "", Pick(3) == 0};
      appointments_.push_back(std::move(appointment));
    }
    // Creates that meet: three appointments (those the users' actions do not
    // pick are saved while others wait) that ask alike (but for a waiting
    // room, which no record carries): whose meeting is whose, no record tells.
    if (contest_) {
      while (appointments_.size() < 3) {
        appointments_.push_back(std::make_unique<Appointment>());
        appointments_.back()->id = static_cast<int>(appointments_.size() - 1);
      }
      for (const auto& appointment : appointments_) {
        appointment->ask = appointments_.front()->ask;
        appointment->ask.waitingRoom = ExtraPick(2) == 0;
      }
    }
    // The users' actions; the host may end between any two of them.
    const unsigned actions = 3 + Pick(6);
    const unsigned hostEndsAt = Pick(4) == 0 ? Pick(actions) : actions;
    for (unsigned i = 0; i < actions && failure_.empty() && !hostEnded_; ++i) {
      if (i == hostEndsAt) {
        hostEndedEarly_ = true;
        break;
      }
      SchedulersOwn(0, 3);
      if (hostEnded_) break;
      Appointment& appointment = *appointments_[Pick(count)];
      const unsigned action = Pick(10);
      if (action < 6 && appointment.removing) {
        Remove(appointment, 0);
      } else if (action < 6 && !appointment.closed) {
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
        // A user that stops waiting removes again.
        for (int again = 0; again < 10 && appointment->removing && !appointment->closed; ++again)
          Remove(*appointment, 0);
        if (!appointment->closed && appointment->everSaved && !appointment->removed && !appointment->removing)
          Save(*appointment, 0);
      }
      Idle(2 * kLateCreateWaitMs + 3 * kAnswerWaitMs);
    }
    Log(hostEndedEarly_ ? "the host ends early" : "the host ends");
    CKivoService::SetInstance(nullptr);
    pump_.reset();
    ShowQueuedPlannerMessages();
  }
  g_sim = nullptr;
  std::vector<OutcomeLog::Kept> kept;
  for (const auto& a : appointments_) kept.push_back({a->closed, a->meeting, a->written});
  outcomeLine_ = outcome_.Line(kept);

  // The invariants.
  std::set<std::wstring> held;
  int keptLate[3] = {};
  for (const auto& a : appointments_) {
    for (int when = 0; when < 3; ++when) keptLate[when] += a->keptLate[when];
    // One whose user asked to remove its meeting holds it for nobody.
    if (a->removing) {
      if (!a->meeting.empty() && !held.insert(a->meeting).second)
        Fail("a meeting is held by two appointments");
      continue;
    }
    if (a->meeting.empty()) {
      if (!a->closed && a->everSaved && !a->removed && !hostEndedEarly_)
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
    // unanswered, is updated by its next save, and so is an open one that
    // kept a meeting made late since its last: only one that holds what it
    // believes it holds is checked.
    const bool believed = a->hasText && a->sent == a->ask;
    const bool nextSaveUpdates = a->closed || a->keptSinceSave;
    if ((!nextSaveUpdates || believed) && made != asked && (!hostEndedEarly_ || believed)) {
      Fail("appointment " + std::to_string(a->id) + " holds " + Describe(made) + " where its user asked " +
           Describe(a->ask));
    }
  }
  CheckTold(held);
  // A wait that heard an earlier request's answer for its own: where its
  // own came and differs, the user is told.
  const auto differing = std::count_if(misheard_.begin(), misheard_.end(), [&](const auto& heard) {
    const Sent& mine = sent_[heard.first];
    return mine.answered && mine.answer != heard.second;
  });
  if (unreadableTold_ < differing)
    Fail("a wait heard an answer that may not be its own, and nothing was told");
  const auto keptTexts = std::count_if(
      told_.begin(), told_.end(), [](const Told& t) { return t.id == planner_string::kLateMeetingKept; });
  if (keptTexts < keptLate[0] || keptTexts > keptLate[0] + keptLate[1]) {
    Fail(std::to_string(keptLate[0]) + " meetings kept late that came after the wait (" +
         std::to_string(keptLate[1]) + " in another create's wait, " + std::to_string(keptLate[2]) +
         " in their own), told " + std::to_string(keptTexts) + " times");
  }
  *why = failure_;
  return failure_.empty();
}

// The largest matching of the left vertices to right ones along `edges`
// (edges[left] lists right vertices), by augmenting paths.
std::size_t MaxMatching(const std::vector<std::vector<int>>& edges, std::size_t right) {
  std::vector<int> matchOf(right, -1);
  std::size_t size = 0;
  for (std::size_t left = 0; left < edges.size(); ++left) {
    std::vector<bool> seen(right, false);
    const std::function<bool(std::size_t)> augment = [&](std::size_t from) {
      for (const int to : edges[from]) {
        if (seen[to]) continue;
        seen[to] = true;
        if (matchOf[to] < 0 || augment(static_cast<std::size_t>(matchOf[to]))) {
          matchOf[to] = static_cast<int>(from);
          return true;
        }
      }
      return false;
    };
    if (augment(left)) ++size;
  }
  return size;
}

void Simulation::CheckTold(const std::set<std::wstring>& held) {
  // Which made meetings (or creates never answered) each text can be about.
  // A text about two of them, or two about one, cannot be matched; but a
  // meeting told of as one the client may still make, or one that could
  // not be deleted, may be told deleted once it is: the story's end. So
  // each has a second place, for the text that it was deleted.
  const std::size_t count = subjects_.size();
  std::vector<std::vector<int>> about;
  std::vector<int> toldAt;
  for (const Told& told : told_) {
    const bool deleted = told.id == planner_string::kLateMeetingDeleted;
    const bool notDeleted = told.id == planner_string::kLateMeetingNotDeleted ||
                            told.id == planner_string::kLateMeetingNotHandedOn;
    const bool mayBe = told.id == planner_string::kLateMeetingUnknown ||
                       told.id == planner_string::kLateMeetingClientEnded ||
                       told.id == planner_string::kCreateClientEnded;
    if (!deleted && !notDeleted && !mayBe) continue;
    std::vector<int> subjects;
    for (std::size_t i = 0; i < subjects_.size(); ++i) {
      const Subject& subject = subjects_[i];
      const bool made = !subject.meeting.empty();
      // A meeting an appointment holds, or its user removed, is no text's.
      if (made && (held.count(subject.meeting) != 0 || meetings_.at(subject.meeting).deletedByUser)) continue;
      const bool heard = subject.answerHeardAt != 0 && subject.answerHeardAt < told.at;
      const bool heardDeleted = subject.deleteHeardAt != 0 && subject.deleteHeardAt < told.at;
      if (deleted && heardDeleted) subjects.push_back(static_cast<int>(count + i));
      if ((notDeleted && made && heard && !heardDeleted) || (mayBe && (!heard || (made && !heardDeleted))))
        subjects.push_back(static_cast<int>(i));
    }
    about.push_back(subjects);
    toldAt.push_back(told.at);
  }
  if (MaxMatching(about, 2 * count) < about.size()) {
    std::string texts;
    for (std::size_t i = 0; i < about.size(); ++i) texts += std::to_string(toldAt[i]) + " ";
    Fail("a text about a made meeting is about none, or two are about one (texts at " + texts + ")");
  }
  // Each meeting left at the client, nobody's, is told of.
  std::vector<std::vector<int>> left;
  std::string leftKeys;
  for (std::size_t i = 0; i < subjects_.size(); ++i) {
    const Subject& subject = subjects_[i];
    if (subject.meeting.empty() || meetings_.at(subject.meeting).deleted || held.count(subject.meeting) != 0)
      continue;
    std::vector<int> texts;
    for (std::size_t t = 0; t < about.size(); ++t) {
      const auto isAbout = [&](int place) {
        return place == static_cast<int>(i) || place == static_cast<int>(count + i);
      };
      if (std::any_of(about[t].begin(), about[t].end(), isAbout)) texts.push_back(static_cast<int>(t));
    }
    left.push_back(texts);
    leftKeys += winhelpers::ToUtf8(subject.meeting) + " ";
  }
  if (MaxMatching(left, about.size()) < left.size())
    Fail("a meeting left at the client is not told of (left: " + leftKeys + ")");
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
void SimOfferedLate(const std::wstring& key) {
  if (g_sim != nullptr) g_sim->OfferedLate(key);
}
int SimCameInWait(int appointment, const std::wstring& key) {
  return g_sim != nullptr ? g_sim->CameInWait(appointment, key) : 0;
}
void SimMessage(HWND, const std::wstring& text, const std::wstring&) {
  if (g_sim != nullptr) g_sim->Message(text);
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
  unsigned tookAnothers = 0;
  unsigned removes = 0;
  unsigned reads = 0;
  unsigned removesInWaits = 0;
  unsigned readsInWaits = 0;
  unsigned hostEndedInWaits = 0;
  unsigned lost = 0;
  unsigned disordered = 0;
  unsigned tooLarge = 0;
  unsigned cancelledAtLimits = 0;
  std::string outcomes;
  for (unsigned seed = first; seed < first + count; ++seed) {
    Simulation sim(seed);
    std::string why;
    const bool kept = sim.Run(&why);
    outcomes += std::to_string(seed) + "\t" + sim.Drawn() + "\t" + sim.Outcome() + "\n";
    tookAnothers += sim.TookAnothers() ? 1 : 0;
    removes += sim.Removes() ? 1 : 0;
    reads += sim.Reads() ? 1 : 0;
    removesInWaits += sim.RemovesInWaits() ? 1 : 0;
    readsInWaits += sim.ReadsInWaits() ? 1 : 0;
    hostEndedInWaits += sim.HostEndedInWait() ? 1 : 0;
    lost += sim.LostAnswers() ? 1 : 0;
    disordered += sim.AnsweredOutOfOrder() ? 1 : 0;
    tooLarge += sim.TextsTooLarge() ? 1 : 0;
    cancelledAtLimits += sim.CancelledAtLimits() ? 1 : 0;
    // Shown whole, kept or not: to trace what the pump did.
    if (count == 1 || std::getenv("PUMP_SIMULATION_TRACE") != nullptr)
      std::printf("== seed %u\n%s\noutcome: %s\n", seed, sim.Trace().c_str(), sim.Outcome().c_str());
    if (kept) continue;
    failed.push_back(seed);
    if (failed.size() <= 3) ADD_FAILURE() << "seed " << seed << ": " << why << "\n" << sim.Trace();
  }
  CONSOLELog::MaxLevel() = level;
  // What each seed left its users, for a comparison of two builds
  // (pump_outcomes.py).
  const std::wstring folder = test_support::ProgramFolder() + L"\\pump_outcomes";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path =
      folder + L"\\simulation_" + std::to_wstring(first) + L"_" + std::to_wstring(count) + L".txt";
  EXPECT_TRUE(test_support::WriteBytes(path, outcomes)) << winhelpers::ToUtf8(path);
  // No pump of a schedule made the bridge's reply channel (999: there is none).
  EXPECT_EQ(UninitMsgChannel(), client_protocol::kBridgeOtherFailure);
  std::ostringstream seeds;
  for (const unsigned seed : failed) seeds << seed << ' ';
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << count << " seeds from " << first
                              << " failed: " << seeds.str();
  std::printf(
      "%u seeds: a create took a meeting made for another request in %u; users removed meetings in %u "
      "(%u while another request waited); the scheduler read texts in %u (%u); the host ended while a "
      "user waited in %u; the client lost answers of a living process in %u, answered one meeting's requests "
      "out of order in %u, held texts too large for the bridge in %u; users cancelled at a create's limit in "
      "%u\n",
      count, tookAnothers, removes, removesInWaits, reads, readsInWaits, hostEndedInWaits, lost, disordered,
      tooLarge, cancelledAtLimits);
}

// The schedules in which faults of the pump were found, kept as rows: each
// runs as it ran then, without what was drawn since (the scheduler's own
// requests, the host's end in a wait, the client's losses).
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
  const std::vector<unsigned> before = {
      15031u, 23510u, 27138u, 32643u, 39202u, 100315u, 16599u, 27904u, 39077u, 5634u,  15225u,
      20330u, 22577u, 28262u, 29805u, 35154u, 38625u,  41714u, 43367u, 43454u, 58331u, 61301u,
      66744u, 69781u, 76574u, 80584u, 83082u, 84511u,  84950u, 95706u, 95805u, 40409u, 7137u,
      18100u, 22559u, 24897u, 26450u, 36631u, 42831u,  60418u, 82255u, 84906u, 95916u};
  // With them: a text's refusal read for another meeting's text (36); a
  // refusal held while another meeting's request was owed, that one then
  // answered by name, and one held after it, of the meeting whose first
  // request it took (228); a refusal held, and the request it may be of
  // answered by name while another of its meeting went out since (1519); a
  // text's refusal held while another meeting's read was owed, the next read
  // of its meeting then sent and answered with the meeting's text (14241);
  // three deletes of one meeting, a refusal read by all three (7020, 25390);
  // a held refusal dropped when its meeting's row took an answer with the
  // next one owed, the answers of that meeting then read one request early
  // (11081, 33569); a refusal read alike by two deletes, the second's own
  // then reaching another's (86753, 88524); refusals held for two meetings'
  // deletes, as many as the rows owed of those meetings, the rows left owed
  // and the user's next removes each heard for the one before (1717, 51658);
  // a meeting and a create's refusal held behind its record's fetch when the
  // host ends (11077); a held meeting handed to its late owner, which refuses
  // it, the delete's refusal then held while the user removes another (1334).
  const std::vector<unsigned> since = {36u,    228u,   1519u,  14241u, 7020u,  25390u, 11081u,
                                       33569u, 86753u, 88524u, 1717u,  51658u, 11077u, 1334u};
  std::vector<std::string> firstTraces;
  for (const bool schedulersOwn : {false, true}) {
    for (const unsigned seed : schedulersOwn ? since : before) {
      Simulation sim(seed, schedulersOwn, false, false);
      std::string why;
      EXPECT_TRUE(sim.Run(&why)) << "seed " << seed << ": " << why << "\n" << sim.Trace();
      if (firstTraces.size() < (schedulersOwn ? 2u : 1u)) firstTraces.push_back(sim.Trace());
    }
  }
  // The host ending as a create's answer came while its user waited,
  // others of its creates not answered (5, 25), or one's wait ended by its
  // process's end not heard yet (16510): each meeting is told.
  for (const unsigned seed : {5u, 25u, 16510u}) {
    Simulation sim(seed, true, true, false);
    std::string why;
    EXPECT_TRUE(sim.Run(&why)) << "seed " << seed << ": " << why << "\n" << sim.Trace();
  }
  // A meeting's text lost as too large, the ledger then owing one read of
  // that meeting too many, and the commit's read's refusal reaching a later
  // read (2035121, 2318357).
  for (const unsigned seed : {2035121u, 2318357u}) {
    Simulation sim(seed, true, true, false);
    std::string why;
    EXPECT_TRUE(sim.Run(&why)) << "seed " << seed << ": " << why << "\n" << sim.Trace();
  }
  // With the client's losses and creates answered around their limits: a
  // create given up (its user told that it may still be made) ended, at its
  // time or with its process, while an answer that may be its own waited
  // for its record, and that meeting was told of twice (1491, 6031, 14909);
  // a create's wait told that its answer did not come in time, not done
  // with yet (under another appointment's wait), heard the meeting that
  // came then, and nobody kept it (2966); a create's process ended then,
  // and nothing was told (2348); a meeting that may be another's, come
  // before its wait heard that the limit passed, was kept without being
  // brought to what its user asked (1239); a late create's five minutes
  // passed while an answer that may be its own, come in time, waited for
  // its record, and it was told that the client may still make its meeting
  // although every create was answered (3003598, 3015057); an open
  // appointment that kept a meeting made late after its last save, made
  // from another request that asked the same in every value a record
  // carries (3026735, 3030622, 3053765, 3071176, 3076849, 3095835); a
  // meeting's record taken as telling its owner while a create given up
  // stood for an answer that another create, which took a meeting that may
  // have been its, still owed (3028910); a late create whose time passed
  // while an answer that may have been its own was held met its time only
  // as the next answer came, once that one went to another, and was told
  // that the client may still make its meeting with its own answer in hand
  // (3029956, 3032956, 3072006); a late create's time met by an update's
  // answer long after it passed (the clock moved by a step), what it told
  // shown only after the create's own answer that came next (3051495); an
  // answer held for its record while the process that took its creates was
  // not found yet, a later send's client leaving those creates owed by no
  // process, went to none of them: its meeting deleted, and both creates
  // told that the client may have made theirs (3035131); a meeting made for
  // one appointment (its start rounded) went to another's late create whose
  // own answer another create had taken, its appointment holding a meeting
  // already: the meeting was deleted, and the appointment it was made for,
  // still waiting, was left without one (3056730); once such a meeting went
  // on to the create whose user waits, that create's own answer, still owed,
  // was told of by nobody when it could no longer come (3089902), or, come
  // before and held for its record, went to nobody and was told twice
  // (3052248); a create given up, told that the client may still make its
  // meeting, ended once the creates sent after it were answered, one with
  // the answer it may have stood for: the answer that then came was deleted
  // as nobody's, one meeting told twice (3037701); a meeting so refused went
  // on only to a create whose user waited, not to another appointment's
  // late create whose meeting it was (3123645); a create whose answer
  // another took in doubt while its user had stopped waiting was given up
  // by its own send's time, not its stand-in's, and the meeting it stood
  // for, come later, was taken as a create's own and not brought to what
  // that one asked (3143908); of two late creates that asked the same, the
  // one whose appointment held a meeting already took the other's meeting
  // as surely its own, refused and deleted it, and the other's appointment
  // was left without one (3404628); a text read alike with the one its
  // user let go of took the meeting's text, taken as telling that an answer
  // naming no meeting, held for that read and another meeting's, was the
  // other's: a refusal told to the wrong wait (6002483); a read alike whose
  // wait heard the earlier read's text before its own came (6033138); a
  // read alike's own text taken as the let-go read's, whose own never came,
  // leaving the read alike owing an answer that took the next read's
  // refusal (1542, 6061852); a meeting made from a create that had taken
  // another's meeting in doubt, its record weighed only against the creates
  // owed, all asking a waiting room it was made without, kept as its record
  // tells (5338907); a meeting made for a save, its text too large to
  // arrive so that no record told whose it was, handed on by a late create
  // that refused it where no record fitted, and deleted, the save's
  // appointment left with none (5298221); a create given up that stood for
  // the answers of creates that took meetings in its place took a meeting
  // its record fitted best, and the meeting that came next, one of those it
  // stood for, went to the only create still owed as surely its own, kept
  // with another appointment's waiting room and start (9024134); another
  // appointment's late create's refusal, come while a user waited for a
  // create of its own, told to that user, whose meeting then went to the
  // late create, which kept it (5205851); refusals held for the creates
  // they may be of when the host ended: the meetings held for their records
  // went to those creates and the refusal to a create still owed another
  // answer, or two refusals to one create, and the user was told that the
  // client may still make a meeting of a create it had refused (12003778,
  // 12007952, 12009447); a wait told that its create's answer could not be
  // read while another wait ran inside it took the meeting that came before
  // it let go, as a wait that had ended, and the meeting was left at the
  // client untold, or the appointment without it (12025267, 12028824,
  // 12035352, 12036616, 12037661); a meeting made for a save, its start
  // rounded and titled by the client, went by its start to another
  // appointment's late create that asked the same topic, which kept it,
  // and that create's own refusal then reached the save (10036900);
  // creates given up and ended before the pump found the process that took
  // them, weighed against a meeting of the process started after it: an
  // appointment's own meeting taken as theirs and deleted (12033620); a
  // request asked again after the client its first send started ended
  // unfound, refused in the send by the client started next, heard as a
  // refusal that may be the first's: an answer handed on before the
  // bridge found the process that sent it, as the bridge never does
  // (19013611, 19018386; a text read, 19021955); a refusal held for two
  // creates counted as the second's once the first was told its meeting
  // may still be made, and the second's meeting, come later, kept by the
  // first appointment's next save as its record told, with the other
  // passcode and waiting room (19017432); an update let go and saved
  // again, the let-go one's late success heard by the next save for its
  // own, as nothing tells them apart, and the next save's own success then
  // expected at its tick though the wait had moved on (20032304); the
  // same, with a refusal naming no meeting held for the let-go update and
  // another appointment's: the refusal was dropped as the let-go update
  // gave way, and the other appointment's user, its wait run inside the
  // save's, waited its minute to hear that its answer could not be read
  // (20015297); a create given up, its user told that the client may
  // still make its meeting, ended before that meeting came as the answer
  // to another appointment's create: its record told it the ended one's,
  // and it was deleted as nobody's and told of a second time (25007770); a
  // meeting made in its save's send, its record too large to arrive, whose
  // user stopped waiting while the pump asked for it: with nothing to tell,
  // it went to another appointment's older late create, whose appointment
  // held a meeting already and refused it, and it was deleted, the save's
  // appointment left with none (22006604); a meeting held for its record,
  // asked alike by a create whose user waited when it came and one whose
  // user still waits, goes to the one still waited for (26015565,
  // 26017866); a meeting told of as one the client may still make, come
  // within its create's wait but refused by its appointment, which held a
  // meeting made since: deleted and told so, the end of the story told,
  // not a second meeting (33012443); a retry that took its appointment's
  // earlier meeting in doubt, its own meeting come while the rest of its
  // save was waited for and handed to the earlier create: told as made
  // after the wait (787576); a create whose wait had heard that its time
  // ran out, its loop not yet returned under another appointment's wait,
  // its meeting then told as made in the wait (788560, 789238).
  for (const unsigned seed :
       {1491u,     6031u,     14909u,    2966u,     2348u,     1239u,     3003598u,  3015057u,  3026735u,
        3030622u,  3053765u,  3071176u,  3076849u,  3095835u,  3028910u,  3029956u,  3032956u,  3072006u,
        3051495u,  3035131u,  3056730u,  3089902u,  3052248u,  3037701u,  3123645u,  3143908u,  3404628u,
        6002483u,  6033138u,  1542u,     6061852u,  5338907u,  5298221u,  9024134u,  5205851u,  12003778u,
        12007952u, 12009447u, 12025267u, 12028824u, 12035352u, 12036616u, 12037661u, 10036900u, 12033620u,
        19013611u, 19018386u, 19021955u, 19017432u, 20032304u, 20015297u, 25007770u, 22006604u, 26015565u,
        26017866u, 33012443u, 787576u,   788560u,   789238u}) {
    Simulation sim(seed);
    std::string why;
    EXPECT_TRUE(sim.Run(&why)) << "seed " << seed << ": " << why << "\n" << sim.Trace();
  }
  // A schedule is its seed's alone: run again after all the others, the
  // first of each list is what it was (a seed that fails alone fails here
  // too).
  for (const bool schedulersOwn : {false, true}) {
    Simulation again(schedulersOwn ? since.front() : before.front(), schedulersOwn, false, false);
    std::string why;
    again.Run(&why);
    EXPECT_EQ(again.Trace(), firstTraces[schedulersOwn ? 1 : 0]);
  }
  CONSOLELog::MaxLevel() = level;
}

}  // namespace
