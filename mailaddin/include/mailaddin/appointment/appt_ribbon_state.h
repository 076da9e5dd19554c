// The appointment ribbon's status and the visibility of its controls, as
// plain data: which buttons show for an occurrence of a scheduled series
// (status 0), an appointment without a meeting (1) and one with a meeting
// attached (2). Control ids carry an 8-character prefix before the control
// name.
#pragma once

#include <json/value.h>

#include <string>

enum ApptRibbonStatus {
  kApptOccurrenceOfScheduledSeries = 0,
  kApptNoMeeting = 1,
  kApptMeetingAttached = 2,
};

// What decides the personal-audio-conference controls.
struct PacAvailability {
  bool pac1 = false;              // audio-conference information of kind 0
  bool pac2 = false;              // of kind 1
  bool scheduleForOwner = false;  // the owner is a host the user schedules for
};

// The visibility map for `status` ("Group", "Add", "Setting", "Cancel",
// "pac1", "pac2", "PAC"). Status 2 keeps "pac1" and "pac2" of `previous`;
// a status other than 0, 1 or 2 gives `previous` unchanged.
Json::Value ApptVisibilityMap(int status, const PacAvailability& pac, const Json::Value& previous);

// A control's visibility from the map: a missing or null entry is hidden; a
// boolean or number is taken as such.
bool IsControlVisible(const Json::Value& map, const std::wstring& controlName);

// The control name of a ribbon control id: the id without its first 8
// characters when it is longer than 8, else the id whole.
std::wstring ControlNameOf(const std::wstring& controlId);
