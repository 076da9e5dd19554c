// CUserConfig: the signed-in user's configuration, from the JSON profile
// text of the meeting client's profile reply.
//
// Every key is optional. A parse that fails changes nothing. A parse that
// succeeds first resets the values that do not carry over between profiles
// (see Reset), then reads the keys that are present with their expected
// type; a key of another type is treated as missing. The option words are
// read as the full 64-bit integers they are (see ReadOptionWord), except
// that "userOption" and "userOption2" given as integers below 4294967290
// are ignored (see ReadLargeOptionWord).
#pragma once

#include <cstdint>
#include <vector>

#include "brm/text/cstring.h"
#include "meetplanner/records/schedule_for_host.h"

struct UpgradeLinkInfo {
  int isShowUpgradeLink = 0;
  Brm::CStringT<wchar_t> upgradeLink;
  Brm::CStringT<wchar_t> contactEmail;
  Brm::CStringT<wchar_t> contactName;
};

struct MeetingAuthItem {
  Brm::CStringT<wchar_t> authId;
  Brm::CStringT<wchar_t> authName;
  int authType = -1;  // -1: none
  bool defaultAuth = false;
  Brm::CStringT<wchar_t> authDomain;
};

// The authentication chosen for one meeting, the settings' "meetingAuth".
struct MeetingAuthChoice {
  MeetingAuthChoice() = default;
  // The account's option `item`, chosen.
  explicit MeetingAuthChoice(const MeetingAuthItem& item)
      : authId(item.authId), authName(item.authName), authType(item.authType), authDomain(item.authDomain) {}

  Brm::CStringT<wchar_t> authId;
  Brm::CStringT<wchar_t> authName;
  int authType = -1;  // -1: none chosen, and no "meetingAuth" is written
  Brm::CStringT<wchar_t> authDomain;
};

// Failed-rule bits of CheckPasswordRules, the same bits as the rule word.
enum PasswordRule : std::uint64_t {
  kPasswordDigitsOnly = 0x1,
  kPasswordMinLength = 0x2,
  kPasswordLetter = 0x4,
  kPasswordDigit = 0x8,
  kPasswordSpecial = 0x10,
};

// The longest meeting password the settings window takes and generates;
// an account asking for a longer minimum asks for what cannot be met.
constexpr int kPasswordMaxLength = 255;

class CUserConfig {
 public:
  CUserConfig();

  // False, with nothing changed, for an empty text or one that is not JSON.
  bool ParseFromJson(const Brm::CStringT<wchar_t>& text);
  void Reset();

  Brm::CStringT<wchar_t> GetThirdPartyAudio() const { return thirdPartyAudio_; }
  bool IsRandomPasswordByDefault() const { return randomPasswordByDefault_; }
  Brm::CStringT<wchar_t> GetRoomMeetingId() const { return roomMeetingId_; }
  DialinCountryInfo GetDialinCountryInfo() const { return dialinCountry_; }
  UpgradeLinkInfo GetUpgradeLinkInfo() const { return upgradeLink_; }
  std::uint64_t GetTspAccountCount() const { return tspAccountCount_; }
  bool HasTspAccounts() const { return tspAccountCount_ > 0; }
  Brm::CStringT<wchar_t> GetTspServiceProvider() const { return tspServiceProvider_; }
  bool IsTspSupportHybridAudio() const { return tspSupportHybridAudio_; }
  Brm::CStringT<wchar_t> GetPublicEventListUrl() const { return publicEventListUrl_; }
  bool IsTaiwanChinese() const { return taiwanChinese_; }
  std::vector<MeetingAuthItem> GetMeetingAuths() const { return meetingAuths_; }
  Brm::CStringT<wchar_t> GetTrashCanLink() const { return trashCanLink_; }
  int GetPasswordMinLength() const { return passwordMinLength_; }
  // The low 32 bits of the rule word.
  int GetPasswordRulesOption() const { return static_cast<int>(passwordRules_ & 0xFFFFFFFFu); }
  // 3 when the last parse had both "enableThirdPartyAudio" and
  // "use3rdPartyAsDefaultAudio" true, else 2.
  int GetDefaultAudioType() const { return defaultAudioType_; }

  bool IsJoinBeforeHostByDefault() const { return joinBeforeHostByDefault_; }
  bool IsAudioBothByDefault() const { return audioBothByDefault_; }
  bool IsAudioTelephonyByDefault() const { return audioTelephonyByDefault_; }
  bool IsHostVideoOnByDefault() const { return hostVideoOnByDefault_; }
  bool IsParticipantVideoOnByDefault() const { return participantVideoOnByDefault_; }
  bool IsAudioVoipByDefault() const { return audioVoipByDefault_; }
  bool IsSignedInUsersOnlyByDefault() const { return signedInUsersOnlyByDefault_; }
  bool IsUserOption3Bit39() const { return userOption3Bit39_; }
  bool IsUserOption4Bit20() const { return userOption4Bit20_; }
  bool IsUserOption4Bit22() const { return userOption4Bit22_; }

  bool IsUserOption3Bit16() const;
  bool IsUserOption3Bit17() const;
  bool IsUserOption4Bit13() const;
  bool IsUserOption4Bit15() const;
  bool IsSupportFeatureBit0() const;
  bool IsSupportFeatureBit2() const;

  // True when `password` meets the account's rules; `failed` receives the
  // PasswordRule bits of the rules it breaks (0 when it meets them all).
  bool CheckPasswordRules(const Brm::CStringT<wchar_t>& password, std::uint64_t* failed) const;

  // Appends the "bosses" entries to `hosts` and sorts the whole list by
  // display name, ignoring case. True when at least one entry was appended.
  bool GetScheduleForHosts(std::vector<ScheduleForEntry>& hosts) const;
  // Matches the "smtp" members of the JSON array `addressesText` against
  // the ','-separated "email" of each boss in order, ignoring case; the
  // first boss with a match fills `entry` and gives true.
  bool FindScheduleForHostBySmtp(const Brm::CStringT<wchar_t>& addressesText, ScheduleForEntry* entry) const;

 private:
  bool enableThirdPartyAudio_ = false;
  bool use3rdPartyAsDefaultAudio_ = false;
  int defaultAudioType_ = 2;
  bool randomPasswordByDefault_ = false;
  Brm::CStringT<wchar_t> thirdPartyAudio_;
  Brm::CStringT<wchar_t> roomMeetingId_;
  Brm::CStringT<wchar_t> bossesText_;
  bool joinBeforeHostByDefault_ = false;
  bool audioBothByDefault_ = false;
  bool audioTelephonyByDefault_ = false;
  bool hostVideoOnByDefault_ = false;
  bool participantVideoOnByDefault_ = false;
  bool audioVoipByDefault_ = false;
  std::uint64_t userOption3_ = 0;
  bool signedInUsersOnlyByDefault_ = false;
  bool userOption3Bit39_ = false;
  std::uint64_t userOption4_ = 0;
  bool userOption4Bit20_ = false;
  bool userOption4Bit22_ = false;
  DialinCountryInfo dialinCountry_;
  std::uint64_t supportFeatureOptions_ = 0;
  UpgradeLinkInfo upgradeLink_;
  std::uint64_t tspAccountCount_ = 0;
  Brm::CStringT<wchar_t> tspServiceProvider_;
  bool tspSupportHybridAudio_ = false;
  Brm::CStringT<wchar_t> publicEventListUrl_;
  bool taiwanChinese_ = true;
  std::vector<MeetingAuthItem> meetingAuths_;
  Brm::CStringT<wchar_t> trashCanLink_;
  std::uint64_t passwordRules_ = 0;
  int passwordMinLength_ = 0;
};
