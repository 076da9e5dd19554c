// The add-in's daily update check in the stand-in host: closing the last
// explorer starts the launcher beside the add-in (the test build, which the
// test build of the add-in accepts), and the launcher does its work: the
// stale package that waits in the roaming folder is removed. The add-in and
// its launcher are installed into a folder of the test, as an installer
// puts them (the add-in looks for the launcher in its folder without any
// "\x64" part, which the build folder has).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "launcher_fixture.h"
#include "test_support/files.h"
#include "test_support/wait.h"

namespace {

using launcher_test::ReadLines;
using test_support::Exists;

class DailyCheckInHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin");
    // The test build of the launcher reads these; the host and the add-in
    // hand them down.
    ::SetEnvironmentVariableW(L"ADDINSTARTER_TEST_RECORD", (dir_ / L"record.txt").c_str());
    ::SetEnvironmentVariableW(L"ADDINSTARTER_TEST_APPDATA", (dir_ / L"appdata").c_str());
    ::SetEnvironmentVariableW(L"ADDINSTARTER_TEST_ELEVATION", L"2");
    ::CreateDirectoryW((dir_ / L"appdata").c_str(), nullptr);
    ::CreateDirectoryW((dir_ / L"appdata\\Parlanten Meeting Outlook Plugin").c_str(), nullptr);
    updates_ = dir_ / L"appdata\\Parlanten Meeting Outlook Plugin\\CheckForUpdate";
    ::CreateDirectoryW(updates_.c_str(), nullptr);
    install_ = dir_ / L"install";
    ::CreateDirectoryW(install_.c_str(), nullptr);
    const std::wstring built = test_support::ProgramFolder() + L"\\trusting_addin\\";
    for (const wchar_t* file : {L"ParlantenMeetingOutlookPlugin.dll", L"MeetPlanner.dll", L"Brmlib.dll",
                                L"koprc.dll", L"AddinStarter.exe"}) {
      ASSERT_TRUE(::CopyFileW((built + file).c_str(), (install_ + L"\\" + file).c_str(), FALSE)) << file;
    }
    ASSERT_EQ(host_test::RunProgram(L"regsvr32.exe /s /n /i:user \"" + Addin() + L"\""), 0);
    registered_ = true;
    ASSERT_EQ(host_test::RunHostCommand(L"install-addin " + std::wstring(kProgId) + L" --friendly-name=Test"),
              0);
  }
  void TearDown() override {
    if (registered_) {
      host_test::RunHostCommand(L"uninstall-addin " + std::wstring(kProgId));
      host_test::RunProgram(L"regsvr32.exe /s /u /n /i:user \"" + Addin() + L"\"");
    }
    for (const wchar_t* name :
         {L"ADDINSTARTER_TEST_RECORD", L"ADDINSTARTER_TEST_APPDATA", L"ADDINSTARTER_TEST_ELEVATION"})
      ::SetEnvironmentVariableW(name, nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin");
  }

  std::wstring Addin() const { return install_ + L"\\ParlantenMeetingOutlookPlugin.dll"; }

  static constexpr wchar_t kProgId[] = L"ParlantenMeetingOutlookPlugin.OutlookConnector";
  host_test::TempDir dir_;
  std::wstring install_;
  std::wstring updates_;
  bool registered_ = false;
};

TEST_F(DailyCheckInHost, ClosingTheLastExplorerRunsTheLauncherOnTheStalePackage) {
  // The add-in module carries no version: a package of 0.0.0 is not newer.
  ASSERT_TRUE(
      test_support::WriteBytes(updates_ + L"\\version.json", R"({"version":"0.0.0","installer":"p.msi"})"));
  ASSERT_TRUE(test_support::WriteBytes(updates_ + L"\\p.msi", "package"));
  const host_test::HostRun run = host_test::RunHost(dir_, "start\nclose-explorer\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  EXPECT_TRUE(run.dump["dialogs"].empty()) << run.dump["dialogs"].toStyledString();

  // The launcher runs on after the host: wait for its last step.
  ASSERT_TRUE(test_support::WaitUntil(
      [&] { return !Exists(updates_ + L"\\p.msi") && !Exists(updates_ + L"\\version.json"); }, 30000));
  // The debugger output, without the log lines recorded beside it.
  std::vector<std::wstring> record;
  for (const std::wstring& line : ReadLines(dir_ / L"record.txt")) {
    if (line.rfind(L"debug ", 0) == 0) record.push_back(line);
  }
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[0], L"debug Command line of addinstarter:");
  EXPECT_EQ(record[1], L"debug /CheckForUpdate");
}

}  // namespace
