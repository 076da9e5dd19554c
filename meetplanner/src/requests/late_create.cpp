/*
 * Takes in a meeting whose create is no longer waited for and finds it a place. KivoFeedback
 * stores the reply in held_, and Offer asks the owner about its key: the owner keeps it, puts off
 * the decision or refuses. A refused meeting may be handed on to another create through the
 * service; otherwise it is deleted at the client. The delete is sent with this object as its
 * callback, so KivoFeedback hears the outcome of that too.
 */
#include "meetplanner/requests/late_create.h"

#include <utility>

#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/meeting_key.h"
#include "meetplanner/requests/pending_request.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/requests/tick_delete_meet.h"
#include "wlog/wlog.h"

CLateCreate::CLateCreate(ILateMeetingOwner* owner, HWND window) : owner_(owner), window_(window) {}

void CLateCreate::ForgetOwner(const ILateMeetingOwner* owner) {
  // Compares first, since the service passes one owner to all its late creates; with owner_ null,
  // later offers count as refused.
  if (owner_ == owner) owner_ = nullptr;
}

void CLateCreate::DeleteUnowned(const std::wstring& key) {
  WLOG(0) << L"a meeting that no create awaits any more was made: " << key;
  DeleteMeeting(key);
}

void CLateCreate::KivoFeedback(int type, const wchar_t* text) {
  const std::wstring reply = text;
  // The only request sent from here is a delete, so a reply of another type is read as that
  // delete's outcome.
  if (type != kReplyCreated) {
    const bool deleted = CTickDeleteMeet::IsDeletedReply(type, reply);
    WLOG(deleted ? 2 : 0) << L"late create: the meeting " << (deleted ? L"was" : L"could not be")
                          << L" deleted";
    ShowPlannerMessageLater(nullptr, LoadPlannerString(deleted ? planner_string::kLateMeetingDeleted
                                                               : planner_string::kLateMeetingNotDeleted));
    return;
  }
  std::wstring key = ReplyResultField(reply);
  // "0" means no meeting was made; it has to be cleared here because the key check below would
  // accept a digit.
  if (key == L"0") key.clear();
  if (key.empty() || !IsWellFormedMeetingKey(key)) {
    WLOG(1) << L"late create: answered without a meeting";
    return;
  }
  WLOG(0) << L"late create: meeting " << key << L" made after its wait ended";
  held_ = reply;
  Offer();
}
void CLateCreate::OfferAgain() {
  if (HoldsMeeting()) Offer();
}

void CLateCreate::Offer() {
  // Whether its appointment is still open, the owner knows: the window the
  // wait was shown over may have been another.
  const std::wstring key = ReplyResultField(held_);
  const LateMeetingAnswer answer =
      owner_ != nullptr ? owner_->KeepLateMeeting(key) : LateMeetingAnswer::kRefused;
  // The reply stays in held_, so that OfferAgain can put the same meeting to the owner later.
  if (answer == LateMeetingAnswer::kAskLater) return;
  // The held reply and both flags are taken out before the calls below, so none of them finds this
  // meeting still on offer.
  const std::wstring reply = std::move(held_);
  held_.clear();
  const bool mayBeAnothers = std::exchange(mayBeAnothers_, false);
  const bool cameInWait = std::exchange(cameInWait_, false);
  if (answer == LateMeetingAnswer::kKept) {
    ShowPlannerMessageLater(window_, LoadPlannerString(cameInWait ? planner_string::kDetailsMissing
                                                                  : planner_string::kLateMeetingKept));
    return;
  }
  // Taken in place of another create's answer, it may be that create's.
  CKivoService* service = CKivoService::Get();
  if (mayBeAnothers && service != nullptr && service->HandOnRefused(this, reply)) return;
  DeleteMeeting(key);
}

void CLateCreate::DeleteMeeting(const std::wstring& key) {
  CKivoService* service = CKivoService::Get();
  if (service == nullptr) {
    ShowPlannerMessageLater(nullptr, LoadPlannerString(planner_string::kLateMeetingNotDeleted));
    return;
  }
  const bool clientWord = (ClientCapabilities() & client_offer::kDeleteWithClientWord) != 0;
  // Passing this brings the reply back to KivoFeedback, so the object must outlive the request.
  service->SendRequest(kChannelSchedule, CTickDeleteMeet::DeleteRequestText(key, clientWord), this);
}
