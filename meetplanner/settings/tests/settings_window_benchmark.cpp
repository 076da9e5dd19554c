// The meeting-settings window from ShowModal to its first complete paint,
// against a plain window of the same size with as many native controls as
// the layout names. The end of a paint is seen as the first message that
// the loop takes after the window's WM_PAINT (a marker posted when the
// WM_PAINT is taken); the window is then closed with Escape.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <chrono>
#include <memory>

#include "json/value.h"
#include "meetplanner/state/global_info.h"
#include "paint_watch.h"
#include "record_text.h"
#include "settings/dui_setting_wnd.h"
#include "winhelpers/json_text.h"

namespace {

using namespace paint_watch;

constexpr int kNativeControls = 110;

// The settings window finds itself by its class when it is created.
void CALLBACK FindSettingsWindow(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
  wchar_t name[32] = {};
  if (object == OBJID_WINDOW && ::GetClassNameW(window, name, 32) > 0 && lstrcmpW(name, L"DUIMainFrame") == 0)
    g_watched = window;
}

std::unique_ptr<CGlobalInfo> SignedIn() {
  Json::Value reply(Json::objectValue);
  com::quorvex::webapp::proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  reply["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(winhelpers::FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

void BM_SettingsWindowFirstPaint(benchmark::State& state) {
  const auto info = SignedIn();
  g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &WatchMessagesThenEscape, nullptr, ::GetCurrentThreadId());
  HWINEVENTHOOK created =
      ::SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, &FindSettingsWindow,
                        ::GetCurrentProcessId(), ::GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
  for (auto _ : state) {
    g_watched = nullptr;
    g_painted = false;
    CDuiSettingWnd window(L"[]", L"");
    const Clock::time_point start = Clock::now();
    window.ShowModal(nullptr);
    if (!g_painted) {
      state.SkipWithError("the window was not painted");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_paintEnd - start).count());
  }
  ::UnhookWinEvent(created);
  ::UnhookWindowsHookEx(g_hook);
}

// A plain window of the settings window's size with native controls in
// rows, closed by Escape like the settings window.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    for (int i = 0; i < kNativeControls; ++i) {
      const DWORD kind = i % 3 == 0 ? BS_AUTOCHECKBOX : (i % 3 == 1 ? BS_AUTORADIOBUTTON : BS_PUSHBUTTON);
      ::CreateWindowExW(0, L"BUTTON", L"Option", WS_CHILD | WS_VISIBLE | kind, 10 + (i % 4) * 125,
                        10 + (i / 4) * 14, 120, 14, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), instance, nullptr);
    }
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    ::DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void BM_PlainWindowFirstPaint(benchmark::State& state) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &PlainProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"PlainSettingsSize";
  ::RegisterClassW(&windowClass);
  g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &WatchMessagesThenEscape, nullptr, ::GetCurrentThreadId());
  for (auto _ : state) {
    g_painted = false;
    const Clock::time_point start = Clock::now();
    g_watched =
        ::CreateWindowExW(WS_EX_WINDOWEDGE, L"PlainSettingsSize", L"Plain",
                          WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                          100, 100, 520, 460, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    MSG msg = {};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (!g_painted) {
      state.SkipWithError("the window was not painted");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_paintEnd - start).count());
  }
  ::UnhookWindowsHookEx(g_hook);
}

BENCHMARK(BM_SettingsWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
