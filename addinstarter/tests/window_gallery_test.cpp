// The gallery of the launcher's window (test_support/window_gallery.h): the
// update window with a newer version waiting, as "/CheckForUpdate" shows it
// through the launcher's own entry in this process, in each interface
// language, moved along each path of monitor DPIs, with high contrast on and
// off: its texts whole and uncrowded, its buttons in their row, its check
// box with its box, its default font on each monitor as on a monitor of that
// DPI reached straight. A picture of every walk is written into
// gallery_pictures/.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "addinstarter/launcher.h"
#include "test_support/window_gallery.h"
#include "waiting_update.h"
#include "winhelpers/resource_loader.h"

namespace {

using test_support::DpiPath;
using test_support::GalleryLanguage;
using test_support::GalleryWalk;
using test_support::PathLook;

LANGID g_language = 0;
LANGID TestLanguage() {
  return g_language;
}

HWND UpdateWindow() {
  const HWND window = ::FindWindowW(L"DuiUpdateConfirm", nullptr);
  return window != nullptr && ::IsWindowVisible(window) ? window : nullptr;
}

PathLook WalkUpdateWindow(const DpiPath& path, const std::string& picture) {
  PathLook look;
  std::vector<GalleryWalk::Step> steps;
  test_support::AppendPath(&steps, &UpdateWindow, path, &test_support::ToolkitFontPixels, &look);
  steps.push_back(test_support::CheckStep(&UpdateWindow, picture, &look));
  // The close box: the command ends without writing the user's choice.
  const auto close = [] {
    if (HWND window = UpdateWindow()) ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  steps.push_back([close] {
    close();
    return true;
  });
  GalleryWalk walk(steps, close, path.First());
  addinstarter::LauncherMain(::GetModuleHandleW(nullptr), L"/CheckForUpdate", SW_SHOWNORMAL);
  if (!walk.Done()) look.faults.push_back("walk: " + walk.Failure());
  return look;
}

using GalleryCase = std::tuple<GalleryLanguage, test_support::GalleryContrast>;

class UpdateWindowGalleryTest : public ::testing::TestWithParam<GalleryCase> {
 protected:
  void SetUp() override { previous_ = winhelpers::SetUiLanguageSource(&TestLanguage); }
  void TearDown() override { winhelpers::SetUiLanguageSource(previous_); }
  winhelpers::UiLanguageSource previous_ = nullptr;
};

TEST_P(UpdateWindowGalleryTest, IsWholeOnEveryPathOfMonitors) {
  const GalleryLanguage& language = std::get<0>(GetParam());
  const test_support::GalleryContrast& contrast = std::get<1>(GetParam());
  g_language = language.language;
  launcher_test::WaitingUpdate update;
  ASSERT_TRUE(update.ready());
  test_support::ContrastMode mode(contrast);
  std::map<std::string, PathLook> looks;
  for (const DpiPath& path : test_support::GalleryDpiPaths()) {
    SCOPED_TRACE(path.name);
    const std::string picture =
        test_support::PictureName({"update_window", language.name, path.name, contrast.name});
    PathLook look = WalkUpdateWindow(path, picture);
    for (const std::string& fault : look.faults) ADD_FAILURE() << picture << ": " << fault;
    looks[path.name] = look;
  }
  for (const std::string& unlike : test_support::FontsUnlikeStraight(looks)) ADD_FAILURE() << unlike;
  for (const std::string& unscaled : test_support::FontsUnscaled(looks)) ADD_FAILURE() << unscaled;
}

std::string CaseName(const ::testing::TestParamInfo<GalleryCase>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Gallery, UpdateWindowGalleryTest,
                         ::testing::Combine(::testing::ValuesIn(test_support::GalleryLanguages()),
                                            ::testing::ValuesIn(test_support::GalleryContrasts())),
                         CaseName);

}  // namespace
