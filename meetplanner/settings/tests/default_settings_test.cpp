// The user's default settings in the real product folder and registry.
#include "settings/default_settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/product_file.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/state/settings_utils.h"
#include "record_text.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"

namespace {

using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// Runs CDefaultSettings against planted files and registry values and compares the JSON text that
// it returns or leaves on disk, down to key order and the final line break. The fixture's state_
// stands for what the settings window and the profile hold; a test changes it and builds a new
// CDefaultSettings from it for each call. Files and registry values outlive a test, so Clean runs
// before and after each one. Inside a test the order of steps matters, because a store starts from
// what the one before it left.
const char kProfileDefaults[] =
    "{\"addJoinUrlToLocation\":false,\"audioOption\":2,\"enableHostVideo\":false,\"language\":\"en-US\","
    "\"usePMI\":false}\n";

class DefaultSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    state_.profileDefaultSettings = FromUtf8(kProfileDefaults);
    // Differs from the en-US of kProfileDefaults, so a stored text shows whether its language came
    // from the window or from the profile.
    state_.language = L"de-DE";
    MeetingAuthItem item;
    item.authId = L"Auth-1";
    state_.authItems.push_back(item);
    // The hash and the country differ from those in the meeting settings used below, so the stored
    // text shows whose dial-in countries were written.
    state_.ownDialinCountry.hash = L"own";
    state_.ownDialinCountry.selectedCountries.push_back(L"CH");
  }
  void TearDown() override { Clean(); }
  // Has to cover each account and registry value that a test writes, or one test's leftovers
  // change the next one's result. Results are not checked, since there is often nothing to delete.
  static void Clean() {
    RemoveDefaultSettingFile(nullptr);
    RemoveDefaultSettingFile(L"boss@x.com");
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation");
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"usePMI");
    DeleteRegValue(HKEY_LOCAL_MACHINE, kOutlookPluginKey, L"usePMI", KEY_WOW64_64KEY);
  }
  // A failed ASSERT_TRUE leaves only this helper: the test is marked as failed but runs on.
  static void Store(const wchar_t* account, const char* json) {
    ASSERT_TRUE(WriteProductFile(GetDefaultSettingFileName(account).c_str(), json));
  }
  // Gives "<missing>" for any state other than kRead, so a test can compare file and no file in
  // the same way.
  static std::string Stored(const wchar_t* account) {
    Brm::CStringT<wchar_t> text;
    if (ReadProductFile(GetDefaultSettingFileName(account).c_str(), &text) != ProductFileState::kRead)
      return "<missing>";
    return ToUtf8(text.c_str());
  }

  DefaultSettingsState state_;
};

TEST_F(DefaultSettingsTest, NothingStoredAndNoRegistryGivesNothing) {
  EXPECT_TRUE(CDefaultSettings(state_).LoadDefaultSettings().IsEmpty());
  EXPECT_FALSE(CDefaultSettings(state_).IsRegistryDefaultDifferent());
  EXPECT_FALSE(IsUsePmiForced());
}

TEST_F(DefaultSettingsTest, StoredFileFillsTheJoinLinkFromTheRegistryOrTheWindow) {
  Store(nullptr, "{\"language\":\"fr\"}");
  state_.addJoinUrlToLocation = true;
  EXPECT_EQ(ToUtf8(CDefaultSettings(state_).LoadDefaultSettings().c_str()),
            "{\"addJoinUrlToLocation\":true,\"language\":\"fr\"}\n");
  // A stored 0 counts as a value: it overrides the window's true, and only without it does the
  // window decide.
  ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation", 0));
  EXPECT_EQ(ToUtf8(CDefaultSettings(state_).LoadDefaultSettings().c_str()),
            "{\"addJoinUrlToLocation\":false,\"language\":\"fr\"}\n");
}

TEST_F(DefaultSettingsTest, AnAuthenticationNoLongerOfferedIsDropped) {
  // An object stays only when its authId matches an entry of state_.authItems, whatever the case:
  // auth-1 finds Auth-1. A missing or empty id matches nothing, but null is no object to check and
  // stays.
  struct Case {
    const char* auth;
    bool kept;
  } const cases[] = {
      {"{\"authId\":\"auth-1\"}", true},
      {"{\"authId\":\"gone\"}", false},
      {"{\"authId\":\"\"}", false},
      {"{}", false},
      {"null", true},
  };
  for (const Case& c : cases) {
    Store(nullptr, (std::string("{\"addJoinUrlToLocation\":true,\"meetingAuth\":") + c.auth + "}").c_str());
    Json::Value loaded;
    ASSERT_TRUE(
        winhelpers::ParseJson(ToUtf8(CDefaultSettings(state_).LoadDefaultSettings().c_str()), &loaded));
    // isMember is also true for a member that holds null, which tells the kept null from a dropped
    // key.
    EXPECT_EQ(loaded.isMember("meetingAuth"), c.kept) << c.auth;
  }
}

TEST_F(DefaultSettingsTest, RegistryStandsInForAMissingFile) {
  // The profile says false, so a 1 here differs from it; the loaded text is then the profile
  // defaults with that one member changed.
  ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation", 1));
  EXPECT_TRUE(CDefaultSettings(state_).IsRegistryDefaultDifferent());
  EXPECT_EQ(
      ToUtf8(CDefaultSettings(state_).LoadDefaultSettings().c_str()),
      "{\"addJoinUrlToLocation\":true,\"audioOption\":2,\"enableHostVideo\":false,\"language\":\"en-US\","
      "\"usePMI\":false}\n");
  DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation");

  // Writing below HKEY_LOCAL_MACHINE normally needs an elevated process. The flag picks the 64-bit
  // view, and the deletes must name the same one to find the value.
  ASSERT_TRUE(WriteRegDword(HKEY_LOCAL_MACHINE, kOutlookPluginKey, L"usePMI", 1, KEY_WOW64_64KEY));
  EXPECT_TRUE(IsUsePmiForced()) << "the machine's value alone";
  EXPECT_TRUE(CDefaultSettings(state_).IsRegistryDefaultDifferent());
  // Now the profile agrees with the forced value, so nothing differs although the value is still
  // set.
  state_.profileUsePmi = true;
  EXPECT_FALSE(CDefaultSettings(state_).IsRegistryDefaultDifferent());
  DeleteRegValue(HKEY_LOCAL_MACHINE, kOutlookPluginKey, L"usePMI", KEY_WOW64_64KEY);
  // The 2 shows that the value need not be exactly 1 to force it.
  ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"usePMI", 2));
  EXPECT_TRUE(IsUsePmiForced());
}

TEST_F(DefaultSettingsTest, DamagedFileGivesTheProfileDefaultsAndALogLine) {
  // The last two are valid JSON but not objects, and count as damaged just like the empty and the
  // cut text.
  for (const char* bytes : {"", "{\"language\":", "[1,2]", "\"text\""}) {
    Store(nullptr, bytes);
    {
      meetplanner_test::LogCapture log;
      EXPECT_TRUE(CDefaultSettings(state_).LoadDefaultSettings().IsEmpty()) << bytes;
      EXPECT_TRUE(log.Contains(L"ERROR: defaultSetting.json is empty or damaged")) << bytes;
    }
    // A personal-meeting-ID commit then starts from the profile defaults.
    state_.usePmi = true;
    // The settings passed are empty, so audioOption 2 can only come from kProfileDefaults, while
    // de-DE and the true of usePMI come from state_.
    CDefaultSettings(state_).StoreDefaultSettings(true, L"{}");
    EXPECT_EQ(
        Stored(nullptr),
        "{\"addJoinUrlToLocation\":false,\"audioOption\":2,\"enableHostVideo\":false,\"language\":\"de-DE\","
        "\"usePMI\":true}\n")
        << bytes;
    state_.usePmi = false;
  }
}

TEST_F(DefaultSettingsTest, StoreDefaultSettings) {
  ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation", 1));
  const Brm::CStringT<wchar_t> settings =
      L"{\"audioOption\":1,\"meetingPassword\":\"secret\",\"scheduleFor\":\"\",\"hostId\":\"h\","
      L"\"alternateHosts\":"
      L"[\"a\"],\"enableRegionCustomization\":true,\"additionalDCRegions\":[\"EU\"],\"usePMI\":false,"
      L"\"availableDialinCountry\":{\"hash\":\"meeting\",\"selectedCountries\":[\"US\"],\"allCountries\":["
      L"\"US\"]}}";

  // Another host's meeting: nothing at all.
  state_.scheduleForEmail = L"boss@x.com";
  CDefaultSettings(state_).StoreDefaultSettings(true, settings);
  EXPECT_EQ(Stored(nullptr), "<missing>");
  bool include = false;
  // A store that is refused must leave the registry value in place for the user's own next one.
  EXPECT_TRUE(ReadForceIncludeUrlInLocation(&include));
  state_.scheduleForEmail.Empty();

  // Differs: the meeting's own keys never reach the file.
  state_.addJoinUrlToLocation = true;
  // The file gets the user's own dial-in countries (hash own, CH) instead of the meeting's US, and
  // no allCountries. It gets no language either: the settings name none, and the de-DE of state_
  // is not added here.
  CDefaultSettings(state_).StoreDefaultSettings(true, settings);
  EXPECT_EQ(Stored(nullptr),
            "{\"addJoinUrlToLocation\":true,\"audioOption\":1,\"availableDialinCountry\":{\"hash\":\"own\","
            "\"includedTollfree\":false,\"selectedCountries\":[\"CH\"]},\"usePMI\":false}\n");
  EXPECT_FALSE(ReadForceIncludeUrlInLocation(&include)) << "the registry stand-in acts once";

  // A personal-meeting-ID meeting changes only the common members.
  state_.usePmi = true;
  state_.language = L"es";
  state_.addJoinUrlToLocation = false;
  // The audioOption 3 is ignored and the file keeps the 1 from the store before; only the join
  // link, language and usePMI are taken from state_.
  CDefaultSettings(state_).StoreDefaultSettings(true, L"{\"audioOption\":3}");
  EXPECT_EQ(
      Stored(nullptr),
      "{\"addJoinUrlToLocation\":false,\"audioOption\":1,\"availableDialinCountry\":{\"hash\":\"own\","
      "\"includedTollfree\":false,\"selectedCountries\":[\"CH\"]},\"language\":\"es\",\"usePMI\":true}\n");

  // The same as the profile: the file goes.
  CDefaultSettings(state_).StoreDefaultSettings(false, settings);
  EXPECT_EQ(Stored(nullptr), "<missing>");
}

TEST_F(DefaultSettingsTest, ScheduleForHostsHaveTheirOwnFile) {
  // This member picks the file. scheduleForEmail stays empty, because a store with it set wrote
  // nothing in the test before.
  state_.fileAccount = L"boss@x.com";
  CDefaultSettings(state_).StoreDefaultSettings(true, L"{\"audioOption\":0}");
  // The join link is added from state_, although the settings passed hold only audioOption.
  EXPECT_EQ(Stored(L"boss@x.com"), "{\"addJoinUrlToLocation\":false,\"audioOption\":0}\n");
  EXPECT_EQ(Stored(nullptr), "<missing>");
  EXPECT_TRUE(CDefaultSettings(state_).RemoveDefaultSettingFile());
  EXPECT_EQ(Stored(L"boss@x.com"), "<missing>");
}

}  // namespace
