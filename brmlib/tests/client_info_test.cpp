/*
 * Tests how the library compares and reports versions, where it puts its log and report folders,
 * and how it starts the meeting client. Some of this state lasts as long as the process, so cases
 * that need a fresh start are named DISABLED_ and run by a parent test in a child process, whose
 * exit code carries the verdict. Other version cases go through an app context, which has to be
 * destroyed before the test ends because the library finds it globally. The start test builds a
 * folder of its own and reads back what the started programs recorded there.
 */
#include <windows.h>

#include <brm/app/app_context.h>
#include <brm/app/client_info.h>
#include <brm/files/file_name.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/process.h>
#include <test_support/temp_folder.h>
#include <test_support/wait.h>

#include <algorithm>
#include <string>

namespace {

typedef Brm::CStringT<char> AString;
typedef Brm::CStringT<wchar_t> WString;

// The buffer starts zeroed, so a failed call gives an empty path.
std::wstring ProgramPath() {
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  return program;
}

// Runs one DISABLED_ case of this program in a process of its own (the
// version is kept once per process); 0 when it passed.
DWORD RunChild(const std::wstring& program, const wchar_t* test) {
  // The quotes keep a path with blanks together as one argument. Without the flag for disabled
  // tests the child would skip the case and still exit with 0, a pass that checked nothing.
  return test_support::RunProgram(L"\"" + program + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                                  test);
}

TEST(IsNewerVersion, ComparesTheFirstFourNumbers) {
  struct Case {
    const char* version;
    const char* base;
    int newer;
  };
  // An empty base stands for the current version, 3.5.64722.0907. Parts compare as numbers, so
  // "907" equals "0907" and is not newer, "0908" is, and 10 beats 9 although "1" sorts before "9".
  // A fifth part is ignored.
  const Case cases[] = {
      {"3.5.64722.907", "", 0},
      {"3.5.64722.0908", "", 1},
      {"3.6.0.0", "3.5.99999.9999", 1},
      {"3.5.1.2.9", "3.5.1.2", 0},
      {"3.5.1.1", "3.5.1.2", 0},
      {"3.5.1.2.", "3.5.1.2", 0},
      {"2b.0.0.0", "2.0.0.0", 0},
      {"10.0.0.0", "9.0.0.0", 1},
      // A text that cannot be compared (fewer than four parts) is not newer:
      // an update offered on garbage would be taken.
      {"3.6", "1.0.0.0", 0},
      {"", "1.0.0.0", 0},
      {"1.0.0.0", "3.5.1", 0},
      {"3.5.1.", "0.0.0.0", 0},
      {"99", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Brm::IsNewerVersion(AString(c.version), AString(c.base)), c.newer)
        << c.version << " vs " << c.base;
  }
  EXPECT_STREQ(Brm::GetDisplayVersion().c_str(), "3.5.64722.0907");
}

// Run in a process of its own: "fake.version" in the context before the
// first call is the version from then on.
TEST(VersionChild, DISABLED_FakeVersionBeforeTheFirstCall) {
  // The context has to exist and hold the value before GetCurrentVersion is called for the first
  // time.
  Brm::IQVXAppContext* context = Brm::CreateAppContext(WString(L""), 0, 1);
  ASSERT_EQ(context->SetMemoryValue(WString(L"fake.version"), WString(L"9.9.9.9")), 1);
  AString version;
  Brm::GetCurrentVersion(version);
  EXPECT_STREQ(version.c_str(), "9.9.9.9");
  // Comes too late: the first call has already fixed the version at 9.9.9.9.
  context->SetMemoryValue(WString(L"fake.version"), WString(L"8.8.8.8"));
  Brm::GetCurrentVersion(version);
  EXPECT_STREQ(version.c_str(), "9.9.9.9");
  // The display version does not follow the context value.
  EXPECT_STREQ(Brm::GetDisplayVersion().c_str(), "3.5.64722.0907");
  Brm::DestroyAppContext(context);
}

// Run in a process of its own: set only after the first call, it is never
// seen.
TEST(VersionChild, DISABLED_FakeVersionAfterTheFirstCall) {
  AString version;
  // This call fixes the built-in version, which makes the value set below useless.
  Brm::GetCurrentVersion(version);
  EXPECT_STREQ(version.c_str(), "3.5.64722.0907");
  Brm::IQVXAppContext* context = Brm::CreateAppContext(WString(L""), 0, 1);
  context->SetMemoryValue(WString(L"fake.version"), WString(L"9.9.9.9"));
  Brm::GetCurrentVersion(version);
  EXPECT_STREQ(version.c_str(), "3.5.64722.0907");
  Brm::DestroyAppContext(context);
}

// Needs two children, as each case must make the first version call of its process, and a test run
// earlier in this one may have made it already.
TEST(CurrentVersion, ContextValueCountsOnlyBeforeTheFirstCall) {
  EXPECT_EQ(RunChild(ProgramPath(), L"VersionChild.DISABLED_FakeVersionBeforeTheFirstCall"), 0u);
  EXPECT_EQ(RunChild(ProgramPath(), L"VersionChild.DISABLED_FakeVersionAfterTheFirstCall"), 0u);
}

TEST(PluginVersions, FollowTheirContextValuesOnEveryCall) {
  AString outlook, lync;
  // No context exists yet, so this is the built-in answer.
  Brm::GetCurrentOutlookPluginVersion(outlook);
  EXPECT_STREQ(outlook.c_str(), "3.6.0.0");
  Brm::IQVXAppContext* context = Brm::CreateAppContext(WString(L""), 0, 1);
  // The new context becomes the one the version functions look in.
  ASSERT_EQ(Brm::GetAppContext(), context);
  context->SetMemoryValue(WString(L"OutlookPlugin.version"), WString(L"4.0.0.1"));
  context->SetMemoryValue(WString(L"LyncPlugin.version"), WString(L"5.0.0.2"));
  Brm::GetCurrentOutlookPluginVersion(outlook);
  Brm::GetCurrentLyncPluginVersion(lync);
  EXPECT_STREQ(outlook.c_str(), "4.0.0.1");
  EXPECT_STREQ(lync.c_str(), "5.0.0.2");
  // Unlike the client version, a plugin version is read again on each call, so the change shows at
  // once.
  context->SetMemoryValue(WString(L"OutlookPlugin.version"), WString(L"4.0.0.2"));
  Brm::GetCurrentOutlookPluginVersion(outlook);
  EXPECT_STREQ(outlook.c_str(), "4.0.0.2");
  Brm::DestroyAppContext(context);
  // With the context gone the built-in version is back.
  Brm::GetCurrentLyncPluginVersion(lync);
  EXPECT_STREQ(lync.c_str(), "3.6.0.0");
}

TEST(ProductFolders, LogsAndReportsEndWithASeparatorAndAreMadeOnRequest) {
  Brm::CFileName product;
  product.GetSpecialDirectory(Brm::CFileName::PRODUCT_HOME, 0);
  ASSERT_FALSE(product.IsEmpty());
  const std::wstring home = product.c_str();
  for (const wchar_t* leaf : {L"logs", L"reports"}) {
    const std::wstring folder = home + L"\\" + leaf;
    // Leftovers of an earlier run would spoil the check that a call with 0 does not create the
    // folder.
    test_support::RemoveTree(folder);
    WString path;
    if (std::wstring(leaf) == L"logs")
      Brm::GetLogFullPath(path, 0);
    else
      Brm::GetReportFullPath(path, 0);
    EXPECT_EQ(std::wstring(path.c_str()), folder + L"\\");
    // Even with 0 the product folder itself is there; only the leaf is left unmade.
    EXPECT_TRUE(test_support::Exists(home));
    EXPECT_FALSE(test_support::Exists(folder));
    if (std::wstring(leaf) == L"logs")
      Brm::GetLogFullPath(path, 1);
    else
      Brm::GetReportFullPath(path, 1);
    EXPECT_TRUE(test_support::Exists(folder));
    test_support::RemoveTree(folder);  // the next test of the product folder finds it as before
  }
}

// Run from a folder that holds a copy of this program, Brmlib.dll and the
// stand-in client as "parlantenmeeting.exe".
TEST(ClientStartChild, DISABLED_StartTheClient) {
  // The 77 shows who writes the output: on empty parameters the assistant call leaves it alone,
  // while the client call sets it to 0. Both report 0 and start nothing.
  unsigned int assistant = 77;
  EXPECT_EQ(Brm::CreateKivoAssistantProcess(WString(L""), assistant), 0);
  EXPECT_EQ(assistant, 77u);
  unsigned long client = 77;
  EXPECT_EQ(Brm::CreateKivoProcessWithParameters2(WString(L""), client), 0);
  EXPECT_EQ(client, 0u);
  EXPECT_EQ(Brm::CreateKivoAssistantProcess(WString(L"abc"), assistant), 1);
  EXPECT_NE(assistant, 77u);
  EXPECT_EQ(Brm::CreateKivoProcessWithParameters2(WString(L"--url=x y"), client), 1);
  EXPECT_NE(client, 0u);
}

TEST(ClientStart, StartsTheClientBesideTheProgramWithItsCommandLine) {
  test_support::TempFolder folder;
  const std::wstring bin = test_support::ProgramFolder();
  const std::wstring copy = folder / L"client_info_copy.exe";
  ASSERT_TRUE(::CopyFileW(ProgramPath().c_str(), copy.c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW((bin + L"\\Brmlib.dll").c_str(), (folder / L"Brmlib.dll").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW((bin + L"\\brmlib_client_standin.exe").c_str(),
                          (folder / L"parlantenmeeting.exe").c_str(), FALSE));
  EXPECT_EQ(RunChild(copy, L"ClientStartChild.DISABLED_StartTheClient"), 0u);
  const std::wstring record = folder / L"client_record.txt";
  std::wstring lines;
  // The child can be gone before the programs it started have written, so the record is polled
  // until both lines are complete.
  ASSERT_TRUE(test_support::WaitUntil(
      [&] {
        const std::string bytes = test_support::ReadBytes(record);
        // The record is UTF-16, two bytes a character; the division drops an odd byte at the end
        // of a half-written file.
        lines.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        return std::count(lines.begin(), lines.end(), L'\n') == 2;
      },
      30000));
  // The two starts run side by side: either order.
  const bool inOrder = lines == L"kAssistant.exe abc\nparlantenmeeting.exe --url=x y\n";
  const bool reversed = lines == L"parlantenmeeting.exe --url=x y\nkAssistant.exe abc\n";
  EXPECT_TRUE(inOrder || reversed);
}

}  // namespace
