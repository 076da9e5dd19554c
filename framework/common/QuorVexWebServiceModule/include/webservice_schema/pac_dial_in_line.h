// The dial-in line of one personal audio conference.
//
// The numbers are field 4 of every entry of field 3 (in order), then field 4 of
// every entry of field 2; an entry without field 4 counts as an empty number.
// One number stands alone; with more, every number but the last two is
// followed by ", ", the last but one by a blank, the conjunction and a blank.
// A non-empty result gets ", ", the conference code (field 1) in signed
// decimal when present, and "#". No numbers, or numbers that join to nothing,
// give the empty text.
//
// All texts are UTF-8; the conjunction is the localized word for "and" that
// the caller loads from the resource module.
#pragma once

#include <string>

#include "meeting.pb.h"

namespace com::quorvex::webapp::proto {

std::string BuildPacDialInLine(const PACMeeting& meeting, const std::string& conjunction);

}  // namespace com::quorvex::webapp::proto
