// The additional data-centre regions of the meeting-settings window: the
// list shown (sorted by the profile's name, with display names for the
// known codes), its two columns, and the check that a region is chosen.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "brm/text/cstring.h"
#include "settings/data_center_region_item.h"

using RegionPair = std::pair<Brm::CStringT<wchar_t>, Brm::CStringT<wchar_t>>;  // code, name

// The string of the resource module that names a known region code (exact,
// case-sensitive: "US" 270 ... "LA" 278); 0 for any other code.
unsigned RegionNameStringId(const Brm::CStringT<wchar_t>& code);

// One item per pair, sorted by name (ordinal; equal names keep their
// order). A known code takes its display name from `loadString`; an unknown
// one, or a known one whose string is empty, shows the pair's name.
std::vector<DataCenterRegionItem> BuildRegionList(
    const std::vector<RegionPair>& pairs, const std::function<Brm::CStringT<wchar_t>(unsigned)>& loadString);

// Two columns, the left one taking the odd row; every row is 28 pixels.
struct RegionColumns {
  size_t leftCount = 0;
  int height = 0;  // of both columns and of the list panel
};
RegionColumns SplitRegionColumns(size_t count);

struct RegionSelectionVerdict {
  bool valid = true;
  bool noteVisible = false;  // the note asking for at least one region
};

// With "use additional regions" checked and regions listed, one of them
// must be checked. A window whose layout lacks the option's controls
// (`controlsPresent` false) has nothing to choose and always passes, so
// that Continue can still close it.
RegionSelectionVerdict ValidateDataCenterRegions(bool controlsPresent, bool customizationChecked,
                                                 const std::vector<bool>& rowsChecked);
