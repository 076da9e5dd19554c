/*
 * Deletes one meeting through the client while a modal wait dialog is shown. Action checks the
 * key, sends the request and blocks in ShowModal until KivoFeedback ends the wait. A result of
 * kDone means that the meeting is gone, whether deleted now or before.
 */
#include "meetplanner/requests/tick_delete_meet.h"

#include <cstdint>

#include "meetplanner/requests/client_error_text.h"
#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/client_word.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/meeting_key.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/windows/acc_notify.h"
#include "wlog/wlog.h"

namespace {

// Field 0 of a delete reply names the meeting deleted; "0" or nothing: none.
bool NamesDeletedMeeting(const std::wstring& reply) {
  const std::wstring result = ReplyResultField(reply);
  return !result.empty() && result != L"0";
}

}  // namespace

std::wstring CTickDeleteMeet::DeleteRequestText(const std::wstring& key, bool clientTakesWord) {
  std::wstring text = L"3;" + key;
  // For key 123 the text is "3;123", or "3;123;" followed by the client word when the client takes
  // one.
  if (clientTakesWord) text += std::wstring(L";") + ClientWord();
  return text;
}

bool CTickDeleteMeet::IsDeletedReply(int type, const std::wstring& reply) {
  // These two errors count as deleted whatever the reply's type.
  if (EqualsNoCase(reply, L"0;Error 3001") || EqualsNoCase(reply, L"0;Error 3018")) return true;
  return type == 3 && NamesDeletedMeeting(reply);
}

INT_PTR CTickDeleteMeet::Action(HWND parent) {
  // The key is joined into a request whose fields are split by semicolons, so its form is checked
  // before anything is sent or shown.
  if (!IsWellFormedMeetingKey(meetingKey_)) {
    WLOG(0) << L"delete: a key of unexpected form was refused; size " << meetingKey_.size();
    return kNoAnswer;
  }
  const std::wstring text =
      DeleteRequestText(meetingKey_, (ClientCapabilities() & client_offer::kDeleteWithClientWord) != 0);
  if (CKivoService* service = CKivoService::Get()) service->SendRequest(kChannelSchedule, text, this);
  return ShowModal(parent);
}

void CTickDeleteMeet::KivoFeedback(int type, const wchar_t* text) {
  const std::wstring reply = text;
  // Tested before the error branches: "0;Error 3001" of type 3 would otherwise end as a failure.
  // Its field 0 is "0", so it ends with kDone and without an announcement.
  if (IsDeletedReply(type, reply)) {
    // Announced only when deleted now, not when gone already.
    if (type == 3 && NamesDeletedMeeting(reply)) {
      const std::wstring text = LoadPlannerString(planner_string::kMeetingDeleted);
      WLOG(2) << L"announce: " << text;
      CPluginAccNotifyCenter::Instance().Announce(text.c_str());
    }
    EndWait(kDone);
    return;
  }
  if (type == kFeedbackSendFailed) {
    CKivoService::PopupError(static_cast<int>(std::wcstol(reply.c_str(), nullptr, 10)));
    EndWait(IDCANCEL);
    return;
  }
  // Only a type 3 reply that names no meeting gets here. Its error text is kept in errorText_, and
  // no message is shown.
  if (type == 3) {
    ClientErrorInput input;
    input.rest = ReplyRest(reply);
    input.lastFeedbackType = type;
    errorText_ = ClientErrorText(input);
    EndWait(kNoAnswer);
    return;
  }
  EndWait(kNoAnswer);
}
