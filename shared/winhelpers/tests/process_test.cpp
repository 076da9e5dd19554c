#include "winhelpers/process.h"

#include <gtest/gtest.h>

#include <string>

#include "helpers/debug_capture.h"
#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"
#include "test_support/wait.h"

namespace {

using platform::UniqueKernelHandle;
using test_support::ProgramFolder;
using test_support::TempFolder;

const wchar_t kChild[] = L"wh_test_child.exe";

// Waits up to 10 s for a file to appear.
bool AwaitFile(const std::wstring& path) {
  return test_support::WaitUntil([&] { return test_support::Exists(path); }, 10000);
}

// Waits up to 10 s until the file can be deleted, that is until the program
// that wrote it has closed it; true when it is gone.
bool AwaitDelete(const std::wstring& path) {
  for (int i = 0; i < 1000 && !::DeleteFileW(path.c_str()); ++i) ::Sleep(10);
  return !test_support::Exists(path);
}

// Starts the child directly; the caller owns the handle.
UniqueKernelHandle StartChild(int exitCode, int sleepMs) {
  std::wstring commandLine = L"\"" + ProgramFolder() + L"\\" + kChild + L"\" " + std::to_wstring(exitCode) +
                             L" " + std::to_wstring(sleepMs);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
    return UniqueKernelHandle();
  ::CloseHandle(info.hThread);
  return UniqueKernelHandle(info.hProcess);
}

// Drains the thread's queue; the exit code of a WM_QUIT found, or -1.
int TakeQuitMessage() {
  MSG msg;
  int quit = -1;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quit = static_cast<int>(msg.wParam);
  return quit;
}

TEST(LaunchProcessTest, NullArgumentsAndMissingProgramFail) {
  DebugCapture capture;
  const std::wstring folder = ProgramFolder();
  EXPECT_EQ(LaunchProcess(nullptr, kChild, L"", FALSE), 0);
  EXPECT_EQ(LaunchProcess(folder.c_str(), nullptr, L"", FALSE), 0);
  EXPECT_EQ(LaunchProcess(folder.c_str(), kChild, nullptr, FALSE), 0);
  EXPECT_TRUE(capture.Saw(L"parameter error"));
  EXPECT_EQ(LaunchProcess(folder.c_str(), L"no_such_program.exe", L"", FALSE), 0);
  EXPECT_TRUE(capture.Saw(L"can not find the file"));
}

TEST(LaunchProcessTest, WaitsForTheProgramInItsFolder) {
  TempFolder scratch;
  // A relative marker name: the child writes it into its working folder,
  // which must be the program's folder.
  const std::wstring marker = L"wh_marker_" + std::to_wstring(::GetCurrentProcessId()) + L"_wait.tmp";
  const std::wstring markerPath = ProgramFolder() + L"\\" + marker;
  ::DeleteFileW(markerPath.c_str());
  const std::wstring parameters = L"0 200 " + marker;
  EXPECT_EQ(LaunchProcess(ProgramFolder().c_str(), kChild, parameters.c_str(), TRUE), 1);
  EXPECT_TRUE(test_support::Exists(markerPath)) << "returned before the program ended";
  ::DeleteFileW(markerPath.c_str());
}

TEST(LaunchProcessTest, ReturnsAtOnceWithoutWait) {
  TempFolder scratch;
  const std::wstring marker = scratch / L"late.tmp";
  // The child's delay leaves a start through the shell on a loaded machine
  // ample time: a wait would still be seen.
  const std::wstring parameters = L"0 2500 \"" + marker + L"\"";
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(LaunchProcess(ProgramFolder().c_str(), kChild, parameters.c_str(), FALSE), 1);
  EXPECT_FALSE(test_support::Exists(marker));
  EXPECT_LT(::GetTickCount() - start, 2500u);
  EXPECT_TRUE(AwaitFile(marker));    // it did start
  EXPECT_TRUE(AwaitDelete(marker));  // and let go of its file before the folder goes
}

TEST(WaitForProcessTest, InvalidHandlesGiveZero) {
  EXPECT_EQ(WaitForProcess(nullptr, kWaitBlocking, nullptr), 0);
  EXPECT_EQ(WaitForProcess(INVALID_HANDLE_VALUE, kWaitBlocking, nullptr), 0);
}

TEST(WaitForProcessTest, BlockingWaitReportsTheExitCode) {
  UniqueKernelHandle child = StartChild(37, 100);
  ASSERT_TRUE(child);
  DWORD exitCode = 0;
  EXPECT_EQ(WaitForProcess(child.get(), kWaitBlocking, &exitCode), 1);
  EXPECT_EQ(exitCode, 37u);
}

TEST(WaitForProcessTest, NoWaitSeesTheProgramStillRunning) {
  UniqueKernelHandle child = StartChild(0, 2000);
  ASSERT_TRUE(child);
  DWORD exitCode = 0;
  EXPECT_EQ(WaitForProcess(child.get(), kWaitNone, &exitCode), 1);
  EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));
  ::TerminateProcess(child.get(), 0);
}

TEST(WaitForProcessTest, ExitCodeFailureIsReportedButTheWaitSucceeds) {
  DebugCapture capture;
  UniqueKernelHandle event(::CreateEventW(nullptr, TRUE, TRUE, nullptr));
  DWORD exitCode = 0;
  EXPECT_EQ(WaitForProcess(event.get(), kWaitBlocking, &exitCode), 1);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].rfind(L"GetExitCodeProcess FAILED, Error=", 0), 0u);
}

int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
  ++g_ticks;
}
void CALLBACK PostQuit(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::PostQuitMessage(5);
}

TEST(WaitForProcessTest, PumpingWaitRunsTheThreadsTimers) {
  TakeQuitMessage();
  g_ticks = 0;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &CountTick);
  UniqueKernelHandle child = StartChild(3, 300);
  ASSERT_TRUE(child);
  DWORD exitCode = 0;
  EXPECT_EQ(WaitForProcess(child.get(), kWaitPumpMessages, &exitCode), 1);
  ::KillTimer(nullptr, timer);
  EXPECT_EQ(exitCode, 3u);
  EXPECT_GT(g_ticks, 0);
}

TEST(WaitForProcessTest, PumpingWaitEndsOnQuitAndKeepsTheQuitRequest) {
  TakeQuitMessage();
  ::SetTimer(nullptr, 0, 50, &PostQuit);
  UniqueKernelHandle child = StartChild(0, 10000);
  ASSERT_TRUE(child);
  DWORD exitCode = 0;
  const DWORD start = ::GetTickCount();
  EXPECT_EQ(WaitForProcess(child.get(), kWaitPumpMessages, &exitCode), 1);
  EXPECT_LT(::GetTickCount() - start, 5000u);
  EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));
  // The caller's own loop must still see the request to quit.
  EXPECT_EQ(TakeQuitMessage(), 5);
  ::TerminateProcess(child.get(), 0);
}

TEST(CurrentModuleTest, IsTheModuleThatHoldsTheHelpers) {
  EXPECT_EQ(GetCurrentModuleHandle(), ::GetModuleHandleW(nullptr));
}

}  // namespace
