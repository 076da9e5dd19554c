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
// again owes nothing of it) takes none. The first queued request awaiting
// the type takes the reply, and later ones of that type take it too when
// their request text is equal. A reply that nobody takes is dropped.
//
// A create whose requester stopped waiting before the client answered stays
// queued for a CLateCreate (late_create.h) for a bounded time, or until the
// process it went to ends: the client may still make the meeting. Such a
// create takes a reply only while it still awaits one, and alone; it shares
// none with other requests. While a create for the same appointment (the
// user's retry) awaits an answer from the same process, the answer is the
// retry's: the client's answers name no request, the user waits for the
// retry, and a meeting taken by the late create would be deleted.
//
// Replies carry meeting records, passwords and tokens: the log shows their
// kind, their length and, for meeting replies, the meeting key only.
//
// One instance per process (Get()), on the user-interface thread; no locks.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/my_timer.h"
#include "bridge/win_msg_channel.h"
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
  // `owner`: the scheduler whose appointment a create is for (null: none).
  void SendRequest(int channel, const std::wstring& text, IKivoServiceCallback* callback,
                   const ILateMeetingOwner* owner = nullptr);
  // Forgets every queued request of `callback` at once.
  void RemoveRequest(IKivoServiceCallback* callback);
  // The create that `requester` sent and the client has not answered yet
  // (sent, or answered but not delivered) is awaited further by `late`,
  // which the pump owns from now until nothing of it is queued or its time
  // ran out. Without such a create `late` is dropped.
  void AwaitLateCreate(IKivoServiceCallback* requester, std::unique_ptr<CLateCreate> late);
  // No late create offers its meeting to `owner` any more, and no create
  // counts as its.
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
  // The request of `callback` that went out and awaits its answer; null
  // when none does.
  const PendingRequest* SentRequestOf(const IKivoServiceCallback* callback) const;
  // Whether `late` leaves a reply from `from` to a retry: a create for the
  // same appointment that awaits its answer from that process.
  bool RetryAwaits(const PendingRequest& late, const ClientProcessKey& from) const;

  std::vector<std::unique_ptr<PendingRequest>> queue_;
  std::vector<std::unique_ptr<CLateCreate>> late_;
  bool timerRunning_ = false;
};
