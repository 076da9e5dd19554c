#include "meetplanner/requests/create_answer.h"

#include <json/value.h>

#include <utility>

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/requests/client_word.h"
#include "meetplanner/requests/pending_request.h"
#include "meetplanner/requests/reply_fields.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

using winhelpers::JsonMember;

namespace {

// A number the request gives as text or as a number, as decimal text;
// empty when it gives none.
std::string NumberText(const Json::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isIntegral()) return std::to_string(value.asInt64());
  return std::string();
}

// The request's JSON: everything after the request code's separators.
bool ParseCreate(const std::wstring& requestText, Json::Value* request) {
  const std::size_t brace = requestText.find(L'{');
  if (brace == std::wstring::npos) return false;
  return winhelpers::ParseJson(std::wstring_view(requestText).substr(brace), request) && request->isObject();
}

}  // namespace

int RecordMatch(const std::wstring& record, const std::wstring& requestText, bool* agreesInAll) {
  if (agreesInAll != nullptr) *agreesInAll = false;
  if (record.empty()) return -1;
  const CUserConfig noConfig;
  CMeetingInfo meeting(noConfig);
  if (!meeting.ParseFromBase64(record.c_str()) || meeting.meetingNumber.IsEmpty()) return -1;
  Json::Value request;
  if (!ParseCreate(requestText, &request)) return -1;
  const Json::Value& appointment = JsonMember(request, "apptInfo");
  const com::quorvex::webapp::proto::MeetingProto& made = meeting.meeting;

  // The client may title a meeting itself or round its time: each value
  // that agrees counts, none is demanded. The passcode the client keeps as
  // asked, so it weighs most; no passcode asked for is one too.
  int score = 0;
  const std::string start = NumberText(JsonMember(appointment, "startTime"));
  const bool sameStart = made.has_start_time() && start == std::to_string(made.start_time());
  if (sameStart) score += 2;
  const std::string duration = NumberText(JsonMember(appointment, "duration"));
  const bool sameDuration = made.has_duration() && duration == std::to_string(made.duration());
  if (sameDuration) score += 1;
  const Json::Value& subject = JsonMember(appointment, "subject");
  const bool sameSubject = subject.isString() && subject.asString() == made.subject();
  if (sameSubject) score += 1;
  const Json::Value& passcode = JsonMember(JsonMember(request, "setting"), "meetingPassword");
  const bool samePasscode =
      (passcode.isString() ? passcode.asString() : std::string()) == made.meeting_password();
  if (samePasscode) score += 3;
  if (agreesInAll != nullptr) {
    *agreesInAll = (!made.has_start_time() || sameStart) && (!made.has_duration() || sameDuration) &&
                   (!made.has_subject() || sameSubject) && (!made.has_meeting_password() || samePasscode);
  }
  return score;
}

CCreateAnswer::CCreateAnswer(std::wstring reply, std::wstring key, ClientProcessKey from,
                             std::uint64_t latestSent)
    : reply_(std::move(reply)),
      key_(std::move(key)),
      from_(from),
      latestSent_(latestSent),
      answered_(key_.empty()) {}

std::wstring CCreateAnswer::RecordRequestText() const {
  return L"4;" + key_ + L";" + ClientWord() + L";0;";
}

void CCreateAnswer::KivoFeedback(int type, const wchar_t* text) {
  answered_ = true;
  if (type != 4) {
    WLOG(1) << L"create answer: the record of meeting " << key_ << L" could not be had";
    return;
  }
  // Only the record of the meeting named tells anything of it.
  if (ReplyField(text, 0) != key_) {
    WLOG(1) << L"create answer: a text of another meeting came for meeting " << key_;
    return;
  }
  record_ = ReplyField(text, kMeetingRecordField);
}
