// Typed queries and updates by policy id against the process-wide provider
// and application context.
#include <windows.h>
#include <brm/app/app_context.h>
#include <brm/pref/policy_api.h>
#include <brm/pref/policy_provider.h>

#include <gtest/gtest.h>

#include <string>

#include "pref_test_values.h"
#include "test_support/temp_folder.h"

namespace {

typedef Brm::CStringT<wchar_t> WString;
using kpref::kPolicyId;
using pref_test::TestStore;

// Lets the tests pass plain numbers, including ones such as -1 and 243 that the queries and
// updates below are expected to refuse.
kPolicyId Id(int id) {
  return static_cast<kPolicyId>(id);
}

const wchar_t kSection[] = L"CorvanthisChat";
// The two keys belong to ids 21 and 22 in this order. The tests use them with the section above to
// look into the settings file directly, past the policy functions.
const wchar_t kDumpsKey[] = L"conf.crash.enable.auto.uploaddumps";
const wchar_t kMemlogsKey[] = L"conf.crash.enable.auto.uploadmemlogs";

// A provider with a user store and the mandatory sources a case needs.
class PolicyApiTest : public ::testing::Test {
 protected:
  // The query and update functions take no provider argument, so the provider made here has to be
  // the process-wide one. The assertion ends the setup before a null pointer is used.
  void SetUp() override {
    provider_ = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
    ASSERT_NE(provider_, nullptr);
    provider_->AddStore(&user_);
  }
  // The store is a member of the fixture, so it is taken out of the provider before either goes
  // away. Destroying the provider and the context keeps their process-wide state from reaching the
  // next test; some cases depend on finding no context, and the last test on finding no provider.
  void TearDown() override {
    provider_->RemoveStore(&user_);
    kpref::DestoryPolicyProvider();
    if (context_) Brm::DestroyAppContext(context_);
  }
  // Not part of SetUp, because a context changes how ids 21 and 22 behave: their Boolean updates
  // fail without one. The assertion checks that the new context is also the one found
  // process-wide.
  void MakeContext() {
    context_ = Brm::CreateAppContext(WString((folder_ / L"settings.ini").c_str()), 0, 1);
    ASSERT_EQ(Brm::GetAppContext(), context_);
  }
  // Mandatory values are set by key name, while the queries go by id. The cases below tie the two
  // together: "DisableShareScreen" is read as id 41, "SetSSOURL" as id 2 and
  // "EnableAutoUploadDumps" as id 21.
  void Mandatory(const char* key, Value* value) {
    const Brm::CStringT<char> text(key);
    provider_->SetWebMandatoryValue(&text, value, 1);
  }

  kpref::IPolicyProvider* provider_ = nullptr;
  TestStore user_{0x10};
  test_support::TempFolder folder_;
  // Stays null unless a test calls MakeContext; TearDown relies on that to know whether there is a
  // context to destroy.
  Brm::IQVXAppContext* context_ = nullptr;
};

TEST_F(PolicyApiTest, BooleanQueries) {
  provider_->SetUserValue(24, Value::CreateBooleanValue(true), 1, nullptr);
  provider_->SetUserValue(25, Value::CreateIntegerValue(1), 1, nullptr);
  provider_->SetUserValue(26, Value::CreateIntegerValue(2), 1, nullptr);
  provider_->SetUserValue(27, Value::CreateStringValue("1"), 1, nullptr);
  Mandatory("DisableShareScreen", Value::CreateBooleanValue(true));
  struct Case {
    int id;
    int result;
    int value;
    bool locked;
    bool user;
  };
  // In rows with result 0 the expected value is 9, the number the loop puts in before the call: a
  // failed query must leave the caller's value alone. Both flags must still come back false,
  // although they start as true.
  const Case cases[] = {
      {17, 1, 1, false, false},                            // the built-in default
      {24, 1, 1, false, true},   {25, 1, 1, false, true},  // Integer 1 reads as true
      {26, 1, 0, false, true},                             // any other Integer as false
      {27, 0, 9, false, false},                            // a String is no Boolean
      {41, 1, 1, true, false},   {170, 0, 9, false, false},
      {243, 0, 9, false, false}, {-1, 0, 9, false, false},
  };
  for (const Case& c : cases) {
    int value = 9;
    bool locked = true, user = true;
    EXPECT_EQ(Brm::QueryBooleanPolicyValueFromMemory(Id(c.id), value, &locked, &user), c.result) << c.id;
    EXPECT_EQ(value, c.value) << c.id;
    EXPECT_EQ(locked, c.locked) << c.id;
    EXPECT_EQ(user, c.user) << c.id;
  }
  int value = 0;
  // Both flag pointers are optional.
  EXPECT_EQ(Brm::QueryBooleanPolicyValueFromMemory(Id(24), value, nullptr, nullptr), 1);
}

TEST_F(PolicyApiTest, Int32AndStringQueries) {
  provider_->SetUserValue(139, Value::CreateIntegerValue(3), 1, nullptr);
  provider_->SetUserValue(170, Value::CreateStringValue("Mikrofon \xc3\xa4"), 1, nullptr);
  provider_->SetUserValue(172, Value::CreateStringValue(""), 1, nullptr);
  Mandatory("SetSSOURL", Value::CreateStringValue("https://sso.example"));

  int number = -7;
  bool locked = true, user = false;
  EXPECT_EQ(Brm::QueryInt32PolicyValueFromMemory(Id(139), number, &locked, &user), 1);
  EXPECT_EQ(number, 3);
  EXPECT_FALSE(locked);
  EXPECT_TRUE(user);
  // Put back because the query before wrote 3; only then does finding -7 again show that the
  // failed query wrote nothing.
  number = -7;
  EXPECT_EQ(Brm::QueryInt32PolicyValueFromMemory(Id(17), number, &locked, &user), 0);  // a Boolean
  EXPECT_EQ(number, -7);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(user);
  EXPECT_EQ(Brm::QueryInt32PolicyValueFromMemory(Id(146), number, nullptr, nullptr), 0);  // no value at all

  struct Case {
    int id;
    int result;
    const wchar_t* value;
    bool locked;
  };
  const Case cases[] = {
      {170, 1, L"Mikrofon \u00e4", false},
      {172, 1, L"before", false},  // an empty text leaves the caller's
                                   // string
      {2, 1, L"https://sso.example", true},
      {17, 0, L"before", false},
      {243, 0, L"before", false},
  };
  for (const Case& c : cases) {
    WString text(L"before");
    // Starts as the opposite of the expected flag, so a query that never writes it fails the
    // comparison.
    locked = !c.locked;
    EXPECT_EQ(Brm::QueryStringPolicyValueFromMemory(Id(c.id), text, &locked, nullptr), c.result) << c.id;
    EXPECT_STREQ(text.c_str(), c.value) << c.id;
    EXPECT_EQ(locked, c.locked) << c.id;
  }
}

// A change to a value of another kind that reads the same is a change: it
// is stored, and the answer says so.
TEST_F(PolicyApiTest, ChangeToAnotherKindIsStored) {
  EXPECT_EQ(Brm::UpdateUserSettingAsInt32(Id(36), 1, 1, nullptr), 1);
  EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(36), 1, 1, nullptr), 1);
  EXPECT_EQ(Brm::UpdateUserSettingAsString(Id(187), WString(L"0"), 1, nullptr), 1);
  EXPECT_EQ(Brm::UpdateUserSettingAsInt32(Id(187), 0, 1, nullptr), 1);
  Brm::CStringT<char> packed;
  ASSERT_EQ(provider_->PackUserSettings(&packed), 1);
  // Each id keeps only its last update, with the kind letter of that update: 36 went from Integer
  // 1 to b:1, and 187 from the text "0" to i:0. Had the second update been dropped as equal, the
  // old kind would show here.
  EXPECT_STREQ(packed.c_str(), "36=b:1;187=i:0;");
}

TEST_F(PolicyApiTest, UpdatesGoToTheUserStore) {
  // Any nonzero number counts as true: the 5 is packed as b:1 below.
  EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(36), 5, 1, nullptr), 1);
  EXPECT_EQ(Brm::UpdateUserSettingAsInt32(Id(187), 15, 1, nullptr), 1);
  EXPECT_EQ(Brm::UpdateUserSettingAsString(Id(173), WString(L"mic \u00e4"), 1, nullptr), 1);
  Brm::CStringT<char> packed;
  ASSERT_EQ(provider_->PackUserSettings(&packed), 1);
  EXPECT_STREQ(packed.c_str(), "36=b:1;173=s:mic \xc3\xa4;187=i:15;");
  for (int id : {243, 244, -1}) {
    EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(id), 1, 1, nullptr), 0) << id;
    EXPECT_EQ(Brm::UpdateUserSettingAsInt32(Id(id), 1, 1, nullptr), 0) << id;
    EXPECT_EQ(Brm::UpdateUserSettingAsString(Id(id), WString(L"x"), 1, nullptr), 0) << id;
  }
  // The Int32 update of id 22 goes to the provider like any other.
  EXPECT_EQ(Brm::UpdateUserSettingAsInt32(Id(22), 0, 1, nullptr), 1);
  int value = 1;
  // There is no context in this test, so the answer comes from the provider, where the Integer 0
  // reads as false.
  EXPECT_EQ(Brm::QueryBooleanPolicyValueFromMemory(Id(22), value, nullptr, nullptr), 1);
  EXPECT_EQ(value, 0);
}

TEST_F(PolicyApiTest, UploadSwitchesLiveInTheSettingsFile) {
  // Without a context nothing can be written: no success.
  EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(21), 1, 1, nullptr), 0);
  // The same id 22 took an Int32 update without a context in the test above; only the Boolean
  // update depends on the settings file.
  EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(22), 0, 1, nullptr), 0);
  MakeContext();
  EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(21), 1, 1, nullptr), 1);
  EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(22), 0, 1, nullptr), 1);
  WString text;
  // Reads the file's text directly to pin down its form: the words "true" and "false", not 1 and
  // 0.
  ASSERT_EQ(context_->GetStringValue(WString(kDumpsKey), text, WString(kSection)), 1);
  EXPECT_STREQ(text.c_str(), L"true");
  ASSERT_EQ(context_->GetStringValue(WString(kMemlogsKey), text, WString(kSection)), 1);
  EXPECT_STREQ(text.c_str(), L"false");
  Brm::CStringT<char> packed;
  ASSERT_EQ(provider_->PackUserSettings(&packed), 1);
  EXPECT_STREQ(packed.c_str(), "");  // the provider was not called

  struct Case {
    const char* what;
    int id;
    const wchar_t* fileText;
    int result;
    int value;
    bool locked;
    bool user;
  };
  // A file value counts as the user's own and is not locked. "TRUE" still gives result 1, because
  // a value was found, but it reads as 0.
  const Case cases[] = {
      {"the file's true", 21, L"true", 1, 1, false, true},
      {"the file's text is compared exactly", 21, L"TRUE", 1, 0, false, true},
      {"the file overrides the built-in default", 22, L"false", 1, 0, false, true},
  };
  for (const Case& c : cases) {
    // Writes through the context and not through an update, since this is how a text such as
    // "TRUE" gets into the file.
    context_->SetStringValue(WString(c.id == 21 ? kDumpsKey : kMemlogsKey), WString(c.fileText),
                             WString(kSection));
    int value = 9;
    bool locked = true, user = false;
    EXPECT_EQ(Brm::QueryBooleanPolicyValueFromMemory(Id(c.id), value, &locked, &user), c.result) << c.what;
    EXPECT_EQ(value, c.value) << c.what;
    EXPECT_EQ(locked, c.locked) << c.what;
    EXPECT_EQ(user, c.user) << c.what;
  }

  // A mandatory value keeps the file out.
  context_->SetStringValue(WString(kDumpsKey), WString(L"true"), WString(kSection));
  // The file says "true" at this point, so the 0 expected below can only come from the mandatory
  // value. The flags change sides too: locked, and no longer the user's.
  Mandatory("EnableAutoUploadDumps", Value::CreateBooleanValue(false));
  int value = 9;
  bool locked = false, user = true;
  EXPECT_EQ(Brm::QueryBooleanPolicyValueFromMemory(Id(21), value, &locked, &user), 1);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(locked);
  EXPECT_FALSE(user);
}

TEST(PolicyApiWithoutProvider, OnlyTheSettingsFileAnswers) {
  // Holds only if the fixture tests run earlier in the process have destroyed their provider.
  ASSERT_EQ(kpref::GetPolicyProvider(), nullptr);
  test_support::TempFolder folder;
  Brm::IQVXAppContext* context = Brm::CreateAppContext(WString((folder / L"settings.ini").c_str()), 0, 1);
  context->SetStringValue(WString(kDumpsKey), WString(L"true"), WString(kSection));
  int value = 0;
  bool locked = true, user = false;
  EXPECT_EQ(Brm::QueryBooleanPolicyValueFromMemory(Id(21), value, &locked, &user), 1);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(locked);
  EXPECT_TRUE(user);
  // Id 17 has a built-in default of true in the tests above, but that comes from the provider;
  // without one the query finds nothing.
  EXPECT_EQ(Brm::QueryBooleanPolicyValueFromMemory(Id(17), value, &locked, &user), 0);
  EXPECT_EQ(Brm::UpdateUserSettingAsBoolean(Id(17), 1, 1, nullptr), 0);
  EXPECT_EQ(Brm::UpdateUserSettingAsInt32(Id(139), 1, 1, nullptr), 0);
  // No fixture cleans up here. A context left behind would be visible to later tests in the
  // process, and it is let go before the folder holding its file leaves scope.
  Brm::DestroyAppContext(context);
}

}  // namespace
