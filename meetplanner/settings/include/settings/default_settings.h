// The user's own default meeting settings: the file that keeps them
// (defaultSetting.json, or one per schedule-for host) and the two registry
// values that stand in for it while it does not exist.
//
// The settings window owns the state these operations read and change; it
// hands it over as a DefaultSettingsState and takes the results back.
#pragma once

#include <json/value.h>

#include <vector>

#include "brm/text/cstring.h"
#include "meetplanner/records/user_config.h"

struct DefaultSettingsState {
  // The file's account: null for "defaultSetting.json" (the owner is no
  // schedule-for host), else the host's e-mail (possibly empty).
  const wchar_t* fileAccount = nullptr;
  Brm::CStringT<wchar_t> scheduleForEmail;  // not empty: the meeting is another host's
  bool usePmi = false;
  bool addJoinUrlToLocation = false;
  bool profileAddJoinUrlToLocation = false;  // the profile's default of the join-link choice
  bool profileUsePmi = false;                // the profile's default of usePMI
  Brm::CStringT<wchar_t> language;
  Brm::CStringT<wchar_t> profileDefaultSettings;  // the settings JSON of the profile alone
  std::vector<MeetingAuthItem> authItems;
  DialinCountryInfo ownDialinCountry;  // the user's own dial-in choice
};

class CDefaultSettings {
 public:
  explicit CDefaultSettings(const DefaultSettingsState& state) : state_(state) {}

  // The stored defaults as compact JSON, with "addJoinUrlToLocation" filled
  // in (registry, else the window's choice) and a "meetingAuth" the account
  // no longer offers dropped; without a file, the profile defaults adjusted
  // by the registry when that differs from them; else empty.
  Brm::CStringT<wchar_t> LoadDefaultSettings() const;
  bool IsRegistryDefaultDifferent() const;
  bool RemoveDefaultSettingFile() const;

  // After the user confirmed a meeting: nothing for another host's meeting;
  // else removes the file when the settings match the profile (`differs`
  // false), stores only the common members for a personal-meeting-ID
  // meeting, or stores `settingsJson` (the window's GetData) otherwise; and
  // deletes "forceIncludeUrlInLocation".
  void StoreDefaultSettings(bool differs, const Brm::CStringT<wchar_t>& settingsJson) const;
  bool SaveDefaultSettingFile(const Brm::CStringT<wchar_t>& settingsJson) const;
  bool SavePMIDefaultSettingFile(bool usePmi) const;

  // Removes what belongs to one meeting only; while no schedule-for e-mail
  // is set, "availableDialinCountry" becomes the user's own choice.
  void StripMeetingSpecificSettings(Json::Value& settings) const;
  // A settings text into its stored-defaults form: stripped, with the
  // join-link choice. False, the text unchanged, when it is no JSON object.
  bool AddCommonSettings(Brm::CStringT<wchar_t>& settingsJson) const;

 private:
  DefaultSettingsState state_;
};

// True when "usePMI" is non-zero under HKEY_LOCAL_MACHINE (either registry
// view) or HKEY_CURRENT_USER.
bool IsUsePmiForced();
// HKCU "forceIncludeUrlInLocation": true and `include` set when it is there.
bool ReadForceIncludeUrlInLocation(bool* include);
