/*
 * Builds and updates the JSON texts and values kept about a meeting: its key, its appointment
 * details, the invitation segment and the record of what was committed. Input that does not parse
 * as an object is either handed back or refused, and strings are turned into UTF-8 before they
 * enter a JSON value.
 */
#include "mailaddin/commit/kivo_info_texts.h"

#include <utility>

#include "mailaddin/commit/client_values.h"
#include "winhelpers/json_text.h"

namespace mailaddin {

std::wstring ComposeKivoInfo(const std::wstring& meetingKey) {
  // Without a key a JSON null is written, not an object with an empty key.
  if (meetingKey.empty()) return winhelpers::WriteCompactWideJson(Json::Value());
  Json::Value key(Json::objectValue);
  key["meetingKey"] = winhelpers::ToUtf8(meetingKey);
  return winhelpers::WriteCompactWideJson(key);
}

namespace {

bool IsArrayOrNull(const Json::Value& value) {
  return value.isArray() || value.isNull();
}

}  // namespace

// Without an owner, or when apptInfo is no JSON object, the text comes back exactly as given, and
// the invitees are not added either.
std::wstring ComposeApptInfo(const std::wstring& apptInfo, const std::wstring& owner,
                             const std::wstring& invitees) {
  Json::Value info;
  if (owner.empty() || !winhelpers::ParseJson(apptInfo, &info) || !info.isObject()) return apptInfo;
  Json::Value parsed;
  winhelpers::ParseJson(owner, &parsed);
  if (IsArrayOrNull(parsed)) info["owner"] = parsed;
  if (!invitees.empty()) {
    winhelpers::ParseJson(invitees, &parsed);
    if (IsArrayOrNull(parsed)) info["invitees"] = parsed;
  }
  return winhelpers::WriteCompactWideJson(info);
}

std::wstring ComposeInvitationSegment(std::wstring_view text, std::wstring_view html) {
  Json::Value segment(Json::objectValue);
  segment["txt"] = winhelpers::ToUtf8(text);
  // An empty html leaves the member out, whereas "txt" is written even when empty.
  if (!html.empty()) segment["html"] = winhelpers::ToUtf8(html);
  return winhelpers::WriteCompactWideJson(segment);
}

// Other members of kivoInfo stay. The start time, duration and topic set here are the ones
// IsAppointmentChanged later holds against the current appointment.
void RecordCommittedMeeting(const CommittedMeeting& meeting, Json::Value* kivoInfo) {
  if (!kivoInfo->isObject()) *kivoInfo = Json::Value(Json::objectValue);
  // Kept as the item's own one-line values: the topic is compared with the
  // subject, which gets the same characters.
  (*kivoInfo)["kivoInvitationLanguage"] =
      winhelpers::ToUtf8(WithoutControlCharacters(meeting.invitationLanguage));
  (*kivoInfo)["meetingStartTime"] = winhelpers::ToUtf8(WithoutControlCharacters(meeting.startTime));
  (*kivoInfo)["meetingDuration"] = winhelpers::ToUtf8(WithoutControlCharacters(meeting.duration));
  (*kivoInfo)["meetingTopic"] = winhelpers::ToUtf8(WithoutControlCharacters(meeting.topic));
}

// The identifier's members replace those of the same name in kivoInfo, and the rest stay. It is
// parsed before kivoInfo is touched, so a false return leaves that unchanged.
bool MergeSegmentIdentifier(const std::wstring& segmentId, Json::Value* kivoInfo) {
  Json::Value identifier;
  if (!winhelpers::ParseJson(segmentId, &identifier) || !identifier.isObject()) return false;
  if (!kivoInfo->isObject()) *kivoInfo = Json::Value(Json::objectValue);
  // Moved, not copied: a plain-text identifier holds the whole invitation.
  for (const std::string& name : identifier.getMemberNames()) (*kivoInfo)[name] = std::move(identifier[name]);
  return true;
}

}  // namespace mailaddin
