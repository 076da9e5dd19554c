// The appointment's location around the meeting's join link: which rooms the
// location names, and the location rewritten for a new (or no) link.
//
// The user's own text in the location is kept: only the old link, the
// entries that are room names and the separators between them are replaced.
#pragma once

#include <string>
#include <vector>

namespace mailaddin {

// The "displayName" strings of a rooms JSON array, in order; elements
// without a string "displayName" are skipped. Anything but an array (also a
// text that does not parse) names no room.
std::vector<std::wstring> ParseRoomNames(const std::wstring& roomsJson);

// Every room name, in order up to the first empty one, occurs in the
// location (case-sensitive).
bool ContainsAllRooms(const std::wstring& location, const std::vector<std::wstring>& names);

// The location for `newLink`: every occurrence of `oldLink` leaves the text
// (the text before and after it is joined with one "; "), and so does every
// entry between the separators (';') that is a room name, blanks around it
// aside; the user's other entries stay as typed, also where they hold a
// room's name among their words. The rooms found so and the new link are
// appended, each after "; ". An empty `newLink` appends nothing and takes
// no room out, so a delete leaves the user's text and rooms without the
// link. Names and the links count without their surrounding blanks; one of
// blanks alone is none.
std::wstring ComposeLocation(const std::wstring& location, const std::wstring& oldLink,
                             const std::wstring& newLink, const std::vector<std::wstring>& names);

}  // namespace mailaddin
