// A person picked as an alternate host: display name and e-mail address.
#pragma once

#include "brm/text/cstring.h"

struct PersonEntry {
  Brm::CStringT<wchar_t> displayName;
  Brm::CStringT<wchar_t> email;
};
