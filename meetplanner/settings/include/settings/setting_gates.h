// What the meeting-settings window may offer: the account's lock word, and
// the capability gates, each one bit of the meeting client's capability
// mask alone or together with an account flag. Evaluated on every call.
//
// Without a profile message every lock counts as off and every gate that
// needs a profile flag as closed.
#pragma once

#include <cstdint>
#include <vector>

#include "meetplanner/records/schedule_for_host.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/records/user_profile.h"

// What the settings model reads: the account's configuration and profile
// (either may be missing), the meeting client's capability mask and the
// invitation language of the user's UI.
struct SettingsSources {
  const CUserConfig* config = nullptr;
  const CUserProfile* profile = nullptr;
  std::vector<ScheduleForHost> scheduleForHosts;  // a copy of the process-wide schedule-for list
  std::uint32_t capabilities = 0;
  // When set, the mask is asked anew at every gate test (the client may be
  // updated while a window is open) and `capabilities` is not used.
  std::uint32_t (*capabilityReader)() = nullptr;
  Brm::CStringT<wchar_t> uiDefaultLanguage = L"en";
};

enum ClientCapability : std::uint32_t {
  kCapAutoRecording = 0x800,
  kCapMuteOnEntry = 0x1000,
  kCapAlternateHosts = 0x2000,
  kCapDialinCountry = 0x4000,
  kCapPublicEvent = 0x8000,
  kCapAudioWatermark = 0x10000,
  kCapScheduleFor = 0x40000,
  kCapInviteLanguage = 0x80000,
  kCapWaitingRoom = 0x100000,
  kCapJbhTime = 0x200000,
  kCapMeetingAuth = 0x400000,
  kCapPasswordCharacters = 0x1000000,
  kCapRegionCustomization = 0x2000000,
};

class CSettingGates {
 public:
  explicit CSettingGates(const SettingsSources& sources) : sources_(sources) {}

  bool HasProfile() const;
  // Lock bit n of the profile's lock word.
  bool IsLocked(int bit) const;

  // Local and cloud recording, each as the client and the profile offer it.
  void GetAutoRecordingOffered(bool& local, bool& cloud) const;
  bool IsAutoRecordingOffered() const;
  // The profile records every meeting by default, and then in the cloud.
  bool IsAutoRecordingByDefault() const;
  bool IsCloudRecordingByDefault() const;
  bool IsMuteOnEntryOffered() const;
  bool IsAlternateHostOffered() const;
  bool IsDialinCountrySelectable() const;
  bool IsPublicEventSupported() const;
  bool IsAudioWatermarkOffered() const;
  bool IsPerHostSettingsOffered() const;
  bool IsInviteLanguageSupported() const;
  bool IsWaitingRoomOffered() const;
  bool IsJbhTimeOffered() const;
  bool IsMeetingAuthSupported() const;
  bool IsExtendedPasswordCharsSupported() const;
  bool IsAdditionalRegionsOffered() const;

 private:
  bool Has(std::uint32_t capability) const;
  const CUserProfile* Profile() const;

  SettingsSources sources_;
};

// One language of the window's list of invitation languages: the string of
// its name and the code sent with the meeting.
struct InvitationLanguage {
  unsigned name;
  const wchar_t* code;
};
// The list, in the window's order; `count` gets its length.
const InvitationLanguage* InvitationLanguages(size_t* count);
// The list's code for `code` (ignoring case); null for any other text.
const wchar_t* ListedInvitationLanguage(const wchar_t* code);

// The invitation language code of a UI language: 0x0804 "zh-CN"; else by
// primary language French "fr", German "de", Spanish "es", Japanese "ja",
// Portuguese "pt-pt", Russian "Ru", Korean "ko-KO"; anything else "en".
const wchar_t* InvitationLanguageFor(unsigned short uiLanguage);
