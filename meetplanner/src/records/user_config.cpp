#include "meetplanner/records/user_config.h"

#include <json/value.h>

#include <string>

#include "meetplanner/records/json_text.h"
#include "meetplanner/records/option_word.h"

namespace meetplanner {
namespace {

DialinCountryInfo ReadDialinCountry(const Json::Value& object) {
  DialinCountryInfo info;
  ReadJsonWideString(object, "hash", &info.hash);
  ReadJsonBool(object, "includedTollfree", &info.includedTollFree);
  ReadJsonBool(object, "enableIncludeTollFree", &info.enableIncludeTollFree);
  info.selectedCountries = JsonWideStrings(object, "selectedCountries");
  info.allCountries = JsonWideStrings(object, "allCountries");
  return info;
}

MeetingAuthItem ReadMeetingAuth(const Json::Value& object) {
  MeetingAuthItem item;
  ReadJsonWideString(object, "authId", &item.authId);
  ReadJsonWideString(object, "authName", &item.authName);
  ReadJsonInt(object, "authType", &item.authType);
  ReadJsonBool(object, "defaultAuth", &item.defaultAuth);
  ReadJsonWideString(object, "authDomain", &item.authDomain);
  return item;
}

// "roomMeetingId": a number (or a boolean) as its decimal integer text, a
// string as it is.
Brm::CStringT<wchar_t> RoomMeetingIdText(const Json::Value& value) {
  if (value.isString()) return FromUtf8(value.asString());
  if (value.isBool()) return value.asBool() ? L"1" : L"0";
  std::uint64_t word = 0;
  if (!value.isNumeric() || !ReadOptionWord(value, &word)) return Brm::CStringT<wchar_t>();
  const bool negative = !value.isUInt64() && static_cast<std::int64_t>(word) < 0;
  return FromUtf8(negative ? std::to_string(static_cast<std::int64_t>(word)) : std::to_string(word));
}

}  // namespace
}  // namespace meetplanner

using namespace meetplanner;

CUserConfig::CUserConfig() {
  Reset();
}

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
  if (text.IsEmpty() || !ParseJson(ToUtf8(text.c_str()), &root)) return false;
  Reset();

  const Json::Value& thirdParty = JsonMember(root, "enableThirdPartyAudio");
  // Any value counts as a boolean; texts, arrays and objects count as false.
  enableThirdPartyAudio_ = (thirdParty.isBool() || thirdParty.isNumeric()) && thirdParty.asBool();
  ReadJsonBool(root, "use3rdPartyAsDefaultAudio", &use3rdPartyAsDefaultAudio_);
  ReadJsonWideString(root, "thirdPartyAudio", &thirdPartyAudio_);
  ReadJsonBool(root, "useRandomPasswordByDefault", &randomPasswordByDefault_);
  roomMeetingId_ = RoomMeetingIdText(JsonMember(root, "roomMeetingId"));
  const Json::Value& bosses = JsonMember(root, "bosses");
  if (bosses.isArray()) bossesText_ = FromUtf8(WriteCompactJson(bosses));

  std::uint64_t word = 0;
  if (ReadLargeOptionWord(JsonMember(root, "userOption"), &word)) {
    joinBeforeHostByDefault_ = IsBitSet(word, 38);
    audioBothByDefault_ = IsBitSet(word, 35);
    audioTelephonyByDefault_ = IsBitSet(word, 22);
    hostVideoOnByDefault_ = IsBitSet(word, 36);
    participantVideoOnByDefault_ = IsBitSet(word, 37);
  }
  if (ReadLargeOptionWord(JsonMember(root, "userOption2"), &word)) audioVoipByDefault_ = IsBitSet(word, 54);
  if (ReadOptionWord(JsonMember(root, "userOption3"), &userOption3_)) {
    signedInUsersOnlyByDefault_ = IsBitSet(userOption3_, 28);
    userOption3Bit39_ = IsBitSet(userOption3_, 39);
  }
  if (ReadOptionWord(JsonMember(root, "userOption4"), &userOption4_)) {
    userOption4Bit20_ = IsBitSet(userOption4_, 20);
    userOption4Bit22_ = IsBitSet(userOption4_, 22);
  }
  dialinCountry_ = ReadDialinCountry(JsonMember(root, "availableDialinCountry"));
  ReadOptionWord(JsonMember(root, "supportFeatureOptions"), &supportFeatureOptions_);
  const Json::Value& upgrade = JsonMember(root, "upgradeInfo");
  ReadJsonInt(upgrade, "isShowUpgradeLink", &upgradeLink_.isShowUpgradeLink);
  ReadJsonWideString(upgrade, "upgradeLink", &upgradeLink_.upgradeLink);
  ReadJsonWideString(upgrade, "contactEmail", &upgradeLink_.contactEmail);
  ReadJsonWideString(upgrade, "contactName", &upgradeLink_.contactName);
  const Json::Value& accounts = JsonMember(root, "tspAccounts");
  if (accounts.isArray()) tspAccountCount_ = accounts.size();
  ReadJsonWideString(root, "tspServiceProvider", &tspServiceProvider_);
  ReadJsonBool(root, "tspSupportHybirdAudio", &tspSupportHybridAudio_);
  ReadJsonWideString(root, "publiceventlisturl", &publicEventListUrl_);
  ReadJsonBool(root, "isTaiWanZH", &taiwanChinese_);
  meetingAuths_.clear();
  const Json::Value& auths = JsonMember(root, "meetingAuths");
  if (auths.isArray()) {
    for (const Json::Value& auth : auths) {
      if (auth.isObject()) meetingAuths_.push_back(ReadMeetingAuth(auth));
    }
  }
  ReadJsonWideString(root, "trashCanLink", &trashCanLink_);
  ReadOptionWord(JsonMember(root, "passwordRulesOption"), &passwordRules_);
  ReadJsonInt(root, "passwordMinLength", &passwordMinLength_);

  if (enableThirdPartyAudio_ && use3rdPartyAsDefaultAudio_) defaultAudioType_ = 3;
  return true;
}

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
