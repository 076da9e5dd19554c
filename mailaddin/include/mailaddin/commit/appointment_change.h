// Whether an appointment changed since the last commit of its meeting, as far
// as the meeting must be updated: its time, recurrence and time zone, and its
// subject when the user's profile tracks subject changes.
#pragma once

#include <json/value.h>

#include <string>

namespace mailaddin {

// `baseline` and `current` are appointment information JSON texts; `kivoInfo`
// is the meeting information stored on the item (its "meetingStartTime",
// "meetingDuration" and "meetingTopic" are what the meeting holds now). An
// empty or unparsable text counts as changed. Logs the two texts when
// changed.
bool IsAppointmentChanged(const std::wstring& baseline, const std::wstring& current,
                          const Json::Value& kivoInfo, bool subjectChangeTracked);

// The appointment's "duration" (minutes, leading decimal digits as atoi reads
// them) is over the 40 minutes a free account may schedule. False when the
// text does not parse or "duration" is no string.
bool IsDurationOverFreeLimit(const std::wstring& apptInfo);

}  // namespace mailaddin
