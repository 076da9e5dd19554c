// Automatic recording (local, cloud), the public event, the account's two
// links and the summary of the chosen dial-in countries; and the dispatch
// of these options and of the authentication options.
#include <windows.h>

#include <string>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/layouts/container_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "settings/auth_record_texts.h"
#include "settings/dui_setting_wnd.h"
#include "settings/setting_wnd_auth_strings.h"
#include "settings/setting_wnd_strings.h"
#include "wlog/wlog.h"

namespace {

namespace ids = setting_wnd_string;

// Callers hand over control pointers unchecked, so a null one is skipped here rather than at each
// call.
void Show(DuiLib::CControlUI* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

// A missing option counts as not selected, so the callers can combine several options without
// testing each pointer.
bool IsSelected(const DuiLib::COptionUI* option) {
  return option != nullptr && option->IsSelected();
}

}  // namespace

// Routes a notification by its type first and its sender second. True means one of the handlers
// took it; false leaves the message to the caller, also when the type fits but the sender is none
// of these controls.
bool CDuiSettingWnd::HandleAuthAndRecordNotify(DuiLib::TNotifyUI& msg) {
  SettingsControls& c = controls_;
  DuiLib::CControlUI* sender = msg.pSender;
  if (msg.sType == L"selectchanged") {
    if (sender == c.chk_signedinuser) {
      OnSignedInUsersChanged();
    } else if (sender == c.chk_auto_record) {
      OnAutoRecordChanged();
    } else if (sender == c.chk_publicEvent) {
      OnPublicEventChanged();
    } else {
      return false;
    }
    return true;
  }
  // The choice is taken when the list closes, not from a selection change. The null test keeps a
  // message without a sender from matching a combo that is itself null.
  if (msg.sType == L"cmb_dropdown_closed" && sender != nullptr && sender == c.combo_authlist) {
    OnAuthOptionChosen();
    return true;
  }
  if (msg.sType == L"link" && sender != nullptr) {
    if (sender == c.link_domain_edit) {
      OpenDomainEditor();
    } else if (sender == c.link_country_select) {
      OnCountrySelectLink();
    } else if (sender == c.lb_needUpgrade) {
      OnUpgradeLink();
    } else if (sender == c.txt_publicEvent) {
      OnPublicEventLink();
    } else {
      return false;
    }
    return true;
  }
  return false;
}

// Puts the saved recording choice into the controls; ReadAutoRecording is the way back. Whether
// local and cloud recording are offered decides what shows: with only local offered the check box
// is visible, the panel and both radio buttons are hidden, and the caption is the local-only one.
void CDuiSettingWnd::ShowAutoRecording() {
  SettingsControls& c = controls_;
  const CSettingGates& gates = model_.Gates();
  bool local = false, cloud = false;
  gates.GetAutoRecordingOffered(local, cloud);
  const SettingsState& s = model_.state;
  Show(c.chk_auto_record, local || cloud);
  Show(c.panel_auto_record, local && cloud);
  Show(c.radiobtn_cloud_record, local && cloud);
  Show(c.radiobtn_local_record, local && cloud);
  if (c.chk_auto_record != nullptr)
    c.chk_auto_record->SetCheck(s.radiobtn_local_record || s.radiobtn_cloud_record);
  // Cloud decides both radio buttons, so exactly one is selected: with neither saved, local
  // becomes the preset, and with both saved, cloud wins.
  const bool inCloud = s.radiobtn_cloud_record;
  if (c.radiobtn_local_record != nullptr) c.radiobtn_local_record->Selected(!inCloud);
  if (c.radiobtn_cloud_record != nullptr) c.radiobtn_cloud_record->Selected(inCloud);
  // Must follow SetCheck, because it reads the check box to decide on the panel. The direct call
  // settles the layout even when SetCheck changed nothing.
  OnAutoRecordChanged();
  if (c.chk_auto_record == nullptr || !(local || cloud)) return;
  // At least one way is offered by now, so the last branch can only mean local alone.
  const UINT text =
      local && cloud ? ids::kAutoRecord : (cloud ? ids::kAutoRecordCloudOnly : ids::kAutoRecordLocalOnly);
  c.chk_auto_record->SetText(LoadPlannerString(text).c_str());
}

// Runs on a user's click and from ShowAutoRecording. The offer is asked for again instead of being
// kept, and the panel needs both ways offered as well as a ticked box: with both offered and the
// box clear, it hides.
void CDuiSettingWnd::OnAutoRecordChanged() {
  SettingsControls& c = controls_;
  bool local = false, cloud = false;
  model_.Gates().GetAutoRecordingOffered(local, cloud);
  const bool both = local && cloud;
  const bool checked = c.chk_auto_record != nullptr && c.chk_auto_record->GetCheck();
  Show(c.radiobtn_cloud_record, both);
  Show(c.radiobtn_local_record, both);
  Show(c.panel_auto_record, both && checked);
  // Visibility is settled first, then the options are laid out, and the window is fitted last, so
  // its size follows the final content.
  RelayoutMeetingOptions();
  FitWindowToContent();
}

// Turns the controls back into the two state flags. With both ways offered the radio buttons
// decide; with one, the check box alone does.
void CDuiSettingWnd::ReadAutoRecording() {
  const SettingsControls& c = controls_;
  SettingsState& s = model_.state;
  const CSettingGates& gates = model_.Gates();
  bool local = false, cloud = false;
  gates.GetAutoRecordingOffered(local, cloud);
  // Both flags are cleared here, so a choice saved earlier does not outlive the offer or the tick.
  if (!(local || cloud) || c.chk_auto_record == nullptr || !c.chk_auto_record->GetCheck()) {
    s.radiobtn_local_record = false;
    s.radiobtn_cloud_record = false;
    return;
  }
  if (local && cloud) {
    // Without both radio buttons there is no choice to read, and the flags keep their former
    // values instead of being cleared.
    if (c.radiobtn_local_record == nullptr || c.radiobtn_cloud_record == nullptr) return;
    s.radiobtn_local_record = c.radiobtn_local_record->IsSelected();
    s.radiobtn_cloud_record = c.radiobtn_cloud_record->IsSelected();
  } else {
    // The offer itself is the answer: local offered and cloud not gives true and false, whatever
    // the hidden radio buttons say.
    s.radiobtn_local_record = local;
    s.radiobtn_cloud_record = cloud;
  }
}

void CDuiSettingWnd::OnPublicEventChanged() {
  Show(controls_.txt_publicEvent, IsSelected(controls_.chk_publicEvent));
  // The link takes its room from the check box beside it, which may wrap.
  FitWindowToContent();
}

// The address is read from the configuration at the click. Without a configuration nothing
// happens; an empty address is logged and not opened.
void CDuiSettingWnd::OnPublicEventLink() {
  const CUserConfig* config = model_.Config();
  if (config == nullptr) return;
  const Brm::CStringT<wchar_t> link = config->GetPublicEventListUrl();
  if (link.IsEmpty()) {
    WLOG(0) << L"Public event link is empty";
    return;
  }
  OpenProfileLink(link);
}

// Follows the same steps as OnPublicEventLink, with the address taken from the upgrade
// information.
void CDuiSettingWnd::OnUpgradeLink() {
  const CUserConfig* config = model_.Config();
  if (config == nullptr) return;
  const Brm::CStringT<wchar_t> link = config->GetUpgradeLinkInfo().upgradeLink;
  if (link.IsEmpty()) {
    WLOG(0) << L"Upgrade link is empty";
    return;
  }
  OpenProfileLink(link);
}

// An early return leaves the country row as it stands; it does not hide it. Only when the row
// applies does the selected audio option decide between showing and hiding.
void CDuiSettingWnd::ShowCountryRowForShownAudio() {
  SettingsControls& c = controls_;
  if (!model_.Gates().IsDialinCountrySelectable() || model_.permissions.enableTsp ||
      c.panel_country_selector == nullptr)
    return;
  ShowDialinCountrySelector(IsSelected(c.radiobtn_audio_telephony) || IsSelected(c.radiobtn_audio_both));
}

// Each call that shows the row composes the summary anew from the model's selected countries, so
// calling it again after the selection changed refreshes the text.
void CDuiSettingWnd::ShowDialinCountrySelector(bool show) {
  SettingsControls& c = controls_;
  if (!show) {
    Show(c.panel_country_selector, false);
    Show(c.country_digest, false);
    Show(c.link_country_select, false);
    return;
  }
  std::vector<std::wstring> names;
  // One entry goes in per selected code. A code missing from countryNames_ adds an empty name, so
  // three codes with one unknown still give three entries.
  for (const Brm::CStringT<wchar_t>& code : model_.state.panel_country_selector.selectedCountries) {
    const auto name = countryNames_.find(code);
    names.push_back(name != countryNames_.end() ? name->second.c_str() : L"");
  }
  const std::wstring summary =
      DialinCountrySummary(names, LoadPlannerString(ids::kCountryOne), LoadPlannerString(ids::kCountryTwo),
                           LoadPlannerString(ids::kCountryMore));
  Show(c.panel_country_selector, true);
  if (c.country_digest != nullptr) {
    c.country_digest->SetVisible(true);
    c.country_digest->SetText(summary.c_str());
  }
  Show(c.link_country_select, true);
  if (c.link_country_select != nullptr && c.country_digest != nullptr) {
    // The label's text becomes the link's accessible prefix, so this has to come after SetText;
    // earlier, it would pick up the previous summary.
    if (DuiLib::CAccProxyObject* proxy = c.link_country_select->GetAccProxyObject())
      proxy->SetPrefixName(c.country_digest->GetText().GetData());
  }
}

void CDuiSettingWnd::OnCountrySelectLink() {
  ShowCountrySelector();
}
