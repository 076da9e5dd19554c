// Test helper: drives a shown settings window from inside its modal loop.
// Script runs its steps one per tick of a thread timer once the window
// shows; the last step must close the window (a script that stalls closes
// it after 20 idle ticks, so that the test reports instead of hanging).
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "duilib/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/paint_manager_ui.h"
#include "meetplanner/json_text.h"
#include "settings/dui_setting_wnd.h"

namespace settings_test {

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

// The window's settings JSON as the commit would send it.
inline Json::Value SettingsOf(CDuiSettingWnd& window) {
  Brm::CStringT<wchar_t> text;
  window.GetData(text);
  Json::Value settings;
  EXPECT_TRUE(meetplanner::ParseJson(meetplanner::ToUtf8(text.c_str()), &settings));
  return settings;
}

}  // namespace settings_test
