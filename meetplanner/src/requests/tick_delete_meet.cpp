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

std::wstring CTickDeleteMeet::DeleteRequestText(const std::wstring& key, bool clientTakesWord) {
  std::wstring text = L"3;" + key;
  if (clientTakesWord) text += std::wstring(L";") + ClientWord();
  return text;
}

INT_PTR CTickDeleteMeet::Action(HWND parent) {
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
  if (EqualsNoCase(reply, L"0;Error 3001") || EqualsNoCase(reply, L"0;Error 3018")) {
    EndWait(kDone);  // the meeting is gone already
    return;
  }
  if (type == kFeedbackSendFailed) {
    CKivoService::PopupError(static_cast<int>(std::wcstol(reply.c_str(), nullptr, 10)));
    EndWait(IDCANCEL);
    return;
  }
  if (type == 3) {
    std::wstring result = ReplyResultField(reply);
    if (result == L"0") result.clear();
    if (!result.empty()) {
      const std::wstring text = LoadPlannerString(planner_string::kMeetingDeleted);
      WLOG(2) << L"announce: " << text;
      CPluginAccNotifyCenter::Instance().Announce(text.c_str());
      EndWait(kDone);
      return;
    }
    ClientErrorInput input;
    input.rest = ReplyRest(reply);
    input.lastFeedbackType = type;
    errorText_ = ClientErrorText(input);
    EndWait(kNoAnswer);
    return;
  }
  EndWait(kNoAnswer);
}
