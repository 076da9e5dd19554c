// The settings window's answers to the user's changes, other than Continue
// and Cancel: More and Less, the password, video, audio and join-before-host
// choices, the regions and the links.
#include <windows.h>

#include "duilib/controls/button_ui.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/link_opener.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "settings/dui_setting_wnd.h"
#include "settings/setting_wnd_strings.h"
#include "wlog/wlog.h"

namespace {

// A button the layout lacks counts as not selected, so callers need no null test of their own.
bool IsSelected(DuiLib::COptionUI* option) {
  return option != nullptr && option->IsSelected();
}

}  // namespace

// Picks the action by the message's type first and then by its sender, compared with the pointers
// in controls_. True means the message was dealt with here; false leaves it to the caller.
bool CDuiSettingWnd::HandleOptionNotify(DuiLib::TNotifyUI& msg) {
  SettingsControls& c = controls_;
  DuiLib::CControlUI* sender = msg.pSender;
  if (msg.sType == L"click") {
    if (sender == c.btn_more || sender == c.btn_less) {
      // One call serves both buttons: More passes true, Less passes false.
      SetMoreOptionsExpanded(sender == c.btn_more);
      return true;
    }
    return false;
  }
  if (msg.sType == L"selectchanged") {
    if (sender == c.chk_password) {
      UpdatePasswordHelp();
      OnPasswordCheckChanged();
    } else if (sender == c.radiobtn_hostvideooff) {
      OnHostVideoChanged();
    } else if (sender == c.radiobtn_audio_telephony || sender == c.radiobtn_audio_both ||
               sender == c.radiobtn_audio_voip || sender == c.radiobtn_audio_3rd ||
               sender == c.radiotsp_audio_telephony) {
      OnAudioTypeChanged();
    } else if (sender == c.chk_joinbeforehost) {
      OnJoinBeforeHostChanged();
    } else if (sender == c.chk_additional_dc_regions) {
      OnAdditionalRegionsChanged();
    } else {
      // The region check boxes are held in a list instead of as fixed members of controls_, so
      // they are searched once the known senders are ruled out. A sender found in neither place
      // returns false.
      for (const DataCenterRegionItem& item : regionItems_) {
        if (item.checkbox != nullptr && sender == item.checkbox) {
          ValidateRegionSelection();
          return true;
        }
      }
      return false;
    }
    return true;
  }
  if (msg.sType == L"textchanged") {
    if (sender == c.edit_pwd) {
      UpdatePasswordHelp();
      UpdateContinueButton();
    } else if (sender == c.edit_3rdPartyAudio) {
      UpdateContinueButton();
    } else {
      return false;
    }
    return true;
  }
  if (msg.sType == L"cmb_dropdown_closed" && sender != nullptr && sender == c.combo_jbhtime) {
    OnJbhTimeChosen();
    return true;
  }
  if ((msg.sType == L"setfocus" || msg.sType == L"killfocus") && sender == c.lb_passwordhelp) {
    // A keyboard user reaches the hint's tooltip by moving the focus to it.
    if (manager_ != nullptr) manager_->ShowToolTip(sender, msg.sType == L"setfocus");
    return true;
  }
  return false;
}

void CDuiSettingWnd::OpenProfileLink(const Brm::CStringT<wchar_t>& url) {
  // The account's profile names the page; only a web link is opened.
  if (!DuiLib::OpenWebLink(url.c_str())) {
    WLOG(1) << L"the settings window's link was not opened";
  }
}

// The link goes one way: turning the host's video off turns the attendees' off too, but turning it
// back on leaves the attendees' choice alone.
void CDuiSettingWnd::OnHostVideoChanged() {
  SettingsControls& c = controls_;
  if (IsSelected(c.radiobtn_hostvideooff) && c.radiobtn_attendeevideooff != nullptr) {
    c.radiobtn_attendeevideooff->Selected(true);
  }
}

// Controls are shown or hidden first, then the options are laid out again, and the window is
// fitted last, because its size depends on what is shown by then.
void CDuiSettingWnd::OnAudioTypeChanged() {
  SettingsControls& c = controls_;
  const bool third = IsSelected(c.radiobtn_audio_3rd);
  if (c.edit_3rdPartyAudio != nullptr) {
    c.edit_3rdPartyAudio->SetVisible(third);
    c.edit_3rdPartyAudio->SetEnabled(third);
  }
  ShowCountryRowForShownAudio();
  DuiLib::CControlUI* tsp = manager_ != nullptr ? manager_->FindControl(L"combo_tsp") : nullptr;
  // With any account count other than 2, say 1 or 3, the list's visibility is left as it was. With
  // exactly 2 it shows for the combined choice or the TSP telephone choice and hides for the
  // others.
  if (model_.permissions.enableTsp && model_.permissions.tspAccountCount == 2 && tsp != nullptr) {
    tsp->SetVisible(IsSelected(c.radiobtn_audio_both) || IsSelected(c.radiotsp_audio_telephony));
  }
  UpdateContinueButton();
  RelayoutAudioOptions();
  FitWindowToContent();
}

// What the check box drives depends on the meeting ID. Without the personal ID it only enables or
// disables the time list; with it, it can force the password on, if the profile's rule says so.
void CDuiSettingWnd::OnJoinBeforeHostChanged() {
  SettingsControls& c = controls_;
  if (c.chk_joinbeforehost == nullptr) return;
  const bool checked = c.chk_joinbeforehost->GetCheck();
  if (!IsSelected(c.personal_meetingid)) {
    DuiLib::CControlUI* time = manager_ != nullptr ? manager_->FindControl(L"combo_jbhtime") : nullptr;
    if (time != nullptr) time->SetEnabled(checked);
    return;
  }
  const CUserConfig* config = model_.Config();
  const CUserProfile* profile = model_.Profile();
  bool lock = config != nullptr && config->IsUserOption4Bit15();
  const bool rule = profile != nullptr && profile->IsUserOption2Bit45();
  // The rule locks the password unless the config reports feature bit 2, and a missing config
  // counts as not reporting it. With the rule set, option bit 15 clear and feature bit 2 present,
  // lock stays false: the password is switched on, but the user may still switch it off.
  if (rule && !(config != nullptr && config->IsSupportFeatureBit2())) lock = true;
  // Without the rule nothing below runs, so lock has an effect only together with it.
  if (!rule || c.chk_password == nullptr) return;
  if (checked) {
    c.chk_password->SetCheck(true);
    if (lock) {
      c.chk_password->SetToolTip(LoadPlannerString(setting_wnd_string::kPasswordLocked).c_str());
      c.chk_password->SetEnabled(false);
    }
  } else {
    // Clearing the choice lifts the lock but leaves the password checked. With lock false this
    // method did not disable the box, so its enabled state is not touched.
    c.chk_password->SetToolTip(L"");
    if (lock) c.chk_password->SetEnabled(true);
  }
}

void CDuiSettingWnd::OnJbhTimeChosen() {
  // The check box is read with the time; the list closes on every choice.
  UpdateJbhAccessibleNames();
}
