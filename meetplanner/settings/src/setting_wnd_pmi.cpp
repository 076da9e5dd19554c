// The settings window's meeting-ID choice and schedule-for host, the
// personal meeting ID's notices (the change reminder and the disabled-PMI
// warning) and the restore of the profile's defaults.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/icon_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/records/schedule_for_host.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/tick_get_meeting.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/state/settings_utils.h"
#include "settings/buddy_select_box.h"
#include "settings/default_settings.h"
#include "settings/dui_setting_wnd.h"
#include "settings/pmi_change_reminder.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace {

// String ids of the resource module. The registry value written when this warning is closed
// carries the same number in its name, so the two belong together.
constexpr int kPmiWarning = 280;               // the account's own, new meeting; the one the user can silence
constexpr UINT kPmiWarningHost = 281;          // a schedule-for host's, new meeting
constexpr UINT kPmiWarningExisting = 282;      // the account's own, existing meeting on the PMI
constexpr UINT kPmiWarningHostExisting = 283;  // a schedule-for host's, existing meeting on the PMI

bool IsSelected(const DuiLib::COptionUI* option) {
  return option != nullptr && option->IsSelected();
}

// The e-mail kept with the chosen entry of the schedule-for list.
Brm::CStringT<wchar_t> SelectedEmail(DuiLib::CComboUI* list) {
  // Covers a missing list and one with no choice. The user data read here is what
  // InitScheduleForControls stored with each entry.
  if (list == nullptr || list->GetCurSel() < 0) return Brm::CStringT<wchar_t>();
  DuiLib::CControlUI* item = list->GetItemAt(list->GetCurSel());
  return item != nullptr ? Brm::CStringT<wchar_t>(item->GetUserData().GetData()) : Brm::CStringT<wchar_t>();
}

// The dial-in countries of a meeting for the host of `email`: the host's
// own, under the account's hash and toll-free permission when the host has
// no countries at all; the account's own for a host the list left out, so
// that no earlier host's countries go with the meeting.
DialinCountryInfo HostDialinCountries(const std::vector<ScheduleForHost>& hosts,
                                      const Brm::CStringT<wchar_t>& email, const DialinCountryInfo& own) {
  for (const ScheduleForHost& host : hosts) {
    // Addresses are compared without regard to case, here and wherever this file matches a host.
    if (host.email.CompareNoCase(email.c_str()) != 0) continue;
    DialinCountryInfo countries = host.dialinCountryInfo;
    // Only the hash and the toll-free permission are borrowed; both country lists stay empty. A
    // host with either list filled keeps everything of its own.
    if (countries.selectedCountries.empty() && countries.allCountries.empty()) {
      countries.hash = own.hash;
      countries.enableIncludeTollFree = own.enableIncludeTollFree;
    }
    return countries;
  }
  return own;
}

// The text with every inline-markup group ("{" one or more characters
// other than braces "}") taken out; one pass, no backtracking.
std::wstring WithoutMarkup(const std::wstring& text) {
  std::wstring plain;
  plain.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == L'{') {
      // Finds the next brace of either kind. "{a}Undo{/a}" becomes "Undo", "{}" stays because it
      // encloses nothing, and "{x{b}" becomes "{x": the first brace meets another opening one, is
      // copied as text, and the search starts afresh at the second.
      const std::size_t end = text.find_first_of(L"{}", i + 1);
      if (end != std::wstring::npos && text[end] == L'}' && end > i + 1) {
        i = end + 1;
        continue;
      }
    }
    plain += text[i++];
  }
  return plain;
}

}  // namespace

// ---------------------------------------------------------------------------
// The meeting-ID choice.

void CDuiSettingWnd::OnMeetingIdOptionChanged() {
  // While the guard lives the updates below count as the window's own: ShowPMIChangeReminder asks
  // for its idle state and puts up no reminder for them.
  SettingsUpdateGuard guard;
  SettingsControls& c = controls_;
  SettingsState& s = model_.state;
  // Acts on the option that is selected now, so OnPMIChangeReminderLink can call it to load the
  // personal meeting afresh.
  if (IsSelected(c.personal_meetingid)) {
    // The meeting's own withdrawn option goes with the meeting it was loaded
    // for. A fetch that failed or was cancelled leaves the window as it was,
    // that option included; after a load it is listed already.
    const bool withdrawn = !loadedAuthId_.IsEmpty();
    DropLoadedAuthOption();
    LoadPMISettings();
    if (withdrawn) ShowMeetingAuth();
  } else {
    // The controls are read into the state first, then the profile's defaults are laid over it,
    // and UpdateDataToUI writes the result back.
    UpdateUIToData();
    // The hosts in the box stay with the meeting, whichever its ID.
    ConvertTypedAlternateHosts(false);
    // Taken from the box before UpdateDataToUI refills the controls from the state.
    CollectAlternateHosts(s.selectedbox_alternatehost);
    model_.ApplyProfileDefaults();
    // Set after the defaults, so that they cannot undo the choice the user just made.
    s.personal_meetingid = false;
    DropLoadedAuthOption();
    const CUserConfig* config = model_.Config();
    // Bit 13 makes ApplyPmiPasswordRules lock the box for a new ID, and bit 16 makes it supply a
    // password. With the first and not the second, the box is locked in the off state.
    if (config != nullptr && config->IsUserOption4Bit13() && !config->IsUserOption3Bit16())
      s.chk_password = false;
    s.combo_jbhtime = 5;
    RefreshRegionsForNewMeeting();
    UpdateDataToUI();
    ApplyScheduleForHost();
  }
  // Both branches need this after their load, since the rules depend on the option selected and on
  // the loaded state.
  ApplyPmiPasswordRules();
  // Comes before the relayout, which counts visible reminder panels.
  RemovePMIChangeReminder();
  RelayoutMeetingOptions();
  FitWindowToContent();
}

// Fills the window with the settings of the personal meeting whose number is shown. For a
// schedule-for host an answer kept earlier is used at once; otherwise the meeting is fetched. If
// that fails, the choice goes back to a new ID when that was the previous one.
void CDuiSettingWnd::LoadPMISettings() {
  SettingsControls& c = controls_;
  SettingsState& s = model_.state;
  const bool checked = c.chk_schedulefor != nullptr && c.chk_schedulefor->GetCheck();
  // Brings shownPmi_ up to date with the chosen host; it is the key for both the lookup and the
  // request below.
  UpdatePersonalMeetingIdText();
  CGlobalInfo* global = CGlobalInfo::Get();
  CScheduleForList* list = global != nullptr ? global->GetScheduleForList() : nullptr;
  Brm::CStringT<wchar_t> cached;
  // Looked up by the meeting number, despite the method's name, and what comes back is settings
  // data, handed to SetData just like a fetched answer.
  if (list != nullptr) cached = list->GetHostIdByEmail(shownPmi_);
  // Saved before the flag is changed below; the failure path needs to know which choice was in
  // force.
  const bool wasPmi = s.personal_meetingid;
  if (checked && !cached.IsEmpty()) {
    // Set before SetData so that the password is read as the personal meeting's, and again after
    // it so that the loaded data cannot leave the choice on a new ID.
    s.personal_meetingid = true;
    model_.SetData(cached);
    s.personal_meetingid = true;
    UpdateDataToUI();
    return;
  }

  bool loaded = false;
  if (CKivoService::Get() == nullptr || shownPmi_.IsEmpty()) {
    // Nothing could answer: no pump to the meeting client, or no number.
    WLOG(0) << L"the personal meeting's settings cannot be fetched";
  } else {
    CTickGetMeeting request;
    request.SetMeetingKey(shownPmi_.c_str());
    request.SetRequestFlag(1);
    // Any result other than kDone, a cancel included, counts as not loaded and changes no setting.
    if (request.Action(GetHWND()) == CTickDlg::kDone) {
      const Brm::CStringT<wchar_t> json(request.GetJsonMeetingInfo().c_str());
      // Only a schedule-for host's answer is stored under its number, to be found by the lookup
      // above next time.
      if (checked && list != nullptr) list->SetHostDisplayName(shownPmi_, json);
      // The personal meeting's password is read with its settings.
      s.personal_meetingid = true;
      model_.SetData(json);
      s.personal_meetingid = true;
      UpdateDataToUI();
      loaded = true;
    }
  }
  // When the window was on the personal meeting already, its options and earlier settings stay.
  // Otherwise both options are set back without notifications, which would start
  // OnMeetingIdOptionChanged once more.
  if (!loaded && !wasPmi) {
    // A failed or cancelled fetch leaves the window as it was, its choice
    // of the meeting ID included.
    if (c.personal_meetingid != nullptr) c.personal_meetingid->SelectedWithoutNotify(false);
    if (c.new_meetingid != nullptr) c.new_meetingid->SelectedWithoutNotify(true);
  }
}

// ---------------------------------------------------------------------------
// The schedule-for host.

void CDuiSettingWnd::InitScheduleForControls() {
  SettingsControls& c = controls_;
  SettingsPermissions& p = model_.permissions;
  auto* list = static_cast<DuiLib::CComboUI*>(c.combo_schedulefor);
  // Without schedule-for hosts, or without the complete row, the list is left as the layout made
  // it.
  if (!p.hasBosses || c.panel_schedulefor == nullptr || c.lb_scheduleforname == nullptr || list == nullptr)
    return;
  // A copy, because the reordering is meant for the list in the window and not for the
  // permissions.
  std::vector<ScheduleForEntry> bosses = p.bosses;
  const Brm::CStringT<wchar_t>& email = model_.state.combo_schedulefor;
  // Puts the meeting's saved host first, since the first entry is the one selected below. With A,
  // B and C in the list and B saved, the order becomes B, A, C.
  if ((model_.IsOwnerScheduleForHost() || model_.IsExistingMeeting()) && !email.IsEmpty()) {
    for (auto it = bosses.begin(); it != bosses.end(); ++it) {
      if (it->email.CompareNoCase(email.c_str()) != 0) continue;
      // The saved entry takes its current name and number from the list; its own e-mail is
      // replaced only if empty. This must be done before the erase, which invalidates the
      // iterator.
      p.scheduleForHost.displayName = it->displayName;
      p.scheduleForHost.pmi = it->pmi;
      if (p.scheduleForHost.email.IsEmpty()) p.scheduleForHost.email = it->email;
      bosses.erase(it);
      bosses.insert(bosses.begin(), p.scheduleForHost);
      break;
    }
  }
  list->RemoveAll();
  for (const ScheduleForEntry& boss : bosses) {
    auto* item = new DuiLib::CListLabelElementUI();
    item->SetText(boss.displayName.c_str());
    // The e-mail travels with the entry and identifies the host later; the text shown is just the
    // display name.
    item->SetUserData(boss.email.c_str());
    list->Add(item);
  }
  if (list->GetCount() > 0) list->SelectItem(0);
  const bool existing = model_.IsExistingMeeting();
  // The host of an existing meeting cannot be changed, so both the list and its check box are
  // disabled.
  list->SetEnabled(!existing);
  if (c.chk_schedulefor != nullptr) {
    c.chk_schedulefor->SetEnabled(!existing);
    // Checked without a notification, so that filling the window does not pass for a change of
    // host.
    if (!email.IsEmpty()) c.chk_schedulefor->SetCheckWithoutNotify(true);
  }
  // The starting point for OnScheduleForChanged, which acts only when the host differs from this
  // one.
  appliedScheduleForEmail_ = GetSelectedScheduleForEmail();
}

// The host in force as the user sees it: empty when the box is clear, the list is hidden or
// nothing is chosen.
Brm::CStringT<wchar_t> CDuiSettingWnd::GetSelectedScheduleForEmail() const {
  const SettingsControls& c = controls_;
  if (c.chk_schedulefor == nullptr || !c.chk_schedulefor->GetCheck()) return Brm::CStringT<wchar_t>();
  auto* list = static_cast<DuiLib::CComboUI*>(c.combo_schedulefor);
  if (list == nullptr || !list->IsVisible()) return Brm::CStringT<wchar_t>();
  return SelectedEmail(list);
}

void CDuiSettingWnd::OnScheduleForChanged() {
  const Brm::CStringT<wchar_t> email = GetSelectedScheduleForEmail();
  // The check box and the closing of the list both lead here; a list closed on the same host does
  // no work and loses no settings.
  if (email.CompareNoCase(appliedScheduleForEmail_.c_str()) == 0) return;
  UpdateContinueButton();
  // Comes before the host's settings are applied, so that the option's text and shownPmi_ already
  // belong to the new host.
  UpdatePersonalMeetingIdText();
  if (!model_.IsExistingMeeting() && model_.Gates().IsPerHostSettingsOffered()) ApplyScheduleForHost();
  appliedScheduleForEmail_ = email;
  RemovePMIChangeReminder();
  // A personal meeting brings its regions with its own settings; a new one has to take them from
  // the host now chosen.
  if (!IsSelected(controls_.personal_meetingid)) RefreshRegionsForNewMeeting();
  // May hide the ID choice or show a warning of a new height, so it goes before the relayout and
  // the fitting of the window.
  UpdatePmiDisabledWarning();
  RelayoutMeetingOptions();
  FitWindowToContent();
}

// Gives the meeting what depends on its host: all the settings of the host's personal meeting when
// that ID is chosen, otherwise the dial-in countries alone.
void CDuiSettingWnd::ApplyScheduleForHost() {
  SettingsControls& c = controls_;
  SettingsState& s = model_.state;
  const bool checked = c.chk_schedulefor != nullptr && c.chk_schedulefor->GetCheck();
  if (IsSelected(c.personal_meetingid)) {
    LoadPMISettings();
    return;
  }
  const CUserConfig* config = model_.Config();
  const DialinCountryInfo own = config != nullptr ? config->GetDialinCountryInfo() : DialinCountryInfo();
  if (checked) {
    auto* list = static_cast<DuiLib::CComboUI*>(c.combo_schedulefor);
    const Brm::CStringT<wchar_t> email =
        list != nullptr && list->IsVisible() ? SelectedEmail(list) : Brm::CStringT<wchar_t>();
    // With no host to be read from the list, the countries in the state are left as they are.
    if (!email.IsEmpty()) {
      appliedScheduleForEmail_ = email;
      s.panel_country_selector = HostDialinCountries(model_.ScheduleForHosts(), email, own);
    }
  } else if (config != nullptr) {
    // The box is clear, so the account's own countries replace those of a host chosen before.
    s.panel_country_selector = own;
  }
  // The country row names the countries that now apply.
  ShowCountryRowForShownAudio();
}

// Takes the host from the controls into the state and the permissions. A clear box wipes both, so
// that a host loaded or chosen earlier does not stay with the meeting.
void CDuiSettingWnd::ReadScheduleForChoice() {
  SettingsControls& c = controls_;
  SettingsState& s = model_.state;
  SettingsPermissions& p = model_.permissions;
  auto* list = static_cast<DuiLib::CComboUI*>(c.combo_schedulefor);
  if (c.chk_schedulefor == nullptr || list == nullptr) return;
  if (!c.chk_schedulefor->GetCheck()) {
    s.combo_schedulefor.Empty();
    p.scheduleForHost = ScheduleForEntry();
    return;
  }
  const Brm::CStringT<wchar_t> email = SelectedEmail(list);
  if (email.IsEmpty()) return;  // no choice keeps the previous host
  s.combo_schedulefor = email;
  WLOG(2) << L"The meeting is scheduled for " << email.c_str();
  for (const ScheduleForEntry& boss : p.bosses) {
    if (boss.email.CompareNoCase(email.c_str()) == 0) {
      s.m_strScheduleForDisplayName = boss.displayName;
      break;
    }
  }
}

// Picks the number to show beside the personal-ID option: the chosen host's when the schedule-for
// box is checked, the account's own otherwise.
void CDuiSettingWnd::UpdatePersonalMeetingIdText() {
  SettingsControls& c = controls_;
  Brm::CStringT<wchar_t> email;
  Brm::CStringT<wchar_t> pmi;
  auto* list = static_cast<DuiLib::CComboUI*>(c.combo_schedulefor);
  if (c.chk_schedulefor != nullptr && c.chk_schedulefor->GetCheck() && list != nullptr) {
    email = SelectedEmail(list);
  } else if (const CUserConfig* config = model_.Config()) {
    pmi = config->GetRoomMeetingId();
  }
  if (model_.permissions.hasBosses && !email.IsEmpty()) {
    for (const ScheduleForEntry& boss : model_.permissions.bosses) {
      if (boss.email.CompareNoCase(email.c_str()) == 0) {
        pmi = boss.pmi;
        break;
      }
    }
  }
  // Without a number or a caption the text and shownPmi_ both keep their previous values, so the
  // two still agree.
  if (pmi.IsEmpty() || personalMeetingIdCaption_.empty() || c.personal_meetingid == nullptr) return;
  // Kept without separators, because LoadPMISettings uses it as a key; the dashes are put in for
  // display alone.
  shownPmi_ = pmi;
  c.personal_meetingid->SetText(
      (personalMeetingIdCaption_ + FormatMeetingNumber(shownPmi_, L"-").c_str()).c_str());
}

// ---------------------------------------------------------------------------
// The change reminder.

void CDuiSettingWnd::ShowPMIChangeReminder(DuiLib::CContainerUI* panel) {
  // Changes made while a SettingsUpdateGuard is alive come from loading, not from the user, and
  // need no reminder.
  if (!SettingsUpdateGuard::IsIdle() || panel == nullptr || manager_ == nullptr) return;
  // A new ID has no stored settings that a change could touch. For the personal meeting one bar at
  // a time is enough, wherever it stands.
  if (IsSelected(controls_.new_meetingid) || pmiChangeReminder_ != nullptr) return;
  pmiChangeReminder_ = new CPMIChangeReminder(manager_, this, panel);
  panel->Add(pmiChangeReminder_);
  panel->SetVisible(true);
  if (DuiLib::CControlUI* label = pmiChangeReminder_->GetLabel()) {
    // The label's text holds inline markup for its link, which would otherwise be read aloud; the
    // spoken name is the same text without it.
    if (DuiLib::CAccProxyObject* proxy = label->GetAccProxyObject())
      proxy->SetDisplayName(WithoutMarkup(label->GetText().GetData()).c_str());
  }
  RelayoutMeetingOptions();
  FitWindowToContent();
}

// Does no relayout of its own: callers follow it with RelayoutMeetingOptions and
// FitWindowToContent to close the gap. Calling it with no reminder up just clears reminderFor_.
void CDuiSettingWnd::RemovePMIChangeReminder() {
  reminderFor_ = nullptr;
  if (pmiChangeReminder_ != nullptr) {
    if (DuiLib::CContainerUI* panel = pmiChangeReminder_->GetHolder()) {
      panel->SetVisible(false);
      // Gives back the room the bar took, and the bar is taken out of its panel. The pointer is
      // cleared below, so that nothing reaches the removed control and a new reminder can be
      // shown.
      panel->SetFixedHeight(0);
      panel->RemoveAll();
    }
  }
  pmiChangeReminder_ = nullptr;
}

void CDuiSettingWnd::OnPMIChangeReminderLink() {
  // Copied first, because OnMeetingIdOptionChanged removes the reminder and with it clears
  // reminderFor_.
  DuiLib::CControlUI* changed = reminderFor_;
  // The personal ID is still selected, so this loads its settings again and thereby takes the
  // user's change back.
  OnMeetingIdOptionChanged();
  // The link went with its bar: the focus goes back to the option whose
  // change it took back.
  HandFocusOn({changed, controls_.new_meetingid});
}

void CDuiSettingWnd::ShowReminderForChange(DuiLib::TNotifyUI& msg) {
  // Maps the control that changed to the reminder panel of its group, by the kind of message: a
  // choice, a typed text or a click. A sender outside these lists has no panel, and nothing
  // happens.
  const SettingsControls& c = controls_;
  DuiLib::CControlUI* sender = msg.pSender;
  DuiLib::CContainerUI* panel = nullptr;
  if (msg.sType == L"selectchanged") {
    if (sender == c.chk_password) {
      panel = c.panel_meetingpassword_change_reminder;
    } else if (sender == c.radiobtn_hostvideoon || sender == c.radiobtn_hostvideooff ||
               sender == c.radiobtn_attendeevideoon || sender == c.radiobtn_attendeevideooff) {
      panel = c.panel_video_change_reminder;
    } else if (sender == c.radiobtn_audio_telephony || sender == c.radiobtn_audio_both ||
               sender == c.radiobtn_audio_voip || sender == c.radiobtn_audio_3rd ||
               sender == c.radiotsp_audio_telephony) {
      panel = c.panel_audio_change_reminder;
    } else if (sender == c.chk_signedinuser) {
      panel = c.panel_signedinuser_reminder;
    } else if (sender == c.chk_auto_record || sender == c.radiobtn_local_record ||
               sender == c.radiobtn_cloud_record) {
      panel = c.panel_auto_record_reminder;
    } else if (sender == c.chk_joinbeforehost) {
      panel = c.panel_joinbeforehost_reminder;
    } else if (sender == c.chk_muteuponentry) {
      panel = c.panel_muteuponentry_reminder;
    } else if (sender == c.chk_audiowatermark) {
      panel = c.panel_audiowatermark_reminder;
    } else if (sender == c.chk_waitingroom) {
      panel = c.panel_waitingroom_reminder;
    }
  } else if (msg.sType == L"textchanged") {
    if (sender == c.edit_pwd) {
      panel = c.panel_meetingpassword_change_reminder;
    } else if (sender == c.edit_3rdPartyAudio) {
      panel = c.panel_audio_change_reminder;
    } else if (CBuddySelectBoxUI* box = GetAlternateHostBox();
               box != nullptr && sender == box->GetRichEdit()) {
      panel = c.panel_alternatehost_reminder;
    }
  } else if (msg.sType == L"click" && sender != nullptr && sender == c.selectedbox_alternatehost) {
    panel = c.panel_alternatehost_reminder;
  }
  if (panel == nullptr) return;
  // Read before the call, which may put up the bar or decline. reminderFor_ thus names the change
  // that raised the bar, and later changes do not replace it.
  const bool first = pmiChangeReminder_ == nullptr;
  ShowPMIChangeReminder(panel);
  if (first && pmiChangeReminder_ != nullptr) reminderFor_ = sender;
}

// ---------------------------------------------------------------------------
// The disabled-PMI warning.

void CDuiSettingWnd::UpdatePmiDisabledWarning() {
  // Works out three things from the host in force: whether the meeting-ID choice is shown, which
  // warning stands below it and whether that warning can be closed. The controls are touched only
  // after all three are known.
  SettingsControls& c = controls_;
  auto* list = static_cast<DuiLib::CComboUI*>(c.combo_schedulefor);
  if (c.panel_meetingid == nullptr || c.new_meetingid == nullptr || c.chk_schedulefor == nullptr ||
      c.panel_disablepmi_warning == nullptr || c.icon_disablepmi_warning_close == nullptr ||
      c.lb_disablepmi_warning == nullptr || c.personal_meetingid == nullptr ||
      c.ctl_disablepmi_blank == nullptr) {
    return;
  }
  const CUserConfig* config = model_.Config();
  const Brm::CStringT<wchar_t> own =
      config != nullptr ? config->GetRoomMeetingId() : Brm::CStringT<wchar_t>();
  // An account with no personal number leaves the row and the warning as they are.
  if (own.IsEmpty()) return;
  // Compared as a number, so "0" and "000" both count as zero.
  const bool ownIsZero = _wcstoi64(own.c_str(), nullptr, 10) == 0;
  const bool existing = model_.IsExistingMeeting();
  // Read before the new ID is forced below; the existing-meeting warnings depend on what the
  // meeting had.
  const bool onPmi = c.personal_meetingid->IsSelected();

  // Unless personal IDs turn out to be disabled, the choice stays visible and there is no warning.
  bool showChoice = true;
  std::wstring message;
  bool showClose = false;
  if (!c.chk_schedulefor->GetCheck()) {
    if (config->IsUserOption3Bit39()) {
      showChoice = false;
      // For a new meeting the warning can be silenced and so gets a close box. For an existing one
      // it appears only if the meeting uses the personal ID, and it cannot be closed.
      if (!existing) {
        if (!pmiWarningSilenced_ && !ownIsZero) {
          message = LoadPlannerString(kPmiWarning);
          showClose = true;
        }
      } else if (onPmi) {
        message = LoadPlannerString(kPmiWarningExisting);
      }
    }
  } else {
    const Brm::CStringT<wchar_t> email = SelectedEmail(list);
    const ScheduleForHost* host = nullptr;
    for (const ScheduleForHost& entry : model_.ScheduleForHosts()) {
      if (entry.email.CompareNoCase(email.c_str()) == 0) {
        host = &entry;
        break;
      }
    }
    // A host missing from the list says nothing about its permission, so the window keeps what it
    // shows.
    if (host == nullptr) return;
    if (host->disablePmi) {
      showChoice = false;
      if (!ownIsZero) {
        std::wstring format;
        if (!existing) {
          format = LoadPlannerString(kPmiWarningHost);
        } else if (onPmi) {
          format = LoadPlannerString(kPmiWarningHostExisting);
        }
        const std::wstring name(host->displayName.c_str());
        // For a name ending in "s" the possessive loses its own: "'s" in the format becomes "'",
        // so that "James" reads as "James'" and not "James's". The format is changed before the
        // name goes in, which leaves the name itself untouched.
        if (!name.empty() && name.back() == L's') {
          for (std::size_t at = format.find(L"'s"); at != std::wstring::npos; at = format.find(L"'s", at + 1))
            format.erase(at + 1, 1);
        }
        if (!format.empty()) message = FormatPlannerString(format, name);
      }
    }
  }

  c.panel_meetingid->SetVisible(showChoice);
  // With the choice hidden the user could not leave the personal ID, so the new ID is selected
  // here.
  if (!showChoice) c.new_meetingid->Selected(true);
  c.panel_disablepmi_warning->SetVisible(!message.empty());
  // The panel has just been hidden, and an empty text needs no measuring.
  if (message.empty()) return;
  c.lb_disablepmi_warning->SetText(message.c_str());
  c.icon_disablepmi_warning_close->SetVisible(showClose);

  // The warning's height follows its text at the window's width.
  RECT client = {};
  DuiLib::CHighDpi::GetClientRectHdpi(GetHWND(), &client, this);
  const RECT inset = c.panel_disablepmi_warning->GetInset();
  const RECT padding = c.lb_disablepmi_warning->GetTextPadding();
  // A client width of 500 with insets of 10 and paddings of 5 on each side leaves 470 for the
  // text, or 450 when the close box takes its 20.
  int width = (client.right - client.left) - inset.left - inset.right - padding.left - padding.right;
  if (showClose) width -= 20;
  RECT bounds = {0, 0, width, 9999};
  const SIZE size = DuiLib::CRenderEngine::NewGetTextSize(
      manager_->GetPaintDC(), manager_, message.c_str(), c.lb_disablepmi_warning->GetFont(), 0,
      c.lb_disablepmi_warning->GetTextStyle() | DT_WORDBREAK, bounds, false, manager_);
  c.ctl_disablepmi_blank->SetFixedWidth(0);
  c.lb_disablepmi_warning->SetFixedHeight(size.cy);
  // The panel is 16 higher than the text but at least 32: a text of 12 gives 32, a text of 40
  // gives 56.
  c.panel_disablepmi_warning->SetFixedHeight(std::max(32, static_cast<int>(size.cy) + 16));
  c.panel_disablepmi_warning->NeedUpdate();
}

void CDuiSettingWnd::OnCloseDisablePMIWarning() {
  if (controls_.panel_disablepmi_warning != nullptr) controls_.panel_disablepmi_warning->SetVisible(false);
  // Stored under the current user's key, so the choice lasts beyond this window and holds for this
  // user alone.
  WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_280", 1);
  FitWindowToContent();
  // Its close box went with it: the meeting-ID choice above takes the focus.
  HandFocusOn({controls_.new_meetingid});
}

// ---------------------------------------------------------------------------
// Restoring the profile's defaults.

void CDuiSettingWnd::OnRestoreProfileDefaults() {
  SettingsControls& c = controls_;
  SettingsState& s = model_.state;
  // The stored choices go first, so that the defaults applied below come from the profile and not
  // from what was saved earlier.
  model_.ResetProfileChoices();
  model_.RemoveStoredDefaults();
  const CUserProfile* profile = model_.Profile();
  bool usePmi = profile != nullptr && profile->IsUsePMIByDefault();
  // A forced personal ID overrides the profile's preference, and holds when there is no profile at
  // all.
  if (IsUsePmiForced()) usePmi = true;
  if (!usePmi) {
    model_.ApplyProfileDefaults();
    s.personal_meetingid = false;
    UpdateDataToUI();
  } else {
    if (c.chk_url_in_location != nullptr)
      c.chk_url_in_location->SetCheck(profile != nullptr && profile->IsUserOption3Bit14Clear());
    // usePmi is true in this branch, so this asks whether the option is still unselected. If it is
    // selected already, no change would be notified, and only the restore button's row is brought
    // up to date.
    if (c.personal_meetingid != nullptr && c.personal_meetingid->IsSelected() != usePmi) {
      // The meeting-ID handler loads the personal meeting's settings.
      c.personal_meetingid->Selected(true);
    } else if (c.loadSettingLayout != nullptr) {
      c.loadSettingLayout->SetVisible(model_.IsDiffFromProfile());
    }
    FitWindowToContent();
  }
  // Done for both branches: the invitation's language goes back to the one that fits the user
  // interface.
  SelectInvitationLanguage(InvitationLanguageFor(winhelpers::UiLanguage()));
  // The button hides once nothing differs: the meeting-ID choice below it
  // takes the focus.
  HandFocusOn({controls_.new_meetingid});
}

// ---------------------------------------------------------------------------
// The notifications of this file's controls.

bool CDuiSettingWnd::HandlePmiNotify(DuiLib::TNotifyUI& msg) {
  // Returns true when the message was dealt with here and false to let others have it.
  SettingsControls& c = controls_;
  DuiLib::CControlUI* sender = msg.pSender;
  if (msg.sType == L"selectchanged") {
    // Requires the sender to be selected: a switch concerns two options, and the one just turned
    // off must not start a load.
    if ((sender == c.personal_meetingid && IsSelected(c.personal_meetingid)) ||
        (sender == c.new_meetingid && IsSelected(c.new_meetingid))) {
      OnMeetingIdOptionChanged();
      return true;
    }
    if (sender == c.chk_schedulefor) {
      OnScheduleForChanged();
      return true;
    }
    return false;
  }
  // The list reports when it closes, whether or not the choice changed; OnScheduleForChanged
  // compares the host and sorts that out.
  if (msg.sType == L"cmb_dropdown_closed" && sender == c.combo_schedulefor) {
    OnScheduleForChanged();
    return true;
  }
  if (msg.sType == L"click") {
    if (sender == c.icon_disablepmi_warning_close) {
      OnCloseDisablePMIWarning();
      return true;
    }
    if (sender == c.btn_loadSetting) {
      OnRestoreProfileDefaults();
      return true;
    }
    return false;
  }
  // The sender is tested for null as well, because GetLabel may give null and two nulls would pass
  // as a match.
  if (msg.sType == L"link" && pmiChangeReminder_ != nullptr && sender != nullptr &&
      sender == pmiChangeReminder_->GetLabel()) {
    OnPMIChangeReminderLink();
    return true;
  }
  return false;
}
