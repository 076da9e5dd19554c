// The personal audio conference text: base64 of a Response whose PACInfo
// (field 33) lists the user's standing audio conferences.
#pragma once

#include "brm/text/cstring.h"
#include "meeting.pb.h"

// Reads `text` into `record` (leniently, as every record of the client) and
// tells whether it is a valid PAC text: not empty, with at least one
// PACMeeting.
bool ReadPacRecord(const Brm::CStringT<wchar_t>& text, com::quorvex::webapp::proto::Response* record);
