// Lines per second of the process log, rotating every 256 KiB, beside its
// bare twin in the same run: the same bytes written by WriteFile after a
// seek to the end, under the same kind of lock and nothing else. Built
// twice: with BRM_LOG_BENCHMARK_LOCAL the process log's lock is the one
// inside the process (the twin takes a critical section), otherwise the one
// shared between processes (the twin takes a named mutex).
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "brm/logging/logging.h"

namespace {

const int kRotateAt = 0x40000;
const char kText[] = "meeting 1234567890 updated, reply 4 received in 12 ms";

std::wstring Folder() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"brm_log_benchmark_" + std::to_wstring(::GetCurrentProcessId());
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void InitLog(const std::wstring& folder, const std::wstring& name, int maxSize) {
  static bool lockChosen = false;
  if (!lockChosen) {
    lockChosen = true;
#ifdef BRM_LOG_BENCHMARK_LOCAL
    // The first set-up fixes the lock's kind for the process.
    logging::BaseInitLoggingImpl_built_with_NDEBUG((Folder() + L"\\first.log").c_str(), 1, 1, 0, 0);
#endif
  }
  logging::BaseInitLoggingImpl_built_with_NDEBUG(folder.c_str(), name.c_str(), 4, maxSize, 1, 0, 0);
}

void BM_ProcessLog(benchmark::State& state) {
  InitLog(Folder(), state.range(0) ? L"rotating" : L"single", state.range(0) ? kRotateAt : 0x7FFFFFFF);
  for (auto _ : state) logging::LogMessage("benchmark.cc", 42).stream() << kText;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessLog)->ArgName("rotating")->Arg(1)->Arg(0);

// The rotating log whose numbered files cannot be opened (folders stand at
// their names): its lines go to the fallback file, which rotates at the same
// size.
void BM_ProcessLogInFallback(benchmark::State& state) {
  const std::wstring folder = Folder() + L"\\planted";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  for (int index = 0; index < 4; ++index)
    ::CreateDirectoryW((folder + L"\\fallback_" + std::to_wstring(index) + L".log").c_str(), nullptr);
  InitLog(folder, L"fallback", kRotateAt);
  for (auto _ : state) logging::LogMessage("benchmark.cc", 42).stream() << kText;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessLogInFallback);

// The twin: a line of the same length, the same lock kind, a seek and one
// write per line, and no rotation.
void BM_BareTwin(benchmark::State& state) {
  const std::wstring path = Folder() + L"\\twin.log";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const std::string line =
      "[1234:5678:12-14/02:40:12.345:INFO:benchmark.cc(42)] " + std::string(kText) + "\n";
#ifdef BRM_LOG_BENCHMARK_LOCAL
  CRITICAL_SECTION section;
  ::InitializeCriticalSection(&section);
#else
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Global\\brm_log_benchmark_twin");
#endif
  for (auto _ : state) {
#ifdef BRM_LOG_BENCHMARK_LOCAL
    ::EnterCriticalSection(&section);
#else
    ::WaitForSingleObject(mutex, INFINITE);
#endif
    ::SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
#ifdef BRM_LOG_BENCHMARK_LOCAL
    ::LeaveCriticalSection(&section);
#else
    ::ReleaseMutex(mutex);
#endif
    // Start over at the same size as the log rotates, so the file stays small.
    if (::SetFilePointer(file, 0, nullptr, FILE_CURRENT) > static_cast<DWORD>(kRotateAt)) {
      ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
      ::SetEndOfFile(file);
    }
  }
#ifdef BRM_LOG_BENCHMARK_LOCAL
  ::DeleteCriticalSection(&section);
#else
  ::CloseHandle(mutex);
#endif
  ::CloseHandle(file);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTwin);

}  // namespace
