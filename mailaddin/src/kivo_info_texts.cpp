/*
 * Composes and updates the JSON texts and values that describe a meeting, its appointment and its
 * invitation. Incoming JSON is checked for its kind before it is merged.
 */
#include "mailaddin/kivo_info_texts.h"

#include "scheduler_json.h"

namespace mailaddin {

using namespace wide_text;

std::wstring ComposeKivoInfo(const std::wstring& meetingKey) {
  // An empty key yields the JSON text null, not an object with an empty member.
  if (meetingKey.empty()) return WriteWideJson(Json::Value());
  Json::Value key(Json::objectValue);
  key["meetingKey"] = Utf8Of(meetingKey);
  return WriteWideJson(key);
}

namespace {

bool IsArrayOrNull(const Json::Value& value) {
  return value.isArray() || value.isNull();
}

}  // namespace

std::wstring ComposeApptInfo(const std::wstring& apptInfo, const std::wstring& owner,
                             const std::wstring& invitees) {
  Json::Value info;
  // Without an owner, or if the info is no JSON object, the text goes back unchanged, invitees
  // included.
  if (owner.empty() || !ParseWideJson(apptInfo, &info) || !info.isObject()) return apptInfo;
  Json::Value parsed;
  ParseWideJson(owner, &parsed);
  // A text that fails to parse leaves null, so a malformed owner is written as null. A valid
  // object or number is skipped and keeps any earlier owner.
  if (IsArrayOrNull(parsed)) info["owner"] = parsed;
  if (!invitees.empty()) {
    ParseWideJson(invitees, &parsed);
    if (IsArrayOrNull(parsed)) info["invitees"] = parsed;
  }
  return WriteWideJson(info);
}

std::wstring ComposeInvitationSegment(const std::wstring& text, const std::wstring& html) {
  Json::Value segment(Json::objectValue);
  segment["txt"] = Utf8Of(text);
  if (!html.empty()) segment["html"] = Utf8Of(html);
  return WriteWideJson(segment);
}

void RecordCommittedMeeting(const CommittedMeeting& meeting, Json::Value* kivoInfo) {
  // Indexing by name would throw on an array or a string, so anything but an object is replaced.
  if (!kivoInfo->isObject()) *kivoInfo = Json::Value(Json::objectValue);
  (*kivoInfo)["kivoInvitationLanguage"] = Utf8Of(meeting.invitationLanguage);
  (*kivoInfo)["meetingStartTime"] = Utf8Of(meeting.startTime);
  (*kivoInfo)["meetingDuration"] = Utf8Of(meeting.duration);
  (*kivoInfo)["meetingTopic"] = Utf8Of(meeting.topic);
}

bool MergeSegmentIdentifier(const std::wstring& segmentId, Json::Value* kivoInfo) {
  Json::Value identifier;
  if (!ParseWideJson(segmentId, &identifier) || !identifier.isObject()) return false;
  if (!kivoInfo->isObject()) *kivoInfo = Json::Value(Json::objectValue);
  // Members of the same name are overwritten, others are kept: {"a":1,"b":2} merged with {"b":3}
  // gives {"a":1,"b":3}.
  for (const std::string& name : identifier.getMemberNames()) (*kivoInfo)[name] = identifier[name];
  return true;
}

}  // namespace mailaddin
