/*
 * Prepares the data center regions for display: their names and order, the split into two columns,
 * and the check of the user's choice. The functions share only the table of known codes and the
 * row height.
 */
#include "settings/region_list.h"

#include <algorithm>

namespace {

struct KnownRegion {
  const wchar_t* code;
  unsigned stringId;
};

const KnownRegion kKnownRegions[] = {
    {L"US", 270}, {L"CA", 271}, {L"EU", 272}, {L"AU", 273}, {L"IN", 274},
    {L"CN", 275}, {L"HK", 276}, {L"TY", 277}, {L"LA", 278},
};

constexpr int kRegionRowHeight = 28;

}  // namespace

unsigned RegionNameStringId(const Brm::CStringT<wchar_t>& code) {
  for (const KnownRegion& region : kKnownRegions) {
    if (code.Compare(region.code) == 0) return region.stringId;
  }
  return 0;
}

std::vector<DataCenterRegionItem> BuildRegionList(
    const std::vector<RegionPair>& pairs, const std::function<Brm::CStringT<wchar_t>(unsigned)>& loadString) {
  std::vector<DataCenterRegionItem> items;
  items.reserve(pairs.size());
  for (const RegionPair& pair : pairs) {
    DataCenterRegionItem item;
    item.code = pair.first;
    item.name = pair.second;
    const unsigned id = RegionNameStringId(pair.first);
    if (id != 0 && loadString) item.displayName = loadString(id);
    // Covers unknown codes, a missing loader and a string that loads empty.
    if (item.displayName.IsEmpty()) item.displayName = pair.second;
    items.push_back(item);
  }
  // The order follows `name`, not the loaded `displayName`; entries with equal names keep the
  // order they came in.
  std::stable_sort(items.begin(), items.end(),
                   [](const DataCenterRegionItem& a, const DataCenterRegionItem& b) {
                     return a.name.Compare(b.name.c_str()) < 0;
                   });
  return items;
}

RegionColumns SplitRegionColumns(size_t count) {
  RegionColumns columns;
  // Rounds up, so the left column takes the odd row: 9 regions give 5 on the left and a height of
  // 5 * 28 = 140.
  columns.leftCount = (count + 1) / 2;
  columns.height = static_cast<int>(columns.leftCount) * kRegionRowHeight;
  return columns;
}

RegionSelectionVerdict ValidateDataCenterRegions(bool controlsPresent, bool customizationChecked,
                                                 const std::vector<bool>& rowsChecked) {
  RegionSelectionVerdict verdict;
  if (!controlsPresent) return verdict;
  verdict.noteVisible = customizationChecked;
  if (customizationChecked && !rowsChecked.empty()) {
    verdict.valid = std::find(rowsChecked.begin(), rowsChecked.end(), true) != rowsChecked.end();
    // The note stays only while no row is ticked: {false, false} is invalid and shows it, {false,
    // true} is valid and hides it. With no rows at all, the note shows and `valid` keeps its
    // default.
    verdict.noteVisible = !verdict.valid;
  }
  return verdict;
}
