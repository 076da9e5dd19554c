// The scheduling component's windows by keyboard alone, in every state the
// gallery shows them in (gallery_accounts.h), in each interface language,
// opened at 96 and at 240 DPI. From the window as it opens: the first
// focus on a named Tab stop, the first in reading order (or the warnings'
// OK, their default button); the state brought about by keys (Tab to a
// control, Space on it); Tab and Shift+Tab round every stop in reading
// order (test_support/keyboard_walk.h); then (at 96 DPI, and at 240 in
// English) Enter and Space on every stop, each read for what it did
// (test_support/key_presses.h): the window's answer, what it opened, where
// the focus went. Enter on a link follows it
// as Space does, a control that hides itself hands the focus on, and
// Enter confirms only from a stop that takes text or a choice, or the
// default button.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "duilib/controls/rich_edit_ui.h"
#include "gallery_accounts.h"
#include "keyboard_steps.h"
#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/windows/warning_dialog.h"
#include "settings_window_driver.h"
#include "test_support/key_presses.h"
#include "test_support/keyboard_walk.h"
#include "test_support/thread_window.h"
#include "test_support/window_checks.h"
#include "test_support/window_gallery.h"
#include "test_support/window_picture.h"

namespace {

using namespace settings_window_test;
using test_support::FocusStop;
using test_support::GalleryLanguage;
using test_support::GalleryWalk;
using test_support::KeyAnswer;
using test_support::KeyPresses;
using test_support::KeyWalk;
using test_support::ThreadWindow;
using namespace keyboard_steps;

enum class Walked { kSettings, kDomainEditor, kCountryPicker, kWarning };
struct KeysCase {
  Walked window;
  State state;
  const char* name;
};
const KeysCase kCases[] = {
    {Walked::kSettings, State::kFreePlanLongMeeting, "settings_free_plan_long_meeting"},
    {Walked::kSettings, State::kTrackingFields, "settings_tracking_fields"},
    {Walked::kSettings, State::kPersonalMeetingId, "settings_personal_meeting_id"},
    {Walked::kSettings, State::kSignInDomains, "settings_sign_in_domains"},
    {Walked::kSettings, State::kCountries, "settings_countries"},
    {Walked::kSettings, State::kPasscodeRule, "settings_passcode_rule"},
    {Walked::kSettings, State::kPasscodeBroken, "settings_passcode_broken"},
    {Walked::kSettings, State::kEveryOption, "settings_every_option"},
    {Walked::kSettings, State::kAlternateHostRefused, "settings_alternate_host_refused"},
    {Walked::kDomainEditor, State::kSignInDomains, "domain_editor"},
    {Walked::kDomainEditor, State::kDomainsRefused, "domain_editor_refused"},
    {Walked::kCountryPicker, State::kCountries, "country_picker"},
    {Walked::kWarning, State::kFreePlanLongMeeting, "duration_warning"},
    {Walked::kWarning, State::kMeetingDeleted, "deleted_notice"},
    {Walked::kWarning, State::kInvitationEdited, "edited_notice"},
};
void PrintTo(const KeysCase& keysCase, std::ostream* out) {
  *out << keysCase.name;
}

constexpr wchar_t kEditorClass[] = L"ScheduleCEditDomains";
constexpr wchar_t kPickerClass[] = L"CSelectCountriesForTelephony";
constexpr wchar_t kWarningClass[] = L"DuiWarningWithNotShowAgain";

std::string Utf8(const std::wstring& text) {
  return ToUtf8(text.c_str());
}

DuiLib::CPaintManagerUI* ManagerOf(HWND window) {
  DuiLib::CPaintManagerUI* manager = window != nullptr ? test_support::ManagerOf(window) : nullptr;
  if (manager != nullptr) manager->RunPendingLayout();
  return manager;
}

DuiLib::CControlUI* FindIn(HWND window, const wchar_t* name) {
  DuiLib::CPaintManagerUI* manager = ManagerOf(window);
  return manager != nullptr ? manager->FindControl(name) : nullptr;
}

// Tab to the named control and Space on it, as a keyboard user presses it.
void AppendSpaceOn(std::vector<GalleryWalk::Step>* steps, Window window, const wchar_t* name) {
  steps->push_back(TabTo(window, name));
  steps->push_back(KeyTo(window, VK_SPACE));
}

GalleryWalk::Step Until(std::function<bool()> ready) {
  return [ready] { return ready(); };
}

bool ShownIn(HWND window, const wchar_t* name) {
  DuiLib::CControlUI* control = FindIn(window, name);
  return control != nullptr && control->IsVisible();
}

bool CheckedIn(HWND window, const wchar_t* name) {
  DuiLib::CControlUI* control = FindIn(window, name);
  auto* option =
      control != nullptr ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
  return option != nullptr && option->IsSelected();
}

// Tab until the edit of the alternate hosts' box has the focus (it has no
// name of its own; the box round it has).
GalleryWalk::Step TabToAlternateHosts(Window window) {
  auto presses = std::make_shared<int>(0);
  return [window, presses] {
    const HWND shown = window();
    DuiLib::CPaintManagerUI* manager = shown != nullptr ? test_support::ManagerOf(shown) : nullptr;
    if (manager == nullptr) return false;
    DuiLib::CControlUI* focus = manager->GetFocus();
    if (focus != nullptr && focus->GetParent() != nullptr &&
        focus->GetParent()->GetName() == L"selectedbox_alternatehost")
      return true;
    if (++*presses > 40) {
      ADD_FAILURE() << "Tab never reaches the alternate hosts' box";
      return true;
    }
    test_support::PostKeyPress(test_support::KeyTarget(shown), VK_TAB);
    return false;
  };
}

// The stops of one round of Tab, from where the walk began.
std::vector<FocusStop> RoundOf(const KeyWalk& walk) {
  std::vector<FocusStop> stops = {walk.first};
  if (walk.forwardRound) stops.insert(stops.end(), walk.forward.begin(), walk.forward.end() - 1);
  return stops;
}

std::string Names(const std::vector<FocusStop>& stops) {
  std::string names;
  for (const FocusStop& stop : stops) names += (names.empty() ? "" : " ") + stop.name;
  return names;
}

const KeyAnswer* AnswerOf(const std::vector<KeyAnswer>& answers, const std::string& stop, UINT key) {
  for (const KeyAnswer& answer : answers) {
    if (answer.stop.name == stop && answer.key == key) return &answer;
  }
  return nullptr;
}

using Param = std::tuple<KeysCase, GalleryLanguage, UINT>;

std::string CaseName(const ::testing::TestParamInfo<Param>& info);
std::string NameOf(const Param& param) {
  return CaseName(::testing::TestParamInfo<Param>(param, 0));
}

class GalleryKeysTest : public SettingsWindowTest, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    previousLanguage_ = winhelpers::SetUiLanguageSource(&TestUiLanguage);
    g_uiLanguage = std::get<1>(GetParam()).language;
    std::uint32_t capabilities = 0;
    info_ = SignedInFor(Case().state, &capabilities);
    g_capabilities = capabilities;
    DuiLib::CPaintManagerUI::SetResourceDll(info_->GetResourceModule());
  }
  void TearDown() override {
    RemoveDefaultSettingFile(nullptr);
    winhelpers::SetUiLanguageSource(previousLanguage_);
    SettingsWindowTest::TearDown();
  }
  const KeysCase& Case() const { return std::get<0>(GetParam()); }
  UINT Dpi() const { return std::get<2>(GetParam()); }

  // The walked window other than the settings window: the window it
  // opened, or the warning; null while it does not show.
  Window OtherWindow() const {
    switch (Case().window) {
      case Walked::kDomainEditor:
        return [] { return ThreadWindow(kEditorClass); };
      case Walked::kCountryPicker:
        return [] { return ThreadWindow(kPickerClass); };
      case Walked::kWarning:
      case Walked::kSettings:
        break;
    }
    return [] { return ThreadWindow(kWarningClass); };
  }

  // The keys that bring the settings window `settings()` into the state,
  // and open the walked window where it is another.
  void AppendStateKeys(Window settings, std::vector<GalleryWalk::Step>* steps) const {
    const State state = Case().state;
    switch (state) {
      case State::kTrackingFields:
      case State::kSignInDomains:
      case State::kDomainsRefused:
        AppendSpaceOn(steps, settings, L"btn_more");
        break;
      case State::kAlternateHostRefused:
        // A name that matches nobody typed in the alternate hosts' box, then
        // Tab leaves it: the line under the box says why.
        AppendSpaceOn(steps, settings, L"btn_more");
        steps->push_back(TabToAlternateHosts(settings));
        steps->push_back([settings] {
          const HWND target = test_support::KeyTarget(settings());
          for (wchar_t ch : std::wstring(L"zzzq")) ::PostMessageW(target, WM_CHAR, ch, 1);
          test_support::PostKeyPress(target, VK_TAB);
          return true;
        });
        steps->push_back(Until([settings] { return ShownIn(settings(), L"lb_alternatehost_error"); }));
        break;
      case State::kEveryOption:
        AppendSpaceOn(steps, settings, L"btn_more");
        // A public event shows its link beside the check box.
        AppendSpaceOn(steps, settings, L"chk_publicEvent");
        steps->push_back(Until([settings] { return ShownIn(settings(), L"txt_publicEvent"); }));
        break;
      case State::kPersonalMeetingId:
      case State::kPasscodeRule:
      case State::kPasscodeBroken:
        // A passcode asked for: on the personal ID the change shows its reminder.
        steps->push_back(TabTo(settings, L"chk_password"));
        steps->push_back([settings] {
          if (!CheckedIn(settings(), L"chk_password")) test_support::PostKeyPress(settings(), VK_SPACE);
          return true;
        });
        steps->push_back(Until([settings] { return ShownIn(settings(), L"edit_pwd"); }));
        break;
      default:
        break;
    }
    if (state == State::kPasscodeBroken) {
      // Typed against the rules, then Tab leaves the edit: the error shows.
      steps->push_back(TabTo(settings, L"edit_pwd"));
      steps->push_back([settings] {
        const HWND native = test_support::KeyTarget(settings());
        if (native == settings()) return false;
        settings_test::ClearAndType(native, L"ab1");
        test_support::PostKeyPress(native, VK_TAB);
        return true;
      });
      steps->push_back(Until([settings] { return ShownIn(settings(), L"lb_pwderr_info"); }));
    }
    if (Case().window == Walked::kDomainEditor) {
      AppendSpaceOn(steps, settings, L"link_domain_edit");
      const Window editor = [] { return ThreadWindow(kEditorClass); };
      steps->push_back(Until([editor] { return editor() != nullptr; }));
      if (state == State::kDomainsRefused) {
        // A list with an entry that is no domain, saved by Enter on Save.
        steps->push_back([editor] {
          auto* list = static_cast<DuiLib::CRichEditUI*>(FindIn(editor(), L"edit_domain_list"));
          if (list == nullptr) return false;
          list->SetText((std::wstring(FromUtf8(Domains(3)).c_str()) + L",not a domain").c_str());
          return true;
        });
        steps->push_back(TabTo(editor, L"button_save"));
        steps->push_back(KeyTo(editor, VK_RETURN));
        steps->push_back(Until([editor] {
          DuiLib::CControlUI* error = FindIn(editor(), L"label_domain_error_info");
          return error != nullptr && !error->GetText().IsEmpty();
        }));
      }
    }
    if (Case().window == Walked::kCountryPicker) {
      AppendSpaceOn(steps, settings, L"link_country_select");
      steps->push_back(Until([] { return ThreadWindow(kPickerClass) != nullptr; }));
    }
  }

  // One session: the window opened as the state's account opens it, the
  // state's keys, then `walk`'s steps; the window closed at the end
  // whatever the steps left. The walked window's answer where it is
  // modal (the settings window, the warning), else 0.
  INT_PTR Session(std::function<void(Window, std::vector<GalleryWalk::Step>*)> walk, std::string* failure) {
    // What an earlier session's Continue or OK stored does not carry over.
    Clean();
    RemoveDefaultSettingFile(nullptr);
    if (Case().window == Walked::kWarning) {
      const int id = Case().state == State::kFreePlanLongMeeting ? kDurationWarningId
                     : Case().state == State::kMeetingDeleted    ? kDeletedWarningId
                                                                 : kInvitationEditedWarningId;
      CDuiWarningWithNotShowAgain warning(id);
      const Window shown = OtherWindow();
      std::vector<GalleryWalk::Step> steps;
      walk(shown, &steps);
      const auto close = [shown] {
        if (HWND open = shown()) ::PostMessageW(open, WM_SYSCOMMAND, SC_CLOSE, 0);
      };
      steps.push_back([close] {
        close();
        return true;
      });
      GalleryWalk driver(steps, close, Dpi());
      const INT_PTR answer = warning.ShowModal();
      *failure = driver.Failure();
      return answer;
    }
    CDuiSettingWnd window(L"[]", L"");
    if (Case().state == State::kFreePlanLongMeeting) window.SetAppointmentInfo(L"{\"duration\":\"60\"}");
    if (Case().state == State::kPersonalMeetingId) window.SetData(L"{\"usePMI\":true}");
    const Window settings = [&window]() -> HWND {
      const HWND shown = window.GetHWND();
      return shown != nullptr && ::IsWindowVisible(shown) ? shown : nullptr;
    };
    std::vector<GalleryWalk::Step> steps;
    walk(settings, &steps);
    const auto close = [&window] {
      for (const wchar_t* open : {kEditorClass, kPickerClass, L"KPSearchResultsClass"}) {
        if (HWND shown = ThreadWindow(open)) ::PostMessageW(shown, WM_CLOSE, 0, 0);
      }
      if (window.GetHWND() != nullptr) ::PostMessageW(window.GetHWND(), WM_CLOSE, 0, 0);
    };
    steps.push_back([close] {
      close();
      return true;
    });
    GalleryWalk driver(steps, close, Dpi());
    const INT_PTR answer = window.ShowModal(nullptr);
    *failure = driver.Failure();
    return Case().window == Walked::kSettings ? answer : 0;
  }

  winhelpers::UiLanguageSource previousLanguage_ = nullptr;
};

TEST_P(GalleryKeysTest, EveryStopAnswersEnterAndSpaceFromTheWindowAsItOpens) {
  const bool settingsWalked = Case().window == Walked::kSettings;
  const bool warning = Case().window == Walked::kWarning;
  const std::string defaultStop = warning ? "btn_ok" : "";
  // The walks: as the window opens, and in the state its keys bring about.
  KeyWalk opening, walk;
  bool stateKeys = false;
  std::string failure;
  Session(
      [&](Window settings, std::vector<GalleryWalk::Step>* steps) {
        const Window walked = OtherWindow();
        if (settingsWalked || warning) {
          test_support::AppendKeyWalk(steps, settings, &opening);
          // Back where it opened, the focus shown: the free plan's warning.
          if (Case().state == State::kFreePlanLongMeeting) {
            steps->push_back([settings, name = NameOf(GetParam())] {
              const HWND shown = settings();
              if (shown == nullptr) return false;
              ::RedrawWindow(shown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
              test_support::SaveWindowPicture(shown, "keys_pictures", name + "_opened.png");
              return true;
            });
          }
          const std::size_t before = steps->size();
          AppendStateKeys(settings, steps);
          stateKeys = steps->size() > before;
          if (stateKeys) test_support::AppendKeyWalk(steps, settings, &walk, 120);
        } else {
          AppendStateKeys(settings, steps);
          test_support::AppendKeyWalk(steps, walked, &opening);
        }
      },
      &failure);
  EXPECT_EQ(failure, "") << "the walks";
  if (!stateKeys) walk = opening;
  for (const std::string& fault : test_support::KeyWalkFaults(opening))
    ADD_FAILURE() << "as it opens: " << fault;
  // The refused domain list was saved by keys in the editor before its walk.
  const bool asOpened = Case().state != State::kDomainsRefused;
  for (const std::string& fault : test_support::ReadingOrderFaults(opening, asOpened, defaultStop))
    ADD_FAILURE() << "as it opens: " << fault;
  if (stateKeys) {
    for (const std::string& fault : test_support::KeyWalkFaults(walk)) ADD_FAILURE() << fault;
    for (const std::string& fault : test_support::ReadingOrderFaults(walk, false)) ADD_FAILURE() << fault;
  }
  if (!walk.forwardRound) return;  // no round to press keys along
  // What a key does is the same at every DPI; where the stops lie and
  // whether each is in view, which the walks read, is not. The keys are
  // pressed at 96 DPI in every language, and at 240 in English.
  if (Dpi() != 96 && std::string(std::get<1>(GetParam()).name) != "en") return;

  // Enter and Space on every stop of the round, a window opened again
  // where a key closed it or changed it for good.
  KeyPresses presses(RoundOf(walk));
  // Each session takes at least one press.
  const std::size_t sessions = 2 * RoundOf(walk).size() + 1;
  for (std::size_t session = 0; !presses.Done() && session < sessions; ++session) {
    const INT_PTR answer = Session(
        [&](Window settings, std::vector<GalleryWalk::Step>* steps) {
          AppendStateKeys(settings, steps);
          const Window walked = settingsWalked ? settings : OtherWindow();
          presses.AppendSession(steps, walked, [walked] {
            if (HWND shown = walked()) ::PostMessageW(shown, WM_CLOSE, 0, 0);
          });
        },
        &failure);
    EXPECT_EQ(failure, "") << "session " << session;
    presses.SessionEnded(answer);
  }
  EXPECT_TRUE(presses.Done());
  const std::vector<KeyAnswer>& answers = presses.Answers();
  const INT_PTR confirm = settingsWalked ? kSettingContinue : warning ? kWarningOk : -1;
  for (const std::string& fault :
       test_support::KeyAnswerFaults(answers, confirm, settingsWalked ? "btn_continue" : defaultStop))
    ADD_FAILURE() << fault;
  std::string told;
  for (const KeyAnswer& answer : answers) told += "\n  " + test_support::Describe(answer);
  SCOPED_TRACE("the keys:" + told);

  // What the links open, by Enter as by Space.
  struct Link {
    Walked window;
    State state;
    const char* stop;
    std::string opened;    // the class of the window it opens
    std::string launched;  // or the page it hands to the browser
  } const links[] = {
      {Walked::kSettings, State::kFreePlanLongMeeting, "lb_needUpgrade", "", kUpgradeLink},
      {Walked::kSettings, State::kSignInDomains, "link_domain_edit", Utf8(kEditorClass), ""},
      {Walked::kSettings, State::kCountries, "link_country_select", Utf8(kPickerClass), ""},
      {Walked::kSettings, State::kEveryOption, "txt_publicEvent", "", "https://events.example.com/list"},
      {Walked::kWarning, State::kFreePlanLongMeeting, "lb_durationWarning", "", kUpgradeLink},
      {Walked::kWarning, State::kMeetingDeleted, "lb_durationWarning", "", kTrashCanLink},
  };
  for (const Link& link : links) {
    if (link.window != Case().window || link.state != Case().state) continue;
    for (UINT key : {VK_RETURN, VK_SPACE}) {
      const KeyAnswer* answer = AnswerOf(answers, link.stop, key);
      ASSERT_NE(answer, nullptr) << link.stop << " is no stop: " << Names(RoundOf(walk));
      EXPECT_FALSE(answer->closed) << test_support::Describe(*answer);
      EXPECT_EQ(answer->opened,
                link.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{link.opened})
          << test_support::Describe(*answer);
      EXPECT_EQ(answer->launched, link.launched) << test_support::Describe(*answer);
      EXPECT_EQ(answer->focus.name, link.stop) << "back from it, the focus is on the link";
    }
  }
  // More hides itself: Less takes its place (no account here offers the
  // waiting room, which would take the focus); the personal meeting ID's
  // reminder takes the change back and goes, and the focus goes back to the
  // option it was about.
  if (settingsWalked) {
    for (UINT key : {VK_RETURN, VK_SPACE}) {
      if (const KeyAnswer* more = AnswerOf(answers, "btn_more", key)) {
        EXPECT_EQ(more->focus.name, "btn_less") << test_support::Describe(*more);
      }
      if (const KeyAnswer* undo = AnswerOf(answers, "text_change_reminder", key)) {
        EXPECT_EQ(undo->focus.name, "chk_password") << test_support::Describe(*undo);
      }
    }
  }
  // The free plan's warning opens the window: its text with its link, then
  // its check box, before the options it warns of.
  if (Case().state == State::kFreePlanLongMeeting) {
    const std::vector<FocusStop> round = RoundOf(opening);
    ASSERT_GE(round.size(), 3u);
    EXPECT_EQ(round[0].name, warning ? "btn_ok" : "lb_needUpgrade") << Names(round);
    if (!warning) {
      EXPECT_EQ(round[1].name, "chk_warningNotShow") << Names(round);
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
                     std::to_string(std::get<2>(info.param)) + "dpi";
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryKeysTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(test_support::GalleryLanguages()),
                                            ::testing::Values(96u, 240u)),
                         CaseName);

}  // namespace
