// What the wait dialog's animation costs the processor: the process's CPU
// time per second while the resource module's picture animates into a
// window, beside the same window without the animation.
#include <windows.h>

#include <memory>

#include <benchmark/benchmark.h>

#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/image_ex.h"

namespace {

// Kernel and user time summed over the whole process, so the animation's work counts whichever
// thread does it.
double ProcessCpuMs() {
  FILETIME created, ended, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
  // FILETIME counts 100 ns units, hence the division by 10000: 25000 units are 2.5 ms.
  auto ms = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

// Pumps the thread's messages for `ms` milliseconds.
void PumpFor(DWORD ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  // The loop condition keeps `end - now` above zero, so the unsigned timeout can't wrap; messages
  // wake the wait early, and it resumes with the time left.
  for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
}

void RunWindow(benchmark::State& state, bool animate) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  CGlobalInfo global;
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 120, nullptr, nullptr,
                                  nullptr, nullptr);
  constexpr DWORD kSeconds = 2;
  for (auto _ : state) {
    // Scoped to one iteration, so the picture is destroyed before the window and before GDI+ shuts
    // down.
    std::unique_ptr<ImageEx> picture;
    if (animate) {
      picture.reset(new ImageEx(L"KPIMGRES", L"WAITING2.GIF"));
      if (!picture->StartAnimation(window, POINT{130, 45})) state.SkipWithError("no animation");
    }
    // Read after the picture is loaded and started, which keeps that cost out of the figure.
    const double before = ProcessCpuMs();
    PumpFor(kSeconds * 1000);
    // Assigned, not summed, so the last iteration's value is reported: 30 ms of CPU over 2 s gives
    // 15.
    state.counters["cpu_ms_per_s"] = (ProcessCpuMs() - before) / kSeconds;
    // The reported time is this constant; the counter holds the measurement.
    state.SetIterationTime(kSeconds);
  }
  ::DestroyWindow(window);
  Gdiplus::GdiplusShutdown(token);
}

void BM_WaitAnimation(benchmark::State& state) {
  RunWindow(state, true);
}
void BM_SameWindowStill(benchmark::State& state) {
  RunWindow(state, false);
}

BENCHMARK(BM_WaitAnimation)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameWindowStill)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
