// Every small schedule of the request pump against a scripted meeting
// client, walked depth-first. Where the seeded simulation draws its
// schedules at random, this one takes each choice from a choice sequence
// and walks every sequence within a bound: two or three appointments (the
// first two asking alike but for the waiting room, which no record
// carries unless the client writes it there; the third otherwise, for an
// hour), a few user actions (Add, save, a changed time, the settings
// window's OK, close, open again, remove the meeting, time passing: a
// minute, or until what is due next), and for each request the client
// takes every outcome (answered in the send, a little late, after its
// minute, as its limit passes, after twelve minutes, never, refused,
// refused only as the client takes its next request, right after the
// answer of its meeting's request before it, its process ended before it
// answered, or ended and started again at once, a text too large for the
// bridge, a send that fails or that the client takes only after the send's
// five seconds), the pump's own requests (a late meeting's delete, a held
// answer's record) too; for
// each wait, whether its user waits, presses Cancel early or after a
// minute, saves another appointment while it runs, or the host ends in
// it. The client makes what it is asked, or rounds a start, titles a
// meeting itself, or writes the waiting room into its records. A fault is
// a choice other than the ordinary one (every answer in the send, every
// user waiting, a client that makes what it is asked): a bound names how
// many a schedule holds at most. An action that changes nothing ends its
// schedule early: a shorter one walks the same.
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
//     asked; a refusal only to a save or a remove the client refused; a
//     refusal of a save's own request reaches that save; "scheduled after
//     you stopped waiting" only of a meeting that came after its user
//     stopped waiting for the create it was made for;
//   - a save that ends done holds a meeting the client holds, with what
//     that save asked, and writes its meeting's text as the client holds
//     the meeting then (never one read before the save's change); a remove
//     that ends done leaves no meeting at the client; a meeting made late is
//     kept only by an appointment one of whose creates asked what its
//     record tells;
//   - at the end (the client well-behaved for a last save of each open
//     appointment, the limits passed): every ledger row ended, no meeting is
//     held by two appointments, each open appointment that saved holds
//     one, and each meeting left at the client that nobody holds is told.
// A schedule goes on after an invariant broke, so that the same schedules
// are walked whatever the pump does.
//
// The suite walks three bounds, one test case each. PUMP_ENUMERATION_
// ACTIONS, with PUMP_ENUMERATION_FAULTS and PUMP_ENUMERATION_APPOINTMENTS,
// walks a larger one by hand; a long run takes a Wine prefix of its own
// (WINE_RUN_PREFIX, scripts/wineprefix.sh). PUMP_ENUMERATION_ONLY=<the
// choice sequence a failure prints> walks that schedule alone and prints
// its trace and outcome. Shapes the product is known to fail are skipped
// by name (kKnownFailing) and counted; PUMP_ENUMERATION_KNOWN=1 runs them
// too.
//
// Each walk writes what every schedule left its users (pump_outcome.h), a
// line each, into pump_outcomes/enumeration_<bound>.txt beside the test
// programs: the suite's bounds are compared with the release before's
// (data/pump_outcomes/, by pump_outcomes.py: the CTest entry
// meetplanner_pump_outcomes).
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

#include "bridge/client_protocol.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/pending_request.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/requests/tick_commit_meet.h"
#include "meetplanner/requests/tick_delete_meet.h"
#include "meetplanner/state/global_info.h"
#include "pump_model.h"
#include "pump_outcome.h"
#include "test_support/files.h"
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
using pump_model::OutcomeLog;
using pump_model::RecordAnswer;
using pump_model::ScheduleSeams;
using pump_model::SettingsJson;
using pump_model::Stamp;
using pump_model::TextOfRecord;
using pump_model::TextToken;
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
    Point& point = Replayed(count);
    point.what = what;
    point.names = names;
    if (point.chosen != 0) ++faults_;
    return point.chosen;
  }
  // One of `count` choices that are all ordinary.
  unsigned Free(unsigned count) {
    if (at_ == path_.size()) path_.push_back({0, count, nullptr, nullptr});
    Point& point = Replayed(count);
    point.what = nullptr;
    return point.chosen;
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
      path_.push_back({chosen, 0, nullptr, nullptr});
      from = comma + 1;
    }
  }

 private:
  struct Point {
    unsigned chosen;
    unsigned count;    // 0: replayed, not met yet
    const char* what;  // null: a free choice
    const char* const* names;
  };
  // The next point; a replayed one takes the count met, and a choice
  // beyond it (a sequence of another bound) the last.
  Point& Replayed(unsigned count) {
    Point& point = path_[at_++];
    if (point.count == 0) {
      point.count = point.chosen + 1;
      if (point.chosen >= count) {
        std::printf("choice %u at %zu is past the %u there are: %u taken\n", point.chosen, at_ - 1, count,
                    count - 1);
        point.chosen = count - 1;
      }
    }
    return point;
  }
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
  // The text it last wrote (TextOfRecord's); empty: none.
  std::string written;
  // Its user removed its meeting and did not add since: a meeting made
  // late is not what it asks.
  bool removed = false;
  // Its user asked to remove its meeting, and it is not known to be gone.
  bool removing = false;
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
  kAtLimit,      // as its limit passes: after the pump's tick that found it passed, before the next
  kNever,
  kRefused,          // in the send
  kProcessEnds,      // the process ends 2 s later without answering; the next send starts one
  kRestarts,         // the process ends 2 s later and a new one starts at once
  kAfterTwelveMins,  // a create's answer 12 minutes later: past the eleven it is owed
  kSendFails,        // the client's window takes nothing (the bridge's 999)
  kSendSlow,         // taken only after the five seconds a send waits (the bridge's 8), answered at 6 s
  kTooLarge,         // a text too large for the bridge: neither it nor a later one of its meeting arrives
  kRefusedAtNext,    // a create refused only as the client takes its next request, before answering that
  kBehind,           // answered 0.5 s after the answer of its meeting's request before it (a create's: of
                     // the create before it) that the client still owes: in order
  kOutcomes,
};
const char* const kOutcomeNames[] = {
    "in-send",  "late",         "after-minute", "at-limit",  "never",     "refused",         "process-ends",
    "restarts", "after-12-min", "send-fails",   "send-slow", "too-large", "refused-at-next", "behind"};
const char* const kKindNames[] = {"", "create", "update", "delete", "text"};
// The pump's own requests: the delete of a meeting made late that nobody
// takes, the text fetched for a held create answer's record.
const char* const kOwnKindNames[] = {"", "", "", "pump-delete", "pump-record"};

// The outcomes a request may have, by its kind, whether it is the pump's
// own, and whether an answer of its meeting's (or a create's) is still
// owed before it.
struct OutcomeSet {
  std::vector<Outcome> outcomes;
  std::vector<const char*> names;
};
const OutcomeSet& OutcomesOf(int kind, bool own, bool behind) {
  static std::map<int, OutcomeSet> sets;
  const int key = kind * 4 + (own ? 2 : 0) + (behind ? 1 : 0);
  auto found = sets.find(key);
  if (found != sets.end()) return found->second;
  OutcomeSet set;
  set.outcomes = {kInTheSend, kLittleLate, kAfterMinute, kNever, kRefused};
  if (!own) {
    for (Outcome each : {kAtLimit, kProcessEnds, kRestarts, kSendFails, kSendSlow})
      set.outcomes.push_back(each);
    if (kind == 1) set.outcomes.push_back(kAfterTwelveMins);
    if (kind == 1) set.outcomes.push_back(kRefusedAtNext);
    if (kind == 4) set.outcomes.push_back(kTooLarge);
  }
  if (behind) set.outcomes.push_back(kBehind);
  for (Outcome each : set.outcomes) set.names.push_back(kOutcomeNames[each]);
  return sets.emplace(key, std::move(set)).first->second;
}

// What the user of a wait does: waits; presses Cancel after 2 s, or after
// 65 s; sees the host end after 1 s; saves another open appointment (the
// first, the second of those not busy) after 1 s, and waits.
const char* const kPatienceNames[] = {"waits",     "cancels-early", "cancels-after-minute",
                                      "host-ends", "saves-another", "saves-another-2"};
enum Patience : unsigned { kWaits, kCancelsEarly, kCancelsAfterMinute, kHostEnds, kSavesAnother };

// How the client makes a meeting: as asked; with its start rounded down to
// its two-hour block (11:00 to 10:00: a record then fits another request's
// start); titled itself after the topic asked; or as asked, with the
// waiting room written into its records.
const char* const kClientNames[] = {"as-asked", "rounds-start", "titles", "records-room"};
enum ClientMode : unsigned { kAsAsked, kRoundsStart, kTitles, kRecordsRoom, kClientModes };

// The actions of each appointment (Free's choice / appointments).
enum Action : unsigned { kSave, kMove, kOptions, kCloseOrOpen, kRemove, kActionsEach };

class Schedule {
 public:
  Schedule(Choices& choices, unsigned appointments, unsigned actions)
      : choices_(choices), appointmentCount_(appointments), actions_(actions), outcome_(0) {}

  bool Run(std::string* why);
  // A schedule whose user did something that changed nothing (a save with
  // nothing to save, time passing with nothing due): it walks what a
  // shorter one walks, and ended there.
  bool Redundant() const { return redundant_; }
  const std::string& Trace() const { return trace_; }
  // What it left its users (pump_outcome.h).
  const std::string& OutcomeLine() const { return outcomeLine_; }

  int Take(const std::wstring& text);
  ClientProcessKey Client() const { return process_; }
  bool Ended(const ClientProcessKey& process) const {
    return std::find(ended_.begin(), ended_.end(), process.processId) != ended_.end();
  }
  void Message(const std::wstring& text);
  void OfferedLate(const Appointment& appointment, const std::wstring& key);

 private:
  // A wait as the dialog's loop runs it: a save's or a remove's.
  template <typename Request>
  class Wait : public Request {
   public:
    Wait(Schedule& schedule, int depth, const Appointment& appointment, char action)
        : schedule_(schedule), depth_(depth), id_(schedule.OpenWait(this, appointment, action)) {}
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
      Request::KivoFeedback(type, text);
      schedule_.feeding_ = outer;
    }
    INT_PTR ShowModal(HWND) override;
    void EndWait(INT_PTR result) override {
      if (ended_) return;
      ended_ = true;
      result_ = result;
      schedule_.waits_[id_].ended = g_now;  // its user no longer waits
    }

   private:
    // Without the pump no answer can come: the wait ends at its next tick,
    // told that its request could not be sent.
    void EndWithoutPump() {
      KivoFeedback(kFeedbackSendFailed, L"777");
      EndWait(IDCANCEL);
    }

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
    Values made;    // as the client made it
    Values values;  // as it is now
    bool deleted = false;
    bool tooLarge = false;  // its text is too large for the bridge: none arrives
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
    int appointment = 0;
    ULONGLONG opened = 0;
    ULONGLONG ended = ~0ULL;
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

  int OpenWait(const IKivoServiceCallback* wait, const Appointment& appointment, char action) {
    askers_[wait] = ++waitCount_;
    WaitRecord record;
    record.appointment = appointment.id;
    record.opened = g_now;
    waits_[waitCount_] = record;
    outcome_.Opened(g_now, waitCount_, appointment.id, action);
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
  // When the next answer, process end or row's limit is due; 0: nothing.
  ULONGLONG NextDue() const;
  // When the next row's limit or deadline is due; ~0: none.
  ULONGLONG RowDue() const;
  unsigned busyTicks_ = 0;
  void TickPump();
  void CheckHeard();
  void Idle(ULONGLONG ms);
  void Deliver();
  // The answers the client gives as it takes its next request.
  void DeliverAtNext();
  void Hand(std::size_t sent);
  void EndProcess();
  // The host ends while a user waits: the pump with it.
  void EndHost();
  void Save(Appointment& appointment, int depth);
  void Remove(Appointment& appointment, int depth);
  void CheckSaveEnd(const Appointment& appointment, Wait<CTickCommitMeet>& commit, INT_PTR result,
                    bool madeWithoutText);
  // A refused save or remove: the client refused one of its requests.
  void CheckRefusalTold(int wait, const std::string& who);
  // How a wait ended, for the outcome.
  void EndedAs(int wait, INT_PTR result, const std::wstring& errorText, bool madeWithoutText);
  // Another meeting's request of `sent`'s kind is owed (a refusal naming no
  // meeting may be its), or for a create any other create.
  bool AnotherOwed(std::size_t sent) const;
  // An earlier request of `sent`'s meeting and kind (the pump's own fetch
  // of its record among them), owed past its limit when `sent` went out,
  // whose answer may be read for `sent`'s: one that came since (an answer
  // naming the meeting), or one still to come (a refusal naming none may
  // be either's; so may a text that does not show its meeting as an update
  // since that read asked it, the client having made it otherwise).
  bool EarlierMayBeRead(std::size_t sent, bool refusal) const;
  // Whether `sent`'s answer, a meeting's text, does not show the meeting as
  // an update taken between the earlier read `other` and it asked.
  bool ChangeUnshown(std::size_t other, std::size_t sent) const;
  // The earlier request whose answer, come since `mine` went out, a wait
  // heard for `mine`'s; npos when none.
  std::size_t EarlierHeard(std::size_t mine, const std::wstring& answer) const;
  // The reply the client still owes of `meeting`'s requests (a create's:
  // of the creates) before one of `kind` it takes now; npos when none.
  std::size_t OwedBefore(int kind, const std::wstring& meeting) const;
  std::wstring Record(const std::wstring& key, const std::wstring& request) const;
  // The text of `key` as the client holds the meeting now (TextOfRecord's).
  std::string TextNow(const std::wstring& key) const;
  // What the client makes of what a request asks.
  Values ClientMakes(Values asked) const;
  void CheckEnd();
  // The user's action `action` (Free's choice); false when it changes
  // nothing.
  bool Act(unsigned action);
  bool redundant_ = false;

  Choices& choices_;
  unsigned appointmentCount_;
  unsigned actions_;
  ClientMode client_ = kAsAsked;
  std::unique_ptr<CKivoService> pump_;
  bool hostEnded_ = false;
  std::vector<std::unique_ptr<Appointment>> appointments_;
  std::map<std::wstring, Meeting> meetings_;
  long long nextKey_ = 900100;
  std::vector<Sent> sent_;
  // The requests whose send failed: the wait and the kind.
  std::vector<std::pair<int, int>> unsent_;
  std::vector<Reply> replies_;
  // Answers given as the client takes its next request (sent_'s).
  std::vector<std::size_t> atNext_;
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
  // The meetings kept late that came after their user stopped waiting (a
  // count) and those that came inside the wait (their keys).
  std::size_t keptAfterWait_ = 0;
  std::string keptInWait_;
  // Requests whose wait heard an earlier request's answer for theirs: the
  // user is told where their own differs from it.
  std::vector<std::pair<std::size_t, std::wstring>> misheard_;
  unsigned long long pumpTicks_ = 0;
  bool inTick_ = false;
  bool wellBehaved_ = false;
  std::string trace_;
  std::string failure_;
  OutcomeLog outcome_;
  std::string outcomeLine_;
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
  if (!meeting.empty() || closed || removed) return LateMeetingAnswer::kRefused;
  if (g_schedule != nullptr) g_schedule->OfferedLate(*this, key);
  meeting = key;
  hasText = false;
  sent = Values{};
  return LateMeetingAnswer::kKept;
}

Values Schedule::ClientMakes(Values asked) const {
  if (client_ == kRoundsStart && asked.start > kTen) asked.start -= (asked.start - kTen) % 7200;
  if (client_ == kTitles) asked.subject += " - online meeting";
  return asked;
}

void Schedule::OfferedLate(const Appointment& appointment, const std::wstring& key) {
  const auto meeting = meetings_.find(key);
  if (meeting == meetings_.end()) return;
  const bool fits =
      std::any_of(appointment.creates.begin(), appointment.creates.end(), [&](const Values& asked) {
        return meeting->second.made.RecordFits(ClientMakes(asked), client_ == kRecordsRoom);
      });
  if (!fits)
    Fail("a meeting made late is kept by an appointment whose creates its record does not fit: appointment " +
         std::to_string(appointment.id) + ", meeting " + winhelpers::ToUtf8(key));
  // Its user may be told that it was made after they stopped waiting
  // unless it came while they waited for the create it was made from.
  const auto made = std::find_if(sent_.begin(), sent_.end(), [&](const Sent& s) {
    return s.kind == 1 && s.meeting == key && s.answered;
  });
  if (made != sent_.end() && made->wait != 0) {
    const WaitRecord& maker = waits_[made->wait];
    if (maker.appointment == appointment.id && maker.opened <= made->answeredAt &&
        made->answeredAt < maker.ended) {
      keptInWait_ += winhelpers::ToUtf8(key) + " ";
      return;
    }
  }
  ++keptAfterWait_;
}

void Schedule::Message(const std::wstring& text) {
  const UINT id = TextId(text);
  told_.push_back({id, feeding_});
  // Each meeting kept late tells one message, after its keep.
  if (id == planner_string::kLateMeetingKept && std::count_if(told_.begin(), told_.end(), [](const Told& t) {
                                                  return t.id == planner_string::kLateMeetingKept;
                                                }) > static_cast<long>(keptAfterWait_))
    Fail("told a meeting came after its user stopped waiting, of one that came while they waited: " +
         keptInWait_);
  outcome_.Told(g_now, text, feeding_);
  Log("told: " + TextToken(text) + (feeding_ != 0 ? " to wait " + std::to_string(feeding_) : ""));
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

template <typename Request>
INT_PTR Schedule::Wait<Request>::ShowModal(HWND) {
  const ULONGLONG start = g_now;
  // Its user waits; presses Cancel early, or after a minute; sees the host
  // end; or saves another appointment while this one waits.
  std::vector<Appointment*> others;
  if (depth_ < 1) {
    for (const auto& a : schedule_.appointments_) {
      if (!a->busy && !a->closed) others.push_back(a.get());
    }
  }
  const unsigned patience =
      schedule_.Choose(kSavesAnother + static_cast<unsigned>(others.size()), "wait", kPatienceNames);
  const ULONGLONG cancelAt = patience == kCancelsEarly         ? 2000
                             : patience == kCancelsAfterMinute ? 65000
                                                               : ~0ULL;
  Appointment* nested = patience >= kSavesAnother ? others[patience - kSavesAnother] : nullptr;
  const ULONGLONG nestedAt = 1000;
  ULONGLONG hostEndsAt = patience == kHostEnds ? start + 1000 : ~0ULL;
  // Its request is queued: the pump's timer sends it at its next ticks.
  schedule_.busyTicks_ = 5;
  for (int step = 0; step < 100000 && !ended_; ++step) {
    if (schedule_.hostEnded_) {
      EndWithoutPump();
      break;
    }
    const ULONGLONG next = std::min({nested != nullptr ? start + nestedAt : ~0ULL,
                                     cancelAt != ~0ULL ? start + cancelAt : ~0ULL, hostEndsAt});
    schedule_.Advance(schedule_.NextStep(std::max(next, g_now + CKivoService::kTickMs)));
    if (g_now >= hostEndsAt) {
      hostEndsAt = ~0ULL;
      schedule_.EndHost();
      continue;
    }
    if (nested != nullptr && g_now - start >= nestedAt) {
      Appointment* other = nested;
      nested = nullptr;
      schedule_.Save(*other, depth_ + 1);
      schedule_.busyTicks_ = 5;
      if (schedule_.hostEnded_) continue;
    }
    schedule_.TickPump();
    if (ended_) break;
    this->OnTick();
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
  if (CKivoService* pump = CKivoService::Get()) this->LetGoOfRequests(*pump);
  WaitRecord& record = schedule_.waits_[id_];
  record.running = false;
  if (!cancelled_ && !schedule_.hostEnded_) {
    for (const auto& [kind, refusal] : record.owedRefusals) {
      const bool heard = std::any_of(record.heard.begin(), record.heard.end(), [&](const auto& answer) {
        return answer.first == kind && answer.second == refusal;
      });
      if (!heard)
        schedule_.Fail("a refusal did not reach the user who waits: " + winhelpers::ToUtf8(refusal));
    }
  }
  return result_;
}

bool Schedule::UpdateAwaited(const std::wstring& meeting) const {
  if (!pump_) return false;
  return std::any_of(pump_->Ledger().rows().begin(), pump_->Ledger().rows().end(), [&](const auto& row) {
    return row->kind == kReplyUpdated && row->meeting == meeting && row->Awaited(g_now);
  });
}

ULONGLONG Schedule::RowDue() const {
  ULONGLONG next = ~0ULL;
  if (pump_) {
    for (const auto& row : pump_->Ledger().rows()) {
      if (row->limit > g_now) next = std::min<ULONGLONG>(next, row->limit);
      if (row->deadline > g_now) next = std::min<ULONGLONG>(next, row->deadline);
    }
  }
  return next;
}

ULONGLONG Schedule::NextDue() const {
  ULONGLONG next = RowDue();
  for (const Reply& reply : replies_) next = std::min(next, reply.due);
  if (endProcessAt_ != 0) next = std::min(next, endProcessAt_);
  return next == ~0ULL ? 0 : next;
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
  const ULONGLONG due = NextDue();
  if (due != 0) next = std::min(next, due);
  // A row's time met, the pump tells its waiter at its next ticks.
  if (next == RowDue()) busyTicks_ = 3;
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

std::size_t Schedule::OwedBefore(int kind, const std::wstring& meeting) const {
  std::size_t before = std::wstring::npos;
  ULONGLONG latest = 0;
  for (const Reply& reply : replies_) {
    const Sent& other = sent_[reply.sent];
    if (reply.process != process_.processId || reply.due < latest) continue;
    const bool same = kind == 1 ? other.kind == 1 : other.kind != 1 && other.meeting == meeting;
    if (!same) continue;
    latest = reply.due;
    before = reply.sent;
  }
  return before;
}

int Schedule::Take(const std::wstring& text) {
  const int kind = text[0] - L'0';
  const PumpLedger::Rows& rows = pump_->Ledger().rows();
  const auto asker = rows.empty() ? askers_.end() : askers_.find(rows.back()->waiter);
  const int wait = asker != askers_.end() ? asker->second : 0;
  const std::wstring named = kind == 1 ? std::wstring() : kind == 2 ? NamedKey(text) : KeyField(text);
  const auto meeting = meetings_.find(named);
  const bool tooLarge = kind == 4 && meeting != meetings_.end() && meeting->second.tooLarge;
  const std::size_t before = OwedBefore(kind, named);
  // A meeting's text too large for the bridge never arrives; the rest as
  // the schedule chooses.
  Outcome outcome = kNever;
  if (!tooLarge) {
    const OutcomeSet& set = OutcomesOf(kind, wait == 0, before != std::wstring::npos);
    outcome = set.outcomes[Choose(static_cast<unsigned>(set.outcomes.size()),
                                  wait == 0 ? kOwnKindNames[kind] : kKindNames[kind], set.names.data())];
  }
  if (outcome == kSendFails) {
    unsent_.emplace_back(wait, kind);
    Log("the send of " + winhelpers::ToUtf8(text.substr(0, 12)) + " of wait " + std::to_string(wait) +
        " fails: the client's window takes nothing");
    return client_protocol::kBridgeOtherFailure;
  }
  if (process_.processId == 0) {
    process_ = {nextProcess_++, Stamp()};
    Log("client process " + std::to_string(process_.processId) + " started");
  }
  const std::size_t index = sent_.size();
  Sent taken;
  taken.wait = wait;
  taken.kind = kind;
  taken.text = text;
  taken.meeting = named;
  taken.process = process_.processId;
  taken.takenAt = g_now;
  taken.limit = kind == 1 || (kind == 3 && taken.wait == 0) ? kLateCreateWaitMs : kAnswerWaitMs;
  sent_.push_back(taken);
  busyTicks_ = 5;
  Log("client takes " + winhelpers::ToUtf8(text.substr(0, 12)) + " of wait " + std::to_string(taken.wait));
  // What it was to answer as it took its next request comes first.
  DeliverAtNext();
  if (outcome != kInTheSend) Log(std::string("  outcome: ") + kOutcomeNames[outcome]);
  std::wstring answer;
  if (outcome == kRefused) {
    answer = kind == 3 ? L"0;Error 3002" : kind == 4 ? L"0;Error 5003" : L"0;Error 3003";
  } else if (outcome == kRefusedAtNext) {
    answer = L"0;Error 5003";
  } else if (kind == 1) {
    const std::wstring key = std::to_wstring(nextKey_++);
    meetings_[key].made = meetings_[key].values = ClientMakes(AskedIn(text));
    sent_[index].meeting = key;
    Log("client makes " + winhelpers::ToUtf8(key) + " " + pump_model::Describe(meetings_[key].made));
    answer = key + L";";
  } else if (meeting == meetings_.end() || meeting->second.deleted) {
    answer = L"0;Error 3001";
  } else if (kind == 2) {
    meeting->second.values = ClientMakes(AskedIn(text));
    answer = named + L";";
  } else if (kind == 3) {
    meeting->second.deleted = true;
    Log("client deletes " + winhelpers::ToUtf8(named));
    answer = named + L";";
  } else {
    answer = Record(named, text);
    if (outcome == kTooLarge) meeting->second.tooLarge = true;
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
    case kAtLimit:
      replies_.push_back({g_now + taken.limit + 5, process_.processId, index});
      break;
    case kAfterTwelveMins:
      replies_.push_back({g_now + 12 * 60000, process_.processId, index});
      break;
    case kSendSlow:
      replies_.push_back({g_now + 6000, process_.processId, index});
      return client_protocol::kBridgeNotAcceptedInTime;
    case kBehind: {
      const auto ahead = std::find_if(replies_.begin(), replies_.end(),
                                      [&](const Reply& reply) { return reply.sent == before; });
      replies_.push_back({ahead->due + 500, process_.processId, index});
      break;
    }
    case kRefusedAtNext:
      atNext_.push_back(index);
      break;
    case kProcessEnds:
    case kRestarts:
      endProcessAt_ = g_now + 2000;
      restartsAfterEnd_ = outcome == kRestarts;
      break;
    default:
      break;
  }
  return client_protocol::kBridgeDone;
}

void Schedule::DeliverAtNext() {
  std::vector<std::size_t> due;
  due.swap(atNext_);
  for (const std::size_t sent : due) {
    // A process that ended answers nothing more.
    if (sent_[sent].process == process_.processId) Hand(sent);
  }
}

std::wstring Schedule::Record(const std::wstring& key, const std::wstring& request) const {
  return RecordAnswer(key, meetings_.at(key).values, request, client_ == kRecordsRoom);
}

std::string Schedule::TextNow(const std::wstring& key) const {
  return TextOfRecord(ReplyField(Record(key, L"4;" + key + L";w;0;en"), kMeetingRecordField));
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
  return std::any_of(sent_.begin(), sent_.begin() + static_cast<std::ptrdiff_t>(index),
                     [&](const Sent& other) {
                       if (other.kind != sent.kind || other.process != sent.process ||
                           other.meeting != sent.meeting || other.takenAt + kLateCreateWaitMs <= sent.takenAt)
                         return false;
                       const bool since = other.answered && other.answeredAt >= sent.takenAt;
                       const std::size_t at = static_cast<std::size_t>(&other - sent_.data());
                       return since || ((refusal || ChangeUnshown(at, index)) && !other.answered);
                     });
}

bool Schedule::ChangeUnshown(std::size_t other, std::size_t index) const {
  const Sent& sent = sent_[index];
  if (sent.kind != 4) return false;
  for (std::size_t i = other + 1; i < index; ++i) {
    const Sent& update = sent_[i];
    if (update.kind != 2 || update.meeting != sent.meeting || update.answer != sent.meeting + L";") continue;
    const std::wstring asked =
        RecordAnswer(sent.meeting, AskedIn(update.text), update.text, client_ == kRecordsRoom);
    if (ReplyField(asked, kMeetingRecordField) != ReplyField(sent.answer, kMeetingRecordField)) return true;
  }
  return false;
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
  // Nothing reaches a pump that is gone.
  if (!pump_) return;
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

void Schedule::EndHost() {
  Log("the host ends while a user waits");
  hostEnded_ = true;
  CKivoService::SetInstance(nullptr);
  pump_.reset();
  ShowQueuedPlannerMessages();
}

void Schedule::EndedAs(int wait, INT_PTR result, const std::wstring& errorText, bool madeWithoutText) {
  outcome_.Ended(g_now, wait, pump_model::EndToken(result, errorText, madeWithoutText));
}

void Schedule::Save(Appointment& appointment, int depth) {
  if (!appointment.meeting.empty() && appointment.hasText && appointment.sent == appointment.ask) return;
  const bool adding = appointment.meeting.empty();
  Log("appointment " + std::to_string(appointment.id) + (adding ? " adds" : " saves"));
  appointment.everSaved = true;
  appointment.removed = false;
  if (adding) appointment.creates.push_back(appointment.ask);
  Wait<CTickCommitMeet> commit(*this, depth, appointment, adding ? '+' : '~');
  if (!adding) commit.Updates(appointment.meeting);
  commit.SetLateOwner(&appointment);
  commit.SetMeetInfo(appointment.meeting, AppointmentJson(appointment.ask), SettingsJson(appointment.ask),
                     L"en");
  appointment.busy = true;
  const INT_PTR result = commit.Action(nullptr);
  appointment.busy = false;
  const bool madeWithoutText = commit.MeetingMadeWithoutText();
  std::wstring record;
  std::wstring errorText;
  if (result == CTickDlg::kNoAnswer) commit.GetCommitResult(record, errorText);
  EndedAs(commit.Id(), result, errorText, madeWithoutText);
  Log("  wait " + std::to_string(commit.Id()) + " ends with " + std::to_string(result) + " key " +
      winhelpers::ToUtf8(commit.GetMeetingKey()) + (madeWithoutText ? " without its details" : ""));
  if (!commit.Cancelled() && !hostEnded_) CheckSaveEnd(appointment, commit, result, madeWithoutText);
  if (madeWithoutText) {
    appointment.meeting = commit.GetMeetingKey();
    appointment.hasText = false;
    return;
  }
  if (result == IDCANCEL && !appointment.meeting.empty()) appointment.sent = Values{};
  if (result != CTickDlg::kDone) return;
  appointment.meeting = commit.GetMeetingKey();
  appointment.hasText = true;
  appointment.written = TextOfRecord(commit.GetMeetingPBString());
  appointment.sent = appointment.ask;
  appointment.removing = false;
}

void Schedule::Remove(Appointment& appointment, int depth) {
  Log("appointment " + std::to_string(appointment.id) + " removes its meeting " +
      winhelpers::ToUtf8(appointment.meeting));
  Wait<CTickDeleteMeet> remove(*this, depth, appointment, '-');
  remove.SetMeetingKey(appointment.meeting);
  appointment.busy = true;
  const INT_PTR result = remove.Action(nullptr);
  appointment.busy = false;
  EndedAs(remove.Id(), result, remove.GetErrorText(), false);
  Log("  wait " + std::to_string(remove.Id()) + " ends with " + std::to_string(result));
  const std::string who =
      "wait " + std::to_string(remove.Id()) + ", appointment " + std::to_string(appointment.id);
  if (!remove.Cancelled() && !hostEnded_) {
    if (result == CTickDlg::kNoAnswer && !remove.GetErrorText().empty()) CheckRefusalTold(remove.Id(), who);
    const auto meeting = meetings_.find(appointment.meeting);
    if (result == CTickDlg::kDone && meeting != meetings_.end() && !meeting->second.deleted)
      Fail("a remove ends done with its meeting still at the client: " + who);
  }
  if (result != CTickDlg::kDone) {
    // Refused, unanswered or cancelled: the meeting may be there still.
    appointment.removing = true;
    return;
  }
  // The invitation and the link are taken out again.
  appointment.meeting.clear();
  appointment.hasText = false;
  appointment.written.clear();
  appointment.sent = Values{};
  appointment.removing = false;
  appointment.removed = true;
}

void Schedule::CheckRefusalTold(int wait, const std::string& who) {
  const bool refused = std::any_of(sent_.begin(), sent_.end(), [&](const Sent& sent) {
    return sent.wait == wait && sent.answered && sent.answer.rfind(L"0;", 0) == 0;
  });
  if (!refused) Fail("told a refusal the client did not give that request: " + who);
}

void Schedule::CheckSaveEnd(const Appointment& appointment, Wait<CTickCommitMeet>& commit, INT_PTR result,
                            bool madeWithoutText) {
  const int id = commit.Id();
  const std::string who = "wait " + std::to_string(id) + ", appointment " + std::to_string(appointment.id);
  std::vector<const Sent*> own;
  for (const Sent& sent : sent_) {
    if (sent.wait == id) own.push_back(&sent);
  }
  if (madeWithoutText) {
    // Told "the meeting app did not send its details": an update or a text
    // of its could not be sent, or went out and was not answered with what
    // it asked (or with a text the pump could not tell from an earlier
    // read's).
    const bool unanswered = std::any_of(own.begin(), own.end(),
                                        [&](const Sent* sent) {
                                          const auto at = static_cast<std::size_t>(sent - sent_.data());
                                          return (sent->kind == 2 || sent->kind == 4) &&
                                                 (!sent->answered || sent->answer.rfind(L"0;", 0) == 0 ||
                                                  sent->answeredAt >= sent->takenAt + sent->limit ||
                                                  (sent->kind == 4 && EarlierMayBeRead(at, false)));
                                        }) ||
                            std::any_of(unsent_.begin(), unsent_.end(), [&](const auto& unsent) {
                              return unsent.first == id && (unsent.second == 2 || unsent.second == 4);
                            });
    if (!unanswered)
      Fail("told the meeting's details did not come, of no request that went unanswered: " + who);
    return;
  }
  std::wstring record;
  std::wstring errorText;
  if (result == CTickDlg::kNoAnswer && commit.GetCommitResult(record, errorText) && !errorText.empty())
    CheckRefusalTold(id, who);
  // One that heard an earlier request's answer for its own is told (above).
  const bool misheard = std::any_of(misheard_.begin(), misheard_.end(),
                                    [&](const auto& heard) { return sent_[heard.first].wait == id; });
  if (result != CTickDlg::kDone) return;
  const auto meeting = meetings_.find(commit.GetMeetingKey());
  if (meeting == meetings_.end() || meeting->second.deleted) {
    if (!misheard) Fail("a save ends done with a meeting the client does not hold: " + who);
    return;
  }
  if (!misheard && meeting->second.values != ClientMakes(appointment.ask))
    Fail("a save ends done with a meeting that does not hold what it asked: " + who);
  // Its text is its meeting's as the client holds it now, not one read
  // before the save's change.
  const std::string written = TextOfRecord(commit.GetMeetingPBString());
  const std::string now = TextNow(meeting->first);
  if (written != now)
    Fail("a save writes a text read for another state of its meeting: " + who + ", wrote " + written +
         " where the meeting is " + now);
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
      if (!a->closed && a->everSaved && !a->removed && !hostEnded_)
        Fail("an open appointment that saved holds no meeting: " + std::to_string(a->id));
      continue;
    }
    if (!held.insert(a->meeting).second) Fail("a meeting is held by two appointments");
    // One whose user asked to remove its meeting holds it for nobody.
    if (a->removing) continue;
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
  const unsigned each = kActionsEach * appointmentCount_;
  if (action >= each) {
    if (action == each) {
      // A minute and more passes.
      if (!pump_->TimerRunning() && replies_.empty() && endProcessAt_ == 0) return false;
      Log("time passes");
      Idle(70000);
      return true;
    }
    // Time passes until the next answer, process end or row's limit (a
    // late create's five minutes, say).
    const ULONGLONG due = NextDue();
    if (due == 0) return false;
    Log("time passes until what is due");
    Idle(due - g_now + 1000);
    return true;
  }
  Appointment& a = *appointments_[action / kActionsEach];
  const unsigned what = action % kActionsEach;
  if (what == kCloseOrOpen) {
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
  if (what == kRemove) {
    if (a.closed || a.meeting.empty()) return false;
    Remove(a, 0);
    return true;
  }
  // A change is saved to a meeting held; an Add asks what the appointment
  // asks.
  if (a.closed || (what != kSave && a.meeting.empty())) return false;
  if (what == kSave && !a.meeting.empty() && a.hasText && a.sent == a.ask) return false;
  if (what == kMove) a.ask.start += 1800;
  if (what == kOptions) {
    a.ask.passcode = a.ask.passcode.empty() ? "Pass2026" : "";
    a.ask.waitingRoom = !a.ask.waitingRoom;
  }
  Save(a, 0);
  return true;
}

bool Schedule::Run(std::string* why) {
  g_schedule = this;
  auto seams = std::make_unique<ScheduleSeams>(&TakeRequest, &CurrentClient, &ProcessEnded, &MessageShown);
  outcome_ = OutcomeLog(g_now);
  pump_ = std::make_unique<CKivoService>();
  CKivoService::SetInstance(pump_.get());
  client_ = static_cast<ClientMode>(Choose(kClientModes, "client", kClientNames));
  // The first two ask alike but for the waiting room, which no record
  // carries (unless the client writes it there): whose meeting is whose,
  // no record tells. The third asks otherwise, for an hour.
  const Values asks[] = {
      {kTen, "Plan", "", false, 30}, {kTen, "Plan", "", true, 30}, {kTen + 3600, "Review", "", false, 60}};
  for (unsigned i = 0; i < appointmentCount_; ++i) {
    appointments_.push_back(std::make_unique<Appointment>());
    appointments_.back()->id = static_cast<int>(i);
    appointments_.back()->ask = asks[i % 3];
  }
  for (unsigned i = 0; i < actions_ && !redundant_ && !hostEnded_; ++i) {
    redundant_ = !Act(choices_.Free(kActionsEach * appointmentCount_ + 2));
  }
  if (!redundant_ && !hostEnded_) {
    wellBehaved_ = true;
    Log("the client behaves from now on");
    Idle(13 * 60000);
    for (const auto& a : appointments_) {
      // A user whose remove did not end done removes again.
      for (int again = 0; again < 3 && a->removing && !a->closed; ++again) Remove(*a, 0);
      if (!a->closed && a->everSaved && !a->removed && !a->removing) Save(*a, 0);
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
  if (!redundant_) CheckEnd();
  std::vector<OutcomeLog::Kept> kept;
  for (const auto& a : appointments_) kept.push_back({a->closed, a->meeting, a->written});
  outcomeLine_ = outcome_.Line(kept);
  *why = failure_;
  return failure_.empty();
}

struct KnownShape {
  const char* name;
  std::vector<std::string> faults;  // as Choices::Faults names them
  const char* broken;               // the invariant's failure begins so
};
// A shape found failing is named here until mended, by what it breaks.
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
  // As the outcome files name it.
  std::string Name() const {
    return "a" + std::to_string(appointments) + "x" + std::to_string(actions) + "f" + std::to_string(faults);
  }
};

// Writes the walk's outcomes beside the test programs.
void WriteOutcomes(const Bound& bound, const std::string& lines) {
  const std::wstring folder = test_support::ProgramFolder() + L"\\pump_outcomes";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path = folder + L"\\enumeration_" + winhelpers::WideFromUtf8(bound.Name()) + L".txt";
  EXPECT_TRUE(test_support::WriteBytes(path, lines)) << winhelpers::ToUtf8(path);
}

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
  std::string outcomes;
  do {
    ++walked;
    Schedule schedule(choices, bound.appointments, bound.actions);
    std::string why;
    const bool kept = schedule.Run(&why);
    redundant += schedule.Redundant() ? 1 : 0;
    const std::string shape = choices.Faults();
    if (!schedule.Redundant())
      outcomes += choices.Sequence() + "\t" + shape + "\t" + schedule.OutcomeLine() + "\n";
    if (only) std::printf("%s\noutcome: %s\n", schedule.Trace().c_str(), schedule.OutcomeLine().c_str());
    if (kept) continue;
    if (const KnownShape* known = Known(shape, why); known != nullptr && !runKnown) {
      ++skipped[known->name];
      continue;
    }
    // One schedule of each broken invariant and faults, the first walked:
    // the one with the fewest choices made; the first three with traces.
    const std::string failure = why.substr(0, why.find(':')) + " (" + shape + ")";
    if (failed.count(failure) != 0) continue;
    failed[failure] = choices.Sequence();
    if (failed.size() <= 3 && !only)
      ADD_FAILURE() << "schedule " << choices.Sequence() << " (" << shape << "): " << why << "\n"
                    << schedule.Trace();
    if (only) ADD_FAILURE() << "schedule " << choices.Sequence() << " (" << shape << "): " << why;
  } while (!only && choices.Advance());
  CONSOLELog::MaxLevel() = level;
  if (!only) WriteOutcomes(bound, outcomes);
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
