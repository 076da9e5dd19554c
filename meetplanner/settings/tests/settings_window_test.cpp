// The meeting-settings window shown for real and driven as its user meets
// it: from inside its modal loop, a thread timer of the test activates the
// window's controls (as a click or Space does) or posts keys to it, one
// action per tick, and records what the window showed.
#include "settings/dui_setting_wnd.h"

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alert_recorder.h"
#include "control_acc.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/windows/acc_notify.h"
#include "record_text.h"
#include "settings/buddy_select_box.h"
#include "settings/setting_gates.h"
#include "settings/setting_wnd_strings.h"
#include "settings/tracking_field_row.h"
#include "settings_window_script.h"
#include "test_support/acc_elements.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

std::uint32_t g_capabilities = 0;
std::uint32_t TestCapabilities() {
  return g_capabilities;
}

// One step of the user's; false while the window is not ready for it.
using Step = std::function<bool(CDuiSettingWnd& window)>;

// What the window showed when the driver first met it.
struct Seen {
  std::wstring windowClass;
  std::wstring title;
  LONG style = 0;
  bool insideWorkArea = false;
};

class WindowDriver {
 public:
  WindowDriver(CDuiSettingWnd& window, std::vector<Step> steps) : window_(window), steps_(std::move(steps)) {
    Current() = this;
    // The shortest period: a tick comes only once no other message waits,
    // so each step still finds the window idle.
    timer_ = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &WindowDriver::Tick);
  }
  ~WindowDriver() {
    ::KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  const Seen& seen() const { return seen_; }
  bool met() const { return met_; }

 private:
  static WindowDriver*& Current() {
    static WindowDriver* driver = nullptr;
    return driver;
  }

  static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WindowDriver* driver = Current();
    if (driver == nullptr) return;
    HWND window = driver->window_.GetHWND();
    if (window == nullptr || !::IsWindowVisible(window)) return;
    if (!driver->met_) {
      driver->met_ = true;
      wchar_t text[256] = {};
      ::GetClassNameW(window, text, 256);
      driver->seen_.windowClass = text;
      ::GetWindowTextW(window, text, 256);
      driver->seen_.title = text;
      driver->seen_.style = ::GetWindowLongW(window, GWL_STYLE);
      RECT rc = {};
      ::GetWindowRect(window, &rc);
      MONITORINFO monitor = {};
      monitor.cbSize = sizeof(monitor);
      ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
      RECT inside = {};
      ::IntersectRect(&inside, &rc, &monitor.rcWork);
      driver->seen_.insideWorkArea = ::EqualRect(&inside, &rc) != FALSE;
    }
    // A step that waits in a loop of its own gets no tick from there.
    if (driver->running_) return;
    driver->running_ = true;
    if (driver->next_ < driver->steps_.size() && driver->steps_[driver->next_](driver->window_))
      ++driver->next_;
    driver->running_ = false;
  }

  CDuiSettingWnd& window_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  UINT_PTR timer_ = 0;
  bool met_ = false;
  bool running_ = false;
  Seen seen_;
};

DuiLib::CControlUI* Find(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CPaintManagerUI* manager = window.GetPaintManager();
  return manager != nullptr ? manager->FindControl(name) : nullptr;
}

// Activates the named control as a click or Space does.
Step Press(const wchar_t* name) {
  return [name](CDuiSettingWnd& window) {
    DuiLib::CControlUI* control = Find(window, name);
    if (control == nullptr || !control->IsVisible()) return false;
    control->Activate();
    return true;
  };
}

Step Key(WPARAM key) {
  return [key](CDuiSettingWnd& window) {
    ::PostMessageW(window.GetHWND(), WM_KEYDOWN, key, 1);
    ::PostMessageW(window.GetHWND(), WM_KEYUP, key, 0xC0000001);
    return true;
  };
}

// The named control takes the keyboard's focus and gets Space, as a user
// who tabbed to it presses it.
Step SpaceOn(const wchar_t* name) {
  return [name](CDuiSettingWnd& window) {
    DuiLib::CControlUI* control = Find(window, name);
    if (control == nullptr || !control->IsVisible()) return false;
    window.GetPaintManager()->SetFocus(control);
    ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_SPACE, 1);
    ::PostMessageW(window.GetHWND(), WM_KEYUP, VK_SPACE, 0xC0000001);
    return true;
  };
}

// The named control's default action, as a screen reader's user gives it.
Step AccAction(const wchar_t* name) {
  return [name](CDuiSettingWnd& window) {
    DuiLib::CControlUI* control = Find(window, name);
    if (control == nullptr || !control->IsVisible()) return false;
    DuiLib::CAccProxyObject* proxy = control->GetAccProxyObject();
    EXPECT_NE(proxy, nullptr) << ToUtf8(name);
    if (proxy == nullptr) return true;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    proxy->accDoDefaultAction(self);
    return true;
  };
}

Step CloseBox() {
  return [](CDuiSettingWnd& window) {
    ::PostMessageW(window.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  };
}

// A picture of the window as the toolkit renders it, saved as PNG into
// meetplanner_pictures/ for people; `size` gets its size in pixels and
// `pixels` its colours (0xRRGGBB).
// The window is fitted to its rows at each DPI: its client area is drawn
// as it is.
Step Picture(std::string name, SIZE* size, std::vector<std::uint32_t>* pixels) {
  return [name, size, pixels](CDuiSettingWnd& window) {
    DuiLib::CPaintManagerUI* manager = window.GetPaintManager();
    RECT rc = {};
    ::GetClientRect(window.GetHWND(), &rc);
    if (manager == nullptr || manager->GetRoot() == nullptr || rc.right <= 0 || rc.bottom <= 0) return false;
    manager->GetRoot()->SetPos(rc, true);
    HBITMAP bitmap = DuiLib::CRenderEngine::GenerateBitmap(manager, manager->GetRoot(), rc);
    DIBSECTION section = {};
    ::GetObjectW(bitmap, sizeof(section), &section);
    ::GdiFlush();
    const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    const int width = rc.right, height = rc.bottom;
    pixels->assign(static_cast<std::size_t>(width) * height, 0);
    for (int row = 0; row < height && bits != nullptr; ++row) {
      for (int column = 0; column < width; ++column) {
        (*pixels)[static_cast<std::size_t>(row) * width + column] =
            bits[static_cast<std::size_t>(height - 1 - row) * width + column] & 0xFFFFFF;
      }
    }
    ::DeleteObject(bitmap);
    *size = SIZE{width, height};
    EXPECT_TRUE(test_support::SavePixelsPicture(pixels->data(), width, height, "meetplanner_pictures", name));
    return true;
  };
}

// The monitor's DPI changes to `dpi` under the window, as when it is moved
// to another monitor.
Step DpiChange(UINT dpi) {
  return [dpi](CDuiSettingWnd& window) {
    RECT rc = {};
    ::GetWindowRect(window.GetHWND(), &rc);
    rc.right = rc.left + ::MulDiv(rc.right - rc.left, static_cast<int>(dpi), 96);
    rc.bottom = rc.top + ::MulDiv(rc.bottom - rc.top, static_cast<int>(dpi), 96);
    ::SendMessageW(window.GetHWND(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rc));
    return true;
  };
}

bool HighContrastOn() {
  return true;
}

std::vector<std::wstring>& LoggedLines() {
  static std::vector<std::wstring> lines;
  return lines;
}

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    previous_ = CDuiSettingWnd::SetCapabilitySource(&TestCapabilities);
    g_capabilities = 0;
    Clean();
  }
  void TearDown() override {
    info_.reset();
    Clean();
    CDuiSettingWnd::SetCapabilitySource(previous_);
    ::CoUninitialize();
  }
  static void Clean() {
    for (const wchar_t* name :
         {L"showSetting", L"usePMI", L"putInvitationAtTheTop", L"warning_151", L"warning_280"})
      DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, name);
  }
  // The process-wide state after a profile reply of a paid account.
  void SignIn(std::int64_t userOption3 = 0, const char* publicEventList = nullptr) {
    Json::Value reply(Json::objectValue);
    if (publicEventList != nullptr) reply["publiceventlisturl"] = publicEventList;
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    profile.set_basic_user(0);
    profile.set_user_option3(userOption3);
    reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
    info_ = std::make_unique<CGlobalInfo>();
    info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  }
  static Json::Value Data(CDuiSettingWnd& window) {
    Brm::CStringT<wchar_t> text;
    window.GetData(text);
    Json::Value value;
    EXPECT_TRUE(winhelpers::ParseJson(ToUtf8(text.c_str()), &value));
    return value;
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

TEST_F(SettingsWindowTest, TheWindowIsTitledForANewOrAnExistingMeetingAndFitsTheWorkArea) {
  SignIn();
  struct Case {
    const wchar_t* meetingNumber;
    UINT title;
  } const cases[] = {{L"", setting_wnd_string::kTitleNew},
                     {L"123456789", setting_wnd_string::kTitleExisting}};
  for (const Case& c : cases) {
    CDuiSettingWnd window(L"[]", c.meetingNumber);
    WindowDriver driver(window, {Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    ASSERT_TRUE(driver.met()) << c.meetingNumber;
    EXPECT_EQ(driver.seen().windowClass, L"DUIMainFrame");
    EXPECT_EQ(driver.seen().title, LoadPlannerString(c.title)) << c.meetingNumber;
    EXPECT_EQ(static_cast<DWORD>(driver.seen().style) & 0xFFFF0000u, 0x96C80000u);
    EXPECT_TRUE(driver.seen().insideWorkArea) << c.meetingNumber;
  }
}

LANGID g_uiLanguage = 0;
LANGID TestUiLanguage() {
  return g_uiLanguage;
}

// The languages koprc has texts for.
struct UiLanguage {
  const char* name;
  LANGID language;
};
const UiLanguage kResourceLanguages[] = {
    {"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
    {"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)},
    {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)},
    {"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN)},
    {"zh-TW", 0x0404},  // Chinese (Taiwan)
};

// What one shown window looked like under one UI language.
struct LanguageSeen {
  int clientWidth = 0;  // logical units at 96 DPI
  int windowWidth = 0;
  int jbhListWidth = 0;
  std::wstring title, continueText, waitingRoomText;
};

TEST_F(SettingsWindowTest, UnderEachUiLanguageTheWindowHasItsWidthAndThatLanguagesTexts) {
  // The join-before-host time and the waiting room are offered, so that both
  // are in the window.
  SignIn(1LL << 27);
  g_capabilities = 0x200000 | 0x100000;
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  struct Case {
    const char* name;
    LANGID language;
    int clientWidth;  // 0: the layout's own window width stays
    int windowWidth;  // checked when clientWidth is 0
    int jbhListWidth;
    const wchar_t* title;
    const wchar_t* continueText;
    const wchar_t* waitingRoomText;
  } const cases[] = {
      {"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 0, 520, 0, L"Edit meeting settings", L"Continue",
       L"Enable the waiting room"},
      {"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), 570, 0, 0,
       L"Modifier les param\u00e8tres de la r\u00e9union", L"Continuer", L"Activer la salle d'attente"},
      {"fr-CA", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH_CANADIAN), 570, 0, 0,
       L"Modifier les param\u00e8tres de la r\u00e9union", L"Continuer", L"Activer la salle d'attente"},
      {"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), 590, 0, 140,
       L"Editar la configuraci\u00f3n de la reuni\u00f3n", L"Continuar", L"Activar la sala de espera"},
      // No Russian or Portuguese texts: the English ones, at the wider width.
      {"ru", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), 600, 0, 0, L"Edit meeting settings", L"Continue",
       L"Enable the waiting room"},
      {"pt", MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), 570, 0, 0, L"Edit meeting settings",
       L"Continue", L"Enable the waiting room"},
      {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), 0, 520, 0, L"Besprechungseinstellungen bearbeiten",
       L"Weiter", L"Warteraum aktivieren"},
  };
  int englishJbhListWidth = 0;
  for (const Case& c : cases) {
    g_uiLanguage = c.language;
    CDuiSettingWnd window(L"[]", L"123456789");
    LanguageSeen seen;
    WindowDriver driver(window, {[&seen](CDuiSettingWnd& shown) {
                                   RECT client = {}, frame = {};
                                   ::GetClientRect(shown.GetHWND(), &client);
                                   ::GetWindowRect(shown.GetHWND(), &frame);
                                   seen.clientWidth = client.right - client.left;
                                   seen.windowWidth = frame.right - frame.left;
                                   wchar_t title[256] = {};
                                   ::GetWindowTextW(shown.GetHWND(), title, 256);
                                   seen.title = title;
                                   DuiLib::CControlUI* list = Find(shown, L"combo_jbhtime");
                                   DuiLib::CControlUI* next = Find(shown, L"btn_continue");
                                   DuiLib::CControlUI* room = Find(shown, L"chk_waitingroom");
                                   if (list == nullptr || next == nullptr || room == nullptr) return false;
                                   seen.jbhListWidth = list->GetFixedWidth();
                                   seen.continueText = next->GetText().GetData();
                                   seen.waitingRoomText = room->GetText().GetData();
                                   return true;
                                 },
                                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled) << c.name;
    if (c.clientWidth != 0) {
      EXPECT_EQ(seen.clientWidth, c.clientWidth) << c.name;
    } else {
      EXPECT_EQ(seen.windowWidth, c.windowWidth) << c.name;
    }
    // Only Spanish widens the time list; the others keep the layout's.
    if (c.language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) englishJbhListWidth = seen.jbhListWidth;
    EXPECT_EQ(seen.jbhListWidth, c.jbhListWidth != 0 ? c.jbhListWidth : englishJbhListWidth) << c.name;
    EXPECT_EQ(seen.title, c.title) << c.name;
    EXPECT_EQ(seen.continueText, c.continueText) << c.name;
    EXPECT_EQ(seen.waitingRoomText, c.waitingRoomText) << c.name;
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

TEST_F(SettingsWindowTest, ContinueReadsTheChoicesBackAndOnlyContinueDoes) {
  SignIn();
  struct Case {
    const char* name;
    std::vector<Step> steps;
    UINT answer;
    bool hostVideo;  // in the settings afterwards
    bool participantsVideo;
  } const cases[] = {
      {"both videos on, then Continue",
       {Press(L"radiobtn_hostvideoon"), Press(L"radiobtn_attendeevideoon"), Press(L"btn_continue")},
       kSettingContinue,
       true,
       true},
      {"host video on, then Enter",
       {Press(L"radiobtn_hostvideoon"), Key(VK_RETURN)},
       kSettingContinue,
       true,
       false},
      {"host video on, then Cancel",
       {Press(L"radiobtn_hostvideoon"), Press(L"btn_cancel")},
       kSettingCancelled,
       false,
       false},
      {"host video on, then Escape",
       {Press(L"radiobtn_hostvideoon"), Key(VK_ESCAPE)},
       kSettingCancelled,
       false,
       false},
      {"host video on, then the close box",
       {Press(L"radiobtn_hostvideoon"), CloseBox()},
       kSettingClosed,
       false,
       false},
  };
  for (const Case& c : cases) {
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"enableHostVideo\":false,\"enableParticipantsVideo\":false,\"customKey\":[1,2]}");
    WindowDriver driver(window, c.steps);
    EXPECT_EQ(window.ShowModal(nullptr), c.answer) << c.name;
    const Json::Value data = Data(window);
    EXPECT_EQ(data["enableHostVideo"].asBool(), c.hostVideo) << c.name;
    EXPECT_EQ(data["enableParticipantsVideo"].asBool(), c.participantsVideo) << c.name;
    // A key the window does not know passes through whatever the answer.
    EXPECT_EQ(winhelpers::WriteCompactJson(data["customKey"]), "[1,2]\n") << c.name;
  }
}

TEST_F(SettingsWindowTest, TheJoinBeforeHostTimeGoesThroughItsList) {
  // The client and the account offer the time.
  SignIn(1LL << 27);
  g_capabilities = 0x200000;
  struct Case {
    int given;       // minutes in the settings
    bool recurring;  // the appointment
    int sent;        // minutes after Continue
  } const cases[] = {{5, false, 5},
                     {10, false, 10},
                     {15, false, 15},
                     {0, false, 0},
                     // Not in the list: "any time".
                     {20, false, 0},
                     // A recurring meeting has no time to choose.
                     {10, true, 0}};
  for (const Case& c : cases) {
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(FromUtf8("{\"jbhPriorTime\":" + std::to_string(c.given) + "}"));
    window.SetAppointmentInfo(c.recurring ? L"{\"duration\":\"30\",\"recurrence\":true}"
                                          : L"{\"duration\":\"30\"}");
    WindowDriver driver(window, {Press(L"btn_continue")});
    ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
    EXPECT_EQ(Data(window)["jbhPriorTime"].asInt(), c.sent) << c.given << (c.recurring ? " recurring" : "");
  }
}

TEST_F(SettingsWindowTest, OnlyAPlainWebLinkOfTheAccountReachesTheWindowsMarkup) {
  struct Case {
    const char* link;
    bool kept;
  } const cases[] = {
      {"https://events.example.com/list", true},
      {"http://events.example.com/list", true},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"https://x.example.com/}{a file:///C:/evil}", false},
      {"javascript:alert(1)", false},
      // Angle brackets open and close the markup's tags as braces do: the
      // link would end early and the rest be read as markup.
      {"https://events.example.com/<b>list", false},
      {"https://events.example.com/list><n>", false},
  };
  for (const Case& c : cases) {
    SignIn(0, c.link);
    CDuiSettingWnd window(L"[]", L"");
    std::wstring text;
    WindowDriver driver(window, {[&text](CDuiSettingWnd& shown) {
                                   DuiLib::CControlUI* link = Find(shown, L"txt_publicEvent");
                                   if (link == nullptr) return false;
                                   text = link->GetText().GetData();
                                   return true;
                                 },
                                 Press(L"btn_cancel")});
    window.ShowModal(nullptr);
    EXPECT_EQ(text.find(FromUtf8(c.link).c_str()) != std::wstring::npos, c.kept) << c.link;
    EXPECT_EQ(text.find(L"file:"), std::wstring::npos) << c.link;
  }
}

TEST_F(SettingsWindowTest, TheShowSettingBoxIsWrittenOnContinueOnly) {
  SignIn();
  struct Case {
    const char* name;
    std::vector<Step> steps;
    long long stored;  // "showSetting" afterwards; -1 none
  } const cases[] = {
      {"ticked, then Continue", {Press(L"chk_saveandnotshowagain"), Press(L"btn_continue")}, 0},
      {"left, then Continue", {Press(L"btn_continue")}, 1},
      {"ticked, then Cancel", {Press(L"chk_saveandnotshowagain"), Press(L"btn_cancel")}, -1},
  };
  for (const Case& c : cases) {
    Clean();
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window, c.steps);
    window.ShowModal(nullptr);
    DWORD value = 0;
    const long long stored = ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"showSetting", &value)
                                 ? static_cast<long long>(value)
                                 : -1;
    EXPECT_EQ(stored, c.stored) << c.name;
    EXPECT_EQ(window.IsShowSettingEnabled(), c.stored != 0) << c.name;
  }
}

TEST_F(SettingsWindowTest, PicturesAt96And144DpiAndInHighContrast) {
  SignIn();
  SIZE size96 = {}, size144 = {}, sizeContrast = {};
  std::vector<std::uint32_t> pixels96, pixels144, pixelsContrast;
  {
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window,
                        {Picture("settings_window_96dpi.png", &size96, &pixels96), DpiChange(144),
                         Picture("settings_window_144dpi.png", &size144, &pixels144), Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  }
  const auto previous = DuiLib::CHighContrast::SetModeQuery(&HighContrastOn);
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
  {
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window, {Picture("settings_window_high_contrast.png", &sizeContrast, &pixelsContrast),
                                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  }
  DuiLib::CHighContrast::SetModeQuery(previous);
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();

  ASSERT_GT(size96.cx, 0);
  // At 144 DPI the window is half as large again. Its frame is budgeted
  // at the new DPI's metrics; on a monitor the system still draws at 96
  // DPI the frame is thinner and the client area taller by the difference.
  EXPECT_NEAR(size144.cx, size96.cx * 3 / 2, 3);
  EXPECT_GE(size144.cy, size96.cy * 3 / 2 - 1);
  EXPECT_LE(size144.cy, size96.cy * 3 / 2 + 16);
  // High contrast draws with the system's colours, not the layout's.
  ASSERT_EQ(sizeContrast.cx, size96.cx);
  EXPECT_NE(pixelsContrast, pixels96);
}

// Where the window and its buttons lie, in pixels.
struct Placement {
  RECT window = {}, client = {}, work = {}, continueButton = {}, cancel = {};
  bool scrolls = false;
};
Step Measure(Placement* placed) {
  return [placed](CDuiSettingWnd& window) {
    DuiLib::CControlUI* ok = Find(window, L"btn_continue");
    DuiLib::CControlUI* cancel = Find(window, L"btn_cancel");
    if (ok == nullptr || cancel == nullptr) return false;
    ::GetWindowRect(window.GetHWND(), &placed->window);
    ::GetClientRect(window.GetHWND(), &placed->client);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(window.GetHWND(), MONITOR_DEFAULTTONEAREST), &monitor);
    placed->work = monitor.rcWork;
    placed->continueButton = ok->GetPos(true);
    placed->cancel = cancel->GetPos(true);
    auto* options =
        static_cast<DuiLib::CContainerUI*>(Find(window, L"rootOptionPanel")->GetInterface(L"Container"));
    placed->scrolls = options != nullptr && options->GetVerticalScrollBar() != nullptr &&
                      options->GetVerticalScrollBar()->IsVisible();
    return true;
  };
}
bool Inside(const RECT& inner, const RECT& outer) {
  RECT both = {};
  return ::IntersectRect(&both, &inner, &outer) && ::EqualRect(&both, &inner);
}
std::string Text(const RECT& rc) {
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + ".." + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom);
}

// With More open the monitor's DPI goes from 96 to 144: the window is
// fitted to its rows again within the work area (the options scroll where
// they do not fit), so Continue and Cancel stay inside it, at the new size,
// and a click on Cancel where the window shows it closes the window.
TEST_F(SettingsWindowTest, AfterAChangeTo144DpiWithMoreOpenTheWindowFitsItsRowsInTheWorkArea) {
  SignIn();
  CDuiSettingWnd window(L"[]", L"");
  Placement at96, at144;
  bool pictureSaved = false, clicked = false;
  WindowDriver driver(
      window,
      {Press(L"btn_more"), Measure(&at96), DpiChange(144), Measure(&at144), [&](CDuiSettingWnd& shown) {
         pictureSaved = test_support::SaveWindowPicture(shown.GetHWND(), "meetplanner_pictures",
                                                        "settings_window_more_144dpi.png");
         // The click lands where the window shows Cancel.
         const RECT cancel = Find(shown, L"btn_cancel")->GetPos(true);
         const POINT at = {(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2};
         RECT client = {};
         ::GetClientRect(shown.GetHWND(), &client);
         if (::PtInRect(&client, at)) {
           clicked = true;
           const LPARAM where = MAKELPARAM(at.x, at.y);
           ::PostMessageW(shown.GetHWND(), WM_MOUSEMOVE, 0, where);
           ::PostMessageW(shown.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, where);
           ::PostMessageW(shown.GetHWND(), WM_LBUTTONUP, 0, where);
         } else {
           ::PostMessageW(shown.GetHWND(), WM_KEYDOWN, VK_ESCAPE, 1);
         }
         return true;
       }});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_TRUE(clicked) << "Cancel lies outside the window";
  EXPECT_TRUE(pictureSaved);
  for (const Placement* placed : {&at96, &at144}) {
    SCOPED_TRACE(placed == &at96 ? "96 DPI" : "144 DPI");
    EXPECT_TRUE(Inside(placed->window, placed->work))
        << Text(placed->window) << " in the work area " << Text(placed->work);
    EXPECT_TRUE(Inside(placed->continueButton, placed->client))
        << "Continue " << Text(placed->continueButton) << " in " << Text(placed->client);
    EXPECT_TRUE(Inside(placed->cancel, placed->client))
        << "Cancel " << Text(placed->cancel) << " in " << Text(placed->client);
  }
  // The buttons are half as large again, the window as high as its rows or
  // the work area.
  EXPECT_NEAR(at144.cancel.bottom - at144.cancel.top, (at96.cancel.bottom - at96.cancel.top) * 3 / 2, 1);
  EXPECT_NEAR(at144.cancel.right - at144.cancel.left, (at96.cancel.right - at96.cancel.left) * 3 / 2, 1);
  if (at144.scrolls) {
    EXPECT_EQ(at144.window.bottom - at144.window.top, at144.work.bottom - at144.work.top);
  } else {
    EXPECT_NEAR(at144.client.bottom, at96.client.bottom * 3 / 2, 2);
  }
}

// The ink the pictures are judged by: a colour channel's distance from white.
bool Dark(std::uint32_t colour, std::uint32_t below) {
  return ((colour >> 16) & 0xFF) < below && ((colour >> 8) & 0xFF) < below && (colour & 0xFF) < below;
}

bool Blue(std::uint32_t colour) {
  return (colour & 0xFF) > 0xC0 && ((colour >> 16) & 0xFF) < 0x60;
}

TEST_F(SettingsWindowTest, PicturesOfTheRegionAndTrackingRowsShowTheirBoxesListsAndScrollBar) {
  // Regions offered and twenty tracking fields, taller than the screen: the
  // options scroll.
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option3(1LL << 37);
  for (const char* region : {"US:us1", "EU:eu-central", "AU:au-east"}) profile.add_dc_regions(region);
  for (int i = 0; i < 20; ++i) {
    proto::TrackingField* field = profile.add_tracking_fields();
    field->set_id(std::to_string(i));
    field->set_trackingfield(i == 0 ? "Project" : "Cost centre " + std::to_string(i));
    field->set_trackingvalue(i == 0 ? "Apollo^^^Gemini" : "");
    field->set_required(i == 0);
  }
  Json::Value reply(Json::objectValue);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  g_capabilities = kCapRegionCustomization;

  // What the picture holds where: the regions' first (ticked) and second
  // box, the first tracking row's list and the options' scroll bar thumb.
  struct Places {
    RECT ticked = {}, unticked = {}, list = {}, thumb = {};
  };
  struct Mode {
    const char* picture;
    UINT dpi;  // 0: as shown
    bool highContrast;
  } const modes[] = {{"settings_window_regions_tracking.png", 0, false},
                     {"settings_window_regions_tracking_144dpi.png", 144, false},
                     {"settings_window_regions_tracking_high_contrast.png", 0, true}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.picture);
    DuiLib::CHighContrast::ModeQuery previous = nullptr;
    if (mode.highContrast) {
      previous = DuiLib::CHighContrast::SetModeQuery(&HighContrastOn);
      DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
    }
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"trackingFields\":[{\"id\":\"0\",\"mtValue\":\"Apollo\"}]}");
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    Places places;
    bool scrolls = false;
    auto column = [](CDuiSettingWnd& shown, int index) {
      auto* left =
          static_cast<DuiLib::CContainerUI*>(Find(shown, L"panel_dc_list_left")->GetInterface(L"Container"));
      return left != nullptr ? left->GetItemAt(index) : nullptr;
    };
    auto options = [](CDuiSettingWnd& shown) {
      return static_cast<DuiLib::CContainerUI*>(Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
    };
    std::vector<Step> steps;
    if (mode.dpi != 0) steps.push_back(DpiChange(mode.dpi));
    steps.insert(steps.end(), {Press(L"btn_more"), SpaceOn(L"chk_additional_dc_regions"),
                               [&](CDuiSettingWnd& shown) {
                                 DuiLib::CControlUI* first = column(shown, 0);
                                 if (first == nullptr || !first->IsVisible()) return false;
                                 first->Activate();
                                 // The regions at the top of the scrolled options.
                                 DuiLib::CContainerUI* panel = options(shown);
                                 const LONG offset =
                                     Find(shown, L"panel_data_center_region")->GetPos(true).top -
                                     panel->GetPos(true).top;
                                 panel->SetScrollPos(SIZE{0, panel->GetScrollPos(true).cy + offset}, true);
                                 return true;
                               },
                               Picture(mode.picture, &size, &pixels),
                               [&](CDuiSettingWnd& shown) {
                                 places.ticked = column(shown, 0)->GetPos(true);
                                 places.unticked = column(shown, 1)->GetPos(true);
                                 places.list = shown.TrackingRows().at(0)->GetCombo()->GetPos(true);
                                 DuiLib::CScrollBarUI* bar = options(shown)->GetVerticalScrollBar();
                                 scrolls = bar != nullptr && bar->IsVisible();
                                 if (scrolls) places.thumb = bar->GetThumbRect();
                                 return true;
                               },
                               Press(L"btn_cancel")});
    {
      WindowDriver driver(window, steps);
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    }
    if (mode.highContrast) {
      DuiLib::CHighContrast::SetModeQuery(previous);
      DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
    }
    ASSERT_GT(size.cx, 0);
    ASSERT_TRUE(scrolls);
    // High contrast draws these controls with the system's colours; its
    // picture is for people.
    if (mode.highContrast) continue;

    const double scale = mode.dpi != 0 ? mode.dpi / 96.0 : 1.0;
    auto pixel = [&](double x, double y) {
      const LONG px = static_cast<LONG>(x), py = static_cast<LONG>(y);
      if (px < 0 || py < 0 || px >= size.cx || py >= size.cy) return 0xFFFFFFu;
      return pixels[static_cast<std::size_t>(py) * size.cx + px];
    };
    // Whether a pixel of the band from `left` to `right` on row `y` is dark.
    auto inked = [&](double left, double right, double y, std::uint32_t below) {
      for (double x = left; x < right; x += 1) {
        if (Dark(pixel(x, y), below)) return true;
      }
      return false;
    };
    // A region's box is the 18-pixel cell six pixels down its row: an empty
    // box has a grey edge round white, a ticked one is blue.
    const double boxTop = places.unticked.top + 6 * scale, boxMiddle = boxTop + 9 * scale;
    EXPECT_TRUE(inked(places.unticked.left, places.unticked.left + 18 * scale, boxMiddle, 0xC0))
        << "the empty region box has no edge";
    EXPECT_EQ(pixel(places.unticked.left + 9 * scale, boxMiddle), 0xFFFFFFu);
    EXPECT_TRUE(Blue(pixel(places.ticked.left + 4.5 * scale, places.ticked.top + 10 * scale)))
        << std::hex << pixel(places.ticked.left + 4.5 * scale, places.ticked.top + 10 * scale);
    // The tracking list: a frame, and its arrow at the right end.
    const RECT& list = places.list;
    const double listMiddle = (list.top + list.bottom) / 2.0;
    EXPECT_TRUE(Dark(pixel(list.left, listMiddle), 0xD0) && !Dark(pixel(list.left, listMiddle), 0x90))
        << "no frame: " << std::hex << pixel(list.left, listMiddle);
    EXPECT_TRUE(inked(list.right - 25 * scale, list.right - 4 * scale, listMiddle, 0x90)) << "no arrow";
    // The scroll bar's thumb is filled, not a frame.
    const RECT& thumb = places.thumb;
    const std::uint32_t inside = pixel((thumb.left + thumb.right) / 2.0, (thumb.top + thumb.bottom) / 2.0);
    EXPECT_TRUE(Dark(inside, 0xE0) && !Dark(inside, 0x80)) << std::hex << inside;
  }
}

// The process-wide state of an account whose profile carries these
// option words and lock word, with the configuration `config` beside it.
std::unique_ptr<CGlobalInfo> LockedAccount(std::int64_t lockWord, std::int64_t userOption,
                                           std::int64_t userOption3, const char* config, bool paid = true) {
  Json::Value reply;
  EXPECT_TRUE(winhelpers::ParseJson(config, &reply)) << config;
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(paid ? 0 : 1);
  profile.set_user_option(userOption);
  profile.set_user_option3(userOption3);
  profile.set_lock_option(lockWord);
  profile.set_num_11(1);  // the account may restrict who joins
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

// One signed-in-users option, on by default: the watermark box shows.
constexpr char kSignedInConfig[] =
    "{\"userOption3\":268435456,\"meetingAuths\":[{\"authId\":\"any\",\"authName\":\"Anyone signed in\","
    "\"authType\":0,\"defaultAuth\":true}]}";

// What a screen reader hears of the control: unavailable or not.
bool AccUnavailable(DuiLib::CControlUI* control) {
  const LONG state = AccState(control);
  return state != -1 && (state & STATE_SYSTEM_UNAVAILABLE) != 0;
}

TEST_F(SettingsWindowTest, ALockedSettingsControlIsDisabledAndTheProfilesValueIsSent) {
  DuiLib::EnableAccSupport(1);
  struct Case {
    const char* what;
    int bit;  // of the profile's lock word
    std::int64_t userOption, userOption3;
    const char* config;
    std::uint32_t capabilities;
    bool more;               // the control is among the advanced options
    const wchar_t* control;  // the user tries to change it
    const char* key;         // and the settings still carry the profile's value (none: not sent)
    const char* kept;
  } const cases[] = {
      {"host video", 1, 0, 0, "{}", 0, false, L"radiobtn_hostvideoon", "enableHostVideo", "false"},
      {"participants' video", 2, 0, 0, "{}", 0, false, L"radiobtn_attendeevideoon", "enableParticipantsVideo",
       "false"},
      {"audio type", 3, 0, 0, "{}", 0, false, L"radiobtn_audio_voip", "audioOption", "2"},
      {"join before host", 4, 0, 0, "{}", 0, true, L"chk_joinbeforehost", "enableJBH", "false"},
      {"mute on entry", 5, 0, 0, "{}", kCapMuteOnEntry, true, L"chk_muteuponentry", "muteOnEntry", "false"},
      {"automatic recording in the cloud", 9, (1LL << 5) | (1LL << 28) | (1LL << 30), 0, "{}",
       kCapAutoRecording, true, L"radiobtn_local_record", "enableAutoRecordingCloud", "true"},
      {"public event", 11, 0, 1LL << 3, "{}", kCapPublicEvent, true, L"chk_publicEvent",
       "enableMeetingToPublicEvent", "false"},
      {"audio watermark", 12, 0, 1LL << 7, kSignedInConfig, kCapAudioWatermark | kCapMeetingAuth, true,
       L"chk_audiowatermark", "enableAudioWatermark", "true"},
      {"personal meeting ID", 16, 0, 1LL << 8, "{\"roomMeetingId\":1234567890}", 0, false, L"new_meetingid",
       "usePMI", "true"},
      {"waiting room", 17, 0, 1LL << 9, "{}", kCapWaitingRoom, true, L"chk_waitingroom", "enableWaitingRoom",
       "true"},
      // The meeting's settings do not carry the join link's place.
      {"join link in the location", 18, 0, 0, "{}", 0, true, L"chk_url_in_location", nullptr, nullptr},
  };
  struct Way {
    const char* name;
    Step (*attempt)(const wchar_t*);
  } const ways[] = {{"keyboard", &SpaceOn}, {"accessibility", &AccAction}};
  for (const Case& c : cases) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(c.what) + " by " + way.name);
      info_ = LockedAccount(1LL << c.bit, c.userOption, c.userOption3, c.config);
      g_capabilities = c.capabilities;
      CDuiSettingWnd window(L"[]", L"");
      bool enabled = true, unavailable = false;
      std::vector<Step> steps;
      if (c.more) steps.push_back(Press(L"btn_more"));
      steps.push_back(way.attempt(c.control));
      steps.push_back([&](CDuiSettingWnd& shown) {
        DuiLib::CControlUI* control = Find(shown, c.control);
        if (control == nullptr) return false;
        enabled = control->IsEnabled();
        unavailable = AccUnavailable(control);
        return true;
      });
      steps.push_back(Press(L"btn_continue"));
      WindowDriver driver(window, steps);
      ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
      EXPECT_FALSE(enabled);
      EXPECT_TRUE(unavailable);
      if (c.key != nullptr) {
        EXPECT_EQ(winhelpers::WriteCompactJson(Data(window)[c.key]), std::string(c.kept) + "\n");
      }
    }
  }
  DuiLib::EnableAccSupport(0);
}

TEST_F(SettingsWindowTest, PictureWithEveryOptionLocked) {
  std::int64_t lockWord = 0;
  for (int bit : {1, 2, 3, 4, 5, 9, 11, 12, 16, 17, 18}) lockWord |= 1LL << bit;
  info_ = LockedAccount(lockWord, (1LL << 5) | (1LL << 28), (1LL << 3) | (1LL << 7) | (1LL << 9),
                        kSignedInConfig);
  g_capabilities = kCapMuteOnEntry | kCapAutoRecording | kCapPublicEvent | kCapAudioWatermark |
                   kCapMeetingAuth | kCapWaitingRoom;
  CDuiSettingWnd window(L"[]", L"");
  SIZE size = {};
  std::vector<std::uint32_t> pixels;
  WindowDriver driver(window, {Press(L"btn_more"), Picture("settings_window_locked.png", &size, &pixels),
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_GT(size.cx, 0);
}

TEST_F(SettingsWindowTest, TheFrameShowsIconOneTwentyFiveOfTheResourceModule) {
  SignIn();
  const HICON expected = ::LoadIconW(info_->GetResourceModule(), MAKEINTRESOURCEW(125));
  ASSERT_NE(expected, nullptr);
  CDuiSettingWnd window(L"[]", L"");
  LRESULT small = 0, big = 0;
  WindowDriver driver(window, {[&](CDuiSettingWnd& shown) {
                                 small = ::SendMessageW(shown.GetHWND(), WM_GETICON, ICON_SMALL, 0);
                                 big = ::SendMessageW(shown.GetHWND(), WM_GETICON, ICON_BIG, 0);
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(reinterpret_cast<HICON>(small), expected);
  EXPECT_EQ(reinterpret_cast<HICON>(big), expected);
}

TEST_F(SettingsWindowTest, AFreeHostIsWarnedPastFortyMinutesUntilHeSilencesTheWarning) {
  struct Case {
    const char* what;
    bool paid;
    int minutes;
    long long stored;  // "warning_151" before; -1 none
    std::vector<Step> then;
    bool shown;
    long long after;  // "warning_151" afterwards; -1 none
  } const cases[] = {
      {"40 minutes", false, 40, -1, {Press(L"btn_continue")}, false, -1},
      {"41 minutes", false, 41, -1, {Press(L"btn_continue")}, true, -1},
      {"41 minutes, paid", true, 41, -1, {Press(L"btn_continue")}, false, -1},
      {"41 minutes, switch on", false, 41, 1, {Press(L"btn_continue")}, true, 1},
      {"41 minutes, silenced", false, 41, 0, {Press(L"btn_continue")}, false, 0},
      {"silenced now", false, 41, -1, {Press(L"chk_warningNotShow"), Press(L"btn_continue")}, true, 0},
      {"ticked, then cancelled",
       false,
       41,
       -1,
       {Press(L"chk_warningNotShow"), Press(L"btn_cancel")},
       true,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clean();
    if (c.stored >= 0) WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_151", c.stored);
    info_ = LockedAccount(0, 0, 0, "{}", c.paid);
    CDuiSettingWnd window(L"[]", L"");
    window.SetAppointmentInfo(FromUtf8("{\"duration\":\"" + std::to_string(c.minutes) + "\"}"));
    bool layout = false, link = false, box = false;
    std::vector<Step> steps = {[&](CDuiSettingWnd& shown) {
      DuiLib::CControlUI* warning = Find(shown, L"layout_durationWarning");
      if (warning == nullptr) return false;
      layout = warning->IsVisible();
      link = Find(shown, L"lb_needUpgrade")->IsVisible();
      box = Find(shown, L"chk_warningNotShow")->IsVisible();
      return true;
    }};
    steps.insert(steps.end(), c.then.begin(), c.then.end());
    WindowDriver driver(window, steps);
    window.ShowModal(nullptr);
    EXPECT_EQ(layout, c.shown);
    EXPECT_EQ(link, c.shown);
    EXPECT_EQ(box, c.shown);
    DWORD value = 0;
    const long long after = ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_151", &value)
                                ? static_cast<long long>(value)
                                : -1;
    EXPECT_EQ(after, c.after);
  }
}

bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.compare(0, start.size(), start) == 0;
}
bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(SettingsWindowTest, ScreenReadersHearTheResourceModulesNamesInPlaceOfMarkupAndCodes) {
  DuiLib::EnableAccSupport(1);
  Json::Value reply(Json::objectValue);
  reply["publiceventlisturl"] = "https://events.example.com/list";
  // The personal meeting ID is barred: its warning shows, with its close box.
  reply["roomMeetingId"] = 1234567890;
  reply["userOption3"] = Json::Value::Int64(1LL << 39);
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option3((1LL << 3) | (1LL << 37));  // the public event, more regions
  for (const char* region : {"US:us1", "EU:eu-central", "LA:sa-east", "XX:Alpha"})
    profile.add_dc_regions(region);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  g_capabilities = kCapAlternateHosts | kCapInviteLanguage | kCapPublicEvent | kCapRegionCustomization;

  // Each name the resource module must give: a missing one reads empty.
  struct Name {
    const wchar_t* control;
    UINT id;
    enum { kWhole, kStart, kEnd } part;
  } const names[] = {
      {L"lb_needUpgrade", 152, Name::kWhole},    {L"btn_more", 170, Name::kWhole},
      {L"btn_less", 171, Name::kWhole},          {L"txt_publicEvent", 177, Name::kEnd},
      {L"combo_schedulefor", 178, Name::kStart}, {L"icon_disablepmi_warning_close", 256, Name::kWhole},
  };
  std::vector<std::pair<std::wstring, std::wstring>> heard;  // (name, what the string says)
  std::vector<std::wstring> languages, regions;
  std::wstring hostsEdit, hostsTitle;
  CDuiSettingWnd window(L"[]", L"");
  WindowDriver driver(window, {Press(L"btn_more"),
                               [&](CDuiSettingWnd& shown) {
                                 for (const Name& name : names) {
                                   const std::wstring text = LoadPlannerString(name.id);
                                   EXPECT_FALSE(text.empty()) << name.id;
                                   const std::wstring read = AccName(Find(shown, name.control));
                                   const bool found = name.part == Name::kWhole   ? read == text
                                                      : name.part == Name::kStart ? StartsWith(read, text)
                                                                                  : EndsWith(read, text);
                                   EXPECT_TRUE(found)
                                       << ToUtf8(name.control) << " reads " << ToUtf8(read.c_str());
                                 }
                                 auto* list = static_cast<DuiLib::CComboUI*>(
                                     Find(shown, L"combo_inviteLanguage")->GetInterface(L"Combo"));
                                 for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
                                   languages.push_back(AccName(list->GetItemAt(i)));
                                 for (const DataCenterRegionItem& item : shown.RegionItems())
                                   regions.push_back(item.checkbox->GetText().GetData());
                                 hostsEdit = AccName(shown.GetAlternateHostBox()->GetRichEdit());
                                 hostsTitle = Find(shown, L"lb_alternatehost")->GetText().GetData();
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  DuiLib::EnableAccSupport(0);

  // Each invitation language is read as one.
  const std::wstring suffix = LoadPlannerString(188);
  ASSERT_FALSE(suffix.empty());
  ASSERT_EQ(languages.size(), 10u);
  EXPECT_EQ(languages[0], LoadPlannerString(180) + L" " + suffix);
  for (const std::wstring& language : languages)
    EXPECT_TRUE(EndsWith(language, suffix)) << ToUtf8(language.c_str());
  // The regions by their codes' names, sorted by the profile's names; an
  // unknown code keeps the profile's.
  for (UINT id : {270u, 272u, 278u}) EXPECT_FALSE(LoadPlannerString(id).empty()) << id;
  EXPECT_EQ(regions, (std::vector<std::wstring>{L"Alpha", LoadPlannerString(272), LoadPlannerString(278),
                                                LoadPlannerString(270)}));
  // The alternate hosts' edit is read with its row's title.
  ASSERT_FALSE(hostsTitle.empty());
  EXPECT_TRUE(StartsWith(hostsEdit, hostsTitle + L" ")) << ToUtf8(hostsEdit.c_str());
}

// An account whose audio comes from another provider: four audio choices
// in two columns, and a box for the provider's text.
std::unique_ptr<CGlobalInfo> SignedInWithThirdPartyAudio() {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option(1LL << 25);  // audio of another provider
  profile.set_num_30(0);
  return settings_test::SignedIn("{}", profile);
}

// A screen reader walking the whole window of an account with third-party
// audio meets no element without a name: the list of its four audio
// choices and the box for the provider's text, still empty, are read with
// their labels. Layout panes and a group without a caption are passed
// through unsaid, so they need none.
TEST_F(SettingsWindowTest, EveryElementAScreenReaderMeetsHasAName) {
  DuiLib::EnableAccSupport(1);
  info_ = SignedInWithThirdPartyAudio();
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"audioOption\":3}");
  std::vector<test_support::AccElement> elements;
  std::wstring audioTitle, thirdPartyTitle;
  bool listShown = false;
  WindowDriver driver(window, {Press(L"btn_more"),
                               [&](CDuiSettingWnd& shown) {
                                 elements = test_support::AccElements(shown.GetHWND());
                                 audioTitle = Find(shown, L"group_audioOption")->GetText().GetData();
                                 thirdPartyTitle = Find(shown, L"radiobtn_audio_3rd")->GetText().GetData();
                                 listShown = Find(shown, L"audioLayout")->IsVisible();
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  DuiLib::EnableAccSupport(0);
  ASSERT_TRUE(listShown) << "four audio choices stand in the list";
  ASSERT_FALSE(elements.empty());
  std::vector<std::string> lists, texts;
  for (const test_support::AccElement& element : elements) {
    if (element.role == ROLE_SYSTEM_LIST) lists.push_back(element.name);
    if (element.role == ROLE_SYSTEM_TEXT) texts.push_back(element.name);
    if (element.role == ROLE_SYSTEM_PANE || element.role == ROLE_SYSTEM_GROUPING) continue;
    EXPECT_FALSE(element.name.empty()) << "an element of role " << element.role << " has no name";
  }
  EXPECT_EQ(lists, (std::vector<std::string>{ToUtf8(audioTitle.c_str())}));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(ToUtf8(thirdPartyTitle.c_str()), 0), 0u) << texts[0];
}

// What a text with inline markup shows: its characters without the tags
// (the window's texts use no escaped brackets). `font` gets the index of
// the first numbered font tag, the font the texts here are drawn in.
std::wstring PlainTextOfMarkup(const std::wstring& markup, int* font) {
  std::wstring plain;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] != L'{' && markup[i] != L'<') {
      plain += markup[i];
      continue;
    }
    const std::size_t end = markup.find_first_of(L"}>", i);
    if (end == std::wstring::npos) break;
    const std::size_t value = markup.find_first_not_of(L' ', i + 2);
    if (markup[i + 1] == L'f' && value < end && iswdigit(markup[value]) && *font < 0)
      *font = std::stoi(markup.substr(value, end - value));
    i = end;
  }
  return plain;
}

// The visible labels, check boxes, options, buttons and texts of the window
// whose text needs more room than the control gives it: wider than a single
// line allows, or taller than a word-wrapped one is. A text with inline
// markup is measured by the characters it shows, in the font its markup
// names.
std::vector<std::wstring> CutTexts(CDuiSettingWnd& window) {
  DuiLib::CPaintManagerUI* manager = window.GetPaintManager();
  std::vector<std::wstring> cut;
  std::vector<DuiLib::CControlUI*> pending = {manager->GetRoot()};
  while (!pending.empty()) {
    DuiLib::CControlUI* control = pending.back();
    pending.pop_back();
    if (control == nullptr || !control->IsVisible()) continue;
    if (auto* box = static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"))) {
      for (int i = 0; i < box->GetCount(); ++i) pending.push_back(box->GetItemAt(i));
    }
    auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    if (label == nullptr) continue;
    int font = -1;
    const std::wstring text = label->IsShowHtml() ? PlainTextOfMarkup(control->GetText().GetData(), &font)
                                                  : std::wstring(control->GetText().GetData());
    if (text.empty()) continue;
    if (font < 0) font = label->GetFont();
    const RECT pos = control->GetPos(true);
    const RECT padding = label->GetTextPadding(true);
    const int width = (pos.right - pos.left) - padding.left - padding.right;
    const int height = (pos.bottom - pos.top) - padding.top - padding.bottom;
    if (width <= 0 || height <= 0) {
      cut.push_back(control->GetName().GetData() + std::wstring(L" (no room): ") + text);
      continue;
    }
    // The markup's layout centres (or bottom-aligns) one line's height: such
    // a marked-up text shows its first line only.
    const UINT style = label->GetTextStyle();
    const bool wraps =
        (style & DT_WORDBREAK) != 0 && !(label->IsShowHtml() && (style & (DT_VCENTER | DT_BOTTOM)) != 0);
    const RECT bounds = {0, 0, wraps ? width : 9999, 9999};
    const SIZE need =
        DuiLib::CRenderEngine::NewGetTextSize(manager->GetPaintDC(), manager, text.c_str(), font, 0,
                                              wraps ? DT_WORDBREAK : DT_SINGLELINE, bounds, true, manager);
    if (need.cx > width || need.cy > height)
      cut.push_back(control->GetName().GetData() + std::wstring(L": ") + text + L" (needs " +
                    std::to_wstring(need.cx) + L"x" + std::to_wstring(need.cy) + L", has " +
                    std::to_wstring(width) + L"x" + std::to_wstring(height) + L")");
  }
  return cut;
}

// Every option the account and the client can offer.
void SignInWithEveryOption(std::unique_ptr<CGlobalInfo>* info) {
  Json::Value reply(Json::objectValue);
  reply["roomMeetingId"] = 1234567890;
  reply["userOption3"] = 268435456;  // only signed-in users, by default
  reply["meetingAuths"][0]["authId"] = "any";
  reply["meetingAuths"][0]["authName"] = "Anyone signed in";
  reply["meetingAuths"][0]["authType"] = 0;
  reply["meetingAuths"][0]["defaultAuth"] = true;
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_num_11(1);
  profile.set_user_option((1LL << 5) | (1LL << 28));
  profile.set_user_option3((1LL << 3) | (1LL << 7) | (1LL << 27) | (1LL << 37));
  for (const char* region : {"US:us1", "EU:eu-central", "AU:au-east", "IN:in-west", "LA:sa-east"})
    profile.add_dc_regions(region);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  *info = std::make_unique<CGlobalInfo>();
  (*info)->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  g_capabilities = kCapAutoRecording | kCapMuteOnEntry | kCapAlternateHosts | kCapPublicEvent |
                   kCapAudioWatermark | kCapInviteLanguage | kCapWaitingRoom | kCapJbhTime | kCapMeetingAuth |
                   kCapRegionCustomization;
}

TEST_F(SettingsWindowTest, PicturesOfTheAdvancedOptionsInEachLanguageWithNoTextCut) {
  SignInWithEveryOption(&info_);
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const UiLanguage& c : kResourceLanguages) {
    SCOPED_TRACE(c.name);
    g_uiLanguage = c.language;
    CDuiSettingWnd window(L"[]", L"");
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    std::vector<std::wstring> cut;
    bool linkShown = false;
    // A public event shows its link beside the check box.
    WindowDriver driver(window,
                        {Press(L"btn_more"), SpaceOn(L"chk_publicEvent"),
                         Picture(std::string("settings_window_advanced_") + c.name + ".png", &size, &pixels),
                         [&](CDuiSettingWnd& shown) {
                           DuiLib::CControlUI* link = Find(shown, L"txt_publicEvent");
                           linkShown = link != nullptr && link->IsVisible();
                           cut = CutTexts(shown);
                           return true;
                         },
                         Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_GT(size.cx, 0);
    EXPECT_TRUE(linkShown);
    for (const std::wstring& text : cut) ADD_FAILURE() << "cut: " << ToUtf8(text.c_str());
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// The visible controls with a text that leave the room their row has (the
// part of every box round them that the options' scroll bar leaves free)
// or that meet a visible neighbour's rectangle: there the text is drawn over
// by the neighbour or clipped however wide its own control is.
std::vector<std::wstring> CrowdedTexts(CDuiSettingWnd& window) {
  struct Pending {
    DuiLib::CControlUI* control;
    LONG left, right;  // the room that the boxes round it leave
  };
  std::vector<std::wstring> crowded;
  RECT client = {};
  ::GetClientRect(window.GetHWND(), &client);
  std::vector<Pending> pending = {{window.GetPaintManager()->GetRoot(), client.left, client.right}};
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    auto* box = static_cast<DuiLib::CContainerUI*>(at.control->GetInterface(L"Container"));
    if (box == nullptr) continue;
    const RECT pos = box->GetPos(true);
    LONG left = std::max(at.left, pos.left), right = std::min(at.right, pos.right);
    DuiLib::CScrollBarUI* bar = box->GetVerticalScrollBar();
    if (bar != nullptr && bar->IsVisible()) right = std::min(right, bar->GetPos(true).left);
    std::vector<DuiLib::CControlUI*> shown;
    for (int i = 0; i < box->GetCount(); ++i) {
      DuiLib::CControlUI* child = box->GetItemAt(i);
      const RECT rc = child != nullptr ? child->GetPos(true) : RECT{};
      if (child == nullptr || !child->IsVisible() || child->IsFloat() || ::IsRectEmpty(&rc)) continue;
      shown.push_back(child);
      pending.push_back({child, left, right});
    }
    for (DuiLib::CControlUI* child : shown) {
      if (child->GetInterface(L"Label") == nullptr || child->GetText().IsEmpty()) continue;
      const RECT rc = child->GetPos(true);
      const std::wstring name = child->GetName().GetData() + std::wstring(L" ") + FromUtf8(Text(rc)).c_str();
      if (rc.left < left || rc.right > right)
        crowded.push_back(name + L" leaves " + std::to_wstring(left) + L".." + std::to_wstring(right));
      for (DuiLib::CControlUI* other : shown) {
        RECT both = {};
        const RECT theirs = other->GetPos(true);
        if (other != child && ::IntersectRect(&both, &rc, &theirs))
          crowded.push_back(name + L" meets " + other->GetName().GetData() + L" " +
                            FromUtf8(Text(theirs)).c_str());
      }
    }
  }
  return crowded;
}

// At 96, 120 and 144 DPI, in each language the window has texts for, every
// text of the main page and of the advanced options shows whole within its
// row: the monitor's DPI changes under the shown window, as when a user at
// 125 or 150 % moves it there, before the options are opened or while they
// are open. The accounts: one with every option it can have, a plain one
// (its join-before-host box has no time list beside it and a longer text),
// and one with third-party audio (four audio choices in two columns).
TEST_F(SettingsWindowTest, EachTextFitsItsControlAndRowAt96To144DpiInEachLanguage) {
  enum Account { kEveryOption, kPlain, kThirdPartyAudio };
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const Account account : {kEveryOption, kPlain, kThirdPartyAudio}) {
    const char* const accountName = account == kEveryOption ? "every option"
                                    : account == kPlain     ? "a plain account"
                                                            : "third-party audio";
    if (account == kEveryOption) {
      SignInWithEveryOption(&info_);
    } else if (account == kPlain) {
      SignIn();
      g_capabilities = 0;
    } else {
      info_ = SignedInWithThirdPartyAudio();
      g_capabilities = 0;
    }
    const bool everyOption = account == kEveryOption;
    for (const UINT dpi : {96u, 120u, 144u}) {
      for (const UiLanguage& c : kResourceLanguages) {
        SCOPED_TRACE(std::string(accountName) + ", " + c.name + " at " + std::to_string(dpi) + " DPI");
        g_uiLanguage = c.language;
        for (const bool moreFirst : {false, true}) {
          SCOPED_TRACE(moreFirst ? "options opened first" : "DPI changed first");
          CDuiSettingWnd window(L"[]", L"");
          if (account == kThirdPartyAudio) window.SetData(L"{\"audioOption\":3}");
          std::vector<std::wstring> main, more;
          UINT mainDpi = 0, moreDpi = 0;
          SIZE size = {};
          std::vector<std::uint32_t> pixels;
          auto look = [](std::vector<std::wstring>* seen, UINT* at) {
            return [seen, at](CDuiSettingWnd& shown) {
              *at = shown.GetPaintManager()->GetDpi();
              for (const std::vector<std::wstring>& found : {CutTexts(shown), CrowdedTexts(shown)})
                seen->insert(seen->end(), found.begin(), found.end());
              return true;
            };
          };
          const std::string picture =
              std::string("settings_window_") + c.name + "_" + std::to_string(dpi) + "dpi";
          const bool pictured = everyOption && dpi == 144 && !moreFirst;
          std::vector<Step> steps;
          if (!moreFirst) {
            if (dpi != 96) steps.push_back(DpiChange(dpi));
            steps.push_back(look(&main, &mainDpi));
            if (pictured) steps.push_back(Picture(picture + ".png", &size, &pixels));
          }
          steps.push_back(Press(L"btn_more"));
          // A public event shows its link beside the check box.
          if (everyOption) steps.push_back(SpaceOn(L"chk_publicEvent"));
          if (moreFirst && dpi != 96) steps.push_back(DpiChange(dpi));
          steps.push_back(look(&more, &moreDpi));
          bool tiles = false;
          steps.push_back([&tiles](CDuiSettingWnd& shown) {
            tiles = Find(shown, L"audioLayout")->IsVisible();
            return true;
          });
          if (pictured) {
            // The advanced options at the top of the scrolled options.
            steps.push_back([](CDuiSettingWnd& shown) {
              auto* panel = static_cast<DuiLib::CContainerUI*>(
                  Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
              const LONG offset =
                  Find(shown, L"group_meetingOption")->GetPos(true).top - panel->GetPos(true).top;
              panel->SetScrollPos(SIZE{0, panel->GetScrollPos(true).cy + offset}, true);
              return true;
            });
            steps.push_back(Picture(picture + "_more.png", &size, &pixels));
          }
          steps.push_back(Press(L"btn_cancel"));
          WindowDriver driver(window, steps);
          EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
          EXPECT_EQ(mainDpi, moreFirst ? 0 : dpi);
          EXPECT_EQ(moreDpi, dpi);
          EXPECT_EQ(tiles, account == kThirdPartyAudio);
          for (const std::wstring& text : main) ADD_FAILURE() << "main page: " << ToUtf8(text.c_str());
          for (const std::wstring& text : more) ADD_FAILURE() << "advanced options: " << ToUtf8(text.c_str());
        }
      }
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// A password is on by default and the account asks for at least 300
// characters, more than any password can have: the window says so where
// the password's error shows, in each language, and Continue stays held
// until the user turns the password off.
TEST_F(SettingsWindowTest, APasswordRuleNoPasswordCanMeetIsSaidAndHoldsContinue) {
  DuiLib::EnableAccSupport(1);
  Json::Value reply(Json::objectValue);
  reply["useRandomPasswordByDefault"] = true;
  reply["passwordRulesOption"] = 20;  // a digit and a special character
  reply["passwordMinLength"] = 300;
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  const LANGID languages[] = {
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH),
      MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), 0x0404};
  for (LANGID language : languages) {
    SCOPED_TRACE(language);
    g_uiLanguage = language;
    const std::wstring message = LoadPlannerString(setting_wnd_string::kPasswordRuleUnmeetable);
    ASSERT_FALSE(message.empty());
    // What the user meets: the error row's name, whether it shows and fits,
    // Continue's state and the password's text.
    struct Seen {
      std::wstring name;
      LONG state = -1;
      bool cut = false;
      LONG continueState = -1;
      std::wstring password;
    };
    auto look = [](CDuiSettingWnd& shown, Seen* seen) {
      DuiLib::CControlUI* error = Find(shown, L"lb_pwderr_info");
      seen->name = AccName(error);
      seen->state = AccState(error);
      for (const std::wstring& text : CutTexts(shown))
        seen->cut = seen->cut || text.rfind(L"lb_pwderr_info", 0) == 0;
      seen->continueState = AccState(Find(shown, L"btn_continue"));
      seen->password = Find(shown, L"edit_pwd")->GetText().GetData();
      return true;
    };
    Seen opened, off, on;
    meetplanner_test::AlertRecorder recorder;
    // The announcer, as the component's global state makes it.
    ASSERT_EQ(CPluginAccNotifyCenter::Instance().AccInitNotification(), 1);
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window,
                        {[&](CDuiSettingWnd& shown) { return look(shown, &opened); }, Key(VK_RETURN),
                         Press(L"btn_continue"), SpaceOn(L"chk_password"),
                         [&](CDuiSettingWnd& shown) { return look(shown, &off); }, SpaceOn(L"chk_password"),
                         [&](CDuiSettingWnd& shown) { return look(shown, &on); }, Press(L"btn_cancel")});
    // Neither Enter nor Continue got through.
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);

    for (const Seen* seen : {&opened, &on}) {
      EXPECT_EQ(seen->name, message) << ToUtf8(seen->name.c_str());
      EXPECT_EQ(seen->state & STATE_SYSTEM_INVISIBLE, 0);
      EXPECT_FALSE(seen->cut);
      EXPECT_NE(seen->continueState & STATE_SYSTEM_UNAVAILABLE, 0);
      EXPECT_EQ(seen->password, L"");
    }
    // Without a password the rule is not the meeting's business.
    EXPECT_NE(off.state & STATE_SYSTEM_INVISIBLE, 0);
    EXPECT_EQ(off.continueState & STATE_SYSTEM_UNAVAILABLE, 0);
    // Heard when it showed: at the opening and when the password came back.
    const std::vector<std::wstring> heard = recorder.Heard(2);
    EXPECT_EQ(heard, (std::vector<std::wstring>{message, message}));
    CPluginAccNotifyCenter::Instance().AccUninitNotification();
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
  DuiLib::EnableAccSupport(0);
}

// The join-before-host box is read with the time chosen in its list: a
// keyboard user opens the list, moves to another time and takes it.
TEST_F(SettingsWindowTest, TheJoinBeforeHostBoxIsReadWithTheTimeTheKeyboardChose) {
  DuiLib::EnableAccSupport(1);
  SignIn(1LL << 27);  // the account lets the host choose the time
  g_capabilities = kCapJbhTime;
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"enableJBH\":true,\"jbhPriorTime\":5}");
  std::wstring before, after, beforeStart;
  WindowDriver driver(window, {Press(L"btn_more"),
                               [&](CDuiSettingWnd& shown) {
                                 DuiLib::CControlUI* list = Find(shown, L"combo_jbhtime");
                                 if (list == nullptr || !list->IsVisible()) return false;
                                 before = AccName(Find(shown, L"chk_joinbeforehost"));
                                 beforeStart = Find(shown, L"lb_jhbbeforestart")->GetText().GetData();
                                 ::SetForegroundWindow(shown.GetHWND());
                                 shown.GetPaintManager()->SetFocus(list);
                                 return true;
                               },
                               Key(VK_DOWN),  // opens the list
                               Key(VK_DOWN),  // the next time
                               Key(VK_RETURN),
                               [&](CDuiSettingWnd& shown) {
                                 after = AccName(Find(shown, L"chk_joinbeforehost"));
                                 return true;
                               },
                               Press(L"btn_continue")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  DuiLib::EnableAccSupport(0);
  ASSERT_FALSE(beforeStart.empty());
  const std::wstring minutes = L" " + LoadPlannerString(setting_wnd_string::kJbhMinutes) + L" " + beforeStart;
  EXPECT_TRUE(EndsWith(before, L"5" + minutes)) << ToUtf8(before.c_str());
  EXPECT_TRUE(EndsWith(after, L"10" + minutes)) << ToUtf8(after.c_str());
  EXPECT_EQ(Data(window)["jbhPriorTime"].asInt(), 10);
}

// A row of the window reads as one line: each text beside a control
// stands on the line of that control's own text, and a list in a row is
// drawn as a framed box.
TEST_F(SettingsWindowTest, EachTextOfARowStandsOnTheLineOfItsControlsAndAListIsABoxWithItsArrow) {
  // An account whose personal meeting ID is barred (a warning row), whose
  // drawn passwords hold letters (the hint "?"), with dial-in countries to
  // choose, a public event and a host-chosen join-before-host time.
  Json::Value reply(Json::objectValue);
  ASSERT_TRUE(winhelpers::ParseJson(
      R"({"supportFeatureOptions":1,"availableDialinCountry":{"hash":"h1","includedTollfree":false,)"
      R"("selectedCountries":["DE","FR"],"allCountries":["DE","FR","IT"],"enableIncludeTollFree":true}})",
      &reply));
  reply["roomMeetingId"] = 1234567890;
  reply["userOption3"] = Json::Value::Int64(1LL << 39);
  reply["userOption4"] = Json::Value::Int64(1LL << 22);
  reply["useRandomPasswordByDefault"] = true;
  reply["publiceventlisturl"] = "https://events.example.com/list";
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option3((1LL << 3) | (1LL << 27));
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  g_capabilities = kCapJbhTime | kCapInviteLanguage | kCapPublicEvent | kCapDialinCountry;
  struct Row {
    const wchar_t* before;  // null: nothing before
    const wchar_t* line;    // gives the row's line
    const wchar_t* after;   // null: nothing after
    // The line is the middle of the control's text, of a framed list's
    // text, or of a row that holds texts only.
    enum { kText, kList, kRow } kind;
  } const rows[] = {
      {L"lb_disablepmi_warning", L"icon_disablepmi_warning_close", nullptr, Row::kText},
      {nullptr, L"chk_password", L"lb_passwordhelp", Row::kText},
      {L"lb_videooptionhosttitle", L"radiobtn_hostvideoon", nullptr, Row::kText},
      {L"lb_videooptionattendeetitle", L"radiobtn_attendeevideoon", nullptr, Row::kText},
      {L"country_digest", L"panel_country_selector", L"link_country_select", Row::kRow},
      {nullptr, L"chk_publicEvent", L"txt_publicEvent", Row::kText},
      {L"chk_joinbeforehost", L"combo_jbhtime", L"lb_jhbbeforestart", Row::kList},
      {L"lb_inviteLanguage", L"combo_inviteLanguage", nullptr, Row::kList},
  };
  // In each language: the texts' lengths change where they wrap.
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const UiLanguage& c : kResourceLanguages) {
    SCOPED_TRACE(c.name);
    g_uiLanguage = c.language;
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"enableJBH\":true,\"enableMeetingToPublicEvent\":true}");
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    // Where each control's text may be drawn: its place less its text padding.
    std::vector<std::pair<std::wstring, RECT>> places;
    std::vector<std::wstring> cut;
    WindowDriver driver(
        window, {Press(L"btn_more"),
                 [](CDuiSettingWnd& shown) {
                   // The user types a password of their own over the drawn
                   // one, which is new each time: the picture is then the
                   // same every run. Its letters bring the hint.
                   HWND native = settings_test::FocusPassword(shown);
                   EXPECT_NE(native, nullptr);
                   settings_test::ClearAndType(native, L"4plan7");
                   shown.GetPaintManager()->SetFocus(Find(shown, L"chk_password"));
                   return true;
                 },
                 Picture(std::string("settings_window_rows_") + c.name + ".png", &size, &pixels),
                 [&](CDuiSettingWnd& shown) {
                   cut = CutTexts(shown);
                   for (const Row& row : rows) {
                     for (const wchar_t* name : {row.before, row.line, row.after}) {
                       DuiLib::CControlUI* control = name ? Find(shown, name) : nullptr;
                       if (control == nullptr || !control->IsVisible()) continue;
                       RECT rc = control->GetPos(true);
                       if (auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label")))
                         rc.left += label->GetTextPadding(true).left;
                       places.emplace_back(name, rc);
                     }
                   }
                   return true;
                 },
                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    for (const std::wstring& text : cut) ADD_FAILURE() << "cut: " << ToUtf8(text.c_str());
    ASSERT_GT(size.cx, 0);
    auto pixel = [&](LONG x, LONG y) { return pixels[static_cast<std::size_t>(y) * size.cx + x]; };
    auto place = [&](const wchar_t* name) {
      for (const auto& [control, rect] : places) {
        if (control == name) return rect;
      }
      ADD_FAILURE() << ToUtf8(name) << " not shown";
      return RECT{};
    };
    // The middle of the rows of ink (text, dark or coloured) inside `rc`, in
    // doubled pixels; -1 without ink or outside the picture.
    auto textMiddle = [&](RECT rc) {
      if (rc.left < 0 || rc.top < 0 || rc.right > size.cx || rc.bottom > size.cy || rc.right - rc.left < 6)
        return -1L;
      const std::uint32_t ground = pixel(rc.left + 1, rc.top + 1);
      auto differs = [ground](std::uint32_t v, int shift) {
        return std::abs(static_cast<int>((v >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF)) >
               0x60;
      };
      LONG top = -1, bottom = -1;
      for (LONG y = rc.top + 2; y < rc.bottom - 2; ++y) {
        for (LONG x = rc.left + 2; x < rc.right - 2; ++x) {
          const std::uint32_t v = pixel(x, y);
          if (differs(v, 16) || differs(v, 8) || differs(v, 0)) {
            if (top < 0) top = y;
            bottom = y;
            break;
          }
        }
      }
      return top < 0 ? -1L : top + bottom;
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(ToUtf8(row.line));
      const RECT box = place(row.line);
      if (row.kind == Row::kList) {
        ASSERT_GT(box.right - box.left, 4);
        const LONG midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
        for (const POINT& edge : {POINT{box.left, midY}, POINT{box.right - 1, midY}, POINT{midX, box.top},
                                  POINT{midX, box.bottom - 1}})
          EXPECT_EQ(pixel(edge.x, edge.y), 0xB8C0CAu) << "frame at " << edge.x << "," << edge.y;
        // Its arrow stands in the right padding, where no text goes.
        bool arrow = false;
        for (LONG x = box.right - 25; x < box.right - 4; ++x) arrow = arrow || Dark(pixel(x, midY), 0x90);
        EXPECT_TRUE(arrow) << "the list has no arrow";
      }
      const LONG line = row.kind == Row::kRow ? box.top + box.bottom : textMiddle(box);
      ASSERT_GE(line, 0);
      for (const wchar_t* text : {row.before, row.after}) {
        if (text == nullptr) continue;
        const LONG middle = textMiddle(place(text));
        EXPECT_GE(middle, 0) << ToUtf8(text) << " has no ink in the picture";
        // Three pixels either way: letters of other heights move the ink.
        EXPECT_LE(std::abs(middle - line), 6) << ToUtf8(text) << " " << middle << " against " << line;
      }
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// The windows of this thread, top-level and child: the USER objects a
// window leaks. (Wine's GetGuiResources counts nothing, so the GDI count
// cannot be read here.)
BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  ::EnumChildWindows(window, &CountWindow, count);
  return TRUE;
}
int ThreadWindows() {
  int count = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(SettingsWindowTest, OpeningAndClosingFiftyTimesLeavesNoWindowsBehind) {
  SignIn();
  auto cycle = [] {
    CDuiSettingWnd window(L"[]", L"123456789");
    WindowDriver driver(window, {Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    return ThreadWindows();
  };
  // The first windows make the process-wide ones (the toolkit's tooltips).
  cycle();
  const int windows = cycle();
  for (int i = 0; i < 50; ++i) cycle();
  EXPECT_EQ(ThreadWindows(), windows);
}

TEST_F(SettingsWindowTest, WithoutItsLayoutTheWindowSaysSoAndTheCloseBoxStillClosesIt) {
  // No process state: no resource module, so no layout.
  ASSERT_EQ(CGlobalInfo::Get(), nullptr);
  LoggedLines().clear();
  const auto previous =
      Output2CONSOLE::SetSink([](const std::wstring& line) { LoggedLines().push_back(line); });
  CDuiSettingWnd window(L"[]", L"");
  WindowDriver driver(window, {Key(VK_RETURN), CloseBox()});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingClosed);
  Output2CONSOLE::SetSink(previous);
  bool logged = false;
  for (const std::wstring& line : LoggedLines()) {
    if (line.find(L"ERROR: Failed to parse XML") != std::wstring::npos) logged = true;
  }
  EXPECT_TRUE(logged);
}

}  // namespace
