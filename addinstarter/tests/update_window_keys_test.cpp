// The update window by keyboard and screen reader, as "/CheckForUpdate"
// shows it through the launcher's own entry and message loop in this
// process: it opens with the focus on Install, named; Tab and Shift+Tab go
// round every stop, each named by its text and in view; Escape is Not now;
// Enter presses the focused button (Install at first). In each interface
// language, opened at 96 DPI and at 240 DPI.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "addinstarter/launcher.h"
#include "test_support/keyboard_walk.h"
#include "test_support/thread_window.h"
#include "test_support/window_checks.h"
#include "test_support/window_gallery.h"
#include "waiting_update.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"

namespace {

using test_support::DpiPath;
using test_support::FocusStop;
using test_support::GalleryLanguage;
using test_support::GalleryWalk;
using test_support::KeyWalk;

constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin";

LANGID g_language = 0;
LANGID TestLanguage() {
  return g_language;
}

HWND UpdateWindow() {
  const HWND window = ::FindWindowW(L"DuiUpdateConfirm", nullptr);
  return window != nullptr && ::IsWindowVisible(window) ? window : nullptr;
}

// The message box over the window, when one shows.
HWND MessageBoxShown() {
  return test_support::ThreadWindow(L"#32770");
}

const DpiPath& Straight(UINT dpi) {
  for (const DpiPath& path : test_support::GalleryDpiPaths()) {
    if (path.monitors.size() == 2 && path.Last() == dpi) return path;
  }
  return test_support::GalleryDpiPaths().front();
}

// The launcher's entry with the window walked by `steps` once it shows on a
// monitor of `dpi`, until the keys' answer ends the command; the close box
// ends a walk that gives up (a key never answered). The command's exit
// code.
int RunWalk(UINT dpi, std::vector<GalleryWalk::Step> keys, std::string* failure) {
  std::vector<GalleryWalk::Step> steps;
  test_support::PathLook look;
  test_support::AppendPath(&steps, &UpdateWindow, Straight(dpi), &test_support::ToolkitFontPixels, &look);
  steps.insert(steps.end(), keys.begin(), keys.end());
  // The keys' answer ends the command before another tick; a window still
  // open after them is given up (and closed) at the walk's patience.
  steps.push_back([] { return UpdateWindow() == nullptr; });
  const auto close = [] {
    if (HWND box = MessageBoxShown()) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    if (HWND window = UpdateWindow()) ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  GalleryWalk walk(steps, close, 96);
  const int code = addinstarter::LauncherMain(::GetModuleHandleW(nullptr), L"/CheckForUpdate", SW_SHOWNORMAL);
  // A window left by the user's choice is destroyed after the loop, and
  // its quit message is left for the next loop of this process: the
  // program would have ended.
  MSG quit;
  while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  if (!walk.Failure().empty()) *failure = walk.Failure();
  return code;
}

GalleryWalk::Step Key(UINT key, bool shift = false) {
  return [key, shift] {
    const HWND window = UpdateWindow();
    if (window == nullptr) return false;
    test_support::PostKeyPress(window, key, shift);
    return true;
  };
}

// The stop that has the focus now, into `stop`.
GalleryWalk::Step Look(FocusStop* stop) {
  return [stop] {
    const HWND window = UpdateWindow();
    DuiLib::CPaintManagerUI* manager = window != nullptr ? test_support::ManagerOf(window) : nullptr;
    if (manager == nullptr) return false;
    test_support::ReadFocus(*manager, stop);
    return true;
  };
}

using KeysCase = std::tuple<GalleryLanguage, UINT>;

class UpdateWindowKeysTest : public ::testing::TestWithParam<KeysCase> {
 protected:
  void SetUp() override {
    g_language = std::get<0>(GetParam()).language;
    previous_ = winhelpers::SetUiLanguageSource(&TestLanguage);
    strings_.LoadModule(L"koprc.dll");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate");
  }
  void TearDown() override {
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate");
    winhelpers::SetUiLanguageSource(previous_);
  }
  std::string Text(UINT id) const {
    const Brm::CStringT<wchar_t> text = strings_.LoadStringById(id);
    std::wstring wide(text.c_str());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], size, nullptr, nullptr);
    return out;
  }
  DWORD AutoUpdate() const {
    DWORD value = 0xFFFF;
    ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate", &value);
    return value;
  }
  UINT Dpi() const { return std::get<1>(GetParam()); }

  launcher_test::WaitingUpdate update_;
  CResourceLoader strings_;
  winhelpers::UiLanguageSource previous_ = nullptr;
};

TEST_P(UpdateWindowKeysTest, TabAndShiftTabGoRoundEveryStopNamedFromInstall) {
  ASSERT_TRUE(update_.ready());
  KeyWalk walk;
  std::vector<GalleryWalk::Step> steps;
  test_support::AppendKeyWalk(&steps, &UpdateWindow, &walk);
  steps.push_back(Key(VK_ESCAPE));
  std::string failure;
  EXPECT_EQ(RunWalk(Dpi(), steps, &failure), 2) << "Escape is Not now";
  EXPECT_EQ(failure, "");
  for (const std::string& fault : test_support::KeyWalkFaults(walk)) ADD_FAILURE() << fault;
  EXPECT_EQ(walk.first.name, "btn_ok");
  EXPECT_EQ(walk.first.accName, Text(236));
  EXPECT_EQ(walk.first.role, ROLE_SYSTEM_PUSHBUTTON);
  // In the order the window shows them: from Install to Not now, round to
  // the check box above them and back to Install.
  std::vector<std::string> names, accNames;
  std::vector<LONG> roles;
  for (const FocusStop& stop : walk.forward) {
    names.push_back(stop.name);
    accNames.push_back(stop.accName);
    roles.push_back(stop.role);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"btn_cancel", "chk_notshowagain", "btn_ok"}));
  EXPECT_EQ(accNames, (std::vector<std::string>{Text(232), Text(235), Text(236)}));
  EXPECT_EQ(roles,
            (std::vector<LONG>{ROLE_SYSTEM_PUSHBUTTON, ROLE_SYSTEM_CHECKBUTTON, ROLE_SYSTEM_PUSHBUTTON}));
  // Escape with the box left as it was: automatic checks go on.
  EXPECT_EQ(AutoUpdate(), 1u);
}

// What the window answers to Escape and Enter, wherever the focus is.
TEST_P(UpdateWindowKeysTest, EscapeIsNotNowAndEnterPressesTheFocusedButton) {
  ASSERT_TRUE(update_.ready());
  struct Case {
    const char* what;
    std::vector<GalleryWalk::Step> keys;
    int exitCode;
    DWORD autoUpdate;  // 0xFFFF: not written
  };
  FocusStop afterBox;
  bool boxShown = false;
  std::wstring boxText;
  const auto installRefused = [&] {
    const HWND box = MessageBoxShown();
    if (box == nullptr) return false;
    boxShown = true;
    wchar_t text[512] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 512);
    boxText = text;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
  };
  const std::vector<Case> cases = {
      {"Escape at once", {Key(VK_ESCAPE)}, 2, 1},
      {"the box checked by Space, then Escape", {Key(VK_TAB, true), Key(VK_SPACE), Key(VK_ESCAPE)}, 2, 0},
      {"Tab to Not now, Enter", {Key(VK_TAB), Key(VK_RETURN)}, 2, 1},
      // The test's package is not signed: Install deletes it and says so,
      // and the window stays for Not now.
      {"Enter at once installs", {Key(VK_RETURN), installRefused, Look(&afterBox), Key(VK_ESCAPE)}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate");
    launcher_test::WaitingUpdate again;  // the refused install took the package
    std::string failure;
    EXPECT_EQ(RunWalk(Dpi(), c.keys, &failure), c.exitCode);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(AutoUpdate(), c.autoUpdate);
  }
  EXPECT_TRUE(boxShown) << "Enter on Install tried the install";
  EXPECT_FALSE(boxText.empty());
  EXPECT_EQ(afterBox.name, "btn_ok") << "the focus is back on Install after the box";
}

std::string CaseName(const ::testing::TestParamInfo<KeysCase>& info) {
  std::string name =
      std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, UpdateWindowKeysTest,
                         ::testing::Combine(::testing::ValuesIn(test_support::GalleryLanguages()),
                                            ::testing::Values(96u, 240u)),
                         CaseName);

}  // namespace
