// Test helper: drives a shown settings window from inside its modal loop.
// A thread timer of the test runs one step per tick once the window shows;
// the last step must close the window (a script that ran out closes it
// after a while, so that a failing step ends the test instead of hanging
// it). A step that opens a nested loop (the wait dialog) holds the script
// until it returns.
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

class Script {
 public:
  using Step = std::function<void(CDuiSettingWnd&)>;
  Script(CDuiSettingWnd& window, std::vector<Step> steps) : window_(window), steps_(std::move(steps)) {
    Current() = this;
    // The shortest period: a tick comes only once no other message waits,
    // so each step still finds the window idle.
    timer_ = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &Script::Tick);
  }
  ~Script() {
    ::KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  size_t done() const { return next_; }

 private:
  static Script*& Current() {
    static Script* script = nullptr;
    return script;
  }
  static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* script = Current();
    if (script == nullptr || script->running_) return;
    HWND window = script->window_.GetHWND();
    if (window == nullptr || !::IsWindowVisible(window)) return;
    if (script->next_ >= script->steps_.size()) {
      if (++script->idleTicks_ == 20) ::PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    }
    script->running_ = true;
    script->steps_[script->next_++](script->window_);
    script->running_ = false;
  }

  CDuiSettingWnd& window_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool running_ = false;
  int idleTicks_ = 0;
  UINT_PTR timer_ = 0;
};

inline DuiLib::CControlUI* Find(CDuiSettingWnd& window, const wchar_t* name) {
  return window.GetPaintManager() != nullptr ? window.GetPaintManager()->FindControl(name) : nullptr;
}

inline bool Shown(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  return control != nullptr && control->IsVisible();
}

// Activates the named control as a click or Space does. A hidden or
// disabled control takes no press: the step fails there, not a later one
// that finds the window as the press would not have left it.
inline void Press(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  ASSERT_NE(control, nullptr) << winhelpers::ToUtf8(name);
  EXPECT_TRUE(control->Activate()) << winhelpers::ToUtf8(name) << " is hidden or disabled";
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
