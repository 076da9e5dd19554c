// The settings window's state into its controls and back. Check boxes and
// options are set with the toolkit's notifying operations, so the window's
// handlers run for each control whose state changes; the window raises its
// update guard around these calls where the user's reminders must stay
// quiet.
#include <windows.h>

#include <string>

#include "duilib/controls/button_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/layouts/container_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/state/settings_utils.h"
#include "settings/auth_record_texts.h"
#include "settings/dui_setting_wnd.h"
#include "settings/more_options.h"
#include "settings/setting_wnd_strings.h"
#include "wlog/wlog.h"

namespace {

namespace ids = setting_wnd_string;

template <class T>
void SetVisible(T* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

// The provider accounts' hybrid audio, from the account's configuration.
bool IsTspHybridAudio() {
  const CGlobalInfo* global = CGlobalInfo::Get();
  return global != nullptr && global->GetUserConfig().IsTspSupportHybridAudio();
}

bool IsSelected(const DuiLib::COptionUI* option) {
  return option != nullptr && option->IsSelected();
}

void Select(DuiLib::COptionUI* option, bool selected) {
  if (option != nullptr) option->Selected(selected);
}

}  // namespace

void CDuiSettingWnd::UpdateDataToUI() {
  WLOG(3) << L"CDuiSettingWnd::UpdateDataToUI";
  SettingsState& s = model_.state;
  const SettingsPermissions& p = model_.permissions;
  SettingsControls& c = controls_;

  // 1. Restoring the profile's defaults is offered while the settings differ.
  SetVisible(c.btn_loadSetting, model_.IsDiffFromProfile());
  SetVisible(c.loadSettingLayout, model_.IsDiffFromProfile());

  // 2. Public event.
  SetVisible(c.publcEventLayout, p.publicEventSupported);
  SetVisible(c.chk_publicEvent, p.publicEventSupported);
  SetVisible(c.txt_publicEvent, p.publicEventSupported && s.chk_publicEvent);
  Select(c.chk_publicEvent, s.chk_publicEvent);

  // 3. Video.
  Select(c.radiobtn_hostvideoon, s.radiobtn_hostvideoon);
  Select(c.radiobtn_hostvideooff, !s.radiobtn_hostvideoon);
  Select(c.radiobtn_attendeevideoon, s.radiobtn_attendeevideoon);
  Select(c.radiobtn_attendeevideooff, !s.radiobtn_attendeevideoon);

  // 4. Which audio choices the account offers.
  const bool tsp = p.enableTsp;
  const bool hybrid = tsp && IsTspHybridAudio();
  SetVisible(c.radiobtn_audio_both, p.bothAudioAllowed || hybrid);
  SetVisible(c.radiobtn_audio_3rd, p.thirdPartyAudioAllowed && !tsp);
  SetVisible(c.radiobtn_audio_telephony, !tsp);
  SetVisible(c.radiotsp_audio_telephony, tsp);
  if (c.edit_3rdPartyAudio != nullptr) c.edit_3rdPartyAudio->SetText(s.edit_3rdPartyAudio.c_str());
  if (tsp && p.tspAccountCount == 2) ShowTspList(true);

  // 5. A choice the account no longer offers falls back to one it does.
  if (!p.thirdPartyAudioAllowed && s.m_nAudioOption == 3) s.m_nAudioOption = 2;
  if (!p.bothAudioAllowed && s.m_nAudioOption == 2) s.m_nAudioOption = 1;
  if (tsp && !hybrid && (s.m_nTspAudioOption == 4 || s.m_nTspAudioOption == 5)) s.m_nTspAudioOption = 1;

  // 6. The chosen audio.
  if (tsp) {
    const int option = s.m_nTspAudioOption;
    if (p.tspAccountCount == 2) {
      if (option == 1 || option == 2) Select(c.radiotsp_audio_telephony, true);
      if (option == 4 || option == 5) Select(c.radiobtn_audio_both, true);
      SelectEntry(c.combo_tsp, option == 2 || option == 5 ? 1 : 0);
    } else {
      if (option == 1) Select(c.radiotsp_audio_telephony, true);
      if (option == 4) Select(c.radiobtn_audio_both, true);
    }
    if (option == 3) Select(c.radiobtn_audio_voip, true);
  } else {
    switch (s.m_nAudioOption) {
      case 0:
        Select(c.radiobtn_audio_telephony, true);
        break;
      case 1:
        Select(c.radiobtn_audio_voip, true);
        break;
      case 2:
        Select(c.radiobtn_audio_both, true);
        break;
      case 3:
        Select(c.radiobtn_audio_3rd, true);
        break;
      default:
        break;
    }
  }

  // 7.
  SetVisible(c.edit_3rdPartyAudio, p.thirdPartyAudioAllowed && s.m_nAudioOption == 3);

  // 8. Fewer than four choices sit in one row, four or more in two columns
  // (the window's width may change that when it is fitted).
  audioColumns_ = UsesAudioTiles(CountVisibleAudioChoices()) ? 2 : 0;
  PlaceAudioChoices();

  // 9. Password.
  Select(c.chk_password, s.chk_password);
  if (c.edit_pwd != nullptr) {
    c.edit_pwd->SetText(s.edit_pwd.c_str());
    c.edit_pwd->SetVisible(s.chk_password);
  }
  if (c.chk_password != nullptr) {
    c.chk_password->SetEnabled(!p.passwordLocked);
    c.chk_password->SetToolTip(
        p.passwordLocked && s.chk_password ? LoadPlannerString(ids::kPasswordLocked).c_str() : L"");
  }

  // 10. to 12.
  SetVisible(c.chk_waitingroom, model_.Gates().IsWaitingRoomOffered());
  Select(c.chk_waitingroom, s.chk_waitingroom);
  Select(c.chk_joinbeforehost, s.chk_joinbeforehost);
  if (c.combo_jbhtime != nullptr && model_.Gates().IsJbhTimeOffered() && !model_.IsRecurring()) {
    // 20 minutes or any other time past the list: "any time".
    int entry = s.combo_jbhtime / 5 - 1;
    if (entry < 0) entry = 3;
    SelectEntry(c.combo_jbhtime, entry);
  }
  SetVisible(c.chk_muteuponentry, model_.Gates().IsMuteOnEntryOffered());
  Select(c.chk_muteuponentry, s.chk_muteuponentry);
  Select(c.chk_signedinuser, s.chk_signedinuser);

  // 13. The meeting's authentication option, a withdrawn one appended.
  ShowMeetingAuth();

  // 14. One authentication: its name follows the check box's text.
  if (c.chk_signedinuser != nullptr && p.meetingAuths.size() == 1) {
    std::wstring tooltip;
    const std::wstring text = SignedInUsersWithOption(LoadPlannerString(ids::kSignedInUsers),
                                                      p.meetingAuths.front().authName.c_str(), &tooltip);
    c.chk_signedinuser->SetText(text.c_str());
    c.chk_signedinuser->SetToolTip(tooltip.c_str());
  }

  // 15.
  if (!model_.Gates().IsLocked(12))
    Select(c.chk_audiowatermark, s.chk_audiowatermark && p.audioWatermarkSupported);

  // 16. The meeting-ID choice.
  if (!p.pmiNumber.IsEmpty()) {
    if (c.personal_meetingid != nullptr && c.personal_meetingid->IsSelected() == s.personal_meetingid) {
      if (c.new_meetingid != nullptr) c.new_meetingid->SelectedWithoutNotify(!s.personal_meetingid);
      c.personal_meetingid->SelectedWithoutNotify(s.personal_meetingid);
    } else {
      Select(c.personal_meetingid, s.personal_meetingid);
      Select(c.new_meetingid, !s.personal_meetingid);
    }
  } else {
    SetVisible(c.personal_meetingid, false);
    if (c.personal_meetingid != nullptr) c.personal_meetingid->SelectedWithoutNotify(false);
    if (c.new_meetingid != nullptr) c.new_meetingid->SelectedWithoutNotify(true);
  }

  // 17. An existing meeting names its number.
  if (model_.IsExistingMeeting() && IsSelected(c.new_meetingid)) {
    c.new_meetingid->SetText(FormatPlannerString(LoadPlannerString(ids::kNewMeetingIdNumber),
                                                 FormatMeetingNumber(model_.GetMeetingNumber(), L"-").c_str())
                                 .c_str());
  }

  // 19.
  ShowAutoRecording();

  // 20. The dial-in countries go with telephone audio.
  if (model_.Gates().IsDialinCountrySelectable() && !tsp)
    ShowDialinCountrySelector(s.m_nAudioOption == 0 || s.m_nAudioOption == 2);

  // 21.
  Select(c.chk_url_in_location, s.chk_url_in_location);

  ShowAlternateHosts();

  // 22. and 23.
  PushTrackingValuesToRows();
  ShowRegionChoice();
  ApplyOptionLayout();
}

void CDuiSettingWnd::UpdateUIToData() {
  SettingsState& s = model_.state;
  const SettingsPermissions& p = model_.permissions;
  const SettingsControls& c = controls_;

  // 1. A locked setting keeps the profile's value (ApplyOptionLocks).
  if (c.chk_joinbeforehost != nullptr && !IsOptionLocked(4))
    s.chk_joinbeforehost = c.chk_joinbeforehost->IsSelected();
  if (c.chk_muteuponentry != nullptr && !IsOptionLocked(5))
    s.chk_muteuponentry = c.chk_muteuponentry->IsSelected();
  if (c.chk_waitingroom != nullptr && !IsOptionLocked(17))
    s.chk_waitingroom = c.chk_waitingroom->IsSelected();
  if (c.personal_meetingid != nullptr && !IsOptionLocked(16))
    s.personal_meetingid = c.personal_meetingid->IsSelected();
  if (c.radiobtn_hostvideoon != nullptr && !IsOptionLocked(1))
    s.radiobtn_hostvideoon = c.radiobtn_hostvideoon->IsSelected();

  // 2. The join-before-host time counts only where it can be chosen.
  if (model_.Gates().IsJbhTimeOffered() && !s.personal_meetingid && !model_.IsRecurring()) {
    ReadJbhTime();
  } else {
    s.combo_jbhtime = 0;
  }

  // 3.
  if (c.radiobtn_attendeevideoon != nullptr && !IsOptionLocked(2))
    s.radiobtn_attendeevideoon = c.radiobtn_attendeevideoon->IsSelected();
  if (c.chk_publicEvent != nullptr && !IsOptionLocked(11))
    s.chk_publicEvent = c.chk_publicEvent->IsSelected();

  // 4. Audio; nothing selected keeps the option. A locked audio type keeps
  // the profile's; with two provider accounts the account stays a choice.
  if (IsOptionLocked(3)) {
    const int option = s.m_nTspAudioOption;
    if (p.enableTsp && p.tspAccountCount == 2 && option != 3) {
      const int first = option == 1 || option == 2 ? 1 : 4;
      s.m_nTspAudioOption = IsSecondTspAccountChosen() ? first + 1 : first;
    }
  } else if (p.enableTsp) {
    const bool second = p.tspAccountCount == 2 && IsSecondTspAccountChosen();
    if (IsSelected(c.radiobtn_audio_voip)) {
      s.m_nTspAudioOption = 3;
    } else if (IsSelected(c.radiotsp_audio_telephony)) {
      s.m_nTspAudioOption = second ? 2 : 1;
    } else if (IsSelected(c.radiobtn_audio_both)) {
      s.m_nTspAudioOption = second ? 5 : 4;
    }
  } else if (IsSelected(c.radiobtn_audio_telephony)) {
    s.m_nAudioOption = 0;
  } else if (IsSelected(c.radiobtn_audio_voip)) {
    s.m_nAudioOption = 1;
  } else if (IsSelected(c.radiobtn_audio_both)) {
    s.m_nAudioOption = 2;
  } else if (IsSelected(c.radiobtn_audio_3rd)) {
    s.m_nAudioOption = 3;
  }
  // The other provider's text: the audio type's lock leaves its box open.
  if (!p.enableTsp && s.m_nAudioOption == 3 && c.edit_3rdPartyAudio != nullptr)
    s.edit_3rdPartyAudio = c.edit_3rdPartyAudio->GetText().GetData();
  // 5.
  WLOG(2) << L"OnOk m_bEnableTSP " << p.enableTsp << L" m_nTspAudioOption " << s.m_nTspAudioOption
          << L" m_nAudioOption " << s.m_nAudioOption;

  // 6. The password goes only with the password on.
  if (c.chk_password != nullptr) {
    s.chk_password = c.chk_password->IsSelected();
    if (!s.chk_password) {
      s.edit_pwd = L"";
    } else if (c.edit_pwd != nullptr) {
      s.edit_pwd = c.edit_pwd->GetText().GetData();
    }
  }

  // 7. and 8.
  if (c.chk_signedinuser != nullptr && !p.signedInUsersLocked)
    s.chk_signedinuser = c.chk_signedinuser->IsSelected();
  ReadMeetingAuth();
  if (c.chk_audiowatermark != nullptr && !(IsOptionLocked(12) && p.audioWatermarkSupported))
    s.chk_audiowatermark =
        c.chk_audiowatermark->IsSelected() && s.chk_signedinuser && p.audioWatermarkSupported;

  // 9. and 10.
  if (!IsOptionLocked(9)) ReadAutoRecording();
  ReadRegionChoice();

  // 13. and 14.
  if (c.chk_url_in_location != nullptr && !IsOptionLocked(18))
    s.chk_url_in_location = c.chk_url_in_location->IsSelected();
  if (c.chk_invitation_top != nullptr) WritePutInvitationAtTheTop(c.chk_invitation_top->IsSelected());
}
