#include "meetplanner/requests/tick_commit_meet.h"

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/requests/client_error_text.h"
#include "meetplanner/requests/client_word.h"
#include "meetplanner/requests/json_translator.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/meeting_key.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/acc_notify.h"
#include "wlog/wlog.h"

void CTickCommitMeet::SetMeetInfo(const std::wstring& meetingKey, const std::wstring& apptJson,
                                  const std::wstring& settingsJson, const std::wstring& invitationLanguage) {
  invitationLanguage_ = invitationLanguage;
  apptJson_ = apptJson;
  settingsJson_ = settingsJson;
  requestText_ =
      CJsonTranslator::TranslateToRequest(meetingKey.c_str(), apptJson.c_str(), settingsJson.c_str()).c_str();
}

INT_PTR CTickCommitMeet::Action(HWND parent) {
  parent_ = parent;
  if (CKivoService* service = CKivoService::Get()) service->SendRequest(kChannelSchedule, requestText_, this);
  return ShowModal(parent);
}

void CTickCommitMeet::LetGoOfRequests(CKivoService& service) {
  // A create the client has not answered may still make the meeting.
  if (lateOwner_ != nullptr && commitReply_.empty() &&
      AwaitedReplyType(kChannelSchedule, requestText_) == kReplyCreated) {
    service.AwaitLateCreate(this, std::make_unique<CLateCreate>(lateOwner_, parent_));
  }
  CTickDlg::LetGoOfRequests(service);
}

void CTickCommitMeet::KivoAnswerMayBeAnothers() {
  mayBeAnothers_ = true;
}

void CTickCommitMeet::FetchText(const std::wstring& key) {
  // The key was checked; the language goes in by the same rule.
  std::wstring language = invitationLanguage_;
  if (!IsWellFormedRequestValue(language)) {
    WLOG(0) << L"commit: an invitation language of unexpected form was left out; size " << language.size();
    language.clear();
  }
  if (CKivoService* service = CKivoService::Get()) {
    service->SendRequest(kChannelSchedule, L"4;" + key + L";" + ClientWord() + L";0;" + language, this);
  }
}

void CTickCommitMeet::KivoFeedback(int type, const wchar_t* text) {
  lastFeedbackType_ = type;
  std::wstring reply = text;
  if (updating_ && type != kFeedbackSendFailed) {
    updating_ = false;
    // Refused or unanswered: the meeting is kept as one whose details are
    // missing, and the next save brings it to what the user asked.
    const std::wstring key = ReplyResultField(reply);
    if (type != 2 || key != GetMeetingKey()) {
      WLOG(0) << L"commit: the meeting made could not be brought to what was asked";
      EndWait(IDCANCEL);
      return;
    }
    FetchText(key);
    return;
  }
  if (type == kFeedbackSendFailed) {
    // After the meeting was made the caller tells the user that its text is
    // missing; the bridge's code would be a second message. A create whose
    // client process ended before it answered may have made the meeting; one
    // not answered in time, or answered with what may be another create's,
    // is awaited further as when the user stops waiting, and what becomes
    // of it is told then.
    const int code = static_cast<int>(std::wcstol(reply.c_str(), nullptr, 10));
    const bool createUnanswered =
        commitReply_.empty() && AwaitedReplyType(kChannelSchedule, requestText_) == kReplyCreated;
    if (createUnanswered && code == kCodeClientEnded) {
      ShowPlannerMessage(parent_, LoadPlannerString(planner_string::kCreateClientEnded));
    } else if (createUnanswered && (code == kCodeNoAnswerInTime || code == kCodeAnswerUntold)) {
      WLOG(1) << L"commit: the create's own answer did not come; it is awaited further";
      // From now on, as when the user stops waiting: an answer that comes
      // before this wait is done with is the late create's, not this one's.
      CKivoService* service = CKivoService::Get();
      if (lateOwner_ != nullptr && service != nullptr)
        service->AwaitLateCreate(this, std::make_unique<CLateCreate>(lateOwner_, parent_));
      // The answer that came may be another create's as likely: told so
      // once the pump's tick returned, as what the late create tells.
      if (code == kCodeAnswerUntold)
        ShowPlannerMessageLater(parent_, LoadPlannerString(CKivoService::ErrorStringId(code)));
    } else if (!MeetingMadeWithoutText()) {
      CKivoService::PopupError(code);
    }
    EndWait(IDCANCEL);
    return;
  }
  if (type == 1 || type == 2) {
    commitReply_ = reply;
    std::wstring key = ReplyResultField(reply);
    if (key == L"0") key.clear();
    if (!key.empty() && !IsWellFormedMeetingKey(key)) {
      // Neither asked about nor kept: the commit fails as one without key.
      WLOG(0) << L"commit: the client's key of unexpected form was refused; size " << key.size();
      commitReply_.clear();
      key.clear();
    }
    if (key.empty()) {
      EndWait(kNoAnswer);
      return;
    }
    const std::wstring announced =
        LoadPlannerString(type == 1 ? planner_string::kMeetingCreated : planner_string::kMeetingUpdated);
    WLOG(2) << L"announce: " << announced;
    CPluginAccNotifyCenter::Instance().Announce(announced.c_str());
    if (type == 1 && mayBeAnothers_) {
      // The meeting may have been made from another request (the user's
      // earlier one, another appointment's): it is brought to what this
      // one asks before its text, and so its invitation, is read.
      WLOG(1) << L"commit: meeting " << key << L" may be another request's; it is updated";
      updating_ = true;
      const std::wstring update =
          CJsonTranslator::TranslateToRequest(key.c_str(), apptJson_.c_str(), settingsJson_.c_str()).c_str();
      if (CKivoService* service = CKivoService::Get()) service->SendRequest(kChannelSchedule, update, this);
      return;
    }
    FetchText(key);
    return;
  }
  if (type == 4) {
    // Refused, or the text of another meeting: the meeting is there without
    // its details.
    if (ReplyResultField(reply) != GetMeetingKey()) {
      WLOG(0) << L"commit: the meeting's text was refused";
      EndWait(IDCANCEL);
      return;
    }
    meetingTextReply_ = std::move(reply);
    EndWait(kDone);
    return;
  }
  EndWait(kNoAnswer);
}

bool CTickCommitMeet::GetCommitResult(std::wstring& base64Meeting, std::wstring& errorText) {
  if (commitReply_.empty()) return false;
  if (ReplyResultField(commitReply_) == L"0") {
    ClientErrorInput input;
    input.rest = ReplyRest(commitReply_);
    input.lastFeedbackType = lastFeedbackType_;
    input.linkText = errorLinkText_;
    input.contactText = errorContactText_;
    errorText = ClientErrorText(input);
  }
  if (!meetingTextReply_.empty()) {
    base64Meeting = GetMeetingPBString();
    RefreshScheduleForPMISetting();
  }
  return true;
}

std::wstring CTickCommitMeet::GetMeetingKey() const {
  return commitReply_.empty() ? std::wstring() : ReplyResultField(commitReply_);
}

bool CTickCommitMeet::MeetingMadeWithoutText() const {
  const std::wstring key = GetMeetingKey();
  return meetingTextReply_.empty() && !key.empty() && key != L"0";
}

std::wstring CTickCommitMeet::GetMeetingPBString() const {
  return ReplyField(meetingTextReply_, kMeetingRecordField);
}

void CTickCommitMeet::RefreshScheduleForPMISetting() {
  // The record is read only for a personal room's meeting: it may run to
  // megabytes with its invitation.
  const std::wstring key = ReplyField(meetingTextReply_, 0);
  if (key.empty()) return;
  CGlobalInfo* global = CGlobalInfo::Get();
  CScheduleForList* list = global != nullptr ? global->GetScheduleForList() : nullptr;
  if (list == nullptr || !list->HasPmi(key.c_str())) return;
  const std::wstring record = ReplyField(meetingTextReply_, kMeetingRecordField);
  if (record.empty()) return;
  const CUserConfig noConfig;
  CGlobalInfo* const state = CGlobalInfo::Get();
  CMeetingInfo meeting(state != nullptr ? state->GetUserConfig() : noConfig);
  meeting.ParseFromBase64(record.c_str());
  meeting.SetPmiMeetingKey(key.c_str());
  const Brm::CStringT<wchar_t> settings = meeting.GetSettingJson();
  if (!settings.IsEmpty()) list->SetHostDisplayName(key.c_str(), settings);
}
