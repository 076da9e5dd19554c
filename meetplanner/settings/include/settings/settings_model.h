// CSettingsModel: the data side of the meeting-settings window.
//
// It holds the window's state (each field named after the control that will
// show it), builds the defaults from the account's configuration, profile
// and the meeting client's capabilities, and writes the meeting-settings
// JSON. The JSON document is kept, so members the model does not write pass
// through unchanged.
//
// Not yet here: reading a meeting's settings (SetData) and the generated
// password of a window that will not be shown; until then a never-shown
// window answers its defaults.
#pragma once

#include <json/value.h>

#include <vector>

#include "brm/cstring.h"
#include "meetplanner/schedule_for_host.h"
#include "meetplanner/user_config.h"
#include "meetplanner/user_profile.h"
#include "settings/setting_gates.h"

// The window's choices, each under the name of its control.
struct SettingsState {
  bool personal_meetingid = false;        // use the personal meeting ID
  bool radiobtn_hostvideoon = false;      // host video on
  bool radiobtn_attendeevideoon = false;  // participants' video on
  int m_nAudioOption = 2;                 // 0 telephony, 1 computer, 2 both, 3 another provider
  int m_nTspAudioOption = 1;              // 1 to 5 with provider accounts
  Brm::CStringT<wchar_t> edit_3rdPartyAudio;
  bool chk_password = false;
  Brm::CStringT<wchar_t> edit_pwd;
  bool chk_waitingroom = false;
  bool chk_joinbeforehost = false;
  int combo_jbhtime = 5;  // minutes before the start; 0 any time
  bool chk_muteuponentry = false;
  bool chk_signedinuser = false;
  MeetingAuthItem combo_authlist;  // authType -1: none chosen
  bool chk_audiowatermark = false;
  bool radiobtn_local_record = false;
  bool radiobtn_cloud_record = false;
  bool chk_publicEvent = false;
  Brm::CStringT<wchar_t> combo_schedulefor;  // e-mail of the chosen host; empty: none
  std::vector<Brm::CStringT<wchar_t>> selectedbox_alternatehost;
  std::vector<TrackingFieldItem> panel_tracking;
  DialinCountryInfo panel_country_selector;
  Brm::CStringT<wchar_t> combo_inviteLanguage;
  bool chk_additional_dc_regions = false;
  std::vector<Brm::CStringT<wchar_t>> panel_dc_list;  // checked data-centre regions
  bool chk_url_in_location = false;
};

// What the account allows, loaded with the defaults.
struct SettingsPermissions {
  bool enableTsp = false;  // the account has provider accounts
  std::uint64_t tspAccountCount = 0;
  bool bothAudioAllowed = true;
  bool thirdPartyAudioAllowed = false;
  bool passwordLocked = false;
  bool publicEventSupported = false;
  bool audioWatermarkSupported = false;
  bool signedInUsersLocked = false;
  bool pmiDisabled = false;
  std::vector<MeetingAuthItem> meetingAuths;
  bool hasBosses = false;
  std::vector<ScheduleForEntry> bosses;
  bool ownerIsBoss = false;
  ScheduleForEntry scheduleForHost;  // the owner's entry when the owner is a boss
};

class CSettingsModel {
 public:
  // `ownerText` is the appointment owner's JSON (objects with "smtp");
  // an empty `meetingNumber` is a new meeting.
  CSettingsModel(const SettingsSources& sources, const Brm::CStringT<wchar_t>& ownerText,
                 const Brm::CStringT<wchar_t>& meetingNumber);

  bool IsExistingMeeting() const { return !meetingNumber_.IsEmpty(); }

  // The profile form of the settings (the defaults for comparisons).
  Brm::CStringT<wchar_t> FormatSettings2JsonStr();
  // The settings as the commit sends them.
  Brm::CStringT<wchar_t> GetData();
  // The profile form made when the model was built.
  const Brm::CStringT<wchar_t>& GetProfileDefaultSettings() const { return profileDefaultSettings_; }

  SettingsState state;
  SettingsPermissions permissions;

 private:
  void LoadConfigDefaults();
  void LoadProfileDefaults();
  void ApplyStoredUsePmi();
  // The members both forms write; `profileForm` selects the profile form's
  // conditions.
  void WriteCommonMembers(bool profileForm);

  SettingsSources sources_;
  CSettingGates gates_;
  Brm::CStringT<wchar_t> ownerText_;
  Brm::CStringT<wchar_t> meetingNumber_;
  Brm::CStringT<wchar_t> profileDefaultSettings_;
  Json::Value document_;
};
