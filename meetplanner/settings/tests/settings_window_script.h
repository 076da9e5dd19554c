// Test helper: drives a shown settings window from inside its modal loop,
// as its user meets it. A thread timer of the test runs one step per tick
// once the window shows; a step may wait (answer false) until the window is
// ready for it. The last step should close the window (a driver whose steps
// ran out closes it after a while, so that a failing step ends the test
// instead of hanging it). A step that opens a nested loop (the wait
// dialog) holds the driver until it returns. Also: the mouse's and the
// keyboard's input, typing and pasting, the accounts the tests sign in and
// the capability mask the window sees.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/state/global_info.h"
#include "record_text.h"
#include "settings/dui_setting_wnd.h"
#include "test_support/clipboard_paste.h"
#include "winhelpers/json_text.h"

namespace settings_test {

// The meeting client's capability mask the window sees in the tests of
// SettingWindowTest.
inline std::uint32_t g_capabilities = 0;
inline std::uint32_t TestCapabilities() {
  return g_capabilities;
}

// The work area of the monitor that shows `window`, in pixels.
inline RECT WorkArea(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

// What the window showed when the driver first met it.
struct Seen {
  std::wstring windowClass;
  std::wstring title;
  LONG style = 0;
  bool insideWorkArea = false;
};

class WindowDriver {
 public:
  // One step of the user's; false while the window is not ready for it.
  using Step = std::function<bool(CDuiSettingWnd& window)>;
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

  // The steps done.
  size_t done() const { return next_; }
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
    if (!driver->met_) driver->Meet(window);
    // A step that waits in a loop of its own gets no tick from there.
    if (driver->running_) return;
    if (driver->next_ >= driver->steps_.size()) {
      if (++driver->idleTicks_ == 20) ::PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    }
    driver->running_ = true;
    if (driver->steps_[driver->next_](driver->window_)) ++driver->next_;
    driver->running_ = false;
  }

  void Meet(HWND window) {
    met_ = true;
    wchar_t text[256] = {};
    ::GetClassNameW(window, text, 256);
    seen_.windowClass = text;
    ::GetWindowTextW(window, text, 256);
    seen_.title = text;
    seen_.style = ::GetWindowLongW(window, GWL_STYLE);
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    const RECT work = WorkArea(window);
    RECT inside = {};
    ::IntersectRect(&inside, &rc, &work);
    seen_.insideWorkArea = ::EqualRect(&inside, &rc) != FALSE;
  }

  CDuiSettingWnd& window_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool running_ = false;
  int idleTicks_ = 0;
  UINT_PTR timer_ = 0;
  bool met_ = false;
  Seen seen_;
};

// A driver whose steps are always ready: each runs at its own tick.
class Script : public WindowDriver {
 public:
  using Step = std::function<void(CDuiSettingWnd&)>;
  Script(CDuiSettingWnd& window, std::vector<Step> steps) : WindowDriver(window, Ready(std::move(steps))) {}

 private:
  static std::vector<WindowDriver::Step> Ready(std::vector<Step> steps) {
    std::vector<WindowDriver::Step> ready;
    for (Step& step : steps) {
      ready.push_back([step = std::move(step)](CDuiSettingWnd& window) {
        step(window);
        return true;
      });
    }
    return ready;
  }
};

inline DuiLib::CControlUI* Find(CDuiSettingWnd& window, const wchar_t* name) {
  return window.GetPaintManager() != nullptr ? window.GetPaintManager()->FindControl(name) : nullptr;
}

inline bool Shown(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  return control != nullptr && control->IsVisible();
}

// Activates the named control as a click or Space does; false when it took
// no press (missing, hidden or disabled).
inline bool Activate(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  return control != nullptr && control->Activate();
}

// Activates the named control as a click or Space does. A hidden or
// disabled control takes no press: the step fails there, not a later one
// that finds the window as the press would not have left it.
inline void Press(CDuiSettingWnd& window, const wchar_t* name) {
  ASSERT_NE(Find(window, name), nullptr) << winhelpers::ToUtf8(name);
  EXPECT_TRUE(Activate(window, name)) << winhelpers::ToUtf8(name) << " is hidden or disabled";
}

// A click of the left button at `at` in the window's client area, as the
// mouse gives it: moved there, pressed and released.
inline void PostClickAt(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}
// A click at the middle of `control` where the window shows it.
inline void PostClick(HWND window, DuiLib::CControlUI* control) {
  const RECT rc = control->GetPos(true);
  PostClickAt(window, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}
// A key pressed and released, as the keyboard gives it: its key-down and
// its key-up, with its scan code. Posted, `window` takes both from its
// queue (or a loop it runs meanwhile, such as a drop-down's, does); sent,
// it has handled both when the call returns, whatever loop the press ran.
inline void PressKey(HWND window, UINT key, bool sent) {
  const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16 | 1;
  const LPARAM released = scan | 0xC0000000;
  if (sent) {
    ::SendMessageW(window, WM_KEYDOWN, key, scan);
    ::SendMessageW(window, WM_KEYUP, key, released);
  } else {
    ::PostMessageW(window, WM_KEYDOWN, key, scan);
    ::PostMessageW(window, WM_KEYUP, key, released);
  }
}
inline void PostKey(HWND window, UINT key) {
  PressKey(window, key, false);
}
inline void SendKey(HWND window, UINT key) {
  PressKey(window, key, true);
}

inline bool Checked(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  auto* option =
      control != nullptr ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
  return option != nullptr && option->IsSelected();
}

// Types into a windowless edit as the keyboard does: it takes the focus and
// the window gets the characters.
inline void TypeInto(CDuiSettingWnd& window, DuiLib::CControlUI* edit, const std::wstring& text) {
  if (edit == nullptr) return;
  window.GetPaintManager()->SetFocus(edit);
  for (wchar_t ch : text) ::SendMessageW(window.GetHWND(), WM_CHAR, ch, 1);
}

// Pastes `text` into a windowless edit as Ctrl+V does: the edit takes the
// focus and the window gets the key with Ctrl held.
inline void PasteInto(CDuiSettingWnd& window, DuiLib::CControlUI* edit, const std::wstring& text) {
  if (edit == nullptr) return;
  ASSERT_TRUE(test_support::SetClipboardText(text));
  window.GetPaintManager()->SetFocus(edit);
  test_support::SendCtrlKey(window.GetHWND(), 'V');
}

// Types into the password edit as the keyboard does: the edit takes the
// focus, its native window gets the characters.
inline HWND FocusPassword(CDuiSettingWnd& window) {
  DuiLib::CControlUI* control = Find(window, L"edit_pwd");
  auto* edit = control != nullptr ? static_cast<DuiLib::CEditUI*>(control->GetInterface(L"Edit")) : nullptr;
  if (edit == nullptr) return nullptr;
  window.GetPaintManager()->SetFocus(edit);
  return edit->GetEditWnd();
}
inline void Type(HWND native, const std::wstring& text) {
  for (wchar_t ch : text) ::SendMessageW(native, WM_CHAR, ch, 1);
}
inline void ClearAndType(HWND native, const std::wstring& text) {
  ::SendMessageW(native, EM_SETSEL, 0, -1);
  ::SendMessageW(native, WM_CHAR, L'\b', 1);
  Type(native, text);
}
inline std::wstring PasswordText(CDuiSettingWnd& window) {
  DuiLib::CControlUI* edit = Find(window, L"edit_pwd");
  return edit != nullptr ? edit->GetText().GetData() : L"<no edit>";
}
// The process's global state signed in with the account's configuration
// `configJson` and `profile`; null (with a test failure) for bad JSON.
inline std::unique_ptr<CGlobalInfo> SignedIn(const char* configJson,
                                             const com::quorvex::webapp::proto::UserProfile& profile) {
  Json::Value reply;
  if (!winhelpers::ParseJson(configJson, &reply)) {
    ADD_FAILURE() << "bad configuration " << configJson;
    return nullptr;
  }
  reply["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(winhelpers::FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

// The window's settings JSON as the commit would send it.
inline Json::Value SettingsOf(CDuiSettingWnd& window) {
  Brm::CStringT<wchar_t> text;
  window.GetData(text);
  Json::Value settings;
  EXPECT_TRUE(winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &settings));
  return settings;
}

// Signs an account in and sets the capability mask through the window's
// seam for the test's time.
class SettingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = CDuiSettingWnd::SetCapabilitySource(&TestCapabilities);
    g_capabilities = 0;
  }
  void TearDown() override {
    info_.reset();
    CDuiSettingWnd::SetCapabilitySource(previous_);
  }

  void SignIn(const char* configJson, const com::quorvex::webapp::proto::UserProfile& profile) {
    info_ = SignedIn(configJson, profile);
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

}  // namespace settings_test
