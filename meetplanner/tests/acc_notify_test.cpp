// The hidden screen-reader announcer: its one window per process, made by
// the component's global state and gone with it, and the alert events a
// screen reader hears, read back as a screen reader reads them.
#include "meetplanner/windows/acc_notify.h"

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alert_recorder.h"
#include "duilib/accessibility/acc_support.h"
#include "meetplanner/com_objects/planner_module.h"
#include "meetplanner/state/global_info.h"
#include "test_support/acc_elements.h"

namespace {

using meetplanner_test::AlertRecorder;

struct Found {
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectAnnouncer(HWND window, LPARAM found) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (process == ::GetCurrentProcessId() && std::wstring(name) == L"plugin_acc_notify_wnd")
    reinterpret_cast<Found*>(found)->windows.push_back(window);
  return TRUE;
}

std::vector<HWND> AnnouncerWindows() {
  Found found;
  ::EnumWindows(&CollectAnnouncer, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

class AccNotifyTest : public ::testing::Test {
 protected:
  // The host's thread is a COM apartment, which the accessibility objects
  // need.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    PlannerGlobalState();
    DuiLib::EnableAccSupport(1);
  }
  void TearDown() override {
    CPluginAccNotifyCenter::Instance().AccUninitNotification();
    DuiLib::EnableAccSupport(1);
    ::CoUninitialize();
  }
};

TEST_F(AccNotifyTest, TheGlobalStateMakesOneHiddenWindowAndTakesItAway) {
  CPluginAccNotifyCenter& center = CPluginAccNotifyCenter::Instance();
  EXPECT_EQ(center.Announce(L"too early"), 0);
  EXPECT_TRUE(AnnouncerWindows().empty());

  HWND before = ::GetForegroundWindow();
  CGlobalInfo* global = CGlobalInfo::Get();
  global->Init();
  global->Init();  // a second start keeps the one window
  std::vector<HWND> windows = AnnouncerWindows();
  ASSERT_EQ(windows.size(), 1u);
  HWND window = windows[0];
  EXPECT_EQ(window, center.GetWindow());
  RECT rc = {};
  ::GetWindowRect(window, &rc);
  EXPECT_EQ(rc.right - rc.left, 0);
  EXPECT_EQ(rc.bottom - rc.top, 0);
  EXPECT_EQ(::GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW),
            WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
  EXPECT_EQ(::GetForegroundWindow(), before);  // it took no activation

  global->Uninit();
  EXPECT_TRUE(AnnouncerWindows().empty());
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(center.Announce(L"too late"), 0);
}

// Refuses the creation of the announcer's window on this thread while alive,
// as a system out of window resources does.
class RefusedAnnouncerWindow {
 public:
  RefusedAnnouncerWindow() : hook_(::SetWindowsHookExW(WH_CBT, &Refuse, nullptr, ::GetCurrentThreadId())) {}
  ~RefusedAnnouncerWindow() { ::UnhookWindowsHookEx(hook_); }
  RefusedAnnouncerWindow(const RefusedAnnouncerWindow&) = delete;
  RefusedAnnouncerWindow& operator=(const RefusedAnnouncerWindow&) = delete;
  bool active() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      wchar_t name[64] = {};
      ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
      if (std::wstring(name) == L"plugin_acc_notify_wnd") return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HHOOK hook_;
};

TEST_F(AccNotifyTest, AWindowThatCouldNotBeMadeIsReportedAndNothingIsAnnounced) {
  CPluginAccNotifyCenter& center = CPluginAccNotifyCenter::Instance();
  center.AccUninitNotification();
  {
    RefusedAnnouncerWindow refused;
    ASSERT_TRUE(refused.active());
    EXPECT_EQ(center.AccInitNotification(), 0);
    EXPECT_EQ(center.GetWindow(), nullptr);
    EXPECT_EQ(center.Announce(L"Meeting created"), 0);
  }
  EXPECT_EQ(center.AccInitNotification(), 1) << "made once the system allows it";
  EXPECT_TRUE(::IsWindow(center.GetWindow()));
}

TEST_F(AccNotifyTest, EachAnnouncementIsAnAlertAScreenReaderReads) {
  AlertRecorder recorder;
  ASSERT_TRUE(recorder.hooked());
  CPluginAccNotifyCenter& center = CPluginAccNotifyCenter::Instance();
  ASSERT_EQ(center.AccInitNotification(), 1);
  EXPECT_EQ(center.Announce(L"Meeting scheduled."), 1);
  EXPECT_EQ(recorder.Heard(1), (std::vector<std::wstring>{L"Meeting scheduled."}));
  EXPECT_EQ(center.Announce(L"Meeting scheduled."), 1);  // the same text twice is heard twice
  EXPECT_EQ(recorder.Heard(2), (std::vector<std::wstring>{L"Meeting scheduled.", L"Meeting scheduled."}));
  EXPECT_EQ(center.Announce(L"Meeting deleted."), 1);
  EXPECT_EQ(center.Announce(nullptr), 0);
  EXPECT_EQ(recorder.Heard(3),
            (std::vector<std::wstring>{L"Meeting scheduled.", L"Meeting scheduled.", L"Meeting deleted."}));
}

// The window's two labels as a screen reader walking its tree meets them:
// the alert, and the message text that always says it has the focus.
TEST_F(AccNotifyTest, TheLabelsReadAsAnAlertAndAsFocusedText) {
  CPluginAccNotifyCenter& center = CPluginAccNotifyCenter::Instance();
  ASSERT_EQ(center.AccInitNotification(), 1);
  LONG alertState = -1, textState = -1;
  for (const test_support::AccElement& element : test_support::AccElements(center.GetWindow())) {
    if (element.role == ROLE_SYSTEM_ALERT) alertState = element.state;
    if (element.role == ROLE_SYSTEM_STATICTEXT) textState = element.state;
  }
  ASSERT_NE(alertState, -1) << "no alert in the tree";
  EXPECT_NE(alertState & STATE_SYSTEM_ALERT_LOW, 0);
  ASSERT_NE(textState, -1) << "no text in the tree";
  EXPECT_EQ(textState & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED),
            STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
}

TEST_F(AccNotifyTest, WithAccessibilityOffNothingIsSaidButTheCallerIsNotFailed) {
  AlertRecorder recorder;
  CPluginAccNotifyCenter& center = CPluginAccNotifyCenter::Instance();
  ASSERT_EQ(center.AccInitNotification(), 1);
  DuiLib::EnableAccSupport(0);
  EXPECT_EQ(center.Announce(L"unheard"), 1);
  DuiLib::EnableAccSupport(1);
  EXPECT_TRUE(recorder.Heard(0).empty());
}

}  // namespace
