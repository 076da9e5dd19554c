// The display names of the dial-in countries, read from the resource
// module's JSON list (an array of one-member objects {"<code>": "<name>"},
// names in UTF-8), and the reverse table from name to code.
//
// The list is outside input: an element that is not an object with at
// least one member, or whose name is not a string, is skipped; a text that
// does not parse, or is neither an array nor null, leaves both tables
// empty. A later element with the same code or the same name replaces the
// earlier entry.
#pragma once

#include <map>
#include <vector>

#include "brm/text/cstring.h"

using CountryNameMap = std::map<Brm::CStringT<wchar_t>, Brm::CStringT<wchar_t>>;

struct CountryNameTables {
  CountryNameMap names;  // code -> display name
  CountryNameMap codes;  // display name -> code
};

// `taiwanName` names the code "TW" (in any capitals), whatever the list
// says; the code keeps its own spelling.
CountryNameTables ReadCountryNames(const Brm::CStringT<wchar_t>& listText,
                                   const Brm::CStringT<wchar_t>& taiwanName);

// Whether `chosen` changes the choice `current`: another number of
// countries, or a current one missing from it. The same countries in
// another order are no change.
bool IsCountryChoiceChanged(const std::vector<Brm::CStringT<wchar_t>>& current,
                            const std::vector<Brm::CStringT<wchar_t>>& chosen);
