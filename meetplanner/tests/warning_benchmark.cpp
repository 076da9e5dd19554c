// The warning the user can silence, from its creation to its first
// complete paint, against a plain Win32 dialog with the same controls (a
// text, a check box and two buttons) in the same run. Both run their modal
// loops; hooks of the thread see the first WM_PAINT handled and close the
// window.
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "meetplanner/planner_module.h"
#include "meetplanner/warning_dialog.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_painted;
bool g_seenPaint = false;
HWND g_paintedWindow = nullptr;
constexpr UINT kAfterPaint = WM_APP + 0x3F0;

void Painted(HWND window) {
  g_painted = Clock::now();
  g_seenPaint = true;
  ::PostMessageW(window, WM_CLOSE, 0, 0);  // as the user's close box would
}

bool IsShownTopLevel(HWND window) {
  return ::GetParent(window) == nullptr && ::IsWindowVisible(window);
}

// The first paint of a top-level window of this thread: sent (UpdateWindow)
// or dispatched from the queue. A dispatched one has been handled when the
// message posted behind it comes out of the queue.
LRESULT CALLBACK AfterSent(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && !g_seenPaint && message->message == WM_PAINT && IsShownTopLevel(message->hwnd)) {
    Painted(message->hwnd);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK Queued(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && !g_seenPaint) {
    if (message->message == WM_PAINT && g_paintedWindow == nullptr && IsShownTopLevel(message->hwnd)) {
      g_paintedWindow = message->hwnd;
      ::PostMessageW(message->hwnd, kAfterPaint, 0, 0);
    } else if (message->message == kAfterPaint && message->hwnd == g_paintedWindow) {
      Painted(message->hwnd);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

template <typename Show>
void TimeFirstPaint(benchmark::State& state, Show show) {
  const DWORD thread = ::GetCurrentThreadId();
  HHOOK sent = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterSent, nullptr, thread);
  HHOOK queued = ::SetWindowsHookExW(WH_GETMESSAGE, &Queued, nullptr, thread);
  for (auto _ : state) {
    g_seenPaint = false;
    g_paintedWindow = nullptr;
    const Clock::time_point start = Clock::now();
    show();
    if (!g_seenPaint) {
      state.SkipWithError("no paint");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_painted - start).count());
  }
  ::UnhookWindowsHookEx(queued);
  ::UnhookWindowsHookEx(sent);
}

void BM_WarningToFirstPaint(benchmark::State& state) {
  PlannerGlobalState();
  TimeFirstPaint(state, [] {
    CDuiWarningWithNotShowAgain warning(136);
    warning.ShowModal();
  });
}

// A dialog template in memory: the same window size and controls.
class PlainDialog {
 public:
  PlainDialog() {
    Header(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 4, 280, 130);
    Item(WS_CHILD | WS_VISIBLE | SS_LEFT, 13, 12, 254, 60, 100, 0x0082,
         L"Your changes inside the meeting "
         L"invitation were replaced.");
    Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 13, 78, 200, 14, 101, 0x0080,
         L"Don't show this again");
    Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 140, 104, 60, 18, IDCANCEL, 0x0080, L"Back");
    Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 207, 104, 60, 18, IDOK, 0x0080, L"OK");
  }
  INT_PTR Run() {
    return ::DialogBoxIndirectParamW(nullptr, reinterpret_cast<DLGTEMPLATE*>(words_.data()), nullptr,
                                     &PlainDialog::Procedure, 0);
  }

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_CLOSE ||
        (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))) {
      ::EndDialog(dialog, 0);
      return TRUE;
    }
    return FALSE;
  }
  void Align() {
    while (words_.size() % 2 != 0) words_.push_back(0);
  }
  void Dword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void Text(const wchar_t* text) {
    for (; *text != 0; ++text) words_.push_back(*text);
    words_.push_back(0);
  }
  void Header(DWORD style, WORD items, short cx, short cy) {
    Dword(style);
    Dword(0);
    words_.insert(words_.end(), {items, 0, 0, static_cast<WORD>(cx), static_cast<WORD>(cy), 0, 0});
    Text(L"ParlantenMeeting");
    words_.push_back(9);
    Text(L"Tahoma");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind, const wchar_t* text) {
    Align();
    Dword(style);
    Dword(0);
    words_.insert(words_.end(), {static_cast<WORD>(x), static_cast<WORD>(y), static_cast<WORD>(cx),
                                 static_cast<WORD>(cy), id, 0xFFFF, kind});
    Text(text);
    words_.push_back(0);
  }
  std::vector<WORD> words_;
};

void BM_PlainDialogToFirstPaint(benchmark::State& state) {
  PlainDialog dialog;
  TimeFirstPaint(state, [&] { dialog.Run(); });
}

BENCHMARK(BM_WarningToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDialogToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
