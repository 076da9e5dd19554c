#include "meetplanner/requests/create_answer.h"

#include <json/value.h>

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/records/option_word.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/requests/client_word.h"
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

namespace {

struct RecordFit {
  int score = -1;             // -1: the record or the request cannot be read
  bool agreesInAll = false;   // every value the record carries is the request's
  bool samePasscode = false;  // the one value the client never alters
  // The client may have made it from the request: what it keeps as asked
  // agrees, and of the start and the topic, which it may round or title
  // itself, one at least.
  bool mayBeMadeFrom = false;
};

RecordFit FitOf(const std::wstring& record, const std::wstring& requestText) {
  RecordFit fit;
  if (record.empty()) return fit;
  const CUserConfig noConfig;
  CMeetingInfo meeting(noConfig);
  if (!meeting.ParseFromBase64(record.c_str()) || meeting.meetingNumber.IsEmpty()) return fit;
  Json::Value request;
  if (!ParseCreate(requestText, &request)) return fit;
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
  fit.samePasscode = (passcode.isString() ? passcode.asString() : std::string()) == made.meeting_password();
  if (fit.samePasscode) score += 3;
  // The waiting room, where the record carries the options' word (bit 34,
  // as the meeting's settings read it).
  const Json::Value& room = JsonMember(JsonMember(request, "setting"), "enableWaitingRoom");
  const bool sameRoom =
      !made.has_num_78() || meetplanner::IsBitSet(made.num_78(), 34) == (room.isBool() && room.asBool());
  if (made.has_num_78() && sameRoom) score += 1;
  fit.agreesInAll = (!made.has_start_time() || sameStart) && (!made.has_duration() || sameDuration) &&
                    (!made.has_subject() || sameSubject) &&
                    (!made.has_meeting_password() || fit.samePasscode) && sameRoom;
  // It titles a meeting after the topic asked, never after another.
  const std::string asked = subject.isString() ? subject.asString() : std::string();
  const bool titled = !asked.empty() && made.subject().rfind(asked, 0) == 0;
  const bool topicFits = !made.has_subject() || asked.empty() || sameSubject || titled;
  fit.mayBeMadeFrom = fit.samePasscode && sameRoom && (!made.has_duration() || sameDuration) && topicFits &&
                      (sameStart || sameSubject || titled);
  fit.score = score;
  return fit;
}

}  // namespace

int RecordMatch(const std::wstring& record, const std::wstring& requestText, bool* agreesInAll) {
  const RecordFit fit = FitOf(record, requestText);
  if (agreesInAll != nullptr) *agreesInAll = fit.agreesInAll;
  return fit.score;
}

bool RecordMayBeOf(const std::wstring& record, const std::wstring& requestText) {
  return FitOf(record, requestText).mayBeMadeFrom;
}

bool RecordTells(const std::wstring& record, const std::wstring& ownerText,
                 const std::vector<std::wstring>& others) {
  if (!FitOf(record, ownerText).agreesInAll) return false;
  for (const std::wstring& other : others) {
    // A create that asked the same made the same meeting; one that asked
    // otherwise with the record's passcode may have been made into it.
    if (other != ownerText && FitOf(record, other).samePasscode) return false;
  }
  return true;
}

bool AsksAlike(const std::wstring& first, const std::wstring& second) {
  if (first == second) return true;
  Json::Value a, b;
  if (!ParseCreate(first, &a) || !ParseCreate(second, &b)) return false;
  // A create and the updates of its meeting differ in the key alone.
  a.removeMember("meetingKey");
  b.removeMember("meetingKey");
  return a == b;
}

bool TextShows(const std::wstring& text, const std::wstring& requestText) {
  // A record without a passcode shows a meeting without one.
  const RecordFit fit = FitOf(ReplyField(text, kMeetingRecordField), requestText);
  return fit.agreesInAll && fit.samePasscode;
}

std::wstring RecordRequestText(const std::wstring& key) {
  return L"4;" + key + L";" + ClientWord() + L";0;";
}

std::wstring RecordOfMeeting(const std::wstring& text, const std::wstring& key) {
  if (ReplyField(text, 0) != key) {
    WLOG(1) << L"create answer: a text of another meeting came for meeting " << key;
    return std::wstring();
  }
  return ReplyField(text, kMeetingRecordField);
}
