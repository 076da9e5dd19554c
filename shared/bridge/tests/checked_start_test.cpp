// Starting a checked program: it runs when the path still leads to the
// checked file, never when it leads to another one, and a path that leads
// nowhere is told apart from other failures.
#include <gtest/gtest.h>

#include "bridge/checked_start.h"
#include "platform/unique_handle.h"
#include "standin_fixture.h"

namespace {

using namespace bridge_test;

platform::UniqueKernelHandle OpenHeld(const std::wstring& path) {
  return platform::UniqueKernelHandle(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

// A copy of the stand-in in a folder of its own, which logs its start beside
// itself and ends by itself soon after.
struct ProgramCopy {
  explicit ProgramCopy(const std::wstring& dir) : dir(dir), program(dir + L"\\parlantenmeeting.exe") {
    ::CreateDirectoryW(dir.c_str(), nullptr);
    ::CopyFileW(StandInProgram().c_str(), program.c_str(), FALSE);
    WriteBytes(dir + L"\\standin_scenario.txt", "idle-exit 1000\n");
  }
  bool Started() const { return test_support::Exists(dir + L"\\standin_requests.log"); }
  std::wstring dir;
  std::wstring program;
};

TEST(CheckedStartTest, TheCheckedFileRunsAndAnotherNever) {
  TempFolder folder;
  const ProgramCopy started(folder / L"started");
  const ProgramCopy other(folder / L"other");
  const platform::UniqueKernelHandle checked = OpenHeld(started.program);
  const platform::UniqueKernelHandle otherChecked = OpenHeld(other.program);
  ASSERT_TRUE(checked);
  ASSERT_TRUE(otherChecked);

  // The path leads to a file of the same content that was not checked.
  DWORD error = 0;
  EXPECT_EQ(StartCheckedProgram(started.program, otherChecked.get(), L"\"" + started.program + L"\" run",
                                SW_HIDE, &error),
            CheckedStartResult::kNotTheChecked);
  EXPECT_FALSE(PumpUntil([&] { return started.Started(); }, 1000));

  EXPECT_EQ(StartCheckedProgram(started.program, checked.get(), L"\"" + started.program + L"\" run", SW_HIDE),
            CheckedStartResult::kStarted);
  EXPECT_TRUE(PumpUntil([&] { return started.Started(); }, 20000));
  EXPECT_FALSE(other.Started());
  // It ends by itself (idle exit); its log goes with the folder after that.
  StandIn run;
  if (run.Adopt(started.dir + L"\\standin_requests.log")) run.Stop();
}

TEST(CheckedStartTest, APathThatLeadsNowhereIsNotFound) {
  TempFolder folder;
  const ProgramCopy copy(folder / L"copy");
  const platform::UniqueKernelHandle checked = OpenHeld(copy.program);
  ASSERT_TRUE(checked);
  for (const std::wstring& missing :
       {folder / L"copy\\missing.exe", folder / L"gone\\parlantenmeeting.exe"}) {
    DWORD error = 0;
    EXPECT_EQ(StartCheckedProgram(missing, checked.get(), L"\"" + missing + L"\"", SW_HIDE, &error),
              CheckedStartResult::kNotFound)
        << ::testing::PrintToString(missing) << " error " << error;
  }
}

}  // namespace
