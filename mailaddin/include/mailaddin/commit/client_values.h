// Values of the meeting client's record made fit for the appointment: the
// subject, the join link and the values kept on the item are one-line texts
// that the user reads, and the join link is what a click on the location
// opens. Portable: no Windows calls.
#pragma once

#include <string>

#include "mailaddin/body/control_characters.h"

namespace mailaddin {

// The join link to write into the location and keep on the item: `link`
// without control characters and trimmed of blanks, when it is an http or
// https link with no blank in it and at most 2048 units long. Otherwise
// empty, with the reason in `why` (also empty for an empty link).
std::wstring AllowedJoinLink(const std::wstring& link, std::wstring* why);

}  // namespace mailaddin
