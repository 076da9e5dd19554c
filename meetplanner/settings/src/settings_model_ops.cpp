// CSettingsModel: the appointment, the invitation language, the show
// switch and the comparison with the profile's defaults.
#include <json/value.h>

#include <cwchar>

#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/settings_registry.h"
#include "settings/password_generator.h"
#include "settings/settings_model.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

using winhelpers::JsonMember;

// Text that does not parse to a JSON object changes nothing, and a missing or empty duration keeps
// durationMinutes_. The duration is read as decimal text: "45" gives 45, while text that does not
// start with a number gives 0, which is stored.
void CSettingsModel::SetAppointmentInfo(const Brm::CStringT<wchar_t>& appointmentInfo) {
  Json::Value info;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(appointmentInfo.c_str()), &info) || !info.isObject()) return;
  const Brm::CStringT<wchar_t> duration = winhelpers::JsonWideString(info, "duration");
  if (!duration.IsEmpty()) durationMinutes_ = static_cast<int>(std::wcstol(duration.c_str(), nullptr, 10));
  winhelpers::ReadJsonBool(info, "recurrence", &recurring_);
}

// The old list is cleared only once the text has proved to be a JSON array, so unusable text keeps
// the earlier invitees while "[]" empties them.
void CSettingsModel::SetInvitees(const Brm::CStringT<wchar_t>& invitees) {
  Json::Value list;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(invitees.c_str()), &list) || !list.isArray()) return;
  invitees_.clear();
  for (const Json::Value& person : list) {
    if (!person.isObject()) continue;
    PersonEntry invitee{winhelpers::JsonWideString(person, "displayName"),
                        winhelpers::JsonWideString(person, "email")};
    // Without a name or an address the picker would offer a blank row.
    if (!invitee.displayName.IsEmpty() && !invitee.email.IsEmpty()) invitees_.push_back(invitee);
  }
}

// The state receives the listed form that the lookup returns, not the caller's spelling. An
// unlisted language keeps the earlier choice.
void CSettingsModel::SetInvitationLanguage(const Brm::CStringT<wchar_t>& language) {
  if (const wchar_t* listed = ListedInvitationLanguage(language.c_str())) state.combo_inviteLanguage = listed;
}

// The state is looked up again here because SetData and SetSavedCommonSetting write the language
// without checking it against the list. An unlisted value falls back to the UI default and then to
// "en"; the state itself is not corrected.
Brm::CStringT<wchar_t> CSettingsModel::GetInvitationLanguage() const {
  const wchar_t* listed = ListedInvitationLanguage(state.combo_inviteLanguage.c_str());
  if (listed == nullptr) listed = ListedInvitationLanguage(sources_.uiDefaultLanguage.c_str());
  return listed != nullptr ? listed : L"en";
}

// True also means that there was nothing to do: no password wanted, one already entered, or no
// config to generate from. Only a failed generation returns false, and an entered password is
// never overwritten.
bool CSettingsModel::GenerateMissingPassword() {
  if (!state.chk_password || !state.edit_pwd.IsEmpty() || sources_.config == nullptr) return true;
  return GenerateRandomPassword(sources_.config, state.edit_pwd);
}

bool CSettingsModel::IsShowSettingEnabled() const {
  return ReadShowSetting(permissions.ownerIsBoss ? permissions.scheduleForHost.email.c_str() : nullptr);
}

SettingsLocks CSettingsModel::Locks() const {
  SettingsLocks locks;
  locks.profilePresent = gates_.HasProfile();
  // Bit n of lockWord mirrors IsLocked(n), so locks 1 and 4 alone give 0x12. The 1ULL matters:
  // shifting a plain int would be undefined for the upper half of the word.
  for (int bit = 0; bit < 64; ++bit) {
    if (gates_.IsLocked(bit)) locks.lockWord |= 1ULL << bit;
  }
  locks.signedInUsersLocked = permissions.signedInUsersLocked;
  locks.usePmiForced = IsUsePmiForced();
  return locks;
}

// Gathers what CDefaultSettings needs from the state, the permissions and the sources. The
// HasProfile() tests come first in each && so that a missing profile is not dereferenced and
// simply yields false.
DefaultSettingsState CSettingsModel::DefaultsState() const {
  DefaultSettingsState defaults;
  if (permissions.ownerIsBoss) defaults.fileAccount = permissions.scheduleForHost.email.c_str();
  defaults.scheduleForEmail = state.combo_schedulefor;
  defaults.usePmi = state.personal_meetingid;
  defaults.addJoinUrlToLocation = state.chk_url_in_location;
  defaults.profileAddJoinUrlToLocation = gates_.HasProfile() && sources_.profile->IsUserOption3Bit14Clear();
  defaults.profileUsePmi = gates_.HasProfile() && sources_.profile->IsUsePMIByDefault();
  defaults.language = state.combo_inviteLanguage;
  defaults.profileDefaultSettings = profileDefaultSettings_;
  defaults.authItems = permissions.meetingAuths;
  if (sources_.config) defaults.ownDialinCountry = sources_.config->GetDialinCountryInfo();
  return defaults;
}

void CSettingsModel::SetSavedCommonSetting(const Brm::CStringT<wchar_t>& stored) {
  CAutoFunTrace trace(L"CDuiSettingWnd::SetSavedCommonSetting");
  Json::Value parsed;
  if (stored.IsEmpty() || !winhelpers::ParseJson(winhelpers::ToUtf8(stored.c_str()), &parsed) ||
      !parsed.isObject()) {
    return;
  }
  // Only the two common choices are taken: the meeting's own settings
  // document stays, or its members that the model does not write (tracking
  // values, the original meeting number, its regions) would be lost from
  // the commit.
  if (!IsExistingMeeting()) winhelpers::ReadJsonWideString(parsed, "language", &state.combo_inviteLanguage);
  // With bit 18 locked, the stored choice is ignored and the state keeps its value.
  if (!gates_.IsLocked(18))
    winhelpers::ReadJsonBool(parsed, "addJoinUrlToLocation", &state.chk_url_in_location);
}

// Besides setting diffFromProfile_, this loads the stored defaults into the state. It returns at
// once when the owner is a boss or a schedule-for host is chosen. A new meeting without stored
// defaults also leaves the flag as it was.
void CSettingsModel::UpdateDiffFromProfile(const Brm::CStringT<wchar_t>& settings) {
  if (permissions.ownerIsBoss || !state.combo_schedulefor.IsEmpty()) return;
  const SettingsLocks locks = Locks();
  const Brm::CStringT<wchar_t>& profile = profileDefaultSettings_;
  const bool languageDiffers =
      state.combo_inviteLanguage.CompareNoCase(sources_.uiDefaultLanguage.c_str()) != 0;
  const Brm::CStringT<wchar_t> stored = CDefaultSettings(DefaultsState()).LoadDefaultSettings();
  // The lambda captures by reference, so it compares the invitation language as it stands at the
  // call. That is why each branch runs SetSavedCommonSetting before calling it.
  auto common = [&](const Brm::CStringT<wchar_t>& text) {
    return CSettingsComparison::IsCommonSettingDiffWithProfile(
        profile, text, locks, state.combo_inviteLanguage, sources_.uiDefaultLanguage);
  };
  if (!stored.IsEmpty()) {
    if (state.personal_meetingid) {
      SetSavedCommonSetting(stored);
      diffFromProfile_ = common(stored);
    } else if (!IsExistingMeeting()) {
      // A new meeting takes over the stored defaults whole. SetData does not read
      // addJoinUrlToLocation, so SetSavedCommonSetting has to follow it.
      SetData(stored);
      SetSavedCommonSetting(stored);
      diffFromProfile_ =
          CSettingsComparison::IsMeetingSettingDiffWithProfile(profile, stored, locks) || common(stored);
    } else {
      SetSavedCommonSetting(stored);
      diffFromProfile_ =
          CSettingsComparison::IsMeetingSettingDiffWithProfile(profile, settings, locks) || common(stored);
    }
  } else if (IsExistingMeeting()) {
    // Without stored defaults, the language is compared directly with the UI default. For the
    // personal meeting ID it is the sole criterion; otherwise a difference in the meeting's own
    // settings counts too.
    diffFromProfile_ = state.personal_meetingid
                           ? languageDiffers
                           : CSettingsComparison::IsMeetingSettingDiffWithProfile(profile, settings, locks) ||
                                 languageDiffers;
  }
}

// Formats the present state and compares it with the profile's defaults. document_ is copied
// before the formatting and put back after it, so asking the question leaves the document as it
// was.
bool CSettingsModel::IsCurrentDiffFromProfile() {
  const Json::Value kept = document_;
  const Brm::CStringT<wchar_t> current = FormatSettings2JsonStr();
  document_ = kept;
  const SettingsLocks locks = Locks();
  const bool common = CSettingsComparison::IsCommonSettingDiffWithProfile(
      profileDefaultSettings_, current, locks, state.combo_inviteLanguage, sources_.uiDefaultLanguage);
  if (state.personal_meetingid) return common;
  return CSettingsComparison::IsMeetingSettingDiffWithProfile(profileDefaultSettings_, current, locks) ||
         common;
}

// Nothing is stored while a schedule-for host is chosen, and diffFromProfile_ then keeps its
// value. The comparison runs before document_ is swapped out, so it still works on the meeting's
// own document.
void CSettingsModel::StoreDefaultSettings() {
  if (!state.combo_schedulefor.IsEmpty()) return;
  diffFromProfile_ = IsCurrentDiffFromProfile();
  // The defaults hold only what the model itself writes; the document of
  // the meeting stays for the commit's GetData.
  const Json::Value kept = document_;
  document_ = Json::Value(Json::objectValue);
  const Brm::CStringT<wchar_t> settings = GetData();
  document_ = kept;
  CDefaultSettings(DefaultsState()).StoreDefaultSettings(diffFromProfile_, settings);
}

bool CSettingsModel::IsSettingChanged(const Brm::CStringT<wchar_t>& oldSettings,
                                      const Brm::CStringT<wchar_t>& newSettings) {
  return CSettingsComparison::IsSettingChanged(oldSettings, newSettings);
}
