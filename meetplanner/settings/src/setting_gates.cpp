/*
 * Decides which settings the user is offered, which are locked and which are on by default, from
 * the capability mask, profile and config in sources_. An offer needs its capability bit, and
 * several also need an option of the profile or config; locks and defaults read the profile alone.
 * An answer that needs a profile is false when there is none. The rest deals with invitation
 * languages: a fixed table, a lookup by code and a choice by the user interface's language.
 */
#include "settings/setting_gates.h"

#include <windows.h>

// A profile whose GetProto gives null counts as no profile, so the other methods need only this
// one null test.
const CUserProfile* CSettingGates::Profile() const {
  return sources_.profile && sources_.profile->GetProto() ? sources_.profile : nullptr;
}

bool CSettingGates::Has(std::uint32_t capability) const {
  // The reader, when set, wins over the stored mask and is asked on each call, so an answer can
  // change between two calls. With a mask of 0x6, capability 0x4 leaves 0x4 and is true; 0x8
  // leaves 0 and is false.
  const std::uint32_t mask = sources_.capabilityReader ? sources_.capabilityReader() : sources_.capabilities;
  return (mask & capability) != 0;
}

bool CSettingGates::HasProfile() const {
  return Profile() != nullptr;
}

// The argument is a plain number, not a mask: 16 asks for the personal meeting ID's lock. A number
// not listed, such as 6, and a missing profile both answer unlocked.
bool CSettingGates::IsLocked(int bit) const {
  const CUserProfile* profile = Profile();
  if (!profile) return false;
  switch (bit) {
    case 1:
      return profile->IsHostVideoLocked();
    case 2:
      return profile->IsParticipantVideoLocked();
    case 3:
      return profile->IsAudioTypeLocked();
    case 4:
      return profile->IsJoinBeforeHostLocked();
    case 5:
      return profile->IsMuteUponEntryLocked();
    case 9:
      return profile->IsAutoRecordingLocked();
    case 11:
      return profile->IsPublicEventLocked();
    case 12:
      return profile->IsAudioWatermarkLocked();
    case 16:
      return profile->IsPersonalMeetingIdLocked();
    case 17:
      return profile->IsWaitingRoomLocked();
    case 18:
      return profile->IsJoinUrlInLocationLocked();
    default:
      return false;
  }
}

// Both results are written on each call. They read their bits in opposite senses: a profile with
// bit 51 and bit 28 both clear offers local recording but not cloud recording.
void CSettingGates::GetAutoRecordingOffered(bool& local, bool& cloud) const {
  const CUserProfile* profile = Has(kCapAutoRecording) ? Profile() : nullptr;
  local = profile && profile->IsUserOptionBit51Clear();
  cloud = profile && profile->IsUserOptionBit28();
}
bool CSettingGates::IsAutoRecordingOffered() const {
  bool local = false, cloud = false;
  GetAutoRecordingOffered(local, cloud);
  return local || cloud;
}
// The capability is not tested here, so true does not mean that recording is offered;
// IsAutoRecordingOffered answers that.
bool CSettingGates::IsAutoRecordingByDefault() const {
  return Profile() && Profile()->IsUserOptionBit5();
}
bool CSettingGates::IsCloudRecordingByDefault() const {
  return Profile() && Profile()->IsUserOptionBit30();
}
bool CSettingGates::IsMuteOnEntryOffered() const {
  return Has(kCapMuteOnEntry);
}
bool CSettingGates::IsAlternateHostOffered() const {
  return Has(kCapAlternateHosts) && Profile() && Profile()->IsPaidUser();
}
// Rests on the config instead of the profile, so it can be true while HasProfile is false.
bool CSettingGates::IsDialinCountrySelectable() const {
  return Has(kCapDialinCountry) && sources_.config && sources_.config->IsSupportFeatureBit0();
}
bool CSettingGates::IsPublicEventSupported() const {
  return Has(kCapPublicEvent) && Profile() && Profile()->IsUserOption3Bit3();
}
bool CSettingGates::IsAudioWatermarkOffered() const {
  return Has(kCapAudioWatermark) && Profile() && Profile()->IsUserOption3Bit7();
}
bool CSettingGates::IsPerHostSettingsOffered() const {
  return Has(kCapScheduleFor);
}
bool CSettingGates::IsInviteLanguageSupported() const {
  return Has(kCapInviteLanguage);
}
bool CSettingGates::IsWaitingRoomOffered() const {
  return Has(kCapWaitingRoom);
}
bool CSettingGates::IsJbhTimeOffered() const {
  return Has(kCapJbhTime) && Profile() && Profile()->IsUserOption3Bit27();
}
bool CSettingGates::IsMeetingAuthSupported() const {
  return Has(kCapMeetingAuth) && Profile() && Profile()->IsDialinOptionSet();
}
bool CSettingGates::IsExtendedPasswordCharsSupported() const {
  return Has(kCapPasswordCharacters);
}
bool CSettingGates::IsAdditionalRegionsOffered() const {
  return Has(kCapRegionCustomization) && Profile() && Profile()->IsUserOption3Bit37();
}

namespace {

// InvitationLanguageFor repeats these codes as literals, so a changed spelling has to be changed
// in both places.
constexpr InvitationLanguage kInvitationLanguages[] = {
    {180, L"en"}, {181, L"zh-CN"}, {189, L"zh-TW"}, {182, L"ja"}, {187, L"es"},
    {184, L"fr"}, {185, L"de"},    {186, L"pt-pt"}, {183, L"Ru"}, {200, L"ko-KO"},
};

}  // namespace

const InvitationLanguage* InvitationLanguages(size_t* count) {
  *count = sizeof(kInvitationLanguages) / sizeof(kInvitationLanguages[0]);
  return kInvitationLanguages;
}

// Gives back the table's own spelling, not the caller's: "RU" returns "Ru". The pointer is to
// static text and stays valid; null or an unlisted code gives null.
const wchar_t* ListedInvitationLanguage(const wchar_t* code) {
  if (code == nullptr) return nullptr;
  for (const InvitationLanguage& language : kInvitationLanguages) {
    if (_wcsicmp(language.code, code) == 0) return language.code;
  }
  return nullptr;
}

const wchar_t* InvitationLanguageFor(unsigned short uiLanguage) {
  // Compared whole, because PRIMARYLANGID below drops the region: 0x080C, Belgian French, becomes
  // 0x0C and so matches LANG_FRENCH.
  if (uiLanguage == 0x0804) return L"zh-CN";
  switch (PRIMARYLANGID(uiLanguage)) {
    case LANG_FRENCH:
      return L"fr";
    case LANG_GERMAN:
      return L"de";
    case LANG_SPANISH:
      return L"es";
    case LANG_JAPANESE:
      return L"ja";
    case LANG_PORTUGUESE:
      return L"pt-pt";
    case LANG_RUSSIAN:
      return L"Ru";
    case LANG_KOREAN:
      return L"ko-KO";
    default:
      return L"en";
  }
}
