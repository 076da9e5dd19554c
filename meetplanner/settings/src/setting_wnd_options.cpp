// More and Less, and the heights of the option groups.
#include <windows.h>

#include <algorithm>

#include "duilib/controls/button_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/settings_utils.h"
#include "settings/dui_setting_wnd.h"
#include "settings/more_options.h"
#include "settings/setting_wnd_names.h"
#include "settings/setting_wnd_strings.h"

namespace {

// For the controls looked up by their layout name instead of through controls_. A null manager
// gives null, which Show and Shown accept.
DuiLib::CControlUI* Find(DuiLib::CPaintManagerUI* manager, const wchar_t* name) {
  return manager != nullptr ? manager->FindControl(name) : nullptr;
}

void Show(DuiLib::CControlUI* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

bool Shown(DuiLib::CControlUI* control) {
  return control != nullptr && control->IsVisible();
}

// What a row takes of its column (logical): its height and the padding
// above and below it (the auth list's two and two).
int HeightIfShown(DuiLib::CControlUI* control) {
  // A hidden row takes no room. A shown one 24 high with a padding of two above and two below
  // counts as 28.
  if (!Shown(control)) return 0;
  const RECT padding = control->GetPadding();
  return control->GetFixedHeight(false) + padding.top + padding.bottom;
}

// A plain function with the loader's signature, so that its address can be passed to
// SetJoinBeforeHostText.
Brm::CStringT<wchar_t> PlannerString(unsigned id) {
  return LoadPlannerString(id).c_str();
}

}  // namespace

// Collects the gates, the model's state and the present check marks into one input, lets
// ComputeMoreOptions decide every row, then applies the result. The heights, the window's size and
// the focus follow from what was shown. Nothing is decided while rows are being switched, so no
// row's change can influence another's.
void CDuiSettingWnd::SetMoreOptionsExpanded(bool expanded) {
  SettingsControls& c = controls_;
  const CSettingGates& gates = model_.Gates();
  const bool pmi = c.personal_meetingid != nullptr && c.personal_meetingid->IsSelected();

  MoreOptionsInputs in;
  in.waitingRoomOffered = gates.IsWaitingRoomOffered();
  in.jbhTimeOffered = gates.IsJbhTimeOffered();
  in.muteOnEntryOffered = gates.IsMuteOnEntryOffered();
  in.signedInUsersOffered = gates.IsMeetingAuthSupported();
  in.authOptionCount = model_.permissions.meetingAuths.size();
  in.signedInUsersChecked = c.chk_signedinuser != nullptr && c.chk_signedinuser->GetCheck();
  const MeetingAuthItem* selectedAuth = GetSelectedAuthItem();
  // Type 1 is the option that brings up the domain editor; with no option selected there is no
  // editor.
  in.domainOptionSelected = selectedAuth != nullptr && selectedAuth->authType == 1;
  in.loadedAuthOptionReplaced = IsLoadedAuthOptionReplaced();
  in.publicEventOffered = gates.IsPublicEventSupported();
  in.inviteLanguageOffered = gates.IsInviteLanguageSupported();
  in.audioWatermarkOffered = gates.IsAudioWatermarkOffered();
  gates.GetAutoRecordingOffered(in.localRecordingOffered, in.cloudRecordingOffered);
  in.autoRecordChecked = c.chk_auto_record != nullptr && c.chk_auto_record->GetCheck();
  in.hostIsNotes = GetHostClientKind() == 1;
  in.existingMeeting = model_.IsExistingMeeting();
  in.hasScheduleForHosts = model_.permissions.hasBosses;
  in.scheduleForEmailEmpty = model_.state.combo_schedulefor.IsEmpty();
  in.alternateHostOffered = gates.IsAlternateHostOffered();
  in.personalMeetingId = pmi;
  in.recurring = model_.IsRecurring();
  in.regionCustomizationChecked =
      c.chk_additional_dc_regions != nullptr && c.chk_additional_dc_regions->GetCheck();
  // Taken from the label itself, so it must be read before the region block below sets that
  // label's visibility.
  in.regionNoteVisible = Shown(c.lb_check_dc_note);
  const MoreOptionsVisibility v = ComputeMoreOptions(expanded, in);

  Show(c.chk_waitingroom, v.waitingRoom);
  Show(c.panel_jbh, v.joinBeforeHost);
  Show(c.chk_joinbeforehost, v.joinBeforeHost);
  Show(Find(manager_, L"combo_jbhtime"), v.jbhTime);
  Show(c.lb_jhbbeforestart, v.jbhTime);
  if (manager_ != nullptr) {
    // Goes before UpdateJbhAccessibleNames, which copies the box's text into the time list's
    // prefix.
    SetJoinBeforeHostText(*manager_, &PlannerString, v.jbhTimeText);
  }
  if (c.lb_jhbbeforestart != nullptr) {
    const CUserProfile* profile = model_.Profile();
    // The label is greyed only when a profile exists and locks the option; without a profile it
    // counts as unlocked.
    c.lb_jhbbeforestart->SetEnabled(!(profile != nullptr && profile->IsJoinBeforeHostLocked()));
  }
  // Needs the time list's new visibility and the box's new text, both set just above.
  UpdateJbhAccessibleNames();
  Show(c.chk_muteuponentry, v.muteOnEntry);
  Show(c.chk_signedinuser, v.signedInUsers);
  Show(Find(manager_, L"combo_authlist"), v.authList);
  Show(c.panel_domain_editor, v.domainEditor);
  Show(c.domain_digest, v.domainEditor);
  Show(c.link_domain_edit, v.domainEditor);
  Show(c.panel_auth_deleted_error, v.authDeletedError);
  Show(c.text_auth_deleted_error, v.authDeletedError);
  Show(c.chk_publicEvent, v.publicEvent);
  Show(c.panel_inviteLanguage, v.inviteLanguage);
  Show(c.lb_inviteLanguage, v.inviteLanguage);
  Show(Find(manager_, L"combo_inviteLanguage"), v.inviteLanguage);
  // When the watermark is not offered the box keeps the visibility it already has instead of
  // taking the computed one.
  if (c.chk_audiowatermark != nullptr && in.audioWatermarkOffered)
    Show(c.chk_audiowatermark, v.audioWatermark);
  if (c.panel_auto_record != nullptr && c.chk_auto_record != nullptr) {
    Show(c.chk_auto_record, v.autoRecord);
    Show(c.panel_auto_record, v.autoRecordPanel);
  }
  Show(c.chk_url_in_location, v.urlInLocation);
  Show(c.chk_invitation_top, v.invitationTop);
  DuiLib::CControlUI* scheduleForCombo = Find(manager_, L"combo_schedulefor");
  // The row is switched as a whole: unless panel, label and list all exist, none of them is
  // touched.
  if (c.panel_schedulefor != nullptr && c.lb_scheduleforname != nullptr && scheduleForCombo != nullptr) {
    Show(c.panel_schedulefor, v.scheduleFor);
    Show(c.lb_scheduleforname, v.scheduleFor);
    Show(scheduleForCombo, v.scheduleFor);
    Show(c.chk_schedulefor, v.scheduleFor);
  }
  if (c.panel_alternatehost != nullptr && c.lb_alternatehost != nullptr &&
      c.selectedbox_alternatehost != nullptr) {
    Show(c.panel_alternatehost, v.alternateHosts);
    Show(c.lb_alternatehost, v.alternateHosts);
    Show(c.selectedbox_alternatehost, v.alternateHosts);
    // The error needs both a shown row and a refused host, so hiding the row hides the error while
    // the refusal stays remembered in alternateHostRefused_.
    Show(c.lb_alternatehost_error, v.alternateHosts && alternateHostRefused_);
  }
  ShowTrackingRowsForMore(v.optionalTrackingRows);
  Show(c.btn_less, v.lessButton);
  Show(c.btn_more, v.moreButton);
  // The parts inside the region panel are set only while the panel itself is visible; otherwise
  // they stay as they are.
  if (c.panel_data_center_region != nullptr && c.panel_unchecked_dc_list != nullptr &&
      c.chk_additional_dc_regions != nullptr && c.panel_data_center_region->IsVisible()) {
    Show(c.chk_additional_dc_regions, v.regionCheckBox);
    Show(c.panel_unchecked_dc_list, v.regionList);
    Show(c.lb_check_dc_note, v.regionNote);
  }
  // The button that was pressed has just been hidden, so the focus needs a new place: the first
  // revealed row or Less after expanding, More after collapsing.
  if (expanded) {
    if (Shown(c.chk_waitingroom)) c.chk_waitingroom->SetFocus();
    // More hid itself: Less takes its place.
    HandFocusOn({c.btn_less});
  } else if (c.btn_more != nullptr) {
    c.btn_more->SetFocus();
  }
  // Follows all the Show calls, because the group's height is summed from the rows visible now;
  // the window is fitted last, to the new height.
  RelayoutMeetingOptions();
  CenterWindow();
  FitWindowToContent();
  // Stored after the layout calls above. ApplyOptionLayout passes it back in to bring up the same
  // state again.
  moreOptionsExpanded_ = expanded;
}

// Sets the label, and its parent with it, to the height its text needs when wrapped at the root
// panel's width. Each path returns true, also those that leave the height alone.
bool CDuiSettingWnd::FitLabelHeight(DuiLib::CLabelUI* label) {
  if (label == nullptr || !label->IsVisible() || manager_ == nullptr) return true;
  DuiLib::CControlUI* root = manager_->FindControl(L"rootPanel");
  if (root == nullptr || label->GetManager() == nullptr) return true;
  const RECT padding = label->GetTextPadding(true);
  const RECT area = root->GetPos(true);
  // In pixels, like the paddings: a root 600 wide with a text padding of 10 on each side leaves
  // 580 for the text.
  const int width = (area.right - area.left) - padding.left - padding.right;
  // Before the root has been given a width there is nothing to wrap to, and the old height stands.
  if (width <= 0) return true;
  const RECT bounds = {0, 0, width, 9999};
  const SIZE size = DuiLib::CRenderEngine::NewGetTextSize(manager_->GetPaintDC(), manager_,
                                                          label->GetText().GetData(), label->GetFont(), 0,
                                                          label->GetTextStyle(), bounds, true, manager_);
  const int need = static_cast<int>(size.cy + padding.top + padding.bottom);
  // With a minimum of 24 and a maximum of 60, a need of 18 gives 24 and a need of 80 gives 60. The
  // maximum is applied last, so it wins if the two conflict.
  const int height = std::min(std::max(need, label->GetMinHeight(true)), label->GetMaxHeight(true));
  // Written only on a difference, so a repeated relayout with the same text sets nothing anew.
  if (label->GetFixedHeight(true) != height) {
    label->SetFixedHeight(height, true);
    if (DuiLib::CControlUI* parent = label->GetParent()) parent->SetFixedHeight(height, true);
  }
  return true;
}

// Measures the rows as they are shown now, in logical units, and turns them into the height of the
// whole group. Call it after the visibilities are final; a row switched later is not counted until
// the next call.
void CDuiSettingWnd::RelayoutMeetingOptions() {
  SettingsControls& c = controls_;
  if (c.group_meetingOption == nullptr) return;
  // Comes before the measuring because it may change the fixed heights that are read below.
  FitLabelHeight(c.text_auth_deleted_error);
  MeetingOptionRows rows;
  DuiLib::CContainerUI* const reminders[] = {
      c.panel_joinbeforehost_reminder, c.panel_muteuponentry_reminder, c.panel_signedinuser_reminder,
      c.panel_auto_record_reminder,    c.panel_alternatehost_reminder, c.panel_audiowatermark_reminder,
      c.panel_waitingroom_reminder,
  };
  for (DuiLib::CContainerUI* panel : reminders)
    rows.anyReminderVisible = rows.anyReminderVisible || Shown(panel);
  DuiLib::CControlUI* const checkRows[] = {
      c.chk_publicEvent,     c.chk_waitingroom,    c.chk_joinbeforehost, c.chk_muteuponentry,
      c.chk_signedinuser,    c.chk_audiowatermark, c.chk_auto_record,    c.panel_auto_record,
      c.chk_url_in_location, c.chk_invitation_top, c.lb_inviteLanguage,
  };
  // Counts rows, not heights. The recording box and the panel of its choices count separately, so
  // a shown pair adds two.
  for (DuiLib::CControlUI* row : checkRows) rows.visibleCheckRows += Shown(row) ? 1 : 0;
  rows.authListHeight = HeightIfShown(Find(manager_, L"combo_authlist"));
  rows.domainEditorHeight = HeightIfShown(c.panel_domain_editor);
  if (Shown(c.panel_auth_deleted_error))
    rows.authDeletedErrorHeight = c.panel_auth_deleted_error->GetFixedHeight(false);
  rows.scheduleForVisible = Shown(c.chk_schedulefor);
  // A box of 24, a list of 80 and a hidden note give 104. The same sum sizes the panel and enters
  // the group's height, which keeps the two in step.
  const int regions = HeightIfShown(c.chk_additional_dc_regions) + HeightIfShown(c.panel_unchecked_dc_list) +
                      HeightIfShown(c.lb_check_dc_note);
  if (c.panel_data_center_region != nullptr) c.panel_data_center_region->SetFixedHeight(regions);
  rows.regionPanelHeight = regions;
  if (c.selectedbox_alternatehost != nullptr) {
    const int box = c.selectedbox_alternatehost->GetFixedHeight(false);
    // The panel is the picker's height plus 22, so a picker grown to 30 makes it 52.
    if (c.panel_alternatehost != nullptr) c.panel_alternatehost->SetFixedHeight(box + 22);
    rows.alternateHostVisible = Shown(c.panel_alternatehost);
    rows.alternateHostBoxHeight = box;
    // At one line: the lines it wraps onto add to the group as wrapped texts do.
    if (Shown(c.lb_alternatehost_error))
      rows.alternateHostErrorHeight = LayoutHeightOf(c.lb_alternatehost_error);
  }
  rows.trackingHeight = RelayoutTrackingRows();
  // Kept in a member because ApplyMeetingOptionGroupHeight takes no argument and reads nothing
  // else from here.
  meetingOptionGroupHeight_ = MeetingOptionGroupHeight(rows);
  ApplyMeetingOptionGroupHeight();
}

// Brings the whole options area in line with the current state. The last call runs
// RelayoutMeetingOptions again, this time with the rows More or Less leaves visible, and also sets
// the focus.
void CDuiSettingWnd::ApplyOptionLayout() {
  RelayoutAudioOptions();
  RelayoutMeetingOptions();
  UpdateContinueButton();
  SetMoreOptionsExpanded(moreOptionsExpanded_);
}
