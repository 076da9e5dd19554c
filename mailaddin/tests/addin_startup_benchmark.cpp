// Start-up time of the add-in in the stand-in host against the empty add-in
// in the same host run: the host's own measurement of each, per run, of all
// the add-in does in the host's start-up calls (its creation, OnConnection,
// the explorer ribbon's GetCustomUI, OnAddInsUpdate, OnStartupComplete). The
// host warns above 1000 ms; the goal is within twice the empty add-in's time
// and under 50 ms. The add-in is laid out as it ships: registered from dist/
// (DIST_FOLDER, relative to this program's folder), with the stripped
// component, common library and resources beside it; the host loads what the
// add-in imports from the add-in's folder, as COM does, not from its own.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "host_fixture.h"
#include "test_support/files.h"

namespace {

constexpr char kAddin[] = "ParlantenMeetingOutlookPlugin.OutlookConnector";
constexpr char kEmpty[] = "ParlantenMeeting.EmptyAddin";

void BM_HostStartupOfAddinAndEmptyAddin(benchmark::State& state) {
  host_test::InstalledAddin addin(DIST_FOLDER L"/ParlantenMeetingOutlookPlugin.dll",
                                  L"ParlantenMeetingOutlookPlugin.OutlookConnector");
  host_test::InstalledAddin empty(L"empty_addin.dll", L"ParlantenMeeting.EmptyAddin");
  if (!addin.ok() || !empty.ok()) {
    state.SkipWithError("the add-ins could not be installed");
    return;
  }
  host_test::TempDir dir;
  double addinMs = 0, emptyMs = 0;
  for (auto _ : state) {
    const host_test::HostRun run = host_test::RunHost(dir, "start\n");
    const Json::Value& timings = run.dump["timings"];
    if (run.exitCode != 0 || !timings[kAddin]["startupMs"].isDouble() ||
        !timings[kEmpty]["startupMs"].isDouble()) {
      state.SkipWithError(("the host run gave no start-up times: exit code " + std::to_string(run.exitCode) +
                           ", timings " + timings.toStyledString())
                              .c_str());
      return;
    }
    addinMs += timings[kAddin]["startupMs"].asDouble();
    emptyMs += timings[kEmpty]["startupMs"].asDouble();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["addin_startup_ms"] = addinMs / runs;
  state.counters["empty_startup_ms"] = emptyMs / runs;
  state.counters["ratio"] = emptyMs > 0 ? addinMs / emptyMs : 0;
}
BENCHMARK(BM_HostStartupOfAddinAndEmptyAddin)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
