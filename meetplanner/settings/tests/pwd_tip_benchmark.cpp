// A keystroke in the meeting-password edit while the password tip shows,
// to the end of the repaint it causes: the edit's character, the tip's
// marks and the edit's frame, painted before the call returns. Measured
// against a frame of 16 ms. The keystrokes alternate between a digit that
// meets the last rule and Backspace that breaks it again, so that every
// keystroke changes what both windows show.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "duilib/controls/edit_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "json/value.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/pwd_tip.h"
#include "record_text.h"
#include "settings/dui_setting_wnd.h"
#include "winhelpers/json_text.h"

namespace {

using Clock = std::chrono::steady_clock;

benchmark::State* g_state = nullptr;
CDuiSettingWnd* g_window = nullptr;
bool g_ran = false;

std::unique_ptr<CGlobalInfo> SignedIn() {
  Json::Value reply(Json::objectValue);
  // A letter, a digit and a special character.
  reply["passwordRulesOption"] = 28;
  reply["passwordMinLength"] = 6;
  com::quorvex::webapp::proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  reply["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(winhelpers::FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

void Repaint(HWND window) {
  ::UpdateWindow(window);
}

// Runs the measured loop from inside the window's modal loop, once it shows.
void CALLBACK Drive(HWND, UINT, UINT_PTR timer, DWORD) {
  CDuiSettingWnd& w = *g_window;
  if (g_ran || !::IsWindowVisible(w.GetHWND())) return;
  g_ran = true;
  ::KillTimer(nullptr, timer);
  benchmark::State& state = *g_state;
  DuiLib::CPaintManagerUI* manager = w.GetPaintManager();
  DuiLib::CControlUI* control = manager != nullptr ? manager->FindControl(L"edit_pwd") : nullptr;
  auto* edit = control != nullptr ? static_cast<DuiLib::CEditUI*>(control->GetInterface(L"Edit")) : nullptr;
  if (edit == nullptr || w.GetPasswordTip() == nullptr) {
    state.SkipWithError("no password edit");
  } else {
    if (!edit->IsVisible()) manager->FindControl(L"chk_password")->Activate();
    manager->SetFocus(edit);
    HWND native = edit->GetEditWnd();
    CSchedulerPwdTip* tip = w.GetPasswordTip()->GetTip();
    if (native == nullptr || tip == nullptr || !::IsWindowVisible(tip->GetHWND())) {
      state.SkipWithError("the tip did not show");
    } else {
      ::SendMessageW(native, EM_SETSEL, 0, -1);
      for (wchar_t ch : std::wstring(L"ab!cd")) ::SendMessageW(native, WM_CHAR, ch, 1);
      Repaint(w.GetHWND());
      Repaint(tip->GetHWND());
      bool digit = true;
      for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ::SendMessageW(native, WM_CHAR, digit ? L'7' : L'\b', 1);
        Repaint(native);
        Repaint(w.GetHWND());
        Repaint(tip->GetHWND());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        digit = !digit;
      }
    }
  }
  ::PostMessageW(w.GetHWND(), WM_CLOSE, 0, 0);
}

void BM_KeystrokeToRepaintWithTip(benchmark::State& state) {
  const auto info = SignedIn();
  CDuiSettingWnd window(L"[]", L"");
  g_state = &state;
  g_window = &window;
  g_ran = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &Drive);
  window.ShowModal(nullptr);
  ::KillTimer(nullptr, timer);
  if (!g_ran) state.SkipWithError("the window never showed");
  state.counters["frame_ms"] = 16;
}

BENCHMARK(BM_KeystrokeToRepaintWithTip)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace
