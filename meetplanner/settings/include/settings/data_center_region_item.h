// One data-centre region offered in the meeting-settings window's list of
// additional regions.
#pragma once

#include "brm/text/cstring.h"

namespace DuiLib {
class CCheckBoxUI;
}

struct DataCenterRegionItem {
  Brm::CStringT<wchar_t> code;              // such as "US"; goes to "additionalDCRegions" when checked
  Brm::CStringT<wchar_t> name;              // as the profile gives it
  Brm::CStringT<wchar_t> displayName;       // shown beside its check box
  DuiLib::CCheckBoxUI* checkbox = nullptr;  // its check box once built; not owned
};
