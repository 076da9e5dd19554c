// What the add-in's daily check costs: "/CheckForUpdate" with nothing
// waiting, from the start of the launcher's process to its end, against an
// empty Win32 program started and awaited the same way, in the same run.
// The shipped launcher of dist/x64 runs from a folder of its own with the
// stripped common library and resource module beside it, as installed.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

// Starts `commandLine` and waits for its end; false when it did not start
// or did not end with 0.
bool RunToEnd(std::wstring commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return false;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code == 0;
}

// The source folder's dist/x64, from the tests' folder (build/x64/bin).
std::wstring DistFolder() {
  return test_support::ProgramFolder() + L"\\..\\..\\..\\dist\\x64";
}

void Measure(benchmark::State& state, const std::wstring& commandLine) {
  // One run before the clock: the loader's first reads of the files.
  if (!RunToEnd(commandLine)) {
    state.SkipWithError("the program did not run to its end with 0");
    return;
  }
  for (auto _ : state) {
    if (!RunToEnd(commandLine)) {
      state.SkipWithError("the program did not run to its end with 0");
      return;
    }
  }
}

void BM_CheckForUpdateWithNothingToDo(benchmark::State& state) {
  test_support::TempFolder folder;
  for (const wchar_t* file : {L"AddinStarter.exe", L"Brmlib.dll", L"koprc.dll"}) {
    if (!::CopyFileW((DistFolder() + L"\\" + file).c_str(), (folder / file).c_str(), FALSE)) {
      state.SkipWithError("dist/x64 lacks the launcher or its modules");
      return;
    }
  }
  Measure(state, L"\"" + (folder / L"AddinStarter.exe") + L"\" /CheckForUpdate");
}

void BM_EmptyWin32Program(benchmark::State& state) {
  Measure(state, L"\"" + test_support::ProgramFolder() + L"\\addinstarter_empty_program.exe\"");
}

BENCHMARK(BM_CheckForUpdateWithNothingToDo)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyWin32Program)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
