/*
 * Loads and stores a user's default meeting settings as JSON text. A stored default file takes
 * precedence; without one, the profile's defaults are used, and only if registry values make them
 * differ from the profile. Saving first strips what belongs to a single meeting, then writes the
 * file and deletes the registry override for the join URL, so that the saved choice counts from
 * then on. All of it works on the same state_, which supplies the account, the profile values and
 * the current choices.
 */
#include "settings/default_settings.h"

#include <windows.h>

#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/settings_registry.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"
#include "wlog/wlog.h"

using winhelpers::JsonMember;
using winhelpers::ToUtf8;

namespace {

const wchar_t kForceIncludeUrl[] = L"forceIncludeUrlInLocation";

Json::Value DialinJson(const DialinCountryInfo& info) {
  Json::Value object(Json::objectValue);
  object["hash"] = ToUtf8(info.hash.c_str());
  object["includedTollfree"] = info.includedTollFree;
  // Starts as null, and append turns null into an array on first use. With no countries selected
  // the member is therefore written as null, not as [].
  Json::Value& countries = object["selectedCountries"] = Json::Value(Json::nullValue);
  for (const Brm::CStringT<wchar_t>& country : info.selectedCountries)
    countries.append(ToUtf8(country.c_str()));
  return object;
}

bool ParseObject(const Brm::CStringT<wchar_t>& text, Json::Value* value) {
  return winhelpers::ParseJson(ToUtf8(text.c_str()), value) && value->isObject();
}

}  // namespace

bool IsUsePmiForced() {
  DWORD machine = 0;
  DWORD user = 0;
  // A failed read counts as 0, so either hive alone can force the setting but a missing value
  // never does.
  if (!ReadRegDwordAnyView(HKEY_LOCAL_MACHINE, kOutlookPluginKey, L"usePMI", &machine)) machine = 0;
  if (!ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"usePMI", &user)) user = 0;
  return machine != 0 || user != 0;
}

// On false, include is left as it was. Callers rely on this: they preset it with their fallback
// and ignore the result.
bool ReadForceIncludeUrlInLocation(bool* include) {
  DWORD value = 0;
  if (!ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, kForceIncludeUrl, &value)) return false;
  *include = value != 0;
  return true;
}

Brm::CStringT<wchar_t> CDefaultSettings::LoadDefaultSettings() const {
  const Brm::CStringT<wchar_t> stored = ReadDefaultSettingFile(state_.fileAccount);
  Json::Value settings;
  if (!stored.IsEmpty()) {
    if (!ParseObject(stored, &settings)) return Brm::CStringT<wchar_t>();
    if (!settings.isMember("addJoinUrlToLocation")) {
      // The current state is the fallback; a registry value, if there is one, replaces it.
      bool include = state_.addJoinUrlToLocation;
      ReadForceIncludeUrlInLocation(&include);
      settings["addJoinUrlToLocation"] = include;
    }
    // A stored authentication choice is kept only while its id, compared ignoring case, is still
    // among the offered items. An empty id never matches, so such an entry is dropped too.
    const Json::Value& auth = JsonMember(settings, "meetingAuth");
    if (!auth.isNull()) {
      const Brm::CStringT<wchar_t> id = winhelpers::JsonWideString(auth, "authId");
      bool offered = false;
      for (const MeetingAuthItem& item : state_.authItems) {
        offered = offered || (!id.IsEmpty() && id.CompareNoCase(item.authId.c_str()) == 0);
      }
      if (!offered) settings.removeMember("meetingAuth");
    }
    return winhelpers::FromUtf8(winhelpers::WriteCompactJson(settings));
  }
  if (!IsRegistryDefaultDifferent()) return Brm::CStringT<wchar_t>();
  if (!ParseObject(state_.profileDefaultSettings, &settings)) return Brm::CStringT<wchar_t>();
  bool include = false;
  // The override only changes a member the profile already has; it does not add one.
  if (settings.isMember("addJoinUrlToLocation") && ReadForceIncludeUrlInLocation(&include)) {
    settings["addJoinUrlToLocation"] = include;
  }
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(settings));
}

bool CDefaultSettings::IsRegistryDefaultDifferent() const {
  bool joinUrl = state_.profileAddJoinUrlToLocation;
  ReadForceIncludeUrlInLocation(&joinUrl);
  if (joinUrl != state_.profileAddJoinUrlToLocation) return true;
  const bool usePmi = state_.profileUsePmi || IsUsePmiForced();
  return usePmi != state_.profileUsePmi;
}

bool CDefaultSettings::RemoveDefaultSettingFile() const {
  // The :: is needed: without it the name would find this member, which takes no argument.
  return ::RemoveDefaultSettingFile(state_.fileAccount);
}

// Nothing is stored or deleted while scheduling for someone else, so the user's own defaults stay
// as they are.
void CDefaultSettings::StoreDefaultSettings(bool differs, const Brm::CStringT<wchar_t>& settingsJson) const {
  if (!state_.scheduleForEmail.IsEmpty()) return;
  if (!differs) {
    RemoveDefaultSettingFile();
  } else if (state_.usePmi) {
    SavePMIDefaultSettingFile(true);
  } else {
    SaveDefaultSettingFile(settingsJson);
  }
  // Left in place, the old value would still override the profile in LoadDefaultSettings when
  // there is no file.
  DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, kForceIncludeUrl);
}

bool CDefaultSettings::SaveDefaultSettingFile(const Brm::CStringT<wchar_t>& settingsJson) const {
  Brm::CStringT<wchar_t> text = settingsJson;
  if (!AddCommonSettings(text)) {
    WLOG(0) << L"Settings that are not a JSON object are not stored as defaults";
    return false;
  }
  return WriteDefaultSettingFile(state_.fileAccount, text);
}

// Rewrites settingsJson in place; on false it is unchanged.
bool CDefaultSettings::AddCommonSettings(Brm::CStringT<wchar_t>& settingsJson) const {
  Json::Value settings;
  if (!ParseObject(settingsJson, &settings)) return false;
  StripMeetingSpecificSettings(settings);
  settings["addJoinUrlToLocation"] = state_.addJoinUrlToLocation;
  settingsJson = winhelpers::FromUtf8(winhelpers::WriteCompactJson(settings));
  return true;
}

bool CDefaultSettings::SavePMIDefaultSettingFile(bool usePmi) const {
  Brm::CStringT<wchar_t> text = ReadDefaultSettingFile(state_.fileAccount);
  // Starts from what is already stored, so other saved defaults survive; the profile serves when
  // there is no file.
  if (text.IsEmpty()) text = state_.profileDefaultSettings;
  Json::Value settings;
  if (!ParseObject(text, &settings)) {
    WLOG(0) << L"No defaults to update for a personal-meeting-ID meeting";
    return false;
  }
  StripMeetingSpecificSettings(settings);
  // Updated only where present, while language and the join URL choice below are written in any
  // case.
  if (settings.isMember("usePMI")) settings["usePMI"] = usePmi;
  settings["language"] = ToUtf8(state_.language.c_str());
  settings["addJoinUrlToLocation"] = state_.addJoinUrlToLocation;
  return WriteDefaultSettingFile(state_.fileAccount,
                                 winhelpers::FromUtf8(winhelpers::WriteCompactJson(settings)));
}

void CDefaultSettings::StripMeetingSpecificSettings(Json::Value& settings) const {
  if (!settings.isObject()) return;
  for (const char* key : {"scheduleFor", "hostId", "alternateHosts", "meetingPassword",
                          "enableRegionCustomization", "additionalDCRegions"}) {
    settings.removeMember(key);
  }
  // The dial-in data may come from another host's meeting, so the user's own replaces it, but only
  // if the member exists and nobody else is being scheduled for.
  if (state_.scheduleForEmail.IsEmpty() && settings.isMember("availableDialinCountry")) {
    settings["availableDialinCountry"] = DialinJson(state_.ownDialinCountry);
  }
}
