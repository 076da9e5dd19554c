#include "meetplanner/records/user_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "winhelpers/json_text.h"

namespace {

CUserConfig Parsed(const char* json) {
  CUserConfig config;
  EXPECT_TRUE(config.ParseFromJson(winhelpers::FromUtf8(json))) << json;
  return config;
}

TEST(UserConfig, EmptyOrDamagedTextChangesNothing) {
  CUserConfig config = Parsed("{\"thirdPartyAudio\":\"x\",\"isTaiWanZH\":false}");
  for (const wchar_t* text : {L"", L"{", L"not json", L"{\"a\":}"}) {
    EXPECT_FALSE(config.ParseFromJson(text)) << text;
    EXPECT_STREQ(config.GetThirdPartyAudio().c_str(), L"x");
    EXPECT_FALSE(config.IsTaiwanChinese());
  }
}

TEST(UserConfig, DefaultsOfAnEmptyObject) {
  const CUserConfig config = Parsed("{}");
  EXPECT_TRUE(config.IsTaiwanChinese());
  EXPECT_EQ(config.GetDefaultAudioType(), 2);
  EXPECT_EQ(config.GetTspAccountCount(), 0u);
  EXPECT_FALSE(config.HasTspAccounts());
  EXPECT_TRUE(config.GetRoomMeetingId().IsEmpty());
  EXPECT_EQ(config.GetPasswordRulesOption(), 0);
}

TEST(UserConfig, ReadsEveryKey) {
  const CUserConfig config = Parsed(
      "{\"enableThirdPartyAudio\":true,\"use3rdPartyAsDefaultAudio\":true,\"thirdPartyAudio\":\"Call 555\","
      "\"useRandomPasswordByDefault\":true,\"roomMeetingId\":1234567890,"
      "\"availableDialinCountry\":{\"hash\":\"h\",\"includedTollfree\":true,\"enableIncludeTollFree\":true,"
      "\"selectedCountries\":[\"US\"],\"allCountries\":[\"US\",\"DE\"]},"
      "\"upgradeInfo\":{\"isShowUpgradeLink\":1,\"upgradeLink\":\"https://u\",\"contactEmail\":\"c@x.com\","
      "\"contactName\":\"C\"},\"tspAccounts\":[{},{},{}],\"tspServiceProvider\":\"prov\","
      "\"tspSupportHybirdAudio\":true,\"publiceventlisturl\":\"https://p\",\"isTaiWanZH\":false,"
      "\"meetingAuths\":[{\"authId\":\"1\",\"authName\":\"n\",\"authType\":2,\"defaultAuth\":true,"
      "\"authDomain\":\"d\"},7],\"trashCanLink\":\"https://t\",\"passwordRulesOption\":24,"
      "\"passwordMinLength\":8,\"supportFeatureOptions\":5,\"userOption3\":196608,\"userOption4\":40960}");
  EXPECT_EQ(config.GetDefaultAudioType(), 3);
  EXPECT_STREQ(config.GetThirdPartyAudio().c_str(), L"Call 555");
  EXPECT_TRUE(config.IsRandomPasswordByDefault());
  EXPECT_STREQ(config.GetRoomMeetingId().c_str(), L"1234567890");
  const DialinCountryInfo dialin = config.GetDialinCountryInfo();
  EXPECT_STREQ(dialin.hash.c_str(), L"h");
  EXPECT_TRUE(dialin.includedTollFree);
  EXPECT_TRUE(dialin.enableIncludeTollFree);
  EXPECT_EQ(dialin.selectedCountries.size(), 1u);
  EXPECT_EQ(dialin.allCountries.size(), 2u);
  const UpgradeLinkInfo upgrade = config.GetUpgradeLinkInfo();
  EXPECT_EQ(upgrade.isShowUpgradeLink, 1);
  EXPECT_STREQ(upgrade.upgradeLink.c_str(), L"https://u");
  EXPECT_STREQ(upgrade.contactName.c_str(), L"C");
  EXPECT_EQ(config.GetTspAccountCount(), 3u);
  EXPECT_STREQ(config.GetTspServiceProvider().c_str(), L"prov");
  EXPECT_TRUE(config.IsTspSupportHybridAudio());
  EXPECT_STREQ(config.GetPublicEventListUrl().c_str(), L"https://p");
  EXPECT_FALSE(config.IsTaiwanChinese());
  ASSERT_EQ(config.GetMeetingAuths().size(), 1u) << "an entry that is no object is skipped";
  EXPECT_EQ(config.GetMeetingAuths()[0].authType, 2);
  EXPECT_TRUE(config.GetMeetingAuths()[0].defaultAuth);
  EXPECT_STREQ(config.GetTrashCanLink().c_str(), L"https://t");
  EXPECT_EQ(config.GetPasswordRulesOption(), 24);
  EXPECT_EQ(config.GetPasswordMinLength(), 8);
  EXPECT_TRUE(config.IsSupportFeatureBit0());
  EXPECT_TRUE(config.IsSupportFeatureBit2());
  EXPECT_TRUE(config.IsUserOption3Bit16());
  EXPECT_TRUE(config.IsUserOption3Bit17());
  EXPECT_TRUE(config.IsUserOption4Bit13());
  EXPECT_TRUE(config.IsUserOption4Bit15());
}

TEST(UserConfig, ValuesThatCarryOverAndValuesThatReset) {
  CUserConfig config = Parsed(
      "{\"tspServiceProvider\":\"prov\",\"tspSupportHybirdAudio\":true,\"trashCanLink\":\"t\","
      "\"publiceventlisturl\":\"p\",\"supportFeatureOptions\":1,\"userOption3\":549755813888,"
      "\"userOption4\":1048576,\"upgradeInfo\":{\"upgradeLink\":\"u\"},\"tspAccounts\":[1],"
      "\"meetingAuths\":[{}],\"availableDialinCountry\":{\"hash\":\"h\"},\"passwordRulesOption\":1,"
      "\"thirdPartyAudio\":\"x\",\"isTaiWanZH\":false}");
  EXPECT_TRUE(config.IsUserOption3Bit39());
  EXPECT_TRUE(config.IsUserOption4Bit20());
  ASSERT_TRUE(config.ParseFromJson(L"{}"));
  // Carried over.
  EXPECT_STREQ(config.GetTspServiceProvider().c_str(), L"prov");
  EXPECT_TRUE(config.IsTspSupportHybridAudio());
  EXPECT_STREQ(config.GetTrashCanLink().c_str(), L"t");
  EXPECT_STREQ(config.GetPublicEventListUrl().c_str(), L"p");
  EXPECT_TRUE(config.IsSupportFeatureBit0());
  EXPECT_TRUE(config.IsUserOption3Bit39());
  EXPECT_STREQ(config.GetUpgradeLinkInfo().upgradeLink.c_str(), L"u");
  // Reset.
  EXPECT_FALSE(config.IsUserOption4Bit20());
  EXPECT_EQ(config.GetTspAccountCount(), 0u);
  EXPECT_TRUE(config.GetMeetingAuths().empty());
  EXPECT_TRUE(config.GetDialinCountryInfo().hash.IsEmpty());
  EXPECT_EQ(config.GetPasswordRulesOption(), 0);
  EXPECT_TRUE(config.GetThirdPartyAudio().IsEmpty());
  EXPECT_TRUE(config.IsTaiwanChinese());
}

TEST(UserConfig, RoomMeetingId) {
  struct Case {
    const char* json;
    const wchar_t* id;
  } const cases[] = {
      {"{\"roomMeetingId\":1234567890}", L"1234567890"},
      {"{\"roomMeetingId\":\"0012345678\"}", L"0012345678"},
      {"{\"roomMeetingId\":98765432109876}", L"98765432109876"},
      {"{\"roomMeetingId\":1234.9}", L"1234"},
      {"{\"roomMeetingId\":true}", L"1"},
      {"{\"roomMeetingId\":[1]}", L""},
      {"{\"roomMeetingId\":null}", L""},
  };
  for (const Case& c : cases) EXPECT_STREQ(Parsed(c.json).GetRoomMeetingId().c_str(), c.id) << c.json;
}

TEST(UserConfig, OptionWordsAreReadAsWhole64BitIntegers) {
  struct Case {
    const char* json;
    bool jbh, both, telephony, hostVideo, participantVideo, voip;
  } const cases[] = {
      {"{\"userOption\":1024}", false, false, false, false, false, false},
      {"{\"userOption\":274877906944}", true, false, false, false, false, false},  // 2^38
      // The first two words as small integers are ignored; with a fraction
      // or from 4294967290 on they are read.
      {"{\"userOption\":4194304}", false, false, false, false, false, false},  // 2^22
      {"{\"userOption\":4294967289}", false, false, false, false, false, false},
      {"{\"userOption\":4294967290}", false, false, true, false, false, false},  // bit 22 among others
      {"{\"userOption\":-4194304}", false, false, false, false, false, false},
      {"{\"userOption\":4194304.0}", false, false, true, false, false, false},           // 2^22 as a fraction
      {"{\"userOption\":274882101248}", true, false, true, false, false, false},         // 2^38 + 2^22
      {"{\"userOption\":2.74877906944e11}", true, false, false, false, false, false},    // with an exponent
      {"{\"userOption\":515396075520}", true, true, false, true, true, false},           // bits 35 to 38
      {"{\"userOption2\":18014398509481984}", false, false, false, false, false, true},  // 2^54
      {"{\"userOption\":\"274877906944\"}", false, false, false, false, false, false},  // a string is no word
  };
  for (const Case& c : cases) {
    const CUserConfig config = Parsed(c.json);
    EXPECT_EQ(config.IsJoinBeforeHostByDefault(), c.jbh) << c.json;
    EXPECT_EQ(config.IsAudioBothByDefault(), c.both) << c.json;
    EXPECT_EQ(config.IsAudioTelephonyByDefault(), c.telephony) << c.json;
    EXPECT_EQ(config.IsHostVideoOnByDefault(), c.hostVideo) << c.json;
    EXPECT_EQ(config.IsParticipantVideoOnByDefault(), c.participantVideo) << c.json;
    EXPECT_EQ(config.IsAudioVoipByDefault(), c.voip) << c.json;
  }
  // 2^60 + 1 and 2^63 + 2^28 + 1 need more than 53 bits: the low bits stay.
  EXPECT_TRUE(Parsed("{\"supportFeatureOptions\":1152921504606846977}").IsSupportFeatureBit0());
  const CUserConfig high = Parsed("{\"userOption3\":9223372037123211264}");
  EXPECT_TRUE(high.IsSignedInUsersOnlyByDefault());
  EXPECT_TRUE(Parsed("{\"userOption4\":-9223372036853727232}").IsUserOption4Bit20()) << "negative words too";
  EXPECT_TRUE(Parsed("{\"passwordRulesOption\":4294967297}").GetPasswordRulesOption() == 1);
}

TEST(UserConfig, WronglyTypedKeysReadAsMissing) {
  const CUserConfig config = Parsed(
      "{\"enableThirdPartyAudio\":\"yes\",\"use3rdPartyAsDefaultAudio\":true,\"thirdPartyAudio\":5,"
      "\"bosses\":{\"a\":1},\"tspAccounts\":{},\"isTaiWanZH\":0,\"meetingAuths\":\"x\",\"passwordMinLength\":"
      "\"6\","
      "\"upgradeInfo\":[1],\"availableDialinCountry\":[\"US\"]}");
  EXPECT_EQ(config.GetDefaultAudioType(), 2);
  EXPECT_TRUE(config.GetThirdPartyAudio().IsEmpty());
  std::vector<ScheduleForEntry> hosts;
  EXPECT_FALSE(config.GetScheduleForHosts(hosts));
  EXPECT_EQ(config.GetTspAccountCount(), 0u);
  EXPECT_TRUE(config.IsTaiwanChinese());
  EXPECT_EQ(config.GetPasswordMinLength(), 0);
  EXPECT_TRUE(
      Parsed("{\"enableThirdPartyAudio\":1,\"use3rdPartyAsDefaultAudio\":true}").GetDefaultAudioType() == 3)
      << "a number counts as a boolean";
}

TEST(UserConfig, PasswordRules) {
  struct Case {
    std::uint64_t rules;
    int minLength;
    const wchar_t* password;
    std::uint64_t failed;
  } const cases[] = {
      {0, 6, L"", 0},
      {1, 6, L"12a4", kPasswordDigitsOnly | kPasswordMinLength},
      {1, 0, L"", kPasswordDigitsOnly},
      {1, 4, L"123456", 0},
      {1 | 4, 0, L"1234", 0},  // digits only: the letter rule is not checked
      {4 | 8 | 16, 0, L"abc", kPasswordDigit | kPasswordSpecial},
      {4 | 8 | 16, 0, L"a1!", 0},
      {4 | 8 | 16, 0, L"\x00e9\x0661\x00a7", kPasswordLetter | kPasswordDigit | kPasswordSpecial},
      {16, 0, L"`", 0},
      {16, 0, L"\\", 0},
      {16, 0, L" ", kPasswordSpecial},
      {2, 8, L"short", kPasswordMinLength},
      {8, 3, L"1", kPasswordMinLength},
  };
  for (const Case& c : cases) {
    CUserConfig config;
    config.ParseFromJson(winhelpers::FromUtf8("{\"passwordRulesOption\":" + std::to_string(c.rules) +
                                              ",\"passwordMinLength\":" + std::to_string(c.minLength) + "}"));
    std::uint64_t failed = 0xDEAD;
    EXPECT_EQ(config.CheckPasswordRules(c.password, &failed), c.failed == 0) << c.rules << " " << c.password;
    EXPECT_EQ(failed, c.failed) << c.rules << " " << c.password;
  }
}

TEST(UserConfig, ScheduleForHostsAreSortedByDisplayName) {
  const CUserConfig config = Parsed(
      "{\"bosses\":[{\"hostId\":\"1\",\"email\":\"bob@x.com\",\"displayName\":\"bob\",\"pmi\":\"111\"},"
      "{\"hostId\":\"2\",\"email\":\"carol@x.com\",\"displayName\":\"carol\"},"
      "{\"hostId\":\"3\",\"email\":\"Alice@x.com\",\"displayName\":\"\"}]}");
  std::vector<ScheduleForEntry> hosts(1);
  hosts[0].displayName = L"Bert";
  ASSERT_TRUE(config.GetScheduleForHosts(hosts));
  ASSERT_EQ(hosts.size(), 4u);
  EXPECT_STREQ(hosts[0].displayName.c_str(), L"Alice@x.com") << "an empty display name takes the e-mail";
  EXPECT_STREQ(hosts[1].displayName.c_str(), L"Bert");
  EXPECT_STREQ(hosts[2].displayName.c_str(), L"bob");
  EXPECT_STREQ(hosts[2].pmi.c_str(), L"111");
  EXPECT_STREQ(hosts[3].displayName.c_str(), L"carol");
  EXPECT_TRUE(hosts[3].pmi.IsEmpty());

  std::vector<ScheduleForEntry> none;
  EXPECT_FALSE(Parsed("{}").GetScheduleForHosts(none));
  EXPECT_FALSE(Parsed("{\"bosses\":[]}").GetScheduleForHosts(none));
}

TEST(UserConfig, FindScheduleForHostBySmtp) {
  const CUserConfig config = Parsed(
      "{\"bosses\":[{\"email\":\"\",\"displayName\":\"Nobody\"},"
      "{\"email\":\"a@x.com,Second@X.com\",\"displayName\":\"Ann\",\"pmi\":\"123\"},"
      "{\"email\":\"second@x.com\",\"displayName\":\"Later\"}]}");
  struct Case {
    const char* owners;
    bool found;
    const wchar_t* name;
    const wchar_t* email;
  } const cases[] = {
      {"[{\"smtp\":\"SECOND@x.COM\"}]", true, L"Ann", L"SECOND@x.COM"},
      {"[{\"smtp\":\"a@x.com\"}]", true, L"Ann", L"a@x.com"},
      {"[{\"smtp\":\"z@x.com\"},{\"name\":\"no smtp\"}]", false, L"", L""},
      {"[{\"smtp\":\"\"}]", false, L"", L""},
      {"{\"smtp\":\"a@x.com\"}", false, L"", L""},
      {"null", false, L"", L""},
      {"damaged", false, L"", L""},
  };
  for (const Case& c : cases) {
    ScheduleForEntry entry;
    EXPECT_EQ(config.FindScheduleForHostBySmtp(winhelpers::FromUtf8(c.owners), &entry), c.found) << c.owners;
    EXPECT_STREQ(entry.displayName.c_str(), c.name) << c.owners;
    EXPECT_STREQ(entry.email.c_str(), c.email) << c.owners;
  }
}

}  // namespace
