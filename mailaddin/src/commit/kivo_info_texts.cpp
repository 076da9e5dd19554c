#include "mailaddin/commit/kivo_info_texts.h"

#include "mailaddin/commit/client_values.h"
#include "mailaddin/state/json_text.h"

namespace mailaddin {

std::wstring ComposeKivoInfo(const std::wstring& meetingKey) {
  if (meetingKey.empty()) return WriteCompactWideJson(Json::Value());
  Json::Value key(Json::objectValue);
  key["meetingKey"] = ToUtf8(meetingKey);
  return WriteCompactWideJson(key);
}

namespace {

bool IsArrayOrNull(const Json::Value& value) {
  return value.isArray() || value.isNull();
}

}  // namespace

std::wstring ComposeApptInfo(const std::wstring& apptInfo, const std::wstring& owner,
                             const std::wstring& invitees) {
  Json::Value info;
  if (owner.empty() || !ParseJson(apptInfo, &info) || !info.isObject()) return apptInfo;
  Json::Value parsed;
  ParseJson(owner, &parsed);
  if (IsArrayOrNull(parsed)) info["owner"] = parsed;
  if (!invitees.empty()) {
    ParseJson(invitees, &parsed);
    if (IsArrayOrNull(parsed)) info["invitees"] = parsed;
  }
  return WriteCompactWideJson(info);
}

std::wstring ComposeInvitationSegment(const std::wstring& text, const std::wstring& html) {
  Json::Value segment(Json::objectValue);
  segment["txt"] = ToUtf8(text);
  if (!html.empty()) segment["html"] = ToUtf8(html);
  return WriteCompactWideJson(segment);
}

void RecordCommittedMeeting(const CommittedMeeting& meeting, Json::Value* kivoInfo) {
  if (!kivoInfo->isObject()) *kivoInfo = Json::Value(Json::objectValue);
  // Kept as the item's own one-line values: the topic is compared with the
  // subject, which gets the same characters.
  (*kivoInfo)["kivoInvitationLanguage"] = ToUtf8(WithoutControlCharacters(meeting.invitationLanguage));
  (*kivoInfo)["meetingStartTime"] = ToUtf8(WithoutControlCharacters(meeting.startTime));
  (*kivoInfo)["meetingDuration"] = ToUtf8(WithoutControlCharacters(meeting.duration));
  (*kivoInfo)["meetingTopic"] = ToUtf8(WithoutControlCharacters(meeting.topic));
}

bool MergeSegmentIdentifier(const std::wstring& segmentId, Json::Value* kivoInfo) {
  Json::Value identifier;
  if (!ParseJson(segmentId, &identifier) || !identifier.isObject()) return false;
  if (!kivoInfo->isObject()) *kivoInfo = Json::Value(Json::objectValue);
  for (const std::string& name : identifier.getMemberNames()) (*kivoInfo)[name] = identifier[name];
  return true;
}

}  // namespace mailaddin
