// CKivoService: the request pump between the scheduling component and the
// meeting client.
//
// Requesters queue a text on a channel (pending_request.h) with themselves
// as callback. A 10 ms timer (id 100) sends each queued request through the
// bridge on the next tick; from then on what the client owes for it is a row
// of the ledger (pump_ledger.h), which moves only by the table of
// owed_row.h. Each answer of the client goes to the rows that reply_routing.h
// names (the client's answering order is stated there, once); the waiter of
// a row hears it on the tick after it arrived. A request that cannot be
// sent is answered with feedback 753 and the bridge's code; a wait whose
// row's limit passed, or whose client process ended, with 753 and
// kCodeNoAnswerInTime or kCodeClientEnded. The timer runs while anything is
// queued or waited for; rows nobody waits for end at the next tick or answer
// after their limit.
//
// One request of a meeting and kind (update, delete, text) is awaited at a
// time: the next stays queued until that one's answer came or its limit
// passed, so that an answer naming the meeting is its own request's while
// it is awaited. Past its limit the client may still answer it: its row
// stays owed, nobody waiting, five minutes from its send, and its answer
// is not read as a later request's where the two can be told apart, and
// told where they cannot (reply_routing.h). An update let go whose answer
// may have come already holds back no later one. A text, like an update,
// not come within its limit is lost: the next read asks again. A text read
// let go before its limit holds back no read that asks the same: the first
// text of the meeting answers both. But a read sent before an update the
// client answered done shows the meeting before it: while it is owed, a
// later read takes only a text that shows the meeting as the update asked
// (or, once both had answers, one alike); another goes to the earlier
// read, and two that differ make the later one ask again
// (TakenAsEarlierText). Where only one came, which the earlier read took,
// the later one asks again at its limit (EndRows): with no read of the
// meeting before the change owed, what comes shows the meeting as it is.
//
// A create's answer makes one meeting and goes to one create row, decided
// in one place (PairCreateAnswers): the client's answers name no request,
// and it may answer creates out of order. A refusal (no meeting) while
// more than one create is owed (one given up, its user told that the
// meeting may still be made, counts, however long ago) is any one's: each
// user waiting is told that whose it was nothing tells, and every one of
// those creates stays owed, its meeting still paired when it comes; the
// refusal is the last one's once the others took answers or were told of
// theirs (HoldCreateRefusal). When more than one create that
// was sent before the answer came can own it (a create of that process
// given up counts, however long ago its time ran out), the meeting's record
// is fetched first (a row the pump itself waits for) and the answer goes to
// the create whose request the record fits best (create_pairing.cpp);
// where nothing tells, to the first create the user still waits for (a
// refusal too), else to the first sent. Unless the record fits that create
// best and agrees with it in every value it carries, the create that takes
// it, when more than one was owed, is told (KivoAnswerMayBeAnothers) and
// updates the meeting to its own request. A row nobody waits for consumes
// the answer, and a meeting it made is deleted. A create whose process
// ended while an answer of that process that may be its own is held waits
// for that answer to be handed on: each answer that came answers one
// create, and only the creates left are told that the process ended.
//
// A create whose requester stopped waiting before the client answered stays
// owed to a CLateCreate (late_create.h) for a bounded time, or until the
// process it went to ends: the client may still make the meeting. An
// answer that came within that time and may be its own, held for its
// record or its turn, is waited for past it. A meeting its owner refuses,
// taken where more than one create was owed, goes on to a create still owed
// whose own answer another may have taken, and the late create awaits what
// that one was owed. What the
// user is told then, and at the pump's end, is the message of the row's move
// into done.
//
// Replies carry meeting records, passwords and tokens: the log shows their
// kind, their length and, for meeting replies, the meeting key only.
//
// One instance per process (Get()), on the user-interface thread; no locks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/my_timer.h"
#include "bridge/win_msg_channel.h"
#include "meetplanner/requests/kivo_service_callback.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/pending_request.h"
#include "meetplanner/requests/pump_ledger.h"
#include "meetplanner/requests/reply_routing.h"

class CKivoService : public CMyTimer<CKivoService>, public IKivoOutlookPluginIPCSink {
 public:
  static constexpr UINT_PTR kTimerId = 100;
  static constexpr UINT kTickMs = 10;

  // Connects to the bridge's reply window; a failure is logged only.
  CKivoService();
  ~CKivoService() override;

  // The process-wide pump, null when there is none. The owner (the first
  // user-profile object) publishes and clears it.
  static CKivoService* Get();
  static void SetInstance(CKivoService* service);

  // Queues `text` on `channel` for `callback`; a null callback queues
  // nothing. Starts the timer when the queue was empty. Nothing is sent yet.
  void SendRequest(int channel, const std::wstring& text, IKivoServiceCallback* callback);
  // Forgets every queued request and undelivered feedback of `callback` at
  // once. What it sent stays owed, and nobody waits for it.
  void RemoveRequest(IKivoServiceCallback* callback);
  // The create that `requester` sent and the client has not answered yet
  // (sent, or answered with a meeting not delivered) is awaited further by
  // `late`, which the pump owns from now until nothing of it is owed or
  // queued and it holds no meeting. Without such a create `late` is dropped.
  void AwaitLateCreate(IKivoServiceCallback* requester, std::unique_ptr<CLateCreate> late);
  // No late create offers its meeting to `owner` any more.
  void ForgetLateOwner(const ILateMeetingOwner* owner);
  // The owner of `refusing` refused the meeting of `reply`, a create's
  // answer that more than one create was owed: a create still owed whose
  // own answer another may have taken, and whose request the meeting's
  // record fits, takes it (one the user waits for first, else another late
  // create's), and `refusing` awaits the answer that create was owed. False
  // when there is none (`refusing` deletes the meeting).
  bool HandOnRefused(CLateCreate* refusing, const std::wstring& reply);

  void IPCActionReceived(int kind, const wchar_t* text) override;
  LRESULT OnTimer(UINT msg, WPARAM id, LPARAM lParam, BOOL& handled) override;

  // A message for a bridge or client error code (nothing for 0).
  static void PopupError(int code);
  static void PopupUnknownError(const std::wstring& text);
  // The resource string shown for `code`; 0 when the text is empty.
  static UINT ErrorStringId(int code);

  // Requests not sent yet, feedback not given yet and rows that someone
  // waits for.
  std::size_t QueueLength() const;
  std::size_t LateCreates() const { return late_.size(); }
  // Create answers held for their meeting's record, or their turn, before
  // they are handed on.
  std::size_t CreateAnswersToPair() const { return HeldAnswers().size(); }
  // Creates sent whose answer has not come (the meetings the client may
  // still make), whoever waits for them now.
  std::size_t CreatesOwed() const;
  const PumpLedger& Ledger() const { return ledger_; }
  bool TimerRunning() const { return timerRunning_; }

  // The bridge calls of the four channels, and which client process a
  // request went to or a reply came from, and whether it ended, and the
  // reply channel a pump opens when it is made; a seam for tests (null
  // members keep the bridge's). Returns the previous set.
  struct BridgeCalls {
    int (*requestSchedule)(const wchar_t* text);
    int (*requestProfile)(const wchar_t* text);
    int (*registerMsgWindow)();
    int (*unregisterMsgWindow)();
    ClientProcessKey (*clientProcess)() = nullptr;
    bool (*clientProcessEnded)(const ClientProcessKey& process) = nullptr;
    // The time in the units of a process's start time (ClientProcessKey).
    unsigned long long (*processClock)() = nullptr;
    // The bridge no longer lets in the answer of a request of `kind` sent
    // to `client`: its row ended without it.
    void (*withdrawReply)(int kind, const ClientProcessKey& client) = nullptr;
    // The client's answers go to `sink` from now on; a pump closes what it
    // opened with the close of the same set.
    int (*openReplies)(IKivoOutlookPluginIPCSink* sink, HMODULE module) = nullptr;
    int (*closeReplies)() = nullptr;
  };
  static BridgeCalls SetBridgeCalls(const BridgeCalls& calls);

 private:
  // A create whose time ran out with its answer not come.
  struct EndedCreate {
    ClientProcessKey client;
    std::wstring requestText;
    std::uint64_t serial = 0;
  };
  // The bridge calls in use (SetBridgeCalls).
  static const BridgeCalls& Bridge();
  // What the open rows, the answers waiting for their record and the
  // meetings held owe the user when the pump ends: one text for each.
  std::vector<UINT> TextsAtPumpEnd();
  // Queues `text` for `callback` (null: the pump's own request, the record
  // of the answer that its row `heldRow` holds).
  void QueueRequest(int channel, const std::wstring& text, IKivoServiceCallback* callback,
                    std::uint64_t heldRow);
  // Whether `request` goes out now (see TurnOf).
  enum class SendTurn {
    kNow,
    kBehind,  // a request of its meeting and kind is awaited: it goes out once that one ended
  };
  SendTurn TurnOf(const PendingRequest& request) const;
  void SendStep(PendingRequest& request);
  // `request` did not go out: its requester hears 753 with `code` next tick.
  void Unsent(PendingRequest& request, int code);
  int CallBridge(const PendingRequest& request);
  void Tick();
  // Moves `row` by `event` and does what the move's message says.
  void Move(OwedRow& row, RowEvent event, const std::wstring& answer = std::wstring(),
            bool mayBeAnothers = false);
  // Queues the feedback of `row` (its waiter, `type`, `text`) for the next tick.
  void QueueFeedback(const OwedRow& row, int type, const std::wstring& text, bool mayBeAnothers);
  // The rows whose process ended or whose limit passed, moved.
  void EndRows();
  // `row`, owed past its limit, consumes `answer`. Where a later request
  // of its meeting took one that differs, which of the two was whose is
  // not known: the user is told, unless `mayTell` is false (the answer may
  // be another meeting's).
  void TakeLateAnswer(OwedRow& row, std::wstring_view answer, bool mayTell);
  // A meeting's `text` that `takers`, reads awaited after a change of the
  // meeting, may not take for their own: it does not show the change while
  // an earlier read of the meeting before it is owed (among `late`), which
  // takes it; or it differs from one such a read took, and nothing tells
  // whose each was (the takers ask again). False when they take it.
  bool TakenAsEarlierText(const std::vector<OwedRow*>& takers, const std::vector<OwedRow*>& late,
                          std::wstring_view text);
  // `row`'s request goes out again for its waiter, who waits for that one
  // now; the row is let go, still owed its answer.
  void AskAgain(OwedRow& row);
  // Whether an answer naming no meeting held for its place may be `row`'s.
  bool MayHoldItsAnswer(const OwedRow& row) const;
  // Offers held late meetings again and lets go of the late creates of
  // which nothing is owed or held any more.
  void EndLateCreates();
  bool Waits(const IKivoServiceCallback* callback) const;
  bool IsLateCreate(const IKivoServiceCallback* callback) const;
  // The create rows that may own a create's answer from `from`: sent by
  // `latestSent`, still owed, asked of that process; in the order sent.
  std::vector<OwedRow*> CreatesAwaiting(const ClientProcessKey& from, std::uint64_t latestSent) const;
  // The create rows that may own a held `answer`: those awaiting it, and
  // those it might have been of when it came that are still owed.
  std::vector<OwedRow*> CreatesOwing(const HeldCreateAnswer& answer) const;
  // A create's answer `reply` from `from`, naming meeting `key` (empty:
  // none, or one of another form): handed to the create that owns it, or
  // held by a row while its record is fetched.
  void TakeCreateAnswer(const std::wstring& reply, const std::wstring& key, const ClientProcessKey& from);
  // The rows that hold a create's answer, in the order the answers came.
  std::vector<OwedRow*> HeldAnswers() const;
  // The creates a held answer (a create's, or a refusal held for more than
  // one create) may be of, by their place in the order sent: those still
  // owed, given up, or whose time ran out.
  std::vector<std::uint64_t> MayBeOf(const OwedRow& holder) const;
  // The creates each of which one of the answers held is of, though whose
  // is which nothing tells yet: as many answers held as the creates they
  // may be of. None owes another answer.
  std::vector<std::uint64_t> CreatesAnsweredInHand() const;
  // The one create that may own an answer from `from`, come once
  // `latestSent` went out, now that those whose answers are all held owe
  // none: the others owed, given up or whose time ran out are all such,
  // and so are those each answer held may be of. Null when there is none
  // or more than one: the answer waits its turn as before, whose the held
  // answers are still weighing on whose it is.
  OwedRow* AloneOwing(const ClientProcessKey& from, std::uint64_t latestSent) const;
  // Hands on, in the order they came, the held answers whose record came
  // or will not; whether it handed any on.
  bool PairCreateAnswers();
  // The create among `candidates` that owns an answer: the one the
  // meeting's `record` fits best (empty: nothing tells); else the first the
  // user still waits for; else the first the user waited for when the
  // answer came (`waited`, by serial); else the first sent. Of those it
  // fits alike, by the same order. Null when there is none.
  OwedRow* CreateOwning(const std::vector<OwedRow*>& candidates, const std::wstring& record,
                        const std::vector<WaitedCreate>& waited = {}) const;
  // Hands `reply` to `owner` (null: none took it), or else to a create
  // given up; false when none takes it. `doubtful`: whose answer it was is
  // not known; the other creates owed from `from` may get it.
  bool HandOn(OwedRow* owner, const std::wstring& reply, const std::wstring& key,
              const ClientProcessKey& from, std::uint64_t latestSent, bool doubtful);
  // HandOn for an answer that goes on as it comes, `candidates` the creates
  // that may own it: a meeting that came while a user of its owner's
  // appointment waited is told so, though the owner's own user stopped.
  bool HandOnNow(OwedRow* owner, const std::vector<OwedRow*>& candidates, const std::wstring& reply,
                 const std::wstring& key, const ClientProcessKey& from, std::uint64_t latestSent,
                 bool doubtful);
  // A create's answer `reply` naming no meeting (a refusal) from `from`,
  // come once `latestSent` went out, that more than one of `creates` and
  // the creates of that process given up, or whose time ran out, may be
  // owed: held by a row of its own until they tell whose it is, each of
  // them whose user waits told that nothing tells yet, and all still owed.
  // False (nothing done) with one create or none.
  bool HoldCreateRefusal(const std::wstring& reply, const ClientProcessKey& from, std::uint64_t latestSent,
                         std::vector<OwedRow*> creates);
  // `create`, moved by `event` with `message`, owes no answer of its own
  // any more: it took one, or its user was told the client may still make
  // (or have made) its meeting, or it ended with nothing told. A refusal
  // held for it and other creates is the last one's once the others took
  // answers or were told; it is dropped when one ended untold (whose it
  // was, nothing tells then).
  void PlaceCreateRefusals(OwedRow& create, RowEvent event, RowMessage message);
  // ... the create sent as `serial` (`create`, its row; null: one whose
  // time ran out, endedCreates_), answered (`counts`) or ended untold.
  void PlaceCreateRefusals(std::uint64_t serial, bool counts, OwedRow* create);
  // Refusals held for as many creates as there are of them: each of those
  // creates is answered (PlaceCountedAnswers' rule, for creates).
  void PlaceCountedRefusals();
  // The rows holding create refusals, in the order they came.
  std::vector<OwedRow*> HeldCreateRefusals() const;
  // The first create given up (its user was told the client may still make
  // the meeting) that an answer from `from`, come once `latestSent` went
  // out, may be of; null when there is none.
  OwedRow* GivenUpCreate(const ClientProcessKey& from, std::uint64_t latestSent) const;
  // The requests of the creates that an answer from `from` may be of
  // although none of them is owed any more (endedCreates_).
  std::vector<std::wstring> EndedCreatesOf(const ClientProcessKey& from) const;
  // The rows and the ended creates not bound yet belong to `client`, or
  // to none (PumpLedger::Bind).
  void BindClient(const ClientProcessKey& client);
  // Whether an answer from `from` may be `create`'s.
  static bool AnsweredBy(const EndedCreate& create, const ClientProcessKey& from);
  // Whether the answer `taker`, whose user stopped waiting, takes came
  // while its user waited: for it, or for another create of its
  // appointment that its `record` (empty: none came) may be of (which of
  // the two the client made it from, nothing tells), also one whose answer
  // the taker stands for, its save still waited for; `waited`: the creates
  // and saves whose user waited then.
  bool CameInWait(const OwedRow& taker, const std::vector<WaitedCreate>& waited,
                  const std::wstring& record) const;
  // The feedback queued for `taker` says so to its late create.
  void TellCameInWait(const OwedRow& taker);
  // Who waits as a create's answer comes: those of `candidates`, the
  // creates that may own it, whose user waits, and the saves whose user
  // waits though their create is none of them.
  std::vector<WaitedCreate> WaitingNow(const std::vector<OwedRow*>& candidates) const;
  // The appointment whose scheduler `create`'s waiter (its requester still
  // waiting, or its late create) gives a meeting made late; null: none.
  const ILateMeetingOwner* LateOwnerOf(const OwedRow& create) const;
  // Whether an answer held for its record or its turn may be `create`'s.
  bool MayTakeHeldAnswer(const OwedRow& create) const;
  // Whether a create sent after `create` to its process is still owed (not
  // given up): the answer it stands for may yet come.
  bool LaterCreateOwed(const OwedRow& create) const;
  void DeleteUnowned(const std::wstring& key, const ClientProcessKey& from);
  // Feedback not heard yet that the client process asked to make a meeting
  // ended before it answered.
  static bool CreateEndedUnheard(const PendingRequest& request);
  // PlaceCountedAnswers on the ledger, each move done.
  void PlaceCounted();
  // The answers held placed where `answered`, rows that took answers naming
  // their meetings, tell whose they are; then PlaceCounted.
  void PlaceHeldAnswers(std::vector<OwedRow*> answered);

  std::vector<std::unique_ptr<PendingRequest>> queue_;
  PumpLedger ledger_;
  std::vector<std::unique_ptr<CLateCreate>> late_;
  // The records of meetings handed on where more than one create was owed,
  // by meeting key, while a late create may still refuse one: it goes on
  // only to a create whose request its record fits (HandOnRefused), told,
  // if it came while that one's user waited, as made in the wait.
  struct InDoubt {
    std::wstring record;
    std::vector<WaitedCreate> waited;  // the creates whose user waited when it came
  };
  std::map<std::wstring, InDoubt> recordsInDoubt_;
  // The creates given up whose time ran out with no answer, while their
  // process lives: an answer that comes from it may still be one of theirs,
  // however late, and goes to another create only where its record fits that
  // one's request no worse.
  std::vector<EndedCreate> endedCreates_;
  std::uint64_t ticks_ = 0;
  bool timerRunning_ = false;
  int (*closeReplies_)();  // of the bridge calls that opened the reply channel
};
