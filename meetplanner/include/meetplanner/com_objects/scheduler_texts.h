// The texts a scheduler object keeps for its appointment and the decisions
// it makes on them: the meeting key and appointment information handed in,
// whether the appointment changed since the last commit, whether the
// meeting is longer than a free account may hold, and which alternate
// hosts a refused creation names.
#pragma once

#include <string>

struct AppointmentTexts {
  std::wstring owner;        // "owner" as compact JSON
  std::wstring invitees;     // "invitees" as compact JSON, "[]" without
  std::wstring appointment;  // the rest, as compact JSON
};

// The string "meetingKey" of the key JSON; false (key untouched) otherwise.
bool ReadMeetingKeyJson(const std::wstring& text, std::wstring& key);

// Splits the appointment information; false (texts untouched) when it is
// empty or does not parse.
bool ReadAppointmentInfo(const std::wstring& text, AppointmentTexts& texts);

// Longer than a free account's 40 minutes: "duration" (a decimal string)
// over 40, for an unpaid user. A text without it is not.
bool IsOverFreeLimit(const std::wstring& appointmentJson, bool paidUser);

// Whether the appointment changed between two appointment JSON texts: the
// whole text when `compareWholeText`, else its time data (start, duration,
// recurrence, recurrence state, time zone).
bool AppointmentChanged(const std::wstring& oldJson, const std::wstring& newJson, bool compareWholeText);

// The settings JSON without the alternate hosts that `errorText` names, and
// without empty entries. A host is named only by its whole address: one
// address is never taken for part of another. A text that does not parse
// or has no "alternateHosts" stays as it is.
std::wstring WithoutRejectedAlternateHosts(const std::wstring& settingsJson, const std::wstring& errorText);
