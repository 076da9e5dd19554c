// An access violation in a timer callback: the crash-report module's
// filter sees it when that module is loaded, and the process goes on
// either way. Each case runs in a program of its own (a copy of this one),
// since a fault that is not handled ends it.
#include <windows.h>

#include <brm/time/timer_proc.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/process.h>
#include <test_support/temp_folder.h>

#include <string>

namespace {

class Faulting : public Brm::CTimerProc {
 public:
  void OnTimer(HWND, unsigned int, uintptr_t, unsigned long) override {
    if (ticks++ == 0) {
      volatile int* nowhere = nullptr;
      *nowhere = 1;
    }
  }
  int ticks = 0;
};

// Run as a program of its own by the tests below: loads the stand-in
// crash-report module when BRM_LOAD_CRASH_REPORT is set, faults in the first
// tick and goes on to a second one.
TEST(TimerCrashChild, DISABLED_FaultInTheFirstTick) {
  if (::GetEnvironmentVariableW(L"BRM_LOAD_CRASH_REPORT", nullptr, 0) > 0) {
    ASSERT_NE(::LoadLibraryW(L"kCrashReport.dll"), nullptr);
  }
  Faulting timer;
  const UINT_PTR id = ::SetTimer(nullptr, 0, 10, reinterpret_cast<TIMERPROC>(timer.GetTimerProc()));
  ASSERT_NE(id, 0u);
  const DWORD start = ::GetTickCount();
  while (timer.ticks < 2 && ::GetTickCount() - start < 10000) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  ::KillTimer(nullptr, id);
  EXPECT_GE(timer.ticks, 2);
}

DWORD RunChild(const std::wstring& recordFile, bool loadModule) {
  ::SetEnvironmentVariableW(L"KCRASH_RECORD_FILE", recordFile.c_str());
  ::SetEnvironmentVariableW(L"BRM_LOAD_CRASH_REPORT", loadModule ? L"1" : nullptr);
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A fault that nobody handles would start the system debugger and hang:
  // the limit ends such a child, and the test fails.
  return test_support::RunProgram(L"\"" + std::wstring(program) +
                                      L"\" --gtest_also_run_disabled_tests "
                                      L"--gtest_filter=TimerCrashChild.DISABLED_FaultInTheFirstTick",
                                  60000);
}

TEST(TimerCrash, AccessViolationReachesTheCrashReportFilter) {
  test_support::TempFolder folder;
  const std::wstring record = folder / L"record.txt";
  EXPECT_EQ(RunChild(record, true), 0u);
  EXPECT_EQ(test_support::ReadBytes(record), "c0000005\n");
}

TEST(TimerCrash, WithoutTheModuleTheProcessGoesOn) {
  test_support::TempFolder folder;
  const std::wstring record = folder / L"record.txt";
  EXPECT_EQ(RunChild(record, false), 0u);
  EXPECT_FALSE(test_support::Exists(record));
}

}  // namespace
