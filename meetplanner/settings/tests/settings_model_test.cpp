// The settings of a window that is never shown: the defaults that the
// account's configuration, profile and the client's capabilities give.
#include "settings/settings_model.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/client_version.h"
#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/settings_registry.h"
#include "record_text.h"
#include "test_account.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// Every test starts and ends with Clean, because the model also reads state outside the process:
// the stored default settings and registry values. A value left behind by an earlier run or by the
// machine's user would change the expected usePMI.
class SettingsModelTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // The results of the deletions are not checked, so a value that was never there is no failure.
  // The personal meeting ID value is removed from both the user's and the machine's hive, the
  // latter in the 64-bit view, since the tests expect it to be false until they write it
  // themselves.
  static void Clean() {
    RemoveDefaultSettingFile(nullptr);
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"usePMI");
    DeleteRegValue(HKEY_LOCAL_MACHINE, kOutlookPluginKey, L"usePMI", KEY_WOW64_64KEY);
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"showSetting");
  }

  // May be called again within a test to swap the account. Several tests set sources_.capabilities
  // first and still expect the gated keys after a second Load, so loading has to leave the
  // capabilities alone.
  void Load(const char* configJson, const proto::UserProfile& profile) {
    account_.Load(configJson, profile, &sources_);
  }

  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns one. After a parse failure the caller goes on with whatever value it gets.
  static Json::Value Parsed(const Brm::CStringT<wchar_t>& text) {
    Json::Value value;
    EXPECT_TRUE(winhelpers::ParseJson(ToUtf8(text.c_str()), &value));
    return value;
  }

  // Builds a new model on each call, so a change to the account, the capabilities, the stored file
  // or the registry shows in the next call. The empty default number stands for a new meeting; a
  // number such as 123 makes it an existing one.
  Json::Value Data(const wchar_t* meetingNumber = L"") {
    CSettingsModel model(sources_, L"[]", meetingNumber);
    Json::Value data;
    const std::string text = ToUtf8(model.GetData().c_str());
    // The newline belongs to the text that GetData returns. Parsing would skip it unnoticed, so it
    // is checked here on the raw text.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_TRUE(winhelpers::ParseJson(text, &data)) << text;
    return data;
  }

  // Zero in basic_user makes the account a paid one; tests that need a free host set it to 1
  // afterwards. Options not set here keep their protobuf defaults, so a test only names the bits
  // it cares about.
  static proto::UserProfile Paid() {
    proto::UserProfile p;
    p.set_basic_user(0);
    return p;
  }

  // Declared before sources_, so it is destroyed after the sources that Load fills from it.
  TestAccount account_;
  SettingsSources sources_;
};

// Load is not called, so the model works from default-built sources. The whole text is compared,
// which also fixes the alphabetical order of the keys and the closing newline: a new key must be
// added here in its sorted place.
TEST_F(SettingsModelTest, WithoutConfigurationOrProfile) {
  CSettingsModel model(sources_, L"", L"");
  EXPECT_EQ(
      ToUtf8(model.GetData().c_str()),
      "{\"addJoinUrlToLocation\":false,\"audioOption\":2,\"enableHostVideo\":false,\"enableJBH\":false,"
      "\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,\"jbhPriorTime\":5,\"language\":\"en\","
      "\"meetingPassword\":\"\",\"supportWaitingRoom\":true,\"usePMI\":false}\n");
  // The profile's defaults carry the same values but leave out jbhPriorTime and
  // supportWaitingRoom, which only the window's data has.
  EXPECT_EQ(ToUtf8(model.GetProfileDefaultSettings().c_str()),
            "{\"addJoinUrlToLocation\":false,\"audioOption\":2,\"enableHostVideo\":false,\"enableJBH\":false,"
            "\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,\"language\":\"en\","
            "\"meetingPassword\":\"\",\"usePMI\":false}\n");
}

TEST_F(SettingsModelTest, DefaultsOfTheConfigurationAndProfile) {
  proto::UserProfile p = Paid();
  p.set_user_option((1LL << 5) | (1LL << 30));  // record automatically, in the cloud
  p.set_user_option3((1LL << 6) | (1LL << 8) | (1LL << 9) | (1LL << 14));
  // The configuration's userOption and the profile's user_option are separate inputs. The number
  // is 4194304 for bit 22 plus 515396075520 for bits 35 to 38.
  Load("{\"userOption\":515400269824}", p);  // bits 22, 35, 36, 37, 38
  const Json::Value d = Data();
  EXPECT_EQ(d["audioOption"], Json::Value(0)) << "telephony wins over both";
  EXPECT_EQ(d["enableHostVideo"], Json::Value(true));
  EXPECT_EQ(d["enableParticipantsVideo"], Json::Value(true));
  EXPECT_EQ(d["enableJBH"], Json::Value(true));
  EXPECT_EQ(d["usePMI"], Json::Value(true));
  EXPECT_EQ(d["enableWaitingRoom"], Json::Value(true));
  EXPECT_EQ(d["addJoinUrlToLocation"], Json::Value(false)) << "userOption3 bit 14 set";
  EXPECT_FALSE(d.isMember("muteOnEntry")) << "mute on entry needs its capability";
  EXPECT_FALSE(d.isMember("enableAutoRecordingCloud")) << "recording needs its capability";

  // The account stays as it was and only the capabilities change, so the keys that now appear were
  // held back by the capabilities alone. Recording in the cloud comes out true and local recording
  // false, both written explicitly.
  sources_.capabilities = kCapMuteOnEntry | kCapAutoRecording;
  const Json::Value withCaps = Data();
  EXPECT_EQ(withCaps["muteOnEntry"], Json::Value(true));
  EXPECT_EQ(withCaps["enableAutoRecordingMtgLevelFirst"], Json::Value(true));
  EXPECT_EQ(withCaps["enableAutoRecordingCloud"], Json::Value(true));
  EXPECT_EQ(withCaps["enableAutoRecordingLocal"], Json::Value(false));
}

TEST_F(SettingsModelTest, ProviderAccountsWriteTheProviderAudioOption) {
  // The number is 2 to the power 54, so only bit 54 of userOption2 is set. With provider accounts
  // the choice goes to tspAudioOption in place of audioOption, and the two keys are not written
  // together. VoIP is 3 here; both audio types give 4 in ExactSettingsOfFreeAndPaidAccounts.
  Load("{\"tspAccounts\":[{},{}],\"userOption2\":18014398509481984}", Paid());  // VoIP by default
  const Json::Value d = Data();
  EXPECT_EQ(d["tspAudioOption"], Json::Value(3));
  EXPECT_FALSE(d.isMember("audioOption"));
}

TEST_F(SettingsModelTest, CapabilityGates) {
  // Each row opens the account's own half of one gate, so that the capability is the only thing
  // left to decide whether the key is written. The fields after the capability feed the
  // configuration, userOption3, num_11 and the paid flag.
  struct Case {
    std::uint32_t capability;
    const char* config;
    std::int64_t userOption3;
    std::int32_t dialinOption;
    bool paid;
    const char* key;
  } const cases[] = {
      {kCapMuteOnEntry, "{}", 0, 0, true, "muteOnEntry"},
      {kCapAlternateHosts, "{}", 0, 0, true, "alternateHosts"},
      {kCapDialinCountry, "{\"supportFeatureOptions\":1}", 0, 0, true, "availableDialinCountry"},
      {kCapPublicEvent, "{}", 1LL << 3, 0, true, "enableMeetingToPublicEvent"},
      {kCapAudioWatermark, "{}", 1LL << 7, 0, true, "enableAudioWatermark"},
      {kCapMeetingAuth, "{}", 0, 1, true, "isSignedInUsersMeetingOn"},
      {kCapRegionCustomization, "{}", 1LL << 37, 0, true, "enableRegionCustomization"},
  };
  for (const Case& c : cases) {
    proto::UserProfile p = Paid();
    p.set_basic_user(c.paid ? 0 : 1);
    p.set_user_option3(c.userOption3);
    p.set_num_11(c.dialinOption);
    Load(c.config, p);
    // The same account is read twice, first with no capability and then with just the row's own
    // bit. The second reading also shows that the key does not depend on another capability.
    sources_.capabilities = 0;
    EXPECT_FALSE(Data().isMember(c.key)) << c.key << " without its capability";
    sources_.capabilities = c.capability;
    EXPECT_TRUE(Data().isMember(c.key)) << c.key << " with its capability";
  }
  // The account's half of a gate.
  sources_.capabilities = 0xFFFFFFFF;
  // Now all capability bits are set and the account's half is closed instead: a free host, an
  // empty configuration, no userOption3 bits and 2 in num_11, where 1 opened the authentication
  // gate above. Several conditions are closed at once, so the loop does not tell which of them
  // withheld a key.
  proto::UserProfile freeHost = Paid();
  freeHost.set_basic_user(1);
  freeHost.set_num_11(2);
  Load("{}", freeHost);
  const Json::Value d = Data();
  for (const char* key : {"alternateHosts", "availableDialinCountry", "enableMeetingToPublicEvent",
                          "enableAudioWatermark", "isSignedInUsersMeetingOn", "enableRegionCustomization"}) {
    EXPECT_FALSE(d.isMember(key)) << key;
  }
  // Mute on entry has no account half: its capability is enough even for a free host.
  EXPECT_TRUE(d.isMember("muteOnEntry"));
}

TEST_F(SettingsModelTest, CapabilitiesOfRealClientVersions) {
  // An account for which every gate's own half is open.
  proto::UserProfile p = Paid();
  p.set_num_11(1);
  p.set_user_option(1LL << 28);
  p.set_user_option3((1LL << 3) | (1LL << 7) | (1LL << 37));
  Load("{\"supportFeatureOptions\":1}", p);
  // The order matters: letter i of a row's `present` string belongs to key i here. A key added to
  // this list needs one more letter in every row.
  const char* const gated[] = {"enableAutoRecordingCloud",
                               "muteOnEntry",
                               "enableMeetingToPublicEvent",
                               "enableAudioWatermark",
                               "alternateHosts",
                               "availableDialinCountry",
                               "isSignedInUsersMeetingOn",
                               "enableRegionCustomization"};
  struct Case {
    // The first two rows stand on either side of a boundary: build 16564 of 4.2 opens none of the
    // gates, build 16565 opens recording and mute on entry. The last four keys stay closed for all
    // four versions although the account allows them.
    ClientVersion version;
    const char* present;  // one letter per gated key: 'x' present
  } const cases[] = {
      {{4, 2, 16564, 0}, "........"},
      {{4, 2, 16565, 0}, "xx......"},
      {{4, 3, 41374, 0}, "xxxx...."},
      {{4, 6, 20350, 0}, "xxxx...."},
  };
  for (const Case& c : cases) {
    // The installed capabilities are joined to those of the version, as in a real client. Since
    // the first row expects no key at all, kCapsInstalled by itself must not open any of these
    // gates.
    sources_.capabilities = kCapsInstalled | CapabilitiesForVersion(c.version);
    const Json::Value d = Data();
    for (size_t i = 0; i < sizeof(gated) / sizeof(gated[0]); ++i) {
      EXPECT_EQ(d.isMember(gated[i]), c.present[i] == 'x')
          << gated[i] << " with client " << c.version.major << "." << c.version.minor << "."
          << c.version.build;
    }
  }
}

// Compares the text character by character, so a key that is added, dropped or moved fails here
// even where the tests of single keys still pass.
TEST_F(SettingsModelTest, ExactSettingsOfFreeAndPaidAccounts) {
  struct Case {
    const char* name;
    bool paid;
    std::int64_t userOption;
    std::int64_t userOption3;
    // Goes to the profile's lock_option. In the second row bit 12 turns the watermark on, while
    // enableMeetingToPublicEvent is written but false: a gate decides whether a key is present,
    // not its value.
    std::int64_t lock;
    const char* config;
    const char* json;
  } const cases[] = {
      {"free", false, 0, 0, 0, "{}",
       "{\"addJoinUrlToLocation\":true,\"audioOption\":2,\"enableAutoRecordingCloud\":false,"
       "\"enableAutoRecordingLocal\":false,\"enableAutoRecordingMtgLevelFirst\":true,\"enableHostVideo\":"
       "false,\"enableJBH\":false,\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,"
       "\"jbhPriorTime\":5,\"language\":\"en\",\"meetingPassword\":\"\",\"muteOnEntry\":false,"
       "\"supportWaitingRoom\":true,\"usePMI\":false}\n"},
      {"paid, recording in the cloud by default, locked watermark", true,
       (1LL << 5) | (1LL << 28) | (1LL << 30), (1LL << 3) | (1LL << 7), 1LL << 12, "{}",
       "{\"addJoinUrlToLocation\":true,\"audioOption\":2,\"enableAudioWatermark\":true,"
       "\"enableAutoRecordingCloud\":true,\"enableAutoRecordingLocal\":false,"
       "\"enableAutoRecordingMtgLevelFirst\":true,\"enableHostVideo\":false,\"enableJBH\":false,"
       "\"enableMeetingToPublicEvent\":false,\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,"
       "\"jbhPriorTime\":5,\"language\":\"en\",\"meetingPassword\":\"\",\"muteOnEntry\":false,"
       "\"supportWaitingRoom\":true,\"usePMI\":false}\n"},
      {"paid, provider accounts, both audio types", true, 0, 0, 0,
       "{\"tspAccounts\":[1],\"userOption\":34359738368}",
       "{\"addJoinUrlToLocation\":true,\"enableAutoRecordingCloud\":false,\"enableAutoRecordingLocal\":false,"
       "\"enableAutoRecordingMtgLevelFirst\":true,\"enableHostVideo\":false,\"enableJBH\":false,"
       "\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,\"jbhPriorTime\":5,\"language\":\"en\","
       "\"meetingPassword\":\"\",\"muteOnEntry\":false,\"supportWaitingRoom\":true,\"tspAudioOption\":4,"
       "\"usePMI\":false}\n"},
  };
  for (const Case& c : cases) {
    proto::UserProfile p = Paid();
    p.set_basic_user(c.paid ? 0 : 1);
    p.set_user_option(c.userOption);
    p.set_user_option3(c.userOption3);
    p.set_lock_option(c.lock);
    Load(c.config, p);
    // The newest version of the table above. It opens recording, mute on entry, public event and
    // watermark but not alternate hosts, which is why the paid accounts have no alternateHosts key
    // in their text.
    sources_.capabilities = kCapsInstalled | CapabilitiesForVersion({4, 6, 20350, 0});
    CSettingsModel model(sources_, L"[]", L"");
    EXPECT_EQ(ToUtf8(model.GetData().c_str()), c.json) << c.name;
  }
}

// Bit 7 of userOption3 makes the key appear and lock bit 12 makes it true. Without the lock it
// must still be written as false: a missing key would read as null, which does not equal false, so
// the last check covers presence too.
TEST_F(SettingsModelTest, LockedWatermarkIsOn) {
  proto::UserProfile p = Paid();
  p.set_user_option3(1LL << 7);
  p.set_lock_option(1LL << 12);
  Load("{}", p);
  sources_.capabilities = kCapAudioWatermark;
  EXPECT_EQ(Data()["enableAudioWatermark"], Json::Value(true));
  p.set_lock_option(0);
  Load("{}", p);
  EXPECT_EQ(Data()["enableAudioWatermark"], Json::Value(false));
}

TEST_F(SettingsModelTest, DefaultAuthenticationIsChosenWithSignedInUsers) {
  proto::UserProfile p = Paid();
  p.set_num_11(1);
  // The number is bit 28 of userOption3. Option b is chosen for its defaultAuth mark, not for its
  // position, and the mark itself is not copied into the written meetingAuth.
  Load(
      "{\"userOption3\":268435456,\"meetingAuths\":[{\"authId\":\"a\",\"authType\":0},"
      "{\"authId\":\"b\",\"authName\":\"Domains\",\"authType\":1,\"defaultAuth\":true,\"authDomain\":\"x."
      "com\"}]}",
      p);
  sources_.capabilities = kCapMeetingAuth;
  const Json::Value d = Data();
  EXPECT_EQ(d["isSignedInUsersMeetingOn"], Json::Value(true));
  EXPECT_EQ(winhelpers::WriteCompactJson(d["meetingAuth"]),
            "{\"authDomain\":\"x.com\",\"authId\":\"b\",\"authName\":\"Domains\",\"authType\":1}\n");

  // No option marked as the default: none is chosen, and none written.
  Load("{\"userOption3\":268435456,\"meetingAuths\":[{\"authId\":\"a\",\"authType\":0}]}", p);
  const Json::Value none = Data();
  EXPECT_EQ(none["isSignedInUsersMeetingOn"], Json::Value(true));
  EXPECT_FALSE(none.isMember("meetingAuth"));
}

// The steps build on each other: stored defaults first, then the registry without the stored file,
// and last the account's ban while the registry value is still 1. Reordering them would mix the
// sources.
TEST_F(SettingsModelTest, PersonalMeetingIdFromStoredDefaultsAndRegistry) {
  Load("{}", Paid());
  EXPECT_EQ(Data()["usePMI"], Json::Value(false));
  // ASSERT ends the test if the file cannot be written, since the checks that follow would say
  // nothing about stored defaults. TearDown still cleans up then.
  ASSERT_TRUE(WriteDefaultSettingFile(nullptr, L"{\"usePMI\":true}"));
  EXPECT_EQ(Data()["usePMI"], Json::Value(true)) << "stored defaults of a new meeting";
  EXPECT_EQ(Data(L"123")["usePMI"], Json::Value(false)) << "an existing meeting ignores them";
  // Without this the next true could come from the file instead of the registry.
  RemoveDefaultSettingFile(nullptr);

  ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"usePMI", 1));
  EXPECT_EQ(Data()["usePMI"], Json::Value(true)) << "the registry forces it";
  Load("{\"userOption3\":549755813888}", Paid());  // bit 39: the personal meeting ID is disabled
  EXPECT_EQ(Data()["usePMI"], Json::Value(false));
}

// The same stored file gives true in the test before; lock bit 16 is what makes the model pass
// over it here.
TEST_F(SettingsModelTest, LockedPersonalMeetingIdIgnoresStoredDefaults) {
  proto::UserProfile p = Paid();
  p.set_lock_option(1LL << 16);
  Load("{}", p);
  ASSERT_TRUE(WriteDefaultSettingFile(nullptr, L"{\"usePMI\":true}"));
  EXPECT_EQ(Data()["usePMI"], Json::Value(false));
}

TEST_F(SettingsModelTest, AMissingPasswordIsDrawnByTheRules) {
  const char* const withRules =
      "{\"useRandomPasswordByDefault\":true,\"passwordRulesOption\":20,\"passwordMinLength\":8}";
  Load(withRules, Paid());
  // Data never calls GenerateMissingPassword, so the password stays empty even though the rules
  // ask for a random one.
  EXPECT_EQ(Data()["meetingPassword"], Json::Value("")) << "a window that will be shown: the user types it";

  // Takes the model by reference because drawing changes it; a second call on the same model must
  // find the first password and keep it.
  auto drawn = [this](CSettingsModel& model) {
    model.GenerateMissingPassword();
    return Parsed(model.GetData())["meetingPassword"].asString();
  };
  CSettingsModel model(sources_, L"[]", L"");
  const std::string generated = drawn(model);
  EXPECT_EQ(generated.size(), 8u);
  std::uint64_t failed = 0;
  // The length alone would not prove the other rules, so the password is also checked by the
  // loaded configuration itself.
  EXPECT_TRUE(account_.config().CheckPasswordRules(FromUtf8(generated), &failed)) << generated;
  EXPECT_EQ(drawn(model), generated) << "drawn once";
  CSettingsModel other(sources_, L"[]", L"");
  EXPECT_NE(drawn(other), generated) << "each window draws its own";

  CSettingsModel existing(sources_, L"[]", L"123");
  // The kept password has 5 characters, fewer than the 8 the rules ask for, which shows that an
  // existing password is neither replaced nor lengthened.
  existing.SetData(L"{\"meetingPassword\":\"kept1\"}");
  EXPECT_EQ(FromUtf8(drawn(existing)), L"kept1") << "an existing meeting keeps its own";

  Load("{\"passwordRulesOption\":20}", Paid());
  CSettingsModel off(sources_, L"[]", L"");
  EXPECT_EQ(drawn(off), "") << "the password is off";
  // This configuration has no password rules and no request for a random one, only the
  // requirement. The password then falls back to six digits.
  Load("{\"userOption3\":65536}", Paid());  // bit 16: a password is required
  CSettingsModel required(sources_, L"[]", L"");
  const std::string digits = drawn(required);
  EXPECT_EQ(digits.size(), 6u);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
}

}  // namespace
