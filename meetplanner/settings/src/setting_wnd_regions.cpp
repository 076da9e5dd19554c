// The additional data-centre regions: one check box per region in two
// columns, and the check that one is chosen while the option is on.
#include <windows.h>

#include <new>

#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/layouts/container_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/windows/acc_notify.h"
#include "settings/dui_setting_wnd.h"
#include "settings/region_list.h"

namespace {

// Every region check box looks alike: a 30-pixel row whose 18-pixel box
// comes from the skin picture's unchecked and checked cells.
const wchar_t kRegionCheckBoxAttributes[] =
    L" textcolor=\"#FF333333\" disabledtextcolor=\"#FF808080\"  align=\"left,singleline\" valign=\"center\""
    L"                                           textpadding=\"24,0,4,0\" font=\"1\" autowidth=\"true\""
    L" padding=\"15,0,0,0\" height=\"30\""
    L"                                           normalimage=\"res='checkbox_bk.png' restype='KPIMGRES'"
    L" source='0,0,18,18' dest='0,6,18,24'\""
    L"                                           selectedimage=\"res='checkbox_bk.png' restype='KPIMGRES'"
    L" source='90,0,108,18' dest='0,6,18,24'\""
    L"                                           focuspadding=\"22,4,0,6\" ";

// Gives LoadPlannerString the shape BuildRegionList takes as its text source. The result is built
// before the loaded temporary goes away.
Brm::CStringT<wchar_t> PlannerString(unsigned id) {
  return LoadPlannerString(id).c_str();
}

}  // namespace

// Rebuilds the region boxes from the chosen host's regions when scheduling for someone else,
// otherwise from the user's own profile. New boxes start unticked, so ShowRegionChoice has to run
// afterwards to bring back a meeting's regions.
void CDuiSettingWnd::BuildRegionCheckboxes() {
  SettingsControls& c = controls_;
  // The test comes before anything is cleared, so with a container missing the earlier boxes and
  // items stay untouched.
  if (c.panel_data_center_region == nullptr || c.panel_dc_list_left == nullptr ||
      c.panel_dc_list_right == nullptr || c.panel_unchecked_dc_list == nullptr) {
    return;
  }
  // Empties the columns and the item list together; without it a second build would add its boxes
  // below the old ones.
  ClearRegionControls();
  // These values hold if no host matches: the input then stays empty too and the whole section is
  // hidden below.
  bool checked = false;
  bool offered = false;
  std::vector<RegionPair> input;
  if (c.chk_schedulefor != nullptr && c.chk_schedulefor->GetCheck()) {
    // The host chosen in the list, which Continue takes; the meeting's own
    // until the list has a choice.
    Brm::CStringT<wchar_t> email = model_.state.combo_schedulefor;
    // A negative index means that nothing is selected, and the address from the model stays in
    // use.
    if (c.combo_schedulefor != nullptr && c.combo_schedulefor->GetCurSel() >= 0) {
      if (DuiLib::CControlUI* item = c.combo_schedulefor->GetItemAt(c.combo_schedulefor->GetCurSel()))
        email = item->GetUserData().GetData();
    }
    for (const ScheduleForHost& host : model_.ScheduleForHosts()) {
      // Addresses are compared without regard to case, and an empty one matches no host. The loop
      // does not stop at a match: should two entries share an address, their regions are joined
      // and the later entry's flags count.
      if (email.IsEmpty() || host.email.CompareNoCase(email.c_str()) != 0) continue;
      checked = host.enableAdditionalDc;
      offered = host.supportAdditionalDc;
      input.insert(input.end(), host.uncheckedDcInfos.begin(), host.uncheckedDcInfos.end());
    }
  } else {
    const CUserProfile* profile = model_.Profile();
    checked = profile != nullptr && profile->IsUserOption3Bit38();
    offered = model_.Gates().IsAdditionalRegionsOffered();
    if (profile != nullptr)
      input.assign(profile->GetKeyValueList().begin(), profile->GetKeyValueList().end());
  }
  // Without regions there is nothing to choose, so the section hides. The old boxes are already
  // gone by this point.
  if (input.empty()) {
    c.panel_data_center_region->SetVisible(false);
    return;
  }
  if (c.chk_additional_dc_regions != nullptr) {
    c.panel_data_center_region->SetVisible(offered);
    // Set without a notification, so none is raised while the columns are still empty.
    c.chk_additional_dc_regions->SetCheckWithoutNotify(checked);
    c.chk_additional_dc_regions->SetVisible(offered);
  }
  regionItems_ = BuildRegionList(input, &PlannerString);
  const RegionColumns columns = SplitRegionColumns(regionItems_.size());
  // Items fill the left column first: with a leftCount of 2 and three regions, indexes 0 and 1 go
  // left and 2 goes right.
  for (size_t i = 0; i < regionItems_.size(); ++i) {
    auto* box = new (std::nothrow) DuiLib::CCheckBoxUI();
    // When memory runs out the remaining items get no box here; the other loops over regionItems_
    // skip an item whose checkbox is null or count it as unticked.
    if (box == nullptr) break;
    box->ApplyAttributeList(kRegionCheckBoxAttributes);
    box->SetVisible(true);
    box->SetCheckWithoutNotify(false);
    box->SetText(regionItems_[i].displayName.c_str());
    // The item keeps a plain pointer to a box that sits in a column, so items and columns must be
    // emptied together, as ClearRegionControls does.
    regionItems_[i].checkbox = box;
    (i < columns.leftCount ? c.panel_dc_list_left : c.panel_dc_list_right)->Add(box);
  }
  // Both columns and the panel get one height, so a shorter right column still lines up with the
  // left.
  c.panel_dc_list_left->SetFixedHeight(columns.height);
  c.panel_dc_list_right->SetFixedHeight(columns.height);
  c.panel_unchecked_dc_list->SetFixedHeight(columns.height);
  // The list stays hidden even if the option was just ticked above; OnAdditionalRegionsChanged is
  // what shows it.
  c.panel_unchecked_dc_list->SetVisible(false);
}

void CDuiSettingWnd::RefreshRegionsForNewMeeting() {
  // An existing meeting keeps the regions it was made with.
  if (!model_.IsExistingMeeting()) BuildRegionCheckboxes();
}

void CDuiSettingWnd::ClearRegionControls() {
  SettingsControls& c = controls_;
  if (c.panel_dc_list_left == nullptr && c.panel_dc_list_right == nullptr && c.lb_check_dc_note == nullptr)
    return;
  if (c.lb_check_dc_note != nullptr) c.lb_check_dc_note->SetVisible(false);
  if (c.panel_dc_list_left != nullptr) c.panel_dc_list_left->RemoveAll();
  if (c.panel_dc_list_right != nullptr) c.panel_dc_list_right->RemoveAll();
  // The items point at boxes that have just been removed from the columns, so they must not be
  // kept.
  regionItems_.clear();
}

void CDuiSettingWnd::OnAdditionalRegionsChanged() {
  SettingsControls& c = controls_;
  if (c.chk_additional_dc_regions == nullptr || c.panel_unchecked_dc_list == nullptr ||
      c.lb_check_dc_note == nullptr) {
    return;
  }
  const bool checked = c.chk_additional_dc_regions->GetCheck();
  c.panel_unchecked_dc_list->SetVisible(checked);
  // Unticking takes the note away, but ticking does not bring it up; that is left to
  // ValidateRegionSelection.
  if (!checked) c.lb_check_dc_note->SetVisible(false);
  RelayoutMeetingOptions();
  FitWindowToContent();
}

// Returns whether the region choice may stand and shows or hides the note to match, so a call also
// changes the window.
bool CDuiSettingWnd::ValidateRegionSelection() {
  SettingsControls& c = controls_;
  const bool present = c.chk_additional_dc_regions != nullptr && c.lb_check_dc_note != nullptr;
  std::vector<bool> rows;
  // Gives one entry per region in list order, with a missing box counted as unticked.
  for (const DataCenterRegionItem& item : regionItems_)
    rows.push_back(item.checkbox != nullptr && item.checkbox->GetCheck());
  const RegionSelectionVerdict verdict =
      ValidateDataCenterRegions(present, present && c.chk_additional_dc_regions->GetCheck(), rows);
  // Without the check box or the note there is nothing to update, so the verdict goes back as it
  // is.
  if (!present) return verdict.valid;
  c.lb_check_dc_note->SetVisible(verdict.noteVisible);
  // The note may have appeared or gone, which changes the room the options need.
  RelayoutMeetingOptions();
  FitWindowToContent();
  return verdict.valid;
}

// Needs the boxes from BuildRegionCheckboxes. It only adds ticks and removes none, relying on the
// boxes having been created clear.
void CDuiSettingWnd::ShowRegionChoice() {
  SettingsControls& c = controls_;
  const SettingsState& s = model_.state;
  // The meeting keeps its regions by code, as its request sends them.
  for (const Brm::CStringT<wchar_t>& code : s.panel_dc_list) {
    // Codes must match exactly, including case. A saved code with no box is passed over, and
    // ReadRegionChoice then leaves it out if the option is on.
    for (const DataCenterRegionItem& item : regionItems_) {
      if (item.checkbox == nullptr || item.code.Compare(code.c_str()) != 0) continue;
      item.checkbox->SetCheckWithoutNotify(true);
      break;
    }
  }
  if (c.chk_additional_dc_regions == nullptr) return;
  c.chk_additional_dc_regions->SetCheck(s.chk_additional_dc_regions);
  // A saved tick alone does not show the section: regions must still be offered and at least one
  // listed. With the option off, the visibility stays as it was.
  if (s.chk_additional_dc_regions && c.panel_data_center_region != nullptr) {
    c.panel_data_center_region->SetVisible(model_.Gates().IsAdditionalRegionsOffered() &&
                                           !regionItems_.empty());
  }
}

void CDuiSettingWnd::ReadRegionChoice() {
  SettingsControls& c = controls_;
  SettingsState& s = model_.state;
  if (c.chk_additional_dc_regions == nullptr) return;
  s.chk_additional_dc_regions = c.chk_additional_dc_regions->GetCheck();
  // With the option off the earlier codes stay in the state, so panel_dc_list has meaning only
  // together with the flag.
  if (!s.chk_additional_dc_regions) return;
  s.panel_dc_list.clear();
  // The codes are stored in the order of the list, not in the order in which they were ticked.
  for (const DataCenterRegionItem& item : regionItems_) {
    if (item.checkbox != nullptr && item.checkbox->GetCheck()) s.panel_dc_list.push_back(item.code);
  }
}
