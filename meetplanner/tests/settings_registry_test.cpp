/*
 * Checks the plugin's per-user settings in the real HKEY_CURRENT_USER hive, comparing what the
 * setting functions read and write with raw registry calls. The host client kind picks the key: 1
 * leads to the Notes key, 0 to the Outlook one. Values and kind both outlive a test, so the
 * fixture clears them and no test depends on the one before.
 */
#include "meetplanner/state/settings_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "meetplanner/state/settings_utils.h"
#include "winhelpers/registry.h"

namespace {

const wchar_t kNotesKey[] = L"SOFTWARE\\ParlantenMeeting\\NotesPlugin";
const wchar_t kAccount[] = L"settings_registry_test@example.com";
// The value name that kAccount must lead to: "showSetting_" and then the account.
const wchar_t kAccountValue[] = L"showSetting_settings_registry_test@example.com";

// The values these tests write, removed before and after each test.
class SettingsRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override {
    Clean();
    // Left at 1, the kind would send the next test's reads to the Notes key while it writes to the
    // Outlook key.
    SetHostClientKind(0);
  }
  static void Clean() {
    for (const wchar_t* key : {kOutlookPluginKey, kNotesKey}) {
      DeleteRegValue(HKEY_CURRENT_USER, key, L"showSetting");
      DeleteRegValue(HKEY_CURRENT_USER, key, kAccountValue);
      DeleteRegValue(HKEY_CURRENT_USER, key, L"putInvitationAtTheTop");
    }
  }
};

TEST_F(SettingsRegistryTest, ShowSettingValues) {
  // Only a missing value or exactly 1 shows; 2 reads as false, so this is no test for nonzero.
  struct Case {
    bool present;
    DWORD value;
    bool show;
  } const cases[] = {{false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 2, false}};
  for (const Case& c : cases) {
    Clean();
    if (c.present) {
      ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"showSetting", c.value));
    }
    EXPECT_EQ(ReadShowSetting(nullptr), c.show) << c.present << " " << c.value;
  }
}

TEST_F(SettingsRegistryTest, AValueOfAnotherTypeReadsAsTheDefault) {
  // Taken as a number, "0" would read as false; the default, true, proves the type was checked.
  ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, kOutlookPluginKey, L"showSetting", L"0"));
  EXPECT_TRUE(ReadShowSetting(nullptr));
  // These bytes are a little-endian DWORD 1, which would read as true if only the size counted.
  const BYTE bytes[] = {1, 0, 0, 0};
  ASSERT_TRUE(WriteRegBinary(HKEY_CURRENT_USER, kOutlookPluginKey, L"putInvitationAtTheTop", bytes, 4));
  EXPECT_FALSE(ReadPutInvitationAtTheTop());
}

TEST_F(SettingsRegistryTest, EachHostHasItsOwnKey) {
  SetHostClientKind(1);
  WriteShowSetting(false, kAccount);
  EXPECT_FALSE(ReadShowSetting(kAccount));
  // Neither 0 nor 1, so a 0 afterwards must come from the registry.
  DWORD value = 7;
  EXPECT_TRUE(ReadRegDword(HKEY_CURRENT_USER, kNotesKey, kAccountValue, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, kAccountValue, &value));

  SetHostClientKind(0);
  EXPECT_TRUE(ReadShowSetting(kAccount)) << "the Outlook key has no value yet";
  WriteShowSetting(false, nullptr);
  EXPECT_TRUE(ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"showSetting", &value));
  EXPECT_EQ(value, 0u);
  WriteShowSetting(true, nullptr);
  EXPECT_TRUE(ReadShowSetting(nullptr));
}

TEST_F(SettingsRegistryTest, PutInvitationAtTheTop) {
  EXPECT_FALSE(ReadPutInvitationAtTheTop());
  WritePutInvitationAtTheTop(true);
  EXPECT_TRUE(ReadPutInvitationAtTheTop());
  DWORD value = 0;
  ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"putInvitationAtTheTop", &value);
  EXPECT_EQ(value, 1u);
  // Unlike showSetting, this setting takes a nonzero value other than 1 as true.
  ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"putInvitationAtTheTop", 5));
  EXPECT_TRUE(ReadPutInvitationAtTheTop());
  WritePutInvitationAtTheTop(false);
  EXPECT_FALSE(ReadPutInvitationAtTheTop());
}

}  // namespace
