// The end of a window's first paint, as the first-paint benchmarks time it:
// the first message the thread's loop takes after the window's WM_PAINT (a
// marker posted when the WM_PAINT is taken). Install one of the hooks for
// the thread, set g_watched and clear g_painted before each window.
#pragma once

#include <windows.h>

#include <chrono>

namespace paint_watch {

using Clock = std::chrono::steady_clock;

constexpr UINT kPaintDone = WM_APP + 0x51;

inline HWND g_watched = nullptr;
inline bool g_painted = false;
inline Clock::time_point g_paintEnd;
inline HHOOK g_hook = nullptr;

// Whether the message taken ends the watched window's first paint.
inline bool EndsThePaint(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code != HC_ACTION || wParam != PM_REMOVE || msg == nullptr || g_watched == nullptr || g_painted)
    return false;
  if (msg->message == WM_PAINT && (msg->hwnd == g_watched || ::IsChild(g_watched, msg->hwnd))) {
    ::PostMessageW(g_watched, kPaintDone, 0, 0);
  } else if (msg->message == kPaintDone && msg->hwnd == g_watched) {
    g_painted = true;
    g_paintEnd = Clock::now();
    return true;
  }
  return false;
}

inline LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
  EndsThePaint(code, wParam, lParam);
  return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

// The same, and the painted window is then closed with Escape.
inline LRESULT CALLBACK WatchMessagesThenEscape(int code, WPARAM wParam, LPARAM lParam) {
  if (EndsThePaint(code, wParam, lParam)) {
    ::PostMessageW(g_watched, WM_KEYDOWN, VK_ESCAPE, 1);
    ::PostMessageW(g_watched, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  }
  return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace paint_watch
