// The settings window's side of the dial-in countries: the names it reads
// from the resource module when it is made, and the picker's Done, whose
// choice (in the order chosen) and toll-free flag the settings carry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "meetplanner/state/global_info.h"
#include "record_text.h"
#include "settings/dui_setting_wnd.h"
#include "settings/pmi_change_reminder.h"
#include "settings_window_script.h"
#include "winhelpers/json_text.h"

namespace {

using Text = Brm::CStringT<wchar_t>;

std::uint32_t g_capabilities = 0;
std::uint32_t TestCapabilities() {
  return g_capabilities;
}

class SettingWndCountriesTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = CDuiSettingWnd::SetCapabilitySource(&TestCapabilities); }
  void TearDown() override {
    info_.reset();
    CDuiSettingWnd::SetCapabilitySource(previous_);
  }
  // Signed in to an account that may choose its dial-in countries.
  void SignIn() {
    Json::Value reply;
    ASSERT_TRUE(winhelpers::ParseJson(
        R"({"roomMeetingId":"1234567890","supportFeatureOptions":1,"availableDialinCountry":{"hash":"h1","includedTollfree":false,)"
        R"("selectedCountries":["DE"],"allCountries":["DE","FR","IT"],"enableIncludeTollFree":true}})",
        &reply));
    com::quorvex::webapp::proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    reply["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
    info_ = std::make_unique<CGlobalInfo>();
    info_->SetProfileText(winhelpers::FromUtf8(winhelpers::WriteCompactJson(reply)));
  }
  static Json::Value Countries(CDuiSettingWnd& window) {
    Brm::CStringT<wchar_t> text;
    window.GetData(text);
    Json::Value value;
    EXPECT_TRUE(winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &value));
    return winhelpers::JsonMember(value, "availableDialinCountry");
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

TEST_F(SettingWndCountriesTest, TheWindowNamesEveryCountryOfTheResourceModule) {
  SignIn();
  CDuiSettingWnd window(L"[]", L"");
  EXPECT_GE(window.CountryNames().size(), 190u);
  EXPECT_EQ(window.CountryNames().at(L"DE"), Text(L"Germany"));
  EXPECT_EQ(window.CountryCodes().at(L"Germany"), Text(L"DE"));
  // TW is named by the resource module's string for the account's kind.
  const UINT taiwan = info_->GetUserConfig().IsTaiwanChinese() ? 199 : 198;
  EXPECT_EQ(window.CountryNames().at(L"TW"), info_->LoadStringById(taiwan));
}

TEST_F(SettingWndCountriesTest, DoneStoresTheCountriesInTheOrderChosenWithTheTollFreeFlag) {
  SignIn();
  g_capabilities = 0x4000;
  struct Case {
    std::vector<Text> chosen;
    bool tollFree;
    const char* wanted;  // "selectedCountries", compact
  } const cases[] = {
      {{L"FR", L"DE"}, false, R"(["FR","DE"])"},
      {{L"DE", L"FR"}, true, R"(["DE","FR"])"},  // the same countries in another order: kept as given
      {{L"IT"}, true, R"(["IT"])"},
  };
  CDuiSettingWnd window(L"[]", L"");
  ASSERT_EQ(winhelpers::WriteCompactJson(Countries(window)["selectedCountries"]), "[\"DE\"]\n");
  for (const Case& c : cases) {
    window.OnCountrySelectionDone(c.chosen, c.tollFree);
    const Json::Value countries = Countries(window);
    EXPECT_EQ(winhelpers::WriteCompactJson(countries["selectedCountries"]), std::string(c.wanted) + "\n");
    EXPECT_EQ(countries["includedTollfree"].asBool(), c.tollFree) << c.wanted;
    EXPECT_EQ(countries["hash"].asString(), "h1") << c.wanted;
  }
}

// On the personal meeting ID, another choice of countries changes the
// personal meeting: the reminder shows in the audio panel. The same
// countries (only the toll-free flag confirmed) show none. Either way the
// row's summary names what was chosen.
TEST_F(SettingWndCountriesTest, AnotherChoiceOnThePersonalMeetingIdShowsTheReminderAndTheSummaryFollows) {
  SignIn();
  g_capabilities = 0x4000;
  struct Case {
    const char* what;
    std::vector<Text> chosen;
    bool reminder;
    const wchar_t* named;  // a country the summary names
  } const cases[] = {
      {"other countries", {L"FR", L"IT"}, true, L"France"},
      {"the same countries", {L"DE"}, false, L"Germany"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"usePMI\":true,\"audioOption\":0}");
    bool pmi = false, barBefore = true, barAfter = false;
    const void* holder = nullptr;
    const void* panel = nullptr;
    std::wstring summary;
    settings_test::Script script(
        window, {
                    [&](CDuiSettingWnd& w) {
                      pmi = settings_test::Checked(w, L"personal_meetingid");
                      barBefore = w.PMIChangeReminder() != nullptr;
                      panel = settings_test::Find(w, L"panel_audio_change_reminder");
                      // As the picker's Done hands the choice back.
                      w.OnCountrySelectionDone(c.chosen, true);
                      barAfter = w.PMIChangeReminder() != nullptr;
                      if (barAfter) holder = w.PMIChangeReminder()->GetHolder();
                      if (DuiLib::CControlUI* digest = settings_test::Find(w, L"country_digest"))
                        summary = digest->GetText().GetData();
                      settings_test::Press(w, L"btn_cancel");
                    },
                });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_TRUE(pmi) << "on the personal meeting ID";
    EXPECT_FALSE(barBefore);
    EXPECT_EQ(barAfter, c.reminder);
    if (c.reminder) {
      EXPECT_EQ(holder, panel);
    }
    EXPECT_NE(summary.find(c.named), std::wstring::npos) << winhelpers::ToUtf8(summary.c_str());
  }
}

}  // namespace
