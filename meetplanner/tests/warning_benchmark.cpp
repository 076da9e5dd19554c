// The warning the user can silence, from its creation to its first
// complete paint, against a plain Win32 dialog with the same controls (a
// text, a check box and two buttons) in the same run. Both run their modal
// loops; hooks of the thread see the first WM_PAINT handled and close the
// window.
#include <windows.h>

#include <benchmark/benchmark.h>

#include "meetplanner/com_objects/planner_module.h"
#include "meetplanner/windows/warning_dialog.h"
#include "test_support/first_paint.h"

namespace {

template <typename Show>
void TimeFirstPaint(benchmark::State& state, Show show) {
  test_support::FirstPaintClock clock;
  for (auto _ : state) {
    clock.Start();
    show();
    if (!clock.Painted()) {
      state.SkipWithError("no paint");
      break;
    }
    state.SetIterationTime(clock.Seconds());
  }
}

void BM_WarningToFirstPaint(benchmark::State& state) {
  PlannerGlobalState();
  TimeFirstPaint(state, [] {
    CDuiWarningWithNotShowAgain warning(136);
    warning.ShowModal();
  });
}

void BM_PlainDialogToFirstPaint(benchmark::State& state) {
  // The same window size and controls.
  test_support::PlainDialog dialog(L"ParlantenMeeting", 280, 130);
  dialog.Add(WS_CHILD | WS_VISIBLE | SS_LEFT, 13, 12, 254, 60, 100, 0x0082,
             L"Your changes inside the meeting invitation were replaced.");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 13, 78, 200, 14, 101, 0x0080,
             L"Don't show this again");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 140, 104, 60, 18, IDCANCEL, 0x0080, L"Back");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 207, 104, 60, 18, IDOK, 0x0080, L"OK");
  TimeFirstPaint(state, [&] { dialog.Run(); });
}

BENCHMARK(BM_WarningToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDialogToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
