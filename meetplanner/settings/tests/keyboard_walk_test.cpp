// The windows the settings window opens, by keyboard and screen reader, in
// each interface language: opened by Enter on their links, where the focus
// is as they open, Tab and Shift+Tab round every stop (each named, with a
// role a screen reader can tell, in view; test_support/keyboard_walk.h), the
// country picker's list one stop with the arrows inside, the alternate
// hosts' results a named list, and what the windows answer to Escape and
// Enter. The keys are posted to the windows and taken by the loop that
// shows them, through the toolkit's pre-translation, as a user's keys are.
// Every window in every state of the gallery, by every key on every stop:
// gallery_keys_test.cpp.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "duilib/controls/list_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "gallery_accounts.h"
#include "keyboard_steps.h"
#include "settings_window_driver.h"
#include "test_support/keyboard_walk.h"
#include "test_support/thread_window.h"
#include "test_support/window_checks.h"
#include "test_support/window_gallery.h"

namespace {

using namespace settings_window_test;
using test_support::FocusStop;
using test_support::GalleryLanguage;
using test_support::GalleryWalk;
using test_support::KeyWalk;
using test_support::ThreadWindow;
using namespace keyboard_steps;

HWND DomainEditor() {
  return ThreadWindow(L"ScheduleCEditDomains");
}
HWND CountryPicker() {
  return ThreadWindow(L"CSelectCountriesForTelephony");
}

DuiLib::CControlUI* FindIn(HWND window, const wchar_t* name) {
  DuiLib::CPaintManagerUI* manager = window != nullptr ? test_support::ManagerOf(window) : nullptr;
  return manager != nullptr ? manager->FindControl(name) : nullptr;
}

std::string Utf8(const std::wstring& text) {
  return ToUtf8(text.c_str());
}
std::string Text(UINT id) {
  return Utf8(LoadPlannerString(id));
}

std::string Names(const std::vector<FocusStop>& stops) {
  std::string names;
  for (const FocusStop& stop : stops) names += (names.empty() ? "" : " ") + stop.name;
  return names;
}

// Where the focus of `window()` is now, into `stop`.
GalleryWalk::Step LookAt(std::function<HWND()> window, FocusStop* stop) {
  return [window, stop] {
    const HWND shown = window();
    DuiLib::CPaintManagerUI* manager = shown != nullptr ? test_support::ManagerOf(shown) : nullptr;
    if (manager == nullptr) return false;
    manager->RunPendingLayout();
    *stop = FocusStop();
    test_support::ReadFocus(*manager, stop);
    return true;
  };
}

// Tab to the settings window's named control and `key` on it, as a
// keyboard user opens what it opens.
void AppendKeyOn(std::vector<GalleryWalk::Step>* steps, CDuiSettingWnd& window, const wchar_t* name,
                 UINT key) {
  const auto shown = [&window]() -> HWND {
    return window.GetHWND() != nullptr && ::IsWindowVisible(window.GetHWND()) ? window.GetHWND() : nullptr;
  };
  steps->push_back(TabTo(shown, name));
  steps->push_back(KeyTo(shown, key));
}

class KeyboardWalkTest : public SettingsWindowTest, public ::testing::WithParamInterface<GalleryLanguage> {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    previousLanguage_ = winhelpers::SetUiLanguageSource(&TestUiLanguage);
    g_uiLanguage = GetParam().language;
  }
  void TearDown() override {
    winhelpers::SetUiLanguageSource(previousLanguage_);
    SettingsWindowTest::TearDown();
  }
  // Signs in with the account configuration `config` and `capabilities`.
  void SignInWith(const Json::Value& config, std::uint32_t capabilities) {
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    profile.set_basic_user(0);
    profile.set_num_11(1);  // the account may restrict who joins
    info_ = settings_test::SignedIn(winhelpers::WriteCompactJson(config).c_str(), profile);
    g_capabilities = capabilities;
    DuiLib::CPaintManagerUI::SetResourceDll(info_->GetResourceModule());
  }
  // The settings window shown, `steps` run in its loop, then Cancel; the
  // window's answer.
  UINT Run(CDuiSettingWnd& window, std::vector<GalleryWalk::Step> steps) {
    steps.push_back([&window] {
      if (!settings_test::Shown(window, L"btn_cancel")) return false;
      settings_test::Activate(window, L"btn_cancel");
      return true;
    });
    GalleryWalk walk(
        steps,
        [&window] {
          for (HWND open : {DomainEditor(), CountryPicker()})
            if (open != nullptr) ::PostMessageW(open, WM_CLOSE, 0, 0);
          if (window.GetHWND() != nullptr) ::PostMessageW(window.GetHWND(), WM_CLOSE, 0, 0);
        },
        96);
    const UINT answer = window.ShowModal(nullptr);
    EXPECT_TRUE(walk.Done()) << walk.Failure();
    return answer;
  }
  winhelpers::UiLanguageSource previousLanguage_ = nullptr;
};

Json::Value DomainAccount() {
  Json::Value config(Json::objectValue);
  config["userOption3"] = 268435456;  // only signed-in users, by default
  config["meetingAuths"][0]["authId"] = "dom";
  config["meetingAuths"][0]["authName"] = "Company domains";
  config["meetingAuths"][0]["authType"] = 1;
  config["meetingAuths"][0]["authDomain"] = "example.com,example.org";
  config["meetingAuths"][0]["defaultAuth"] = true;
  return config;
}

// The sign-in domain editor opens on its list, named by its explanation;
// Tab and Shift+Tab go round its list, Cancel and Save, also after a save
// that failed; Escape closes it.
TEST_P(KeyboardWalkTest, TheDomainEditorOpensOnItsListAndIsWalkedRoundAlsoAfterAFailedSave) {
  SignInWith(DomainAccount(), kCapMeetingAuth);
  CDuiSettingWnd window(L"[]", L"");
  KeyWalk opened, failed;
  std::wstring error;
  std::vector<GalleryWalk::Step> steps;
  AppendKeyOn(&steps, window, L"btn_more", VK_SPACE);
  AppendKeyOn(&steps, window, L"link_domain_edit", VK_RETURN);
  test_support::AppendKeyWalk(&steps, &DomainEditor, &opened);
  // A bad entry, saved by Enter on Save.
  steps.push_back([] {
    auto* edit = static_cast<DuiLib::CRichEditUI*>(FindIn(DomainEditor(), L"edit_domain_list"));
    if (edit == nullptr) return false;
    edit->SetText(L"example.com, not a domain");
    return true;
  });
  steps.push_back(TabTo(&DomainEditor, L"button_save"));
  steps.push_back(KeyTo(&DomainEditor, VK_RETURN));
  steps.push_back([&error] {
    DuiLib::CControlUI* label = FindIn(DomainEditor(), L"label_domain_error_info");
    if (label == nullptr || label->GetText().IsEmpty()) return false;
    error = label->GetText().GetData();
    return true;
  });
  test_support::AppendKeyWalk(&steps, &DomainEditor, &failed);
  steps.push_back(KeyTo(&DomainEditor, VK_ESCAPE));
  steps.push_back(Gone(&DomainEditor));
  EXPECT_EQ(Run(window, steps), kSettingCancelled);

  for (const std::string& fault : test_support::KeyWalkFaults(opened)) ADD_FAILURE() << "opened: " << fault;
  for (const std::string& fault : test_support::KeyWalkFaults(failed)) ADD_FAILURE() << "failed: " << fault;
  EXPECT_EQ(opened.first.name, "edit_domain_list");
  EXPECT_EQ(opened.first.role, ROLE_SYSTEM_TEXT);
  EXPECT_NE(opened.first.accName.find(Text(251)), std::string::npos) << opened.first.accName;
  EXPECT_EQ(Names(opened.forward), "button_cancel button_save edit_domain_list");
  EXPECT_EQ(Utf8(error), Text(254)) << "Enter on Save saved";
  EXPECT_EQ(Names(failed.forward), "edit_domain_list button_cancel button_save");
}

// Enter on Save hands a good list back and closes the editor; Escape
// closes it and hands nothing back.
TEST_P(KeyboardWalkTest, TheDomainEditorSavesByEnterOnSaveAndEscapeKeepsTheList) {
  SignInWith(DomainAccount(), kCapMeetingAuth);
  CDuiSettingWnd window(L"[]", L"");
  std::wstring afterEscape, afterSave;
  const auto digest = [&window] {
    DuiLib::CControlUI* control = Find(window, L"domain_digest");
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring(L"<none>");
  };
  const auto typeList = [](const wchar_t* list) -> GalleryWalk::Step {
    return [list] {
      auto* edit = static_cast<DuiLib::CRichEditUI*>(FindIn(DomainEditor(), L"edit_domain_list"));
      if (edit == nullptr) return false;
      edit->SetText(list);
      return true;
    };
  };
  std::vector<GalleryWalk::Step> steps;
  AppendKeyOn(&steps, window, L"btn_more", VK_SPACE);
  AppendKeyOn(&steps, window, L"link_domain_edit", VK_RETURN);
  steps.push_back(typeList(L"escaped.example"));
  steps.push_back(KeyTo(&DomainEditor, VK_ESCAPE));
  steps.push_back(Gone(&DomainEditor));
  steps.push_back([&] {
    afterEscape = digest();
    return true;
  });
  AppendKeyOn(&steps, window, L"link_domain_edit", VK_RETURN);
  steps.push_back(typeList(L"saved.example"));
  steps.push_back(TabTo(&DomainEditor, L"button_save"));
  steps.push_back(KeyTo(&DomainEditor, VK_RETURN));
  steps.push_back(Gone(&DomainEditor));
  steps.push_back([&] {
    afterSave = digest();
    return true;
  });
  EXPECT_EQ(Run(window, steps), kSettingCancelled);
  EXPECT_EQ(afterEscape.find(L"escaped.example"), std::wstring::npos) << Utf8(afterEscape);
  EXPECT_NE(afterSave.find(L"saved.example"), std::wstring::npos) << Utf8(afterSave);
}

std::wstring ChosenCountries() {
  DuiLib::CControlUI* chosen = FindIn(CountryPicker(), L"txt_selected");
  return chosen != nullptr ? std::wstring(chosen->GetText().GetData()) : std::wstring();
}

// The country picker: the countries are one Tab stop, a list named by what
// it lists, with the arrows inside it; Space there checks the current row;
// Escape drops the change, Enter on Done hands it back.
TEST_P(KeyboardWalkTest, TheCountriesAreOneNamedStopWithTheArrowsInside) {
  SignInWith(CountryAccount({"DE", "FR"}), kCapDialinCountry);
  CDuiSettingWnd window(L"[]", L"");
  KeyWalk walk;
  FocusStop inList;
  std::wstring before, afterSpace;
  bool closedByEscape = false;
  std::vector<GalleryWalk::Step> steps;
  AppendKeyOn(&steps, window, L"link_country_select", VK_RETURN);
  test_support::AppendKeyWalk(&steps, &CountryPicker, &walk);
  steps.push_back([&] {
    before = ChosenCountries();
    return !before.empty();
  });
  steps.push_back(TabTo(&CountryPicker, L"list_countries"));
  // Down twice from no row: the second country, checked by Space.
  steps.push_back(KeyTo(&CountryPicker, VK_DOWN));
  steps.push_back(KeyTo(&CountryPicker, VK_DOWN));
  steps.push_back(LookAt(&CountryPicker, &inList));
  // As the user sees the list with the focus and its current row.
  steps.push_back([language = std::string(GetParam().name)] {
    const HWND picker = CountryPicker();
    if (DuiLib::CPaintManagerUI* manager = test_support::ManagerOf(picker)) manager->RunPendingLayout();
    ::RedrawWindow(picker, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    test_support::SaveWindowPicture(picker, "keyboard_walk_pictures",
                                    "country_picker_list_focused_" + language + ".png");
    return true;
  });
  steps.push_back(KeyTo(&CountryPicker, VK_SPACE));
  steps.push_back([&] {
    afterSpace = ChosenCountries();
    return true;
  });
  steps.push_back(KeyTo(&CountryPicker, VK_ESCAPE));
  steps.push_back([&] {
    closedByEscape = CountryPicker() == nullptr;
    return closedByEscape;
  });
  EXPECT_EQ(Run(window, steps), kSettingCancelled);

  for (const std::string& fault : test_support::KeyWalkFaults(walk)) ADD_FAILURE() << fault;
  EXPECT_EQ(walk.first.name, "edit_search");
  EXPECT_EQ(Names(walk.forward), "list_countries txt_selected chk_toll_free btn_done edit_search");
  const auto list = std::find_if(walk.forward.begin(), walk.forward.end(),
                                 [](const FocusStop& stop) { return stop.name == "list_countries"; });
  ASSERT_NE(list, walk.forward.end());
  EXPECT_EQ(list->accName, Text(142));
  EXPECT_EQ(list->role, ROLE_SYSTEM_LIST);
  EXPECT_EQ(inList.name, "list_countries") << "the arrows stay inside the list";
  // The second country in the language's order, checked or cleared.
  EXPECT_NE(afterSpace, before) << "Space on the current country";
  EXPECT_TRUE(closedByEscape);
}

TEST_P(KeyboardWalkTest, EnterOnDoneHandsTheCountriesBack) {
  SignInWith(CountryAccount({"DE", "FR"}), kCapDialinCountry);
  CDuiSettingWnd window(L"[]", L"");
  std::vector<GalleryWalk::Step> steps;
  AppendKeyOn(&steps, window, L"link_country_select", VK_RETURN);
  for (GalleryWalk::Step step :
       {TabTo(&CountryPicker, L"list_countries"), KeyTo(&CountryPicker, VK_DOWN),
        KeyTo(&CountryPicker, VK_DOWN), KeyTo(&CountryPicker, VK_SPACE), TabTo(&CountryPicker, L"btn_done"),
        KeyTo(&CountryPicker, VK_RETURN), Gone(&CountryPicker)})
    steps.push_back(step);
  EXPECT_EQ(Run(window, steps), kSettingCancelled);
  // The settings window holds the change (its answer is the settings JSON
  // it would send): the second country in the language's order checked,
  // or cleared where it was one of the two.
  const Json::Value sent = SettingsOf(window);
  const Json::ArrayIndex chosen = sent["availableDialinCountry"]["selectedCountries"].size();
  EXPECT_TRUE(chosen == 1u || chosen == 3u) << winhelpers::WriteCompactJson(sent);
}

// The alternate hosts' results: a list named by what it offers.
TEST_P(KeyboardWalkTest, TheHostsResultsListIsNamed) {
  SignInWith(Json::Value(Json::objectValue), kCapAlternateHosts);
  CDuiSettingWnd window(L"[]", L"");
  window.SetInvitees(
      L"[{\"email\":\"ann@x.com\",\"displayName\":\"Ann Lee\"},{\"email\":\"andy@x.com\",\"displayName\":"
      L"\"Andy Moss\"}]");
  std::string name;
  LONG role = 0;
  std::vector<GalleryWalk::Step> steps;
  AppendKeyOn(&steps, window, L"btn_more", VK_SPACE);
  for (GalleryWalk::Step step : std::vector<GalleryWalk::Step>{
           [&window] {
             CBuddySelectBoxUI* box = window.GetAlternateHostBox();
             if (box == nullptr || !box->IsVisible() || box->GetRichEdit() == nullptr) return false;
             window.GetPaintManager()->SetFocus(box->GetRichEdit());
             for (wchar_t ch : std::wstring(L"an")) ::PostMessageW(window.GetHWND(), WM_CHAR, ch, 1);
             return true;
           },
           [&] {
             DuiLib::CControlUI* list =
                 FindIn(ThreadWindow(L"KPSearchResultsClass"), L"list_searched_public_groups");
             if (list == nullptr) return false;
             name = AccName(list) == L"<no object>" ? "" : Utf8(AccName(list));
             VARIANT self = test_support::AccSelf();
             VARIANT value;
             ::VariantInit(&value);
             if (list->GetAccProxyObject() != nullptr &&
                 list->GetAccProxyObject()->get_accRole(self, &value) == S_OK)
               role = value.lVal;
             return true;
           },
       })
    steps.push_back(step);
  Run(window, steps);
  EXPECT_EQ(name, Text(229));
  EXPECT_EQ(role, ROLE_SYSTEM_LIST);
}

std::string LanguageName(const ::testing::TestParamInfo<GalleryLanguage>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardWalkTest, ::testing::ValuesIn(test_support::GalleryLanguages()),
                         LanguageName);

}  // namespace
