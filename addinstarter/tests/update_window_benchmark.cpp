// The update window from its creation to its first complete paint, against
// a plain Win32 dialog of the same size with the same controls (a headline,
// the version, a check box and two buttons), timed the same way in the same
// run. The window comes as the user meets it: "/CheckForUpdate" runs in this
// process through the launcher's own entry, with a newer package waiting;
// hooks of the thread see its first paint and close it, which ends the
// command.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "addinstarter/launcher.h"
#include "test_support/first_paint.h"
#include "waiting_update.h"

namespace {

template <typename Show>
void TimeFirstPaint(benchmark::State& state, Show show) {
  test_support::FirstPaintClock clock;
  for (auto _ : state) {
    clock.Start(true);
    show();
    if (!clock.Painted()) {
      state.SkipWithError("no window painted");
      break;
    }
    state.SetIterationTime(clock.Seconds());
  }
}

void BM_UpdateWindowToFirstPaint(benchmark::State& state) {
  launcher_test::WaitingUpdate update;
  if (!update.ready()) {
    state.SkipWithError("the update could not be put in place");
    return;
  }
  TimeFirstPaint(state, [] {
    addinstarter::LauncherMain(::GetModuleHandleW(nullptr), L"/CheckForUpdate", SW_SHOWNORMAL);
  });
}

void BM_PlainDialogToFirstPaint(benchmark::State& state) {
  // 440 by 180 pixels of the layout in dialog units of the 9-point face.
  test_support::PlainDialog dialog(L"ParlantenMeeting", 293, 110);
  dialog.Add(WS_CHILD | WS_VISIBLE | SS_LEFT, 13, 10, 267, 16, 100, 0x0082, L"A new version is available");
  dialog.Add(WS_CHILD | WS_VISIBLE | SS_LEFT, 13, 30, 267, 14, 101, 0x0082, L"9.0.0");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 13, 62, 240, 14, 102, 0x0080,
             L"Do not check for updates automatically");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 133, 84, 70, 20, IDOK, 0x0080,
             L"Install");
  dialog.Add(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 210, 84, 70, 20, IDCANCEL, 0x0080,
             L"Not now");
  TimeFirstPaint(state, [&] { dialog.Run(); });
}

BENCHMARK(BM_UpdateWindowToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDialogToFirstPaint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
