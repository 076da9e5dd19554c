// The host's start-up and shut-down with real add-in modules, run as the
// program itself under Wine.
#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

using host_test::HostRun;
using host_test::InstalledAddin;
using host_test::RunHost;
using host_test::TempDir;

constexpr wchar_t kEmptyProgId[] = L"ParlantenMeeting.EmptyAddin";

// Flattens the add-in's calls to strings in the dump's order, so that whole sequences compare with
// ==.
std::vector<std::string> Calls(const Json::Value& addin) {
  std::vector<std::string> calls;
  for (const Json::Value& call : addin["calls"]) calls.push_back(call.asString());
  return calls;
}

// The calls after the object was created: Wine's COM may or may not know a
// per-user class, so how it was created differs by platform.
std::vector<std::string> CallsAfterCreation(const Json::Value& addin) {
  // Drops calls from the front up to the first one that begins with
  // QueryInterface(IDTExtensibility2). The prefix leaves the result code out, so a failed query
  // stays in the list and shows up in the comparison. Without such a call the result is empty.
  std::vector<std::string> calls = Calls(addin);
  while (!calls.empty() && calls.front().rfind("QueryInterface(IDTExtensibility2)", 0) != 0) {
    calls.erase(calls.begin());
  }
  return calls;
}

// The result points into `dump`, which must outlive it. It is null when no add-in has this ProgID,
// so tests assert on it before they dereference it.
const Json::Value* FindAddin(const Json::Value& dump, const std::string& progId) {
  for (const Json::Value& addin : dump["addins"]) {
    if (addin["progId"].asString() == progId) return &addin;
  }
  return nullptr;
}

TEST(HostLoadingTest, LoadsTheEmptyAddinThroughItsKeyInTheHostsOrder) {
  // Declared before the folder and the run, so the add-in stays registered until the test ends.
  InstalledAddin installed(L"empty_addin.dll", kEmptyProgId);
  ASSERT_TRUE(installed.ok());
  TempDir dir;
  // Two inspectors are opened in turn, so that a second request for the appointment ribbon would
  // show in the calls.
  const HostRun run = RunHost(dir, "start\nopen new\nclose\nopen new\nclose\nclose-explorer\n");
  ASSERT_EQ(run.exitCode, 0);
  const Json::Value* addin = FindAddin(run.dump, "ParlantenMeeting.EmptyAddin");
  ASSERT_NE(addin, nullptr);
  EXPECT_EQ((*addin)["hive"].asString(), "HKCU");
  EXPECT_EQ((*addin)["status"].asString(), "disconnected");
  // The whole list is compared: an extra, missing or swapped call fails the test too. The last
  // line expects the host's release to free the object, so a reference still held elsewhere would
  // show here.
  const std::vector<std::string> expected = {
      "QueryInterface(IDTExtensibility2): 0x00000000",
      "OnConnection: 0x00000000",
      "QueryInterface(IRibbonExtensibility): 0x00000000",
      "GetCustomUI(Microsoft.Outlook.Explorer): 0x00000000",
      "OnAddInsUpdate: 0x00000000",
      "OnStartupComplete: 0x00000000",
      // Asked once, with the first appointment inspector only.
      "GetCustomUI(Microsoft.Outlook.Appointment): 0x00000000",
      "OnBeginShutdown: 0x00000000",
      "OnDisconnection: 0x00000000",
      "Release: freed",
  };
  EXPECT_EQ(CallsAfterCreation(*addin), expected);
  const std::vector<std::string> calls = Calls(*addin);
  ASSERT_FALSE(calls.empty());
  // However the object is then created, the lookup of its ProgID is expected first.
  EXPECT_EQ(calls.front().rfind("CLSIDFromProgID", 0), 0u);

  const Json::Value& timing = run.dump["timings"]["ParlantenMeeting.EmptyAddin"];
  ASSERT_TRUE(timing["startupMs"].isDouble());
  ASSERT_TRUE(timing["shutdownMs"].isDouble());
  // Start-up has to measure above zero, while a shut-down of 0 ms passes.
  EXPECT_GT(timing["startupMs"].asDouble(), 0.0);
  EXPECT_GE(timing["shutdownMs"].asDouble(), 0.0);
  // RunHost passes its 600000 ms limit here, so a slow machine does not turn this flag on.
  EXPECT_FALSE(timing["disabled"].asBool());
}

TEST(HostLoadingTest, AMissingAddinIsReportedAndTheHostGoesOn) {
  InstalledAddin installed(L"empty_addin.dll", kEmptyProgId);
  ASSERT_TRUE(installed.ok());
  // This key has no registered class behind it, so the ProgID lookup is what fails. The empty
  // add-in is installed beside it to show that the others still load.
  ASSERT_EQ(host_test::RunHostCommand(L"install-addin ParlantenMeeting.Nowhere"), 0);
  TempDir dir;
  const HostRun run = RunHost(dir, "start\nopen new\nclose\n");
  // Removed ahead of the assertions: a failing ASSERT leaves the test at once, and the key would
  // stay for the hosts of later tests.
  host_test::RunHostCommand(L"uninstall-addin ParlantenMeeting.Nowhere");
  ASSERT_EQ(run.exitCode, 0);
  const Json::Value* missing = FindAddin(run.dump, "ParlantenMeeting.Nowhere");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ((*missing)["status"].asString(), "failed");
  EXPECT_EQ((*missing)["error"].asString(), "the ProgID is not registered");
  const Json::Value* empty = FindAddin(run.dump, "ParlantenMeeting.EmptyAddin");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ((*empty)["status"].asString(), "disconnected");
  // The script's one "open new" still gave its inspector.
  EXPECT_EQ(run.dump["inspectors"].size(), 1u);
}

TEST(HostLoadingTest, OnlyLoadBehaviorThreeLoadsAtStartup) {
  InstalledAddin installed(L"empty_addin.dll", kEmptyProgId);
  ASSERT_TRUE(installed.ok());
  // Replaces the load behavior of 3 that InstalledAddin wrote. Its destructor deletes the key by
  // ProgID, whatever value it holds.
  ASSERT_EQ(host_test::RunHostCommand(L"install-addin ParlantenMeeting.EmptyAddin --load-behavior=2"), 0);
  TempDir dir;
  const HostRun run = RunHost(dir, "start\n");
  ASSERT_EQ(run.exitCode, 0);
  const Json::Value* addin = FindAddin(run.dump, "ParlantenMeeting.EmptyAddin");
  ASSERT_NE(addin, nullptr);
  EXPECT_EQ((*addin)["status"].asString(), "not-at-startup");
  // Not even the ProgID lookup is recorded for an add-in left out at start-up.
  EXPECT_TRUE((*addin)["calls"].empty());
}

TEST(HostLoadingTest, TheDumpIsStableApartFromTimings) {
  InstalledAddin installed(L"empty_addin.dll", kEmptyProgId);
  ASSERT_TRUE(installed.ok());
  // Takes in a stored appointment, a new one with fields and a recipient, and save, reopen and
  // send, so that much of the dump is filled before it is compared. The fixed start time keeps the
  // clock out of that field.
  const std::string script =
      "appointment Weekly sync\nstart\nselect 1\nopen new\nset Subject Review\nset Start 2026-12-15 09:00\n"
      "add-recipient Ann ann@example.com\nsave\nopen 1\nclose\nsend\nwait 20\nclose-explorer\n";
  TempDir first, second;
  const HostRun a = RunHost(first, script);
  const HostRun b = RunHost(second, script);
  ASSERT_EQ(a.exitCode, 0);
  ASSERT_FALSE(a.dump.isNull());
  // The runs use different folders and processes, so a path, handle or clock time in the dump
  // outside "timings" can make the two differ.
  EXPECT_EQ(host_test::WithoutTimings(a.dump), host_test::WithoutTimings(b.dump));
  // Shows that WithoutTimings had something to remove.
  EXPECT_TRUE(a.dump.isMember("timings"));
}

TEST(HostLoadingTest, InstallAddinWritesTheKeyAndRefusesAPathAsProgId) {
  ASSERT_EQ(host_test::RunHostCommand(L"install-addin ParlantenMeeting.KeyCheck --friendly-name=Key"), 0);
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Office\\Outlook\\Addins\\ParlantenMeeting.KeyCheck", 0,
                            KEY_READ, &key),
            ERROR_SUCCESS);
  // `size` goes in as the buffer's size and comes out as the size of the data, so it must be set
  // before the call.
  DWORD behavior = 0, type = 0, size = sizeof behavior;
  EXPECT_EQ(
      ::RegQueryValueExW(key, L"LoadBehavior", nullptr, &type, reinterpret_cast<BYTE*>(&behavior), &size),
      ERROR_SUCCESS);
  ::RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // 3 is what install-addin writes when no --load-behavior is given.
  EXPECT_EQ(behavior, 3u);
  EXPECT_EQ(host_test::RunHostCommand(L"uninstall-addin ParlantenMeeting.KeyCheck"), 0);
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Office\\Outlook\\Addins\\ParlantenMeeting.KeyCheck", 0,
                            KEY_READ, &key),
            ERROR_SUCCESS);

  // The ProgID becomes the last part of the registry path opened above, where backslashes would
  // lead to another key. Such a name ends with exit code 2, as does a missing one.
  EXPECT_EQ(host_test::RunHostCommand(L"install-addin ..\\..\\Evil"), 2);
  EXPECT_EQ(host_test::RunHostCommand(L"install-addin"), 2);
}

TEST(HostLoadingTest, ScriptErrorsAreReported) {
  TempDir dir;
  // A malformed script runs nothing and writes no dump.
  HostRun run = RunHost(dir, "start\nfly\n");
  // 2 tells a script that was refused as a whole from one that ran with errors, which gives 1
  // below.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.dump.isNull());
  // A command that cannot run is recorded; the script goes on. A wait for
  // a value the item holds ends without an error, one for a value that
  // never comes fails when its time is up.
  run =
      RunHost(dir,
              "open new\nstart\nopen 7\nopen new\nset Colour red\nset Location Room 4\n"
              "wait-for 60000 Location Room 4\nwait-for 50 Subject Never\nwait-for 50 Dialog Never\nclose\n");
  // The 60000 ms wait is as long as the default run timeout: if it did not end early, the host
  // would be ended and the code would be -1.
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(run.dump["errors"].size(), 5u);
  EXPECT_EQ(run.dump["errors"][0].asString(), "line 1: the host is not started");
  EXPECT_EQ(run.dump["errors"][1].asString(), "line 3: the calendar has no item 7");
  EXPECT_EQ(run.dump["errors"][2].asString(), "line 5: unknown field \"Colour\"");
  EXPECT_EQ(run.dump["errors"][3].asString(),
            "line 8: the current item's Subject did not come to hold \"Never\"");
  EXPECT_EQ(run.dump["errors"][4].asString(), "line 9: no dialog showed \"Never\"");
  EXPECT_EQ(run.dump["inspectors"].size(), 1u);
}

}  // namespace
