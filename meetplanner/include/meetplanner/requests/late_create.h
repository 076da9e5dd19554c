// CLateCreate: a create whose wait the user ended before the client
// answered it. The client may still make the meeting, so the pump keeps its
// answer awaited a while longer (kLateCreateWaitMs, taken only from the
// client that was asked, see the bridge) and hands it here:
//   - a meeting made for an appointment still open, whose scheduler takes
//     it (the scheduler knows whether its appointment is open), stays with
//     that appointment as one made without its text (the next save writes
//     it); one that came while the user still waited (for it, or for the
//     rest of a save of the appointment whose answer it may be), and
//     reached its owner only after (the pump held it for its record, the
//     appointment was busy), is told as a meeting made whose details did
//     not come, as at the end of a wait;
//   - any other meeting made is deleted at once, so that none is left on
//     the service that no item knows; but one that may have been made from
//     another request (more than one create was owed) goes first to
//     another create still owed that may be its owner (the pump's
//     HandOnRefused);
//   - while the owner is in one of its calls (the user's retry waits), the
//     meeting is held and offered again once the call ended: kept when the
//     retry brought none, else deleted;
// and the user is told which, once the pump's tick has returned (a modal
// box inside it would hold every other request). An answer without a
// meeting changes nothing.
//
// The pump owns each one (CKivoService::AwaitLateCreate) until nothing of
// it is owed or queued any more and it holds no meeting. What is told when
// an answer can no longer come (its time ran out, the client process ended,
// the pump ended) is the message of its ledger row's move (owed_row.h).
// User-interface thread only.
#pragma once

#include <windows.h>

#include <string>

#include "meetplanner/requests/kivo_service_callback.h"
#include "meetplanner/requests/pump_clock.h"

// How long the answer of a create is still awaited after its wait ended,
// and then the answer of the delete that follows.
constexpr ULONGLONG kLateCreateWaitMs = 5 * 60 * 1000;

// A create given up (its user told that the client may still make the
// meeting) is owed this long from its send: by then a client that answers
// at all has answered it.
constexpr ULONGLONG kUnheardForMs = 2 * kLateCreateWaitMs + kAnswerWaitMs;

// Read from the pump's clock (pump_clock.h).

// What the owner does with a meeting made late.
enum class LateMeetingAnswer {
  kKept,      // its appointment, still open, keeps it
  kRefused,   // it holds a meeting already, or its appointment is closed
  kAskLater,  // one of its calls runs (the user's retry may bring its own)
};

// The one that started the create: the scheduler of its appointment.
class ILateMeetingOwner {
 public:
  // The client made meeting `key` after the user stopped waiting for it.
  virtual LateMeetingAnswer KeepLateMeeting(const std::wstring& key) = 0;

 protected:
  ~ILateMeetingOwner() = default;
};

class CLateCreate : public IKivoServiceCallback {
 public:
  // `owner` (not owned; null: none) asked from `window`, the window the wait
  // was shown over (null: not known), over which what is told is shown
  // while it is there.
  CLateCreate(ILateMeetingOwner* owner, HWND window);

  // The create's answer (type 1), or its delete's.
  void KivoFeedback(int type, const wchar_t* text) override;
  // The meeting of the answer that follows may be another request's.
  void KivoAnswerMayBeAnothers() override { mayBeAnothers_ = true; }
  // The meeting of the answer that follows came while its user waited.
  void KivoAnswerCameInWait() override { cameInWait_ = true; }
  // `owner` is gone: a meeting made from now on is deleted.
  void ForgetOwner(const ILateMeetingOwner* owner);
  // Deletes meeting `key`, which the client made for a create that nobody
  // awaits any more (made with no owner), and tells the user how it went.
  void DeleteUnowned(const std::wstring& key);
  // The appointment's scheduler it offers a meeting to; null: none.
  const ILateMeetingOwner* LateOwner() const override { return owner_; }
  // A meeting made that the owner asked to be offered again.
  bool HoldsMeeting() const { return !held_.empty(); }
  // Offers it again (the pump, at each tick while it is held).
  void OfferAgain();

 private:
  // Kept by the owner, deleted, or held for later.
  void Offer();
  void DeleteMeeting(const std::wstring& key);

  ILateMeetingOwner* owner_;
  HWND window_;
  std::wstring held_;  // the answer that made the meeting, while it waits for the owner
  bool mayBeAnothers_ = false;
  bool cameInWait_ = false;
};
