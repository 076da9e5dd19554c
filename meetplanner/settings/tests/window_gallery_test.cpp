// The gallery of the scheduling component's windows: the settings window in
// each state an account brings it into, each window it opens (the passcode
// tip, the sign-in domain editor, the country picker, the alternate hosts'
// results), the warnings and the wait dialog, in each interface language,
// moved along each path of monitor DPIs (test_support/window_gallery.h),
// with high contrast on and off. Each case is one window in one state, one
// language and one contrast mode walked along every path, each walk in a
// window of its own: the texts whole and uncrowded, the framed controls in
// their rows, every box and heading drawn, the default font on each monitor
// as on a monitor of that DPI reached straight. A picture of every walk is
// written into gallery_pictures/.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "gallery_accounts.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/tick_dlg.h"
#include "meetplanner/windows/warning_dialog.h"
#include "platform/modal_dialog.h"
#include "settings_window_driver.h"
#include "test_support/files.h"
#include "test_support/process.h"
#include "test_support/system_dpi.h"
#include "test_support/thread_window.h"
#include "test_support/window_checks.h"
#include "test_support/window_gallery.h"
#include "test_support/window_picture.h"

namespace {

using namespace settings_window_test;
using test_support::DpiPath;
using test_support::GalleryLanguage;
using test_support::GalleryWalk;
using test_support::PathLook;
using test_support::ThreadWindow;

// The windows, each in the states an account brings it into.
enum class Window {
  kSettings,
  kPasscodeTip,
  kDomainEditor,
  kCountryPicker,
  kHostResults,
  kWarning,
  kWaitDialog
};
struct Shown {
  Window window;
  State state;
  const char* name;
};
const Shown kShown[] = {
    {Window::kSettings, State::kFreePlanLongMeeting, "settings_free_plan_long_meeting"},
    {Window::kSettings, State::kTrackingFields, "settings_tracking_fields"},
    {Window::kSettings, State::kPersonalMeetingId, "settings_personal_meeting_id"},
    {Window::kSettings, State::kSignInDomains, "settings_sign_in_domains"},
    {Window::kSettings, State::kCountries, "settings_countries"},
    {Window::kSettings, State::kPasscodeRule, "settings_passcode_rule"},
    {Window::kSettings, State::kPasscodeBroken, "settings_passcode_broken"},
    {Window::kSettings, State::kEveryOption, "settings_every_option"},
    {Window::kSettings, State::kAlternateHostRefused, "settings_alternate_host_refused"},
    {Window::kPasscodeTip, State::kPasscodeRule, "passcode_tip"},
    {Window::kDomainEditor, State::kSignInDomains, "domain_editor"},
    {Window::kDomainEditor, State::kDomainsRefused, "domain_editor_refused"},
    {Window::kCountryPicker, State::kCountries, "country_picker"},
    {Window::kHostResults, State::kAlternateHosts, "alternate_hosts_results"},
    {Window::kWarning, State::kFreePlanLongMeeting, "duration_warning"},
    {Window::kWarning, State::kMeetingDeleted, "deleted_notice"},
    {Window::kWarning, State::kInvitationEdited, "edited_notice"},
    {Window::kWaitDialog, State::kWaiting, "wait_dialog"},
};

// GoogleTest names a case's parameters by these.
void PrintTo(const Shown& shown, std::ostream* out) {
  *out << shown.name;
}

// Closes every visible window of the thread, the last made first.
void CloseThreadWindows() {
  for (const wchar_t* windowClass :
       {L"KPSearchResultsClass", L"MeetPlannerPwdTipClass", L"ScheduleCEditDomains",
        L"CSelectCountriesForTelephony", L"DuiWarningWithNotShowAgain"}) {
    if (HWND window = ThreadWindow(windowClass)) ::PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

// Presses the named control of the settings window once it shows.
GalleryWalk::Step PressIn(CDuiSettingWnd& window, const wchar_t* name) {
  return [&window, name] {
    if (!settings_test::Shown(window, name)) return false;
    settings_test::Activate(window, name);
    return true;
  };
}

// The settings window's own steps that bring the state's look about.
void AppendStateSteps(State state, CDuiSettingWnd& window, std::vector<GalleryWalk::Step>* steps) {
  switch (state) {
    case State::kTrackingFields:
    case State::kSignInDomains:
    case State::kDomainsRefused:
    case State::kAlternateHosts:
    case State::kAlternateHostRefused:
      steps->push_back(PressIn(window, L"btn_more"));
      break;
    case State::kEveryOption:
      steps->push_back(PressIn(window, L"btn_more"));
      // A public event shows its link beside the check box.
      steps->push_back(PressIn(window, L"chk_publicEvent"));
      break;
    case State::kPersonalMeetingId:
    case State::kPasscodeRule:
    case State::kPasscodeBroken:
      // A passcode asked for: on the personal ID the change shows its reminder.
      steps->push_back([&window] {
        if (!settings_test::Shown(window, L"chk_password")) return false;
        if (!settings_test::Checked(window, L"chk_password"))
          settings_test::Activate(window, L"chk_password");
        return true;
      });
      break;
    default:
      break;
  }
  if (state == State::kPasscodeBroken) {
    // Typed against the rules, then Tab leaves the edit: the error shows.
    steps->push_back([&window] {
      const HWND native = settings_test::FocusPassword(window);
      if (native == nullptr) return false;
      settings_test::ClearAndType(native, L"ab1");
      settings_test::PostKey(native, VK_TAB);
      return true;
    });
    steps->push_back([&window] { return settings_test::Shown(window, L"lb_pwderr_info"); });
  }
  if (state == State::kAlternateHostRefused) {
    // A name that matches nobody, then Tab leaves the box: the line says why.
    steps->push_back([&window] {
      CBuddySelectBoxUI* box = window.GetAlternateHostBox();
      if (box == nullptr || !box->IsVisible() || box->GetRichEdit() == nullptr) return false;
      window.GetPaintManager()->SetFocus(box->GetRichEdit());
      for (wchar_t ch : std::wstring(L"zzzq")) ::PostMessageW(window.GetHWND(), WM_CHAR, ch, 1);
      settings_test::PostKey(window.GetHWND(), VK_TAB);
      return true;
    });
    steps->push_back([&window] { return settings_test::Shown(window, L"lb_alternatehost_error"); });
  }
}

// The part of the settings window that shows the state, scrolled to the top
// of the options' view for the checks and the picture; null for the top.
const wchar_t* PartShowing(State state) {
  switch (state) {
    case State::kTrackingFields:
      return L"panel_tracking";
    case State::kSignInDomains:
      return L"panel_domain_editor";
    case State::kCountries:
      return L"panel_country_selector";
    case State::kEveryOption:
      return L"group_meetingOption";
    case State::kAlternateHostRefused:
      return L"panel_alternatehost";
    default:
      return nullptr;
  }
}
GalleryWalk::Step ScrollTo(CDuiSettingWnd& window, const wchar_t* name) {
  return [&window, name] {
    DuiLib::CControlUI* part = Find(window, name);
    DuiLib::CControlUI* options = Find(window, L"rootOptionPanel");
    if (part == nullptr || options == nullptr) return false;
    auto* panel = static_cast<DuiLib::CContainerUI*>(options->GetInterface(L"Container"));
    window.GetPaintManager()->RunPendingLayout();
    const LONG offset = part->GetPos(true).top - panel->GetPos(true).top;
    panel->SetScrollPos(SIZE{0, panel->GetScrollPos(true).cy + offset}, true);
    return true;
  };
}

// The domain editor's list with one entry that is no domain, saved: the
// editor keeps the list and shows its error line.
GalleryWalk::Step SaveRefusedDomains(std::function<HWND()> editor) {
  return [editor] {
    const HWND shown = editor();
    DuiLib::CPaintManagerUI* manager = shown != nullptr ? test_support::ManagerOf(shown) : nullptr;
    DuiLib::CControlUI* list = manager != nullptr ? manager->FindControl(L"edit_domain_list") : nullptr;
    DuiLib::CControlUI* save = manager != nullptr ? manager->FindControl(L"button_save") : nullptr;
    if (list == nullptr || save == nullptr) return false;
    list->SetText((std::wstring(FromUtf8(Domains(3)).c_str()) + L",not a domain").c_str());
    manager->SendNotify(save, L"click");
    DuiLib::CControlUI* error = manager->FindControl(L"label_domain_error_info");
    if (error == nullptr || error->GetText().IsEmpty()) ADD_FAILURE() << "the editor took a bad list";
    return true;
  };
}

// One walk of a window the settings window shows or opens.
PathLook WalkSettings(const Shown& shown, const DpiPath& path, const std::string& picture) {
  CDuiSettingWnd window(L"[]", L"");
  if (shown.state == State::kFreePlanLongMeeting) window.SetAppointmentInfo(L"{\"duration\":\"60\"}");
  if (shown.state == State::kPersonalMeetingId) window.SetData(L"{\"usePMI\":true}");
  if (shown.state == State::kAlternateHosts) window.SetInvitees(kInvitees);
  PathLook look;
  const auto settings = [&window]() -> HWND {
    return window.GetHWND() != nullptr && ::IsWindowVisible(window.GetHWND()) ? window.GetHWND() : nullptr;
  };
  std::vector<GalleryWalk::Step> steps;
  AppendStateSteps(shown.state, window, &steps);
  switch (shown.window) {
    case Window::kSettings:
      test_support::AppendPath(&steps, settings, path, &test_support::ToolkitFontPixels, &look);
      if (const wchar_t* part = PartShowing(shown.state)) steps.push_back(ScrollTo(window, part));
      steps.push_back(test_support::CheckStep(settings, picture, &look));
      break;
    case Window::kPasscodeTip: {
      test_support::AppendPath(&steps, settings, path, &test_support::ToolkitFontPixels, &look);
      steps.push_back([&window] {
        const HWND native = settings_test::FocusPassword(window);
        if (native == nullptr) return false;
        settings_test::ClearAndType(native, L"ab1");
        return true;
      });
      steps.push_back(
          test_support::CheckStep([] { return ThreadWindow(L"MeetPlannerPwdTipClass"); }, picture, &look));
      break;
    }
    case Window::kHostResults: {
      test_support::AppendPath(&steps, settings, path, &test_support::ToolkitFontPixels, &look);
      steps.push_back([&window] {
        CBuddySelectBoxUI* box = window.GetAlternateHostBox();
        if (box == nullptr || !box->IsVisible() || box->GetRichEdit() == nullptr) return false;
        window.GetPaintManager()->SetFocus(box->GetRichEdit());
        for (wchar_t ch : std::wstring(L"an")) ::PostMessageW(window.GetHWND(), WM_CHAR, ch, 1);
        return true;
      });
      steps.push_back(
          test_support::CheckStep([] { return ThreadWindow(L"KPSearchResultsClass"); }, picture, &look));
      break;
    }
    case Window::kDomainEditor:
    case Window::kCountryPicker: {
      const bool editor = shown.window == Window::kDomainEditor;
      const wchar_t* link = editor ? L"link_domain_edit" : L"link_country_select";
      const wchar_t* windowClass = editor ? L"ScheduleCEditDomains" : L"CSelectCountriesForTelephony";
      // Opened by its link as the user's click opens it.
      steps.push_back([&window, link] {
        if (!settings_test::Shown(window, link)) return false;
        window.GetPaintManager()->SendNotify(Find(window, link), L"link");
        return true;
      });
      const auto opened = [windowClass] { return ThreadWindow(windowClass); };
      if (shown.state == State::kDomainsRefused) steps.push_back(SaveRefusedDomains(opened));
      test_support::AppendPath(&steps, opened, path, &test_support::ToolkitFontPixels, &look);
      steps.push_back(test_support::CheckStep(opened, picture, &look));
      steps.push_back([opened] {
        ::SendMessageW(opened(), WM_CLOSE, 0, 0);
        return true;
      });
      break;
    }
    default:
      ADD_FAILURE() << "not a window of the settings window";
  }
  steps.push_back(PressIn(window, L"btn_cancel"));
  GalleryWalk walk(
      steps,
      [&window] {
        CloseThreadWindows();
        if (window.GetHWND() != nullptr) ::PostMessageW(window.GetHWND(), WM_CLOSE, 0, 0);
      },
      path.First());
  window.ShowModal(nullptr);
  if (!walk.Done()) look.faults.push_back("walk: " + walk.Failure());
  return look;
}

PathLook WalkWarning(const Shown& shown, const DpiPath& path, const std::string& picture) {
  const int id = shown.state == State::kFreePlanLongMeeting ? kDurationWarningId
                 : shown.state == State::kMeetingDeleted    ? kDeletedWarningId
                                                            : kInvitationEditedWarningId;
  CDuiWarningWithNotShowAgain warning(id);
  PathLook look;
  const auto shownWarning = [] { return ThreadWindow(L"DuiWarningWithNotShowAgain"); };
  std::vector<GalleryWalk::Step> steps;
  test_support::AppendPath(&steps, shownWarning, path, &test_support::ToolkitFontPixels, &look);
  steps.push_back(test_support::CheckStep(shownWarning, picture, &look));
  steps.push_back([shownWarning] {
    ::PostMessageW(shownWarning(), WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  });
  GalleryWalk walk(steps, CloseThreadWindows, path.First());
  warning.ShowModal();
  if (!walk.Done()) look.faults.push_back("walk: " + walk.Failure());
  return look;
}

// The wait dialog of a request that waits until the user cancels it.
class Waiting : public CTickDlg {
 public:
  INT_PTR Action(HWND parent) override { return ShowModal(parent); }
  void KivoFeedback(int, const wchar_t*) override {}
};

constexpr int kStatusLine = 1001;
constexpr int kDetailLine = 1003;
constexpr int kPicturePlace = 1002;
constexpr SIZE kPictureSize = {160, 20};  // images/waiting/waiting2.gif
constexpr std::uint32_t kGroundColour = 0xFFFFFF;
constexpr std::uint32_t kBandColour = 0xF2F2F2;

std::uint32_t SystemColour(int index) {
  const COLORREF colour = ::GetSysColor(index);
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

std::string Hex(std::uint32_t colour) {
  char text[8] = {};
  std::snprintf(text, sizeof(text), "%06X", colour & 0xFFFFFF);
  return text;
}

RECT PlaceIn(HWND dialog, int id) {
  RECT rc = {};
  ::GetWindowRect(::GetDlgItem(dialog, id), &rc);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// In high contrast the dialog is in the theme's colours: its ground the
// window colour, each line's ink at 4.5:1 or more against it, its picture
// only of the ground, disabled text and selection colours.
std::vector<std::string> HighContrastFaults(HWND dialog, const test_support::WindowPixels& pixels) {
  std::vector<std::string> faults;
  const std::uint32_t ground = SystemColour(COLOR_WINDOW);
  if (pixels.At(1, 1) != ground)
    faults.push_back("contrast: the dialog's ground is " + Hex(pixels.At(1, 1)) + ", not the theme's " +
                     Hex(ground));
  for (const int id : {kStatusLine, kDetailLine}) {
    const RECT line = PlaceIn(dialog, id);
    std::map<std::uint32_t, int> counts;
    for (LONG y = std::max(line.top, 0L); y < std::min(line.bottom, static_cast<LONG>(pixels.height)); ++y) {
      for (LONG x = std::max(line.left, 0L); x < std::min(line.right, static_cast<LONG>(pixels.width)); ++x)
        ++counts[pixels.At(x, y)];
    }
    if (counts.empty()) continue;
    const auto common = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    double ink = 1;
    for (const auto& [colour, count] : counts)
      ink = std::max(ink, test_support::ContrastRatio(colour, common->first));
    if (common->first != ground)
      faults.push_back("contrast: line " + std::to_string(id) + " stands on " + Hex(common->first) +
                       ", not the theme's " + Hex(ground));
    if (ink < 4.5)
      faults.push_back("faint: line " + std::to_string(id) + " reads at " + std::to_string(ink) + ":1");
  }
  const RECT place = PlaceIn(dialog, kPicturePlace);
  const std::uint32_t allowed[] = {ground, SystemColour(COLOR_GRAYTEXT), SystemColour(COLOR_HIGHLIGHT)};
  std::map<std::uint32_t, int> foreign;
  for (LONG y = place.top; y < place.top + kPictureSize.cy && y < pixels.height; ++y) {
    for (LONG x = place.left; x < place.left + kPictureSize.cx && x < pixels.width; ++x) {
      if (std::find(std::begin(allowed), std::end(allowed), pixels.At(x, y)) == std::end(allowed))
        ++foreign[pixels.At(x, y)];
    }
  }
  for (const auto& [colour, count] : foreign)
    faults.push_back("contrast: the picture has " + std::to_string(count) + " pixels of " + Hex(colour) +
                     ", not of the theme");
  return faults;
}

// The wait dialog as its user sees it: its texts whole in their controls,
// Cancel inside the band along its bottom; in high contrast in the theme's
// colours; its picture saved.
std::vector<std::string> WaitDialogFaults(HWND dialog, const std::string& picture, bool highContrast) {
  std::vector<std::string> faults;
  for (const std::wstring& fault : test_support::NativeDialogFaults(dialog))
    faults.push_back("cut: " + ToUtf8(fault.c_str()));
  test_support::WindowPixels pixels;
  if (!test_support::ReadClientPixels(dialog, &pixels)) return {"picture: the dialog could not be read"};
  test_support::SavePixelsPicture(pixels.pixels.data(), pixels.width, pixels.height, "gallery_pictures",
                                  picture + ".png");
  if (highContrast) {
    const std::vector<std::string> found = HighContrastFaults(dialog, pixels);
    faults.insert(faults.end(), found.begin(), found.end());
  } else if (pixels.At(1, 1) != kGroundColour) {
    faults.push_back("ground: " + Hex(pixels.At(1, 1)) + ", not white");
  }
  // The band: the rows of its colour up from the bottom at the dialog's left edge.
  const std::uint32_t bandColour = highContrast ? SystemColour(COLOR_BTNFACE) : kBandColour;
  LONG band = pixels.height;
  while (band > 0 && pixels.At(0, band - 1) == bandColour) --band;
  RECT cancel = {};
  ::GetWindowRect(::GetDlgItem(dialog, IDCANCEL), &cancel);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&cancel), 2);
  if (cancel.top < band)
    faults.push_back("outside: Cancel " + Text(cancel) + " reaches above the band's top at " +
                     std::to_string(band));
  return faults;
}

// The wait dialog's DPI, language, contrast and picture for the process
// that shows it.
constexpr wchar_t kWaitDpi[] = L"GALLERY_WAIT_DIALOG_DPI";
constexpr wchar_t kWaitLanguage[] = L"GALLERY_WAIT_DIALOG_LANGUAGE";
constexpr wchar_t kWaitContrast[] = L"GALLERY_WAIT_DIALOG_CONTRAST";
constexpr wchar_t kWaitPicture[] = L"GALLERY_WAIT_DIALOG_PICTURE";

std::wstring Variable(const wchar_t* name) {
  wchar_t value[256] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, 256);
  return length > 0 && length < 256 ? value : L"";
}

// The font of the status line in the wait dialog's process, by its picture.
std::wstring FontFile(const std::string& picture) {
  return std::wstring(L"gallery_pictures\\") + FromUtf8(picture).c_str() + L".font";
}

// The wait dialog is a dialog of the system's controls in a system-aware
// host: it takes the system's DPI, which Wine reads when a process starts,
// not the monitor's, and the system stretches it on another monitor. Each
// DPI reached straight is shown in a process of its own (this program
// again, running WaitDialogGallery.DISABLED_InThisProcess, whose failures
// it prints), in the case's contrast; chains of monitors do not apply.
std::map<std::string, PathLook> WalkWaitDialogAtEachSystemDpi(const GalleryLanguage& language,
                                                              const test_support::GalleryContrast& contrast) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The child runs its one case whatever share of the cases this run has.
  std::map<std::wstring, std::wstring> saved;
  for (const wchar_t* name : {L"GTEST_TOTAL_SHARDS", L"GTEST_SHARD_INDEX", L"GTEST_FILTER"}) {
    saved[name] = Variable(name);
    ::SetEnvironmentVariableW(name, nullptr);
  }
  std::map<std::string, PathLook> looks;
  int at96 = 0;
  for (const DpiPath& path : test_support::GalleryDpiPaths()) {
    if (path.First() != 96 || path.monitors.size() > 2) continue;
    const std::string picture =
        test_support::PictureName({"wait_dialog", language.name, path.name, contrast.name});
    test_support::SystemDpi system(path.Last());
    ::SetEnvironmentVariableW(kWaitDpi, std::to_wstring(path.Last()).c_str());
    ::SetEnvironmentVariableW(kWaitLanguage, std::to_wstring(language.language).c_str());
    ::SetEnvironmentVariableW(kWaitContrast, FromUtf8(contrast.name).c_str());
    ::SetEnvironmentVariableW(kWaitPicture, FromUtf8(picture).c_str());
    const DWORD result =
        test_support::RunProgram(std::wstring(L"\"") + self +
                                 L"\" --gtest_also_run_disabled_tests"
                                 L" --gtest_filter=WaitDialogGallery.DISABLED_InThisProcess");
    PathLook look;
    if (result != 0)
      look.faults.push_back("the dialog's process ended with " + std::to_string(result) +
                            ": its failures are printed above");
    look.endFont = std::atoi(test_support::ReadBytes(FontFile(picture)).c_str());
    if (path.Last() == 96) at96 = look.endFont;
    look.fonts =
        path.monitors.size() == 1 ? std::vector<int>{look.endFont} : std::vector<int>{at96, look.endFont};
    looks[path.name] = look;
  }
  for (const wchar_t* name : {kWaitDpi, kWaitLanguage, kWaitContrast, kWaitPicture})
    ::SetEnvironmentVariableW(name, nullptr);
  for (const auto& [name, value] : saved)
    ::SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
  return looks;
}

// Run by WalkWaitDialogAtEachSystemDpi: the wait dialog shown at the
// system's DPI of this process, as a system-aware host shows it, in the
// contrast asked for; its status line's font written for the parent.
TEST(WaitDialogGallery, DISABLED_InThisProcess) {
  const UINT dpi = static_cast<UINT>(_wtoi(Variable(kWaitDpi).c_str()));
  ASSERT_NE(dpi, 0u) << "run by the gallery's wait dialog rows";
  g_uiLanguage = static_cast<LANGID>(_wtoi(Variable(kWaitLanguage).c_str()));
  const std::string picture = ToUtf8(Variable(kWaitPicture).c_str());
  const std::string contrastName = ToUtf8(Variable(kWaitContrast).c_str());
  const test_support::GalleryContrast* contrast = nullptr;
  for (const test_support::GalleryContrast& known : test_support::GalleryContrasts()) {
    if (contrastName == known.name) contrast = &known;
  }
  ASSERT_NE(contrast, nullptr) << "no contrast named '" << contrastName << "'";
  test_support::ContrastMode mode(*contrast);
  ::SetProcessDPIAware();
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  CGlobalInfo global;  // the component's resource module
  platform::SetResourceInstance(global.GetResourceModule());
  // A request waits on a pump; without one its wait ends at once.
  CKivoService pump;
  CKivoService::SetInstance(&pump);
  const auto dialog = [] { return ThreadWindow(L"#32770"); };
  std::vector<std::string> faults;
  UINT shownDpi = 0;
  const std::vector<GalleryWalk::Step> steps = {
      [&] {
        const HWND shown = dialog();
        if (shown == nullptr) return false;
        ::RedrawWindow(shown, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        shownDpi = ::GetDpiForWindow(shown);
        faults = WaitDialogFaults(shown, picture, contrast->high);
        test_support::WriteBytes(
            FontFile(picture),
            std::to_string(test_support::NativeFontPixels(::GetDlgItem(shown, kStatusLine))));
        return true;
      },
      [dialog] {
        ::PostMessageW(dialog(), WM_COMMAND, IDCANCEL, 0);
        return true;
      }};
  {
    GalleryWalk walk(
        steps,
        [dialog] {
          if (HWND shown = dialog()) ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
        },
        dpi);
    Waiting().Action(nullptr);
    EXPECT_TRUE(walk.Done()) << walk.Failure();
  }
  EXPECT_EQ(shownDpi, dpi) << "the system's DPI did not take";
  for (const std::string& fault : faults) ADD_FAILURE() << picture << ": " << fault;
  CKivoService::SetInstance(nullptr);
  platform::SetResourceInstance(nullptr);
  winhelpers::SetUiLanguageSource(previousLanguage);
}

using GalleryCase = std::tuple<Shown, GalleryLanguage, test_support::GalleryContrast>;

std::string CaseName(const ::testing::TestParamInfo<GalleryCase>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
                     std::get<2>(info.param).name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class WindowGalleryTest : public SettingsWindowTest, public ::testing::WithParamInterface<GalleryCase> {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    previousLanguage_ = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  }
  void TearDown() override {
    platform::SetResourceInstance(nullptr);
    winhelpers::SetUiLanguageSource(previousLanguage_);
    SettingsWindowTest::TearDown();
  }
  winhelpers::UiLanguageSource previousLanguage_ = nullptr;
};

TEST_P(WindowGalleryTest, IsWholeOnEveryPathOfMonitors) {
  const Shown& shown = std::get<0>(GetParam());
  const GalleryLanguage& language = std::get<1>(GetParam());
  const test_support::GalleryContrast& contrast = std::get<2>(GetParam());
  g_uiLanguage = language.language;
  std::uint32_t capabilities = 0;
  info_ = SignedInFor(shown.state, &capabilities);
  g_capabilities = capabilities;
  // The wait dialog's template and the windows' pictures are the resource
  // module's, as the component's objects set them.
  platform::SetResourceInstance(info_->GetResourceModule());
  DuiLib::CPaintManagerUI::SetResourceDll(info_->GetResourceModule());
  test_support::ContrastMode mode(contrast);
  std::map<std::string, PathLook> looks;
  if (shown.window == Window::kWaitDialog) {
    looks = WalkWaitDialogAtEachSystemDpi(language, contrast);
    for (const auto& [path, look] : looks) {
      for (const std::string& fault : look.faults) ADD_FAILURE() << path << ": " << fault;
    }
  }
  for (const DpiPath& path : test_support::GalleryDpiPaths()) {
    if (shown.window == Window::kWaitDialog) break;
    SCOPED_TRACE(path.name);
    const std::string picture =
        test_support::PictureName({shown.name, language.name, path.name, contrast.name});
    PathLook look = shown.window == Window::kWarning ? WalkWarning(shown, path, picture)
                                                     : WalkSettings(shown, path, picture);
    for (const std::string& fault : look.faults) ADD_FAILURE() << picture << ": " << fault;
    looks[path.name] = look;
  }
  for (const std::string& unlike : test_support::FontsUnlikeStraight(looks)) ADD_FAILURE() << unlike;
  for (const std::string& unscaled : test_support::FontsUnscaled(looks)) ADD_FAILURE() << unscaled;
}

INSTANTIATE_TEST_SUITE_P(Gallery, WindowGalleryTest,
                         ::testing::Combine(::testing::ValuesIn(kShown),
                                            ::testing::ValuesIn(test_support::GalleryLanguages()),
                                            ::testing::ValuesIn(test_support::GalleryContrasts())),
                         CaseName);

}  // namespace
