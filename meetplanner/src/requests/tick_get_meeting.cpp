/*
 * Fetches one meeting from the client behind the modal wait dialog and hands out its record as
 * base64 or as settings JSON. KivoFeedback ends the wait at once on errors; other replies only set
 * done_, and the next OnTick closes the dialog. The getters read the stored reply, so they are of
 * use after Action returned kDone.
 */
#include "meetplanner/requests/tick_get_meeting.h"

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/requests/client_word.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/meeting_key.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/state/global_info.h"
#include "wlog/wlog.h"

INT_PTR CTickGetMeeting::Action(HWND parent) {
  if (!IsWellFormedMeetingKey(meetingKey_)) {
    WLOG(0) << L"get meeting: a key of unexpected form was refused; size " << meetingKey_.size();
    return kNoAnswer;
  }
  if (CKivoService* service = CKivoService::Get()) {
    service->SendRequest(kChannelSchedule,
                         L"4;" + meetingKey_ + L";" + ClientWord() + L";" + std::to_wstring(requestFlag_),
                         this);
  }
  return ShowModal(parent);
}

void CTickGetMeeting::KivoFeedback(int type, const wchar_t* text) {
  const std::wstring reply = text;
  if (type == kFeedbackSendFailed) {
    CKivoService::PopupError(static_cast<int>(std::wcstol(reply.c_str(), nullptr, 10)));
    EndWait(IDCANCEL);
    return;
  }
  // Matched as whole replies and before the search below, which would also find them and report
  // them as unknown errors.
  static const struct {
    const wchar_t* reply;
    int code;
  } kKnownErrors[] = {{L"0;Error 3001", 3001}, {L"0;Error 3003", 3003}, {L"0;Error 5003", 5003}};
  for (const auto& known : kKnownErrors) {
    if (EqualsNoCase(reply, known.reply)) {
      CKivoService::PopupError(known.code);
      EndWait(IDCANCEL);
      return;
    }
  }
  if (reply.find(L"0;Error") != std::wstring::npos) {
    CKivoService::PopupUnknownError(reply);
    EndWait(IDCANCEL);
    return;
  }
  done_ = true;
  // A reply of another type leaves reply_ empty, so OnTick ends the wait with kNoAnswer.
  if (type == 4) reply_ = reply;
}

void CTickGetMeeting::OnTick() {
  if (done_) EndWait(reply_.empty() ? kNoAnswer : kDone);
}

std::wstring CTickGetMeeting::GetPBMeetingInfo() const {
  return ReplyField(reply_, kMeetingRecordField);
}

// Parses the record anew on each call, with a default configuration when there is no global state.
// Without a record the result is empty.
std::wstring CTickGetMeeting::GetJsonMeetingInfo() const {
  const std::wstring base64 = GetPBMeetingInfo();
  if (base64.empty()) return std::wstring();
  const CUserConfig noConfig;
  CGlobalInfo* const state = CGlobalInfo::Get();
  CMeetingInfo meeting(state != nullptr ? state->GetUserConfig() : noConfig);
  meeting.ParseFromBase64(base64.c_str());
  return meeting.GetSettingJson().c_str();
}
