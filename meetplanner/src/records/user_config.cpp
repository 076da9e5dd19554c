/*
 * Turns the user's JSON configuration into typed members that the rest of the class answers from.
 * ParseFromJson first resets the defaults, then reads plain members, unpacks option words into
 * flags and finally settles the default audio type. The list of bosses is kept as JSON text and
 * the password rules as a bit word, for the host lookups and the password check to work on later.
 */
#include "meetplanner/records/user_config.h"

#include <json/value.h>

#include <string>

#include "meetplanner/records/option_word.h"
#include "winhelpers/json_text.h"

namespace meetplanner {
namespace {

DialinCountryInfo ReadDialinCountry(const Json::Value& object) {
  DialinCountryInfo info;
  winhelpers::ReadJsonWideString(object, "hash", &info.hash);
  winhelpers::ReadJsonBool(object, "includedTollfree", &info.includedTollFree);
  winhelpers::ReadJsonBool(object, "enableIncludeTollFree", &info.enableIncludeTollFree);
  info.selectedCountries = winhelpers::JsonWideStrings(object, "selectedCountries");
  info.allCountries = winhelpers::JsonWideStrings(object, "allCountries");
  return info;
}

// Works on one element of "meetingAuths"; the caller passes objects only.
MeetingAuthItem ReadMeetingAuth(const Json::Value& object) {
  MeetingAuthItem item;
  winhelpers::ReadJsonWideString(object, "authId", &item.authId);
  winhelpers::ReadJsonWideString(object, "authName", &item.authName);
  winhelpers::ReadJsonInt(object, "authType", &item.authType);
  winhelpers::ReadJsonBool(object, "defaultAuth", &item.defaultAuth);
  winhelpers::ReadJsonWideString(object, "authDomain", &item.authDomain);
  return item;
}

// "roomMeetingId": a number (or a boolean) as its decimal integer text, a
// string as it is.
Brm::CStringT<wchar_t> RoomMeetingIdText(const Json::Value& value) {
  if (value.isString()) return winhelpers::FromUtf8(value.asString());
  if (value.isBool()) return value.asBool() ? L"1" : L"0";
  // The word holds a negative number in two's complement, so -5 arrives as 2^64 - 5. The signed
  // cast below gives "-5" back, while a value that fits an unsigned word is printed unsigned, even
  // above 2^63. A fraction is cut off: 12.7 gives "12". Null, arrays and objects give an empty
  // text.
  std::uint64_t word = 0;
  if (!value.isNumeric() || !ReadOptionWord(value, &word)) return Brm::CStringT<wchar_t>();
  const bool negative = !value.isUInt64() && static_cast<std::int64_t>(word) < 0;
  return winhelpers::FromUtf8(negative ? std::to_string(static_cast<std::int64_t>(word))
                                       : std::to_string(word));
}

}  // namespace
}  // namespace meetplanner

using namespace meetplanner;

CUserConfig::CUserConfig() {
  Reset();
}

// Runs in the constructor and again before each successful parse. Two defaults are not "off" or
// empty: the audio type starts at 2 and taiwanChinese_ starts as true.
void CUserConfig::Reset() {
  enableThirdPartyAudio_ = false;
  use3rdPartyAsDefaultAudio_ = false;
  defaultAudioType_ = 2;
  randomPasswordByDefault_ = false;
  thirdPartyAudio_.Empty();
  roomMeetingId_.Empty();
  bossesText_.Empty();
  joinBeforeHostByDefault_ = false;
  audioBothByDefault_ = false;
  audioTelephonyByDefault_ = false;
  hostVideoOnByDefault_ = false;
  participantVideoOnByDefault_ = false;
  audioVoipByDefault_ = false;
  tspAccountCount_ = 0;
  taiwanChinese_ = true;
  signedInUsersOnlyByDefault_ = false;
  userOption4Bit20_ = false;
  userOption4Bit22_ = false;
  passwordRules_ = 0;
  passwordMinLength_ = 0;
}

bool CUserConfig::ParseFromJson(const Brm::CStringT<wchar_t>& text) {
  Json::Value root;
  // Text that is empty or not JSON is turned away before Reset, so the configuration read earlier
  // stays in use.
  if (text.IsEmpty() || !winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &root)) return false;
  Reset();

  // The type is tested before asBool because JsonCpp raises an error when a text, array or object
  // is asked for a boolean.
  const Json::Value& thirdParty = winhelpers::JsonMember(root, "enableThirdPartyAudio");
  // Any value counts as a boolean; texts, arrays and objects count as false.
  enableThirdPartyAudio_ = (thirdParty.isBool() || thirdParty.isNumeric()) && thirdParty.asBool();
  winhelpers::ReadJsonBool(root, "use3rdPartyAsDefaultAudio", &use3rdPartyAsDefaultAudio_);
  winhelpers::ReadJsonWideString(root, "thirdPartyAudio", &thirdPartyAudio_);
  winhelpers::ReadJsonBool(root, "useRandomPasswordByDefault", &randomPasswordByDefault_);
  roomMeetingId_ = RoomMeetingIdText(winhelpers::JsonMember(root, "roomMeetingId"));
  const Json::Value& bosses = winhelpers::JsonMember(root, "bosses");
  // Written back to text rather than unpacked; GetScheduleForHosts and FindScheduleForHostBySmtp
  // parse it again on each call. Anything but an array leaves the text empty after Reset.
  if (bosses.isArray()) bossesText_ = winhelpers::FromUtf8(winhelpers::WriteCompactJson(bosses));

  // One variable serves both words below. That works because each is used only right after a
  // successful read, so a refused second word cannot pick up bits from the first.
  std::uint64_t word = 0;
  // An integer below 4294967290 is refused here, and the five flags then keep their defaults of
  // false, even for bit 22, which such a number could hold.
  if (ReadLargeOptionWord(winhelpers::JsonMember(root, "userOption"), &word)) {
    joinBeforeHostByDefault_ = IsBitSet(word, 38);
    audioBothByDefault_ = IsBitSet(word, 35);
    audioTelephonyByDefault_ = IsBitSet(word, 22);
    hostVideoOnByDefault_ = IsBitSet(word, 36);
    participantVideoOnByDefault_ = IsBitSet(word, 37);
  }
  if (ReadLargeOptionWord(winhelpers::JsonMember(root, "userOption2"), &word))
    audioVoipByDefault_ = IsBitSet(word, 54);
  // Read without the lower limit used above, so small numbers count too. The whole word is kept as
  // well, since IsUserOption3Bit16 and IsUserOption3Bit17 test it later.
  if (ReadOptionWord(winhelpers::JsonMember(root, "userOption3"), &userOption3_)) {
    signedInUsersOnlyByDefault_ = IsBitSet(userOption3_, 28);
    userOption3Bit39_ = IsBitSet(userOption3_, 39);
  }
  if (ReadOptionWord(winhelpers::JsonMember(root, "userOption4"), &userOption4_)) {
    userOption4Bit20_ = IsBitSet(userOption4_, 20);
    userOption4Bit22_ = IsBitSet(userOption4_, 22);
  }
  dialinCountry_ = ReadDialinCountry(winhelpers::JsonMember(root, "availableDialinCountry"));
  ReadOptionWord(winhelpers::JsonMember(root, "supportFeatureOptions"), &supportFeatureOptions_);
  const Json::Value& upgrade = winhelpers::JsonMember(root, "upgradeInfo");
  winhelpers::ReadJsonInt(upgrade, "isShowUpgradeLink", &upgradeLink_.isShowUpgradeLink);
  winhelpers::ReadJsonWideString(upgrade, "upgradeLink", &upgradeLink_.upgradeLink);
  winhelpers::ReadJsonWideString(upgrade, "contactEmail", &upgradeLink_.contactEmail);
  winhelpers::ReadJsonWideString(upgrade, "contactName", &upgradeLink_.contactName);
  const Json::Value& accounts = winhelpers::JsonMember(root, "tspAccounts");
  // Only the number of accounts is kept; their contents are not read.
  if (accounts.isArray()) tspAccountCount_ = accounts.size();
  winhelpers::ReadJsonWideString(root, "tspServiceProvider", &tspServiceProvider_);
  winhelpers::ReadJsonBool(root, "tspSupportHybirdAudio", &tspSupportHybridAudio_);
  winhelpers::ReadJsonWideString(root, "publiceventlisturl", &publicEventListUrl_);
  winhelpers::ReadJsonBool(root, "isTaiWanZH", &taiwanChinese_);
  // Reset does not empty this list, so without the clear a second parse would append to the items
  // of the first.
  meetingAuths_.clear();
  const Json::Value& auths = winhelpers::JsonMember(root, "meetingAuths");
  if (auths.isArray()) {
    for (const Json::Value& auth : auths) {
      // Elements that are not objects are skipped, so the list can be shorter than the array.
      if (auth.isObject()) meetingAuths_.push_back(ReadMeetingAuth(auth));
    }
  }
  winhelpers::ReadJsonWideString(root, "trashCanLink", &trashCanLink_);
  // A word of 0, the default set by Reset, turns off the whole password check, including the
  // minimum length read next.
  ReadOptionWord(winhelpers::JsonMember(root, "passwordRulesOption"), &passwordRules_);
  winhelpers::ReadJsonInt(root, "passwordMinLength", &passwordMinLength_);

  // Has to come after both flags are read. Third-party audio becomes the default only if it is
  // enabled and also preferred; with just one of the two the type stays 2.
  if (enableThirdPartyAudio_ && use3rdPartyAsDefaultAudio_) defaultAudioType_ = 3;
  return true;
}

// This and the following accessors test single bits of the words kept by the parse, so their
// answers change with the next configuration read.
bool CUserConfig::IsUserOption3Bit16() const {
  return IsBitSet(userOption3_, 16);
}
bool CUserConfig::IsUserOption3Bit17() const {
  return IsBitSet(userOption3_, 17);
}
bool CUserConfig::IsUserOption4Bit13() const {
  return IsBitSet(userOption4_, 13);
}
bool CUserConfig::IsUserOption4Bit15() const {
  return IsBitSet(userOption4_, 15);
}
bool CUserConfig::IsSupportFeatureBit0() const {
  return IsBitSet(supportFeatureOptions_, 0);
}
bool CUserConfig::IsSupportFeatureBit2() const {
  return IsBitSet(supportFeatureOptions_, 2);
}
