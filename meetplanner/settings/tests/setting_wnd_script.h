// Test helpers for the settings window shown for real: a script of steps
// run one per tick of a thread timer from inside the window's modal loop,
// lookups of its controls, and a fixture that signs an account in and sets
// the meeting client's capability mask through the window's seam.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "duilib/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/paint_manager_ui.h"
#include "meetplanner/global_info.h"
#include "meetplanner/json_text.h"
#include "record_text.h"
#include "settings/dui_setting_wnd.h"

namespace settings_test {

inline std::uint32_t g_capabilities = 0;
inline std::uint32_t TestCapabilities() {
  return g_capabilities;
}

// Runs `steps` one per tick of a thread timer once the window shows; the
// last step must close it.
class Script {
 public:
  using Step = std::function<void(CDuiSettingWnd&)>;
  Script(CDuiSettingWnd& window, std::vector<Step> steps) : window_(window), steps_(std::move(steps)) {
    Current() = this;
    timer_ = ::SetTimer(nullptr, 0, 30, &Script::Tick);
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
      // A step that failed before closing the window: close it, so that
      // the test reports its failures instead of waiting for ever.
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

inline void Press(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  ASSERT_NE(control, nullptr) << meetplanner::ToUtf8(name);
  control->Activate();
}

inline bool Checked(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  auto* option =
      control != nullptr ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
  return option != nullptr && option->IsSelected();
}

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
    Json::Value reply;
    ASSERT_TRUE(meetplanner::ParseJson(configJson, &reply));
    reply["proto"] = meetplanner::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
    info_ = std::make_unique<CGlobalInfo>();
    info_->SetProfileText(meetplanner::FromUtf8(meetplanner::WriteCompactJson(reply)));
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

}  // namespace settings_test
