// The launcher run as a program: the load guard first, one command per
// process, the installation hooks given the launcher's folder, and nothing
// run by words inside other arguments or inside a "sip:" link.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher_fixture.h"

namespace launcher_test {
namespace {

using Lines = std::vector<std::wstring>;

class DispatchTest : public ::testing::Test {
 protected:
  LauncherFolder folder_;
};

TEST_F(DispatchTest, TheHooksGetTheLaunchersFolderAfterTheLoadGuard) {
  ASSERT_TRUE(folder_.AddPeer(L"SetupHooks.dll"));
  ASSERT_TRUE(folder_.AddPeer(L"LoadGuard.dll"));
  EXPECT_EQ(RunLauncher(folder_, L"/OutlookPluginInstall"), 0u);
  EXPECT_EQ(RunLauncher(folder_, L"OutlookPluginUninstall"), 0u);
  EXPECT_EQ(RunLauncher(folder_, L"/OutlookPluginUninstall"), 0u);
  EXPECT_EQ(folder_.PeerRecord(L"SetupHooks.dll"), (Lines{L"GreenInstallOutlookPlugin " + folder_.app(),
                                                          L"GreenUninstallOutlookPlugin " + folder_.app(),
                                                          L"GreenUninstallOutlookPlugin " + folder_.app()}));
  EXPECT_EQ(folder_.PeerRecord(L"LoadGuard.dll"), (Lines{L"HackCheck", L"HackCheck", L"HackCheck"}));
}

// Which line names which command is DecideCommand's table (in process);
// here the real launcher shows it chooses by that rule from the line
// Windows gives it: a keyword inside a quoted link, one as an argument of
// its own after the link, one inside another argument.
TEST_F(DispatchTest, KeywordsInsideLinksOrOtherArgumentsRunNothing) {
  ASSERT_TRUE(folder_.AddPeer(L"SetupHooks.dll"));
  const wchar_t* kLines[] = {
      L"\"sip:x/OutlookPluginUninstall@lync.parlantenmeeting.com\"",
      L"\"sip:x\" /OutlookPluginInstall",
      L"x/OutlookPluginUninstall",
  };
  for (const wchar_t* line : kLines) EXPECT_EQ(RunLauncher(folder_, line), 0u) << line;
  EXPECT_EQ(folder_.PeerRecord(L"SetupHooks.dll"), Lines{});
}

TEST_F(DispatchTest, WithoutTheHelperLibraryTheHooksEndWithZero) {
  EXPECT_EQ(RunLauncher(folder_, L"/OutlookPluginInstall"), 0u);
  EXPECT_EQ(RunLauncher(folder_, L"OutlookPluginUninstall"), 0u);
  EXPECT_EQ(folder_.RecordLines(L"debug Not found SetupHooks.dll").size(), 2u);
}

}  // namespace
}  // namespace launcher_test
