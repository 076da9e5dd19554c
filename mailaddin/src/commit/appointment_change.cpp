/*
 * Decides whether an appointment differs from its baseline, and whether its duration passes a
 * fixed limit. Both states arrive as JSON texts; the comparison also weighs the start time,
 * duration and topic stored in kivoInfo, which RecordCommittedMeeting writes. Whatever cannot be
 * compared as a whole counts as changed, while a single member missing on either side does not.
 */
#include "mailaddin/commit/appointment_change.h"

#include <cstdlib>

#include "brm/text/cstring.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace mailaddin {

namespace {

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return Brm::CStringT<wchar_t>(a).CompareNoCase(b.c_str()) == 0;
}

// A parsed text may be an array or a plain value, and isMember may only be asked of an object or
// null.
bool HasMember(const Json::Value& object, const char* key) {
  return object.isObject() && object.isMember(key);
}

// A time member ("startTime", "duration"): the meeting's own value, when the
// stored information has one, decides against the current one; otherwise the
// baseline does.
bool TimeMemberChanged(const Json::Value& baseline, const Json::Value& current, const char* key,
                       const std::wstring& meetingValue) {
  if (!HasMember(baseline, key) || !HasMember(current, key)) return false;
  // A stored duration of "30" against a current "45" is a change, even if the baseline says "45"
  // too.
  if (!meetingValue.empty() && !EqualsNoCase(meetingValue, winhelpers::WideStringMember(current, key)))
    return true;
  // Also reached when the meeting's value agrees with the current one, so a baseline that differs
  // still reports a change.
  return baseline[key] != current[key];
}

bool MemberChanged(const Json::Value& baseline, const Json::Value& current, const char* key) {
  if (!HasMember(baseline, key) || !HasMember(current, key)) return false;
  return baseline[key] != current[key];
}

bool Differs(const std::wstring& baseline, const std::wstring& current, const Json::Value& kivoInfo,
             bool subjectChangeTracked) {
  if (baseline.empty() || current.empty()) return true;
  // Compares the raw texts, so even another member order or spacing counts. Past this line a
  // tracked appointment has two identical texts, and only the values from kivoInfo can still tell
  // a change.
  if (subjectChangeTracked && baseline != current) return true;
  Json::Value before, now;
  if (!winhelpers::ParseJson(baseline, &before) || !winhelpers::ParseJson(current, &now)) return true;
  if (TimeMemberChanged(before, now, "startTime", winhelpers::WideStringMember(kivoInfo, "meetingStartTime")))
    return true;
  if (TimeMemberChanged(before, now, "duration", winhelpers::WideStringMember(kivoInfo, "meetingDuration")))
    return true;
  if (MemberChanged(before, now, "recurrence")) return true;
  if (MemberChanged(before, now, "recurrenceState")) return true;
  if (MemberChanged(before, now, "timezone")) return true;
  if (subjectChangeTracked && HasMember(now, "subject")) {
    const std::wstring topic = winhelpers::WideStringMember(kivoInfo, "meetingTopic");
    if (!topic.empty() && !EqualsNoCase(topic, winhelpers::WideStringMember(now, "subject"))) return true;
  }
  return false;
}

}  // namespace

bool IsAppointmentChanged(const std::wstring& baseline, const std::wstring& current,
                          const Json::Value& kivoInfo, bool subjectChangeTracked) {
  const bool changed = Differs(baseline, current, kivoInfo, subjectChangeTracked);
  if (changed) {
    WLOG(2) << L"appointment changed from [" << baseline << L"] to [" << current << L"]";
  }
  return changed;
}

// The duration must be a JSON string: "41" is over, "40" is not, and a number, a missing member or
// text without leading digits gives false.
bool IsDurationOverFreeLimit(const std::wstring& apptInfo) {
  Json::Value info;
  if (!winhelpers::ParseJson(apptInfo, &info) || !info.isObject()) return false;
  const Json::Value& duration = info["duration"];
  if (!duration.isString()) return false;
  return std::atoi(duration.asString().c_str()) > 40;
}

}  // namespace mailaddin
