// CKivoService: the request pump between the scheduling component and the
// meeting client.
//
// Requesters queue a text on a channel (pending_request.h) with themselves
// as callback. A 10 ms timer (id 100) sends each queued request through the
// bridge on the next tick, hands each reply of the client to the requests
// awaiting its type, calls each requester back on the tick after its reply
// arrived and deletes the request a tick later. A request that cannot be sent
// is answered with feedback 753 and the bridge's code. The timer runs only
// while the queue is non-empty.
//
// Replies are matched by type and by the client process that sent them: a
// request that went to another process (one that ended; a client started
// again owes nothing of it) takes none. A request that started the client
// through its link belongs to the client process found next, unless that
// process started after a later send that found no client either. An
// update's, a delete's and a text's answer goes to the requests of the
// meeting it names that went out; the answer of such a request let go
// unanswered is nobody's. Other replies go to the first queued request
// awaiting the type, and later ones of that type take it too when their
// request text is equal. A reply that nobody takes is dropped.
//
// A create's answer makes one meeting and goes to one create, decided in
// one place (PairCreateAnswers): the client's answers name no request, and
// it may answer creates out of order. The pump keeps a ledger of the
// creates owed an answer. When more than one create that was sent before
// the answer came can own it, the meeting's record is fetched first and the
// answer goes to the create whose request the record fits best; where
// nothing tells, to the first create the user still waits for (a refusal
// too). When the record could not tell, or more than one create was owed,
// the create that takes it is told (KivoAnswerMayBeAnothers) and updates
// the meeting to its own request. A meeting that no create takes, owed to a
// create whose user was not told of it, is deleted. A record is awaited for
// kAnswerWaitMs (pump_clock.h) at most.
//
// A create whose requester stopped waiting before the client answered stays
// queued for a CLateCreate (late_create.h) for a bounded time, or until the
// process it went to ends: the client may still make the meeting. So does a
// create that the client did not accept within the send's time limit: it
// was sent, and its wait goes on.
//
// Replies carry meeting records, passwords and tokens: the log shows their
// kind, their length and, for meeting replies, the meeting key only.
//
// One instance per process (Get()), on the user-interface thread; no locks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/my_timer.h"
#include "bridge/win_msg_channel.h"
#include "meetplanner/requests/create_answer.h"
#include "meetplanner/requests/kivo_service_callback.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/pending_request.h"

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
  // Forgets every queued request of `callback` at once.
  void RemoveRequest(IKivoServiceCallback* callback);
  // The create that `requester` sent and the client has not answered yet
  // (sent, or answered but not delivered) is awaited further by `late`,
  // which the pump owns from now until nothing of it is queued or its time
  // ran out. Without such a create `late` is dropped.
  void AwaitLateCreate(IKivoServiceCallback* requester, std::unique_ptr<CLateCreate> late);
  // No late create offers its meeting to `owner` any more.
  void ForgetLateOwner(const ILateMeetingOwner* owner);

  void IPCActionReceived(int kind, const wchar_t* text) override;
  LRESULT OnTimer(UINT msg, WPARAM id, LPARAM lParam, BOOL& handled) override;

  // A message for a bridge or client error code (nothing for 0).
  static void PopupError(int code);
  static void PopupUnknownError(const std::wstring& text);
  // The resource string shown for `code`; 0 when the text is empty.
  static UINT ErrorStringId(int code);

  std::size_t QueueLength() const { return queue_.size(); }
  std::size_t LateCreates() const { return late_.size(); }
  // Create answers whose meeting's record is awaited before they are handed on.
  std::size_t CreateAnswersToPair() const { return answers_.size(); }
  // Creates sent whose answer has not come (the ledger of meetings the
  // client may still make).
  std::size_t CreatesOwed() const { return owed_.size(); }
  bool TimerRunning() const { return timerRunning_; }

  // The bridge calls of the four channels, and which client process a
  // request went to or a reply came from, and whether it ended; a seam for
  // tests (null members keep the bridge's). Returns the previous set.
  struct BridgeCalls {
    int (*requestSchedule)(const wchar_t* text);
    int (*requestProfile)(const wchar_t* text);
    int (*registerMsgWindow)();
    int (*unregisterMsgWindow)();
    ClientProcessKey (*clientProcess)() = nullptr;
    bool (*clientProcessEnded)(const ClientProcessKey& process) = nullptr;
    // The time in the units of a process's start time (ClientProcessKey).
    unsigned long long (*processClock)() = nullptr;
  };
  static BridgeCalls SetBridgeCalls(const BridgeCalls& calls);

 private:
  void SendStep(PendingRequest& request);
  int CallBridge(const PendingRequest& request);
  void Tick();
  // Ends the late creates whose time ran out or whose client process
  // ended, with what they await, and deletes those of which nothing is
  // queued any more.
  void EndLateCreates();
  bool HasRequestOf(const IKivoServiceCallback* callback) const;
  // The request of `callback` not answered yet (to send, or sent); null
  // when none is.
  const PendingRequest* AwaitedRequestOf(const IKivoServiceCallback* callback) const;
  // The request of `callback` in any state; null when none is queued.
  const PendingRequest* AnyRequestOf(const IKivoServiceCallback* callback) const;
  // The sent requests whose client process is not known yet (they started
  // the client) belong to `client`, the first one found or answering,
  // unless a later send started it.
  void BindUnknownClients(const ClientProcessKey& client);
  // The creates that may own a create's answer from `from`: sent by
  // `latestSent`, awaiting it, asked of that process; in the order sent.
  std::vector<PendingRequest*> CreatesAwaiting(const ClientProcessKey& from, std::uint64_t latestSent) const;
  // A create's answer `reply` from `from`, naming meeting `key` (empty:
  // none, or one of another form): handed to the create that owns it, or
  // held while its record is fetched.
  void TakeCreateAnswer(const std::wstring& reply, const std::wstring& key, const ClientProcessKey& from);
  // Hands on, in the order they came, the held answers whose record came.
  void PairCreateAnswers();
  // The create among `candidates` that owns an answer: the one the
  // meeting's `record` fits best (empty: nothing tells); else the first the
  // user still waits for; else the first sent. Null when there is none.
  // `told` (may be null): the record fits it better than every other.
  PendingRequest* CreateOwning(const std::vector<PendingRequest*>& candidates, const std::wstring& record,
                               bool* told) const;
  // Hands `reply` to `owner` (null: none took it) and settles its owed create.
  void HandOn(PendingRequest* owner, const std::wstring& reply, const std::wstring& key,
              const ClientProcessKey& from, std::uint64_t latestSent, bool mayBeAnothers);

  std::vector<std::unique_ptr<PendingRequest>> queue_;
  std::vector<std::unique_ptr<CLateCreate>> late_;
  std::vector<std::unique_ptr<CCreateAnswer>> answers_;  // oldest first
  // A create that went out and whose answer has not come, whoever waits for
  // it now: the client owes one answer for each.
  struct OwedCreate {
    std::uint64_t serial;
    ClientProcessKey client;
    bool clientLost;
    ULONGLONG sentAt;
    bool told;   // the user was told that it may still be made
    bool doubt;  // an answer before was handed on not knowing whose it was
  };
  std::vector<OwedCreate> owed_;
  // A request of a meeting that went out and was let go before its answer
  // came (for kAnswerWaitMs): that answer is nobody's.
  struct LetGo {
    int kind;
    std::wstring meeting;
    ClientProcessKey client;
    std::uint64_t serial;
    ULONGLONG at;
  };
  std::vector<LetGo> unanswered_;
  // The owed creates that an answer from `from` may settle.
  std::vector<OwedCreate*> OwedBy(const ClientProcessKey& from, std::uint64_t latestSent);
  // An answer from `from` came, taken by the create of `serial` (0: none):
  // one owed create is settled. A meeting `key` that no create took is
  // deleted when it was owed to a create whose user was not told of it.
  // `doubtful`: whose answer it was is not known.
  void SettleOwed(const ClientProcessKey& from, std::uint64_t latestSent, std::uint64_t serial,
                  const std::wstring& key, bool doubtful);
  void PruneOwed();
  std::uint64_t sent_ = 0;  // requests sent so far
  // The sends that found no client before they went out (each may have
  // started one), while a request sent without a client is not bound.
  struct UnfoundSend {
    std::uint64_t serial;
    unsigned long long stamp;  // processClock() before the send
  };
  std::vector<UnfoundSend> unfoundSends_;
  bool timerRunning_ = false;
};
