// The meeting password and the Continue button.
#include <windows.h>

#include <string>

#include "duilib/controls/button_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/windows/acc_notify.h"
#include "settings/dui_setting_wnd.h"
#include "settings/password_checks.h"
#include "settings/password_generator.h"
#include "settings/setting_wnd_strings.h"

namespace {

// An absent control reads as an empty text, so the checks below need no null test of their own.
Brm::CStringT<wchar_t> TextOf(DuiLib::CControlUI* control) {
  return control != nullptr ? Brm::CStringT<wchar_t>(control->GetText().GetData()) : Brm::CStringT<wchar_t>();
}

// The edit in which the alternate hosts are typed: the picker's first edit.
DuiLib::CControlUI* AlternateHostEdit(DuiLib::CControlUI* picker) {
  // Searches depth first: the picker itself if it is an edit, otherwise the first edit found in
  // its children, in their order. Null when there is none.
  if (picker == nullptr) return nullptr;
  if (picker->GetInterface(L"RichEdit") != nullptr || picker->GetInterface(L"Edit") != nullptr) return picker;
  auto* children = static_cast<DuiLib::IContainerUI*>(picker->GetInterface(L"IContainer"));
  for (int i = 0; children != nullptr && i < children->GetCount(); ++i) {
    if (DuiLib::CControlUI* edit = AlternateHostEdit(children->GetItemAt(i))) return edit;
  }
  return nullptr;
}

}  // namespace

// Returns whether the password passes and, on the way, updates the error label's text and
// visibility and announces it. Calling it therefore changes the window; it is not a mere test.
bool CDuiSettingWnd::ValidatePassword() {
  SettingsControls& c = controls_;
  // The edit's own flag stays clear while its native window edits: the
  // paint manager knows where the focus is.
  const bool focused = c.edit_pwd != nullptr && manager_ != nullptr && manager_->GetFocus() == c.edit_pwd;
  // The focus is passed along because the verdict takes into account whether the user is still
  // typing.
  const PasswordVerdict verdict = ValidateTypedPassword(model_.Config(), TextOf(c.edit_pwd), focused);
  if (c.lb_pwderr_info != nullptr) {
    bool announce = verdict.announce;
    if (verdict.unmeetable) {
      // The rule error would send the user after a password no one can type.
      const std::wstring text = LoadPlannerString(setting_wnd_string::kPasswordRuleUnmeetable);
      if (text != c.lb_pwderr_info->GetText().GetData()) c.lb_pwderr_info->SetText(text.c_str());
      // Read before the label is shown below: the text is announced when it first appears, not
      // again at each keystroke while it stays.
      announce = !c.lb_pwderr_info->IsVisible();
    }
    // A verdict that is neither hide nor show leaves the label as it is.
    if (verdict.label == PasswordErrorLabel::kHide) c.lb_pwderr_info->SetVisible(false);
    if (verdict.label == PasswordErrorLabel::kShow) c.lb_pwderr_info->SetVisible(true);
    // Comes after the text may have been replaced, so that what is spoken is what the label now
    // says.
    if (announce) CPluginAccNotifyCenter::Instance().Announce(c.lb_pwderr_info->GetText().GetData());
  }
  return verdict.ok;
}

// Continue is enabled when the password, the other audio text, the alternate hosts and the
// tracking rows all pass. It also keeps the schedule-for list in step with its check box, so every
// handler that touches one of these calls it.
void CDuiSettingWnd::UpdateContinueButton() {
  SettingsControls& c = controls_;
  if (c.chk_password == nullptr || c.edit_pwd == nullptr) return;
  // With the box clear ValidatePassword is not run at all, so an error label still showing is not
  // hidden from here; OnPasswordCheckChanged does that itself.
  const bool password = !c.chk_password->GetCheck() || ValidatePassword();
  bool otherAudio = true;
  // The text matters only while the third-party choice is selected; left over under another
  // choice, it does not hold Continue back.
  if (c.radiobtn_audio_3rd != nullptr && c.radiobtn_audio_3rd->IsSelected() &&
      c.edit_3rdPartyAudio != nullptr) {
    otherAudio = IsThirdPartyAudioTextValid(TextOf(c.edit_3rdPartyAudio));
  }
  DuiLib::CControlUI* scheduleForCombo =
      manager_ != nullptr ? manager_->FindControl(L"combo_schedulefor") : nullptr;
  // An existing meeting is left out: its host is fixed, and InitScheduleForControls has disabled
  // the list.
  if (c.chk_schedulefor != nullptr && !model_.IsExistingMeeting() && scheduleForCombo != nullptr) {
    scheduleForCombo->SetEnabled(c.chk_schedulefor->GetCheck());
  }
  bool alternateHosts = true;
  DuiLib::CControlUI* hostEdit = AlternateHostEdit(c.selectedbox_alternatehost);
  // When alternate hosts are not offered the edit is not checked, so text in it cannot block
  // Continue.
  if (hostEdit != nullptr && model_.Gates().IsAlternateHostOffered()) {
    alternateHosts = AreAlternateHostAddressesValid(TextOf(hostEdit));
  }
  if (c.btn_continue != nullptr)
    c.btn_continue->SetEnabled(password && otherAudio && alternateHosts && AreTrackingRowsValid());
}

void CDuiSettingWnd::UpdatePasswordHelp() {
  SettingsControls& c = controls_;
  if (c.lb_passwordhelp == nullptr) return;
  // No check box counts as password off.
  const bool on = c.chk_password != nullptr && c.chk_password->GetCheck();
  c.lb_passwordhelp->SetVisible(ShouldShowPasswordHelp(on, TextOf(c.edit_pwd)));
}

// Runs after the user switches the password box: records the choice, shows or hides the edit, and
// fills in a password where one is wanted.
void CDuiSettingWnd::OnPasswordCheckChanged() {
  SettingsControls& c = controls_;
  if (c.chk_password == nullptr) return;
  const bool on = c.chk_password->GetCheck();
  model_.state.chk_password = on;
  if (c.edit_pwd != nullptr) {
    c.edit_pwd->SetVisible(on);
    // A password is made up only for a new meeting ID and only into an empty edit, so one already
    // typed survives switching the box off and on.
    if (on && c.edit_pwd->GetText().IsEmpty() && !model_.state.personal_meetingid) {
      Brm::CStringT<wchar_t> password;
      // If none can be generated the edit stays empty, and UpdateContinueButton below judges it as
      // such.
      if (GenerateRandomPassword(model_.Config(), password)) {
        c.edit_pwd->SetText(password.c_str());
        model_.state.edit_pwd = password;
      }
    }
  }
  UpdateContinueButton();
  if (!on && c.lb_pwderr_info != nullptr) c.lb_pwderr_info->SetVisible(false);
  // The box shown takes the width its row leaves it at the window's width
  // (beside the options' scroll bar on a narrow screen), as at the start.
  FitWindowToContent();
}

// Decides whether the password check box is forced and whether it must be on, from the account's
// options and the meeting-ID choice, then pushes the state into the controls.
// OnMeetingIdOptionChanged calls it after loading the state, which it both reads and changes.
void CDuiSettingWnd::ApplyPmiPasswordRules() {
  SettingsControls& c = controls_;
  if (c.chk_password == nullptr || c.chk_joinbeforehost == nullptr || c.personal_meetingid == nullptr) return;
  const CUserConfig* config = model_.Config();
  const CUserProfile* profile = model_.Profile();
  SettingsState& state = model_.state;
  const bool newMeeting = !model_.IsExistingMeeting();
  bool locked = false;
  if (!c.personal_meetingid->IsSelected()) {
    locked = config != nullptr && config->IsUserOption4Bit13();
    // Tests the state's password, not the edit's, so one that came with the settings is kept.
    if (newMeeting && config != nullptr && config->IsUserOption3Bit16() && state.edit_pwd.IsEmpty()) {
      Brm::CStringT<wchar_t> password;
      if (GenerateRandomPassword(config, password)) {
        state.edit_pwd = password;
        if (c.edit_pwd != nullptr) c.edit_pwd->SetText(password.c_str());
      }
    }
  } else {
    const bool a = config != nullptr && config->IsUserOption3Bit17();
    bool b = config != nullptr && config->IsUserOption4Bit15();
    const bool rule = profile != nullptr && profile->IsUserOption2Bit45();
    const bool d = config != nullptr && config->IsSupportFeatureBit2();
    // From here b says whether the box gets locked. The profile's rule alone is enough to lock
    // when d is not set.
    if (rule && !d) b = rule;
    // With a alone the password is turned on for a new meeting. With the rule alone that happens
    // only while join before host is checked. With both or neither the box may be locked, but the
    // on or off state stays as loaded.
    if (a && !rule) {
      locked = b;
      if (newMeeting) state.chk_password = true;
    } else if (rule && !a) {
      // With join before host clear, the rule asks for nothing: the box stays unlocked and its
      // state unchanged.
      if (c.chk_joinbeforehost->GetCheck()) {
        locked = b;
        if (newMeeting) state.chk_password = true;
      }
    } else {
      locked = b;
    }
  }
  // Set without a notification, so that this does not come back as a change made by the user.
  c.chk_password->SetCheckWithoutNotify(state.chk_password);
  if (c.edit_pwd != nullptr) c.edit_pwd->SetVisible(state.chk_password);
  c.chk_password->SetEnabled(!locked);
  // The reason is shown only for a box locked on; in the other cases the tip is emptied, which
  // removes one left from an earlier choice.
  c.chk_password->SetToolTip(
      locked && state.chk_password ? LoadPlannerString(setting_wnd_string::kPasswordLocked).c_str() : L"");
}
