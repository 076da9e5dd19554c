// CSettingsModel: the data side of the meeting-settings window.
//
// It holds the window's state (each field named after the control that will
// show it), builds the defaults from the account's configuration, profile
// and the meeting client's capabilities, and writes the meeting-settings
// JSON. The JSON document is kept, so members the model does not write pass
// through unchanged.
//
// A window that will not be shown (the show switch is off) and starts with
// the password on gets a generated password, as there is no one to type it.
#pragma once

#include <json/value.h>

#include <vector>

#include "brm/text/cstring.h"
#include "meetplanner/records/person_entry.h"
#include "meetplanner/records/schedule_for_host.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/records/user_profile.h"
#include "settings/default_settings.h"
#include "settings/setting_gates.h"
#include "settings/settings_comparison.h"

// The most characters "edit_3rdPartyAudio" takes (its layout's maxchar).
constexpr size_t kThirdPartyAudioMaxLength = 2048;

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
  MeetingAuthChoice combo_authlist;  // authType -1: none chosen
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
  bool chk_saveandnotshowagain = false;  // the show-setting switch is off
  // Set when the user confirms: for the message of the commit's error 3105.
  Brm::CStringT<wchar_t> m_strScheduleForDisplayName;  // the chosen host's; empty for the user's own
  Brm::CStringT<wchar_t> m_strNewMeetingIdLabel;       // what "new_meetingid" showed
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
  ScheduleForEntry scheduleForHost;  // the current schedule-for host
  Brm::CStringT<wchar_t> pmiNumber;  // the personal meeting ID shown with "personal_meetingid"
};

class CSettingsModel {
 public:
  // `ownerText` is the appointment owner's JSON (objects with "smtp");
  // an empty `meetingNumber` is a new meeting.
  CSettingsModel(const SettingsSources& sources, const Brm::CStringT<wchar_t>& ownerText,
                 const Brm::CStringT<wchar_t>& meetingNumber);

  bool IsExistingMeeting() const { return !meetingNumber_.IsEmpty(); }
  // The appointment's owner is one of the user's schedule-for hosts.
  bool IsOwnerScheduleForHost() const { return permissions.ownerIsBoss; }
  const Brm::CStringT<wchar_t>& GetMeetingNumber() const { return meetingNumber_; }

  // Loads a meeting's settings into the state; the text is kept so that
  // members the model does not handle pass through to GetData. Empty text,
  // a text that is no JSON object, or a missing configuration or profile
  // leave the state as it was.
  void SetData(const Brm::CStringT<wchar_t>& settings);

  // "duration" (decimal text) and "recurrence" of the appointment JSON; a
  // text that does not parse changes nothing.
  void SetAppointmentInfo(const Brm::CStringT<wchar_t>& appointmentInfo);
  // The appointment's invitees: a JSON array of {"email", "displayName"}.
  void SetInvitees(const Brm::CStringT<wchar_t>& invitees);
  // Taken when it is a language of the window's list.
  void SetInvitationLanguage(const Brm::CStringT<wchar_t>& language);
  // The chosen language when it is one of the list; else the user's UI
  // language's. Only such a code goes into the meeting's requests.
  Brm::CStringT<wchar_t> GetInvitationLanguage() const;
  // A password by the account's rules while one is on and none is set.
  // False when one is needed and none can be drawn (a rule no password
  // meets, a failed random source): the settings then carry none.
  bool GenerateMissingPassword();
  // The show-setting switch, for the current schedule-for host when the
  // owner is one.
  bool IsShowSettingEnabled() const;
  bool IsUsePMI() const { return state.personal_meetingid; }

  // Whether the settings differ from the profile's defaults (which decides
  // the stored defaults); for a new meeting the stored defaults are applied.
  void UpdateDiffFromProfile(const Brm::CStringT<wchar_t>& settings);
  bool IsDiffFromProfile() const { return diffFromProfile_; }
  // The current choices against the profile's defaults.
  bool IsCurrentDiffFromProfile();
  // After the user confirmed: writes, updates or removes the stored
  // defaults. The settings document is left as it was, so the commit's
  // GetData still carries the members passed through.
  void StoreDefaultSettings();
  static bool IsSettingChanged(const Brm::CStringT<wchar_t>& oldSettings,
                               const Brm::CStringT<wchar_t>& newSettings);

  int GetDuration() const { return durationMinutes_; }
  bool IsRecurring() const { return recurring_; }
  const std::vector<PersonEntry>& GetInvitees() const { return invitees_; }

  // The profile form of the settings (the defaults for comparisons).
  Brm::CStringT<wchar_t> FormatSettings2JsonStr();
  // The settings as the commit sends them.
  Brm::CStringT<wchar_t> GetData();
  // The profile form made when the model was built.
  const Brm::CStringT<wchar_t>& GetProfileDefaultSettings() const { return profileDefaultSettings_; }

  // The account's configuration and profile defaults again (leaving the
  // personal meeting ID, restoring the defaults); the meeting's document
  // stays.
  void ApplyProfileDefaults() { LoadConfigDefaults(); }
  // Restoring the defaults: the choices the profile gives go back to their
  // plain values, and the settings no longer differ from the profile.
  void ResetProfileChoices();
  // Removes the user's stored defaults and "forceIncludeUrlInLocation".
  void RemoveStoredDefaults() const;

  // What the client and the account offer, asked anew at each call.
  const CSettingGates& Gates() const { return gates_; }
  // The account's configuration and profile the model was built from (either may be null).
  const CUserConfig* Config() const { return sources_.config; }
  const CUserProfile* Profile() const { return sources_.profile; }
  const std::vector<ScheduleForHost>& ScheduleForHosts() const { return sources_.scheduleForHosts; }

  SettingsState state;
  SettingsPermissions permissions;

 private:
  void LoadConfigDefaults();
  void LoadProfileDefaults();
  // The user's stored defaults, of the schedule-for account when the owner
  // is one; empty when there are none.
  Brm::CStringT<wchar_t> ReadStoredDefaultSettings() const;
  // The stored "usePMI", unless the profile locks the choice.
  void SetSavedUsePMI(const Brm::CStringT<wchar_t>& stored);
  bool IsPMIDisabledByEmail(const Brm::CStringT<wchar_t>& email) const;
  bool IsPMIDisabledByHostId(const Brm::CStringT<wchar_t>& hostId) const;
  void ReadPassword(const Json::Value& settings);
  void ReadScheduleFor(const Json::Value& settings);
  void ReadMeetingAuth(const Json::Value& settings);
  void ReadLists(const Json::Value& settings);
  // The meeting's values of the account's tracking fields, matched by id.
  void ApplyTrackingValues(const Json::Value& fields);
  void SetSavedCommonSetting(const Brm::CStringT<wchar_t>& stored);
  SettingsLocks Locks() const;
  DefaultSettingsState DefaultsState() const;
  // The members both forms write; `profileForm` selects the profile form's
  // conditions.
  void WriteCommonMembers(bool profileForm);

  SettingsSources sources_;
  CSettingGates gates_;
  Brm::CStringT<wchar_t> ownerText_;
  Brm::CStringT<wchar_t> meetingNumber_;
  Brm::CStringT<wchar_t> profileDefaultSettings_;
  Json::Value document_;
  bool diffFromProfile_ = false;
  int durationMinutes_ = 0;
  bool recurring_ = false;
  std::vector<PersonEntry> invitees_;
};
