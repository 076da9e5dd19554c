// The dial-in countries of a meeting (MeetingProto field 94) as the JSON
// object "availableDialinCountry" of the meeting's settings.
//
// Members, each only when its source is there: "hash" (field 1, a string),
// "includedTollfree" (field 4, a boolean, written also when false) and
// "selectedCountries" (the texts of field 3 in order, written only when the
// list has entries). Fields 2 and 5 are not read. The result is an object
// also when it has no member. Texts are copied unchanged (UTF-8).
#pragma once

#include <json/value.h>

#include "meeting.pb.h"

namespace com::quorvex::webapp::proto {

Json::Value DialinCountryToJson(const AvailableDialinCountry& country);

}  // namespace com::quorvex::webapp::proto
