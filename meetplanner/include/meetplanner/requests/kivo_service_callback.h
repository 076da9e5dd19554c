// IKivoServiceCallback: the requester of one request to the meeting client.
// The pump (CKivoService) calls it on the user-interface thread from its
// timer. A requester must stay alive until it has received the feedback of
// each of its requests or removed them with CKivoService::RemoveRequest.
#pragma once

class ILateMeetingOwner;

class IKivoServiceCallback {
 public:
  // `type`: the awaited reply type, or 753 when the request could not be
  // sent (then `text` is the bridge's result code in decimal). `text` is
  // never null and may be empty.
  virtual void KivoFeedback(int type, const wchar_t* text) = 0;
  // Called just before the feedback of a create's answer that more than
  // one create awaited: the meeting may have been made from another
  // request. A requester that keeps it brings it to what it asked.
  virtual void KivoAnswerMayBeAnothers() {}
  // Called just before the feedback of a create's meeting that came while
  // the user still waited for it, though it reaches the requester only
  // now, after the user stopped waiting (the pump held it, or the wait
  // ended before the answer was heard).
  virtual void KivoAnswerCameInWait() {}
  // The appointment's scheduler a create's meeting made late goes to;
  // null: none.
  virtual const ILateMeetingOwner* LateOwner() const { return nullptr; }

 protected:
  ~IKivoServiceCallback() = default;
};
