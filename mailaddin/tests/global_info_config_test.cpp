// The global state's user configuration as the scheduling component hands it
// over, load after load: one user profile for the process, into which each
// profile is merged, and the user options of the latest profile. The test
// program lives in a folder of its own beside the stand-in component, which
// answers with the text the test writes into "user_config.json".
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "brm/text/base64.h"
#include "mailaddin/state/global_info.h"
#include "mailaddin/state/user_options.h"
#include "mailaddin/state/user_profile.h"
#include "record_text.h"
#include "test_support/files.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using mailaddin_test::Base64Of;

constexpr std::uint64_t kSubjectChangeIgnored = 1ull << 32;  // of the second option word

// The configuration {"pac", "profile"} whose profile JSON holds `proto` and,
// when given, the schedule-for hosts `bosses` (a JSON array).
std::string Config(const proto::UserProfile& profile, const std::string& bosses = "") {
  Json::Value profileJson(Json::objectValue);
  profileJson["proto"] = winhelpers::ToUtf8(Base64Of(profile).c_str());
  if (!bosses.empty()) {
    Json::Value hosts;
    EXPECT_TRUE(winhelpers::ParseJson(bosses, &hosts));
    profileJson["bosses"] = hosts;
  }
  Json::Value config(Json::objectValue);
  config["pac"] = "";
  config["profile"] = winhelpers::WriteCompactJson(profileJson);
  return winhelpers::WriteCompactJson(config);
}

bool Matches(const CUserOptions& options, const wchar_t* smtp) {
  ScheduleForHost host;
  const std::wstring owner = std::wstring(L"[{\"smtp\":\"") + smtp + L"\"}]";
  return options.MatchScheduleForHost(CUserOptions::Text(owner.c_str()), &host);
}

class GlobalInfoConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::Exists(test_support::ProgramFolder() + L"\\MeetPlanner.dll"))
        << "the stand-in component beside the test program";
    global_ = CGlobalInfo::Get();
    ASSERT_NE(global_, nullptr);
    Serve("{}");
    global_->Init();
    ASSERT_NE(global_->GetUserProfileProxy(), nullptr);
  }
  void TearDown() override {
    global_->Uninit();
    ::DeleteFileW(ConfigFile().c_str());
  }

  static std::wstring ConfigFile() { return test_support::ProgramFolder() + L"\\user_config.json"; }
  // What the component answers from now on.
  void Serve(const std::string& config) { ASSERT_TRUE(test_support::WriteBytes(ConfigFile(), config)); }
  void Load(const std::string& config) {
    Serve(config);
    global_->LoadUserConfig();
  }

  CGlobalInfo* global_ = nullptr;
};

// A later profile that lacks a field keeps what an earlier one said: a basic
// user stays basic (so the duration warning still applies) and an ignored
// subject stays ignored, until a profile says otherwise.
TEST_F(GlobalInfoConfigTest, EachProfileIsMergedIntoTheOneProfileOfTheProcess) {
  proto::UserProfile basic;
  basic.set_host_id("me@example.com");
  basic.set_basic_user(1);
  basic.set_user_option2(static_cast<std::int64_t>(kSubjectChangeIgnored));
  basic.set_text_14("https://meet.example.com/my");
  Load(Config(basic));
  const CUserProfile& profile = global_->GetUserProfile();
  ASSERT_FALSE(profile.IsPaidUser());
  ASSERT_FALSE(profile.IsSubjectChangeTracked());

  proto::UserProfile partial;  // only the account, nothing of the rest
  partial.set_host_id("me@example.com");
  Load(Config(partial));
  EXPECT_FALSE(global_->GetUserProfile().IsPaidUser());
  EXPECT_FALSE(global_->GetUserProfile().IsSubjectChangeTracked());
  EXPECT_EQ(std::wstring(global_->GetUserProfile().GetPersonalLink().c_str()),
            L"https://meet.example.com/my");

  // Configurations without a profile, or that do not parse, change nothing.
  for (const char* config : {"{\"pac\":\"\"}", "{not json", ""}) {
    Load(config);
    EXPECT_FALSE(global_->GetUserProfile().IsPaidUser()) << config;
  }

  // A profile that names the field again is taken.
  proto::UserProfile paid;
  paid.set_basic_user(0);
  Load(Config(paid));
  EXPECT_TRUE(global_->GetUserProfile().IsPaidUser());
  EXPECT_FALSE(global_->GetUserProfile().IsSubjectChangeTracked());
}

// The user options follow the profile of the latest configuration that has
// one; the schedule-for hosts are the ones it lists.
TEST_F(GlobalInfoConfigTest, TheUserOptionsAreThoseOfTheLatestProfile) {
  proto::UserProfile profile;
  profile.set_host_id("me@example.com");
  Load(Config(profile, R"([{"email":"boss@example.com,chief@example.com","displayName":"Boss"}])"));
  EXPECT_TRUE(Matches(global_->GetUserOptions(), L"CHIEF@example.com"));

  Load("{\"pac\":\"\"}");  // no profile: the options stay
  EXPECT_TRUE(Matches(global_->GetUserOptions(), L"chief@example.com"));

  Load(Config(profile, R"([{"email":"other@example.com","displayName":"Other"}])"));
  EXPECT_FALSE(Matches(global_->GetUserOptions(), L"chief@example.com"));
  EXPECT_TRUE(Matches(global_->GetUserOptions(), L"other@example.com"));

  Load(Config(profile));  // a profile without hosts has none
  EXPECT_FALSE(Matches(global_->GetUserOptions(), L"other@example.com"));
}

}  // namespace
