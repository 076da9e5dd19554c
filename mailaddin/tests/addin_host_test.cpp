// The add-in module as the host meets it, in real processes: registration
// per user and per machine with regsvr32, and loading by its ProgID in the
// stand-in host, from a folder with the scheduling component beside it, with
// none, or with a module of that name that exports nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host_flow_fixture.h"
#include "test_support/files.h"
#include "test_support/module_text.h"
#include "winhelpers/registry.h"

namespace {

using host_test::RunHost;
using host_test::RunProgram;
using host_test::TempDir;

constexpr wchar_t kModule[] = L"ParlantenMeetingOutlookPlugin.dll";
constexpr char kProgId[] = "ParlantenMeetingOutlookPlugin.OutlookConnector";
constexpr wchar_t kConnectorClsid[] = L"CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}";
constexpr wchar_t kProfileProxyClsid[] = L"CLSID\\{D49CA978-86C8-455D-BCFD-DA327C67A161}";
constexpr wchar_t kTypeLib[] = L"TypeLib\\{A04A94A1-3728-4B33-BD16-59B23971E851}";

std::wstring Built(const wchar_t* leaf) {
  return test_support::ProgramFolder() + L"\\" + leaf;
}

std::wstring Key(const wchar_t* classes, const std::wstring& subkey) {
  return std::wstring(classes) + L"\\" + subkey;
}

std::wstring StringValue(HKEY root, const std::wstring& key, const wchar_t* name) {
  Brm::CStringT<wchar_t> text;
  if (!ReadRegString(root, key.c_str(), name, text)) return L"<missing>";
  return text.c_str();
}

// The class keys one registration writes under `classes` of `root`.
void ExpectRegistered(HKEY root, const wchar_t* classes, const std::wstring& module) {
  const std::wstring connector = Key(classes, kConnectorClsid);
  EXPECT_TRUE(RegKeyExists(root, (connector + L"\\Programmable").c_str()));
  EXPECT_EQ(StringValue(root, connector + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  EXPECT_TRUE(RegKeyExists(root, (connector + L"\\ProgID").c_str()));
  HKEY opened = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(root, (connector + L"\\InprocServer32").c_str(), 0, KEY_READ, &opened),
            ERROR_SUCCESS);
  wchar_t text[MAX_PATH * 2] = {};
  DWORD size = sizeof(text);
  EXPECT_EQ(::RegQueryValueExW(opened, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  ::RegCloseKey(opened);
  EXPECT_EQ(_wcsicmp(text, module.c_str()), 0) << text;
  EXPECT_TRUE(
      RegKeyExists(root, Key(classes, L"ParlantenMeetingOutlookPlugin.OutlookConnector\\CurVer").c_str()));
  EXPECT_TRUE(
      RegKeyExists(root, Key(classes, L"ParlantenMeetingOutlookPlugin.OutlookConnector.1\\CLSID").c_str()));
  // The proxies of the component's objects are not programmable.
  EXPECT_TRUE(RegKeyExists(root, Key(classes, kProfileProxyClsid).c_str()));
  EXPECT_FALSE(
      RegKeyExists(root, Key(classes, std::wstring(kProfileProxyClsid) + L"\\Programmable").c_str()));
  EXPECT_TRUE(RegKeyExists(root, Key(classes, L"AppID\\ParlantenMeetingOutlookPlugin.DLL").c_str()));
  EXPECT_TRUE(RegKeyExists(root, Key(classes, L"AppID\\{BC72F744-EAAE-4707-8E77-7237F9802AD0}").c_str()));
  EXPECT_TRUE(RegKeyExists(root, Key(classes, kTypeLib).c_str()));
}

void ExpectUnregistered(HKEY root, const wchar_t* classes) {
  EXPECT_FALSE(RegKeyExists(root, Key(classes, kConnectorClsid).c_str()));
  EXPECT_FALSE(RegKeyExists(root, Key(classes, kProfileProxyClsid).c_str()));
  EXPECT_FALSE(RegKeyExists(root, Key(classes, L"ParlantenMeetingOutlookPlugin.OutlookConnector").c_str()));
  EXPECT_FALSE(RegKeyExists(root, Key(classes, kTypeLib).c_str()));
}

TEST(AddinRegistration, PerUserWithTheUserCommandLineOfDllInstall) {
  const std::wstring module = Built(kModule);
  for (const wchar_t* word : {L"user", L"USER"}) {
    ASSERT_EQ(RunProgram(L"regsvr32.exe /s /n /i:" + std::wstring(word) + L" \"" + module + L"\""), 0);
    ExpectRegistered(HKEY_CURRENT_USER, L"Software\\Classes", module);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, Key(L"Software\\Classes", kConnectorClsid).c_str()));
    ASSERT_EQ(RunProgram(L"regsvr32.exe /s /u /n /i:" + std::wstring(word) + L" \"" + module + L"\""), 0);
    ExpectUnregistered(HKEY_CURRENT_USER, L"Software\\Classes");
  }
}

TEST(AddinRegistration, PerMachineOtherwise) {
  const std::wstring module = Built(kModule);
  for (const std::wstring command : {L"regsvr32.exe /s", L"regsvr32.exe /s /n /i:users"}) {
    ASSERT_EQ(RunProgram(command + L" \"" + module + L"\""), 0) << command;
    ExpectRegistered(HKEY_LOCAL_MACHINE, L"Software\\Classes", module);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Key(L"Software\\Classes", kConnectorClsid).c_str()));
    ASSERT_EQ(RunProgram(L"regsvr32.exe /s /u \"" + module + L"\""), 0);
    ExpectUnregistered(HKEY_LOCAL_MACHINE, L"Software\\Classes");
  }
}

// The add-in and what it loads, copied into a folder of their own and
// registered per user from there with its add-in key, in this process as
// regsvr32 and install-addin do it (both commands have tests of their
// own); undone at the end.
class AddinFolder {
 public:
  // `component`: the module to place as MeetPlanner.dll (empty: none).
  explicit AddinFolder(const std::wstring& component) {
    for (const wchar_t* leaf : {kModule, L"Brmlib.dll", L"koprc.dll"}) Copy(Built(leaf), dir_ / leaf);
    if (!component.empty()) Copy(component, dir_ / L"MeetPlanner.dll");
    addin_ = std::make_unique<host_test::InstalledAddin>(dir_ / kModule,
                                                         L"ParlantenMeetingOutlookPlugin.OutlookConnector");
  }
  bool ok() const { return addin_->ok() && copied_; }
  const TempDir& dir() const { return dir_; }
  std::string ComponentCalls() const { return test_support::ReadBytes(dir_ / L"component_calls.txt"); }
  // A text of the folder's resource module, UTF-8.
  std::string ProductString(UINT id) const { return test_support::ModuleString(dir_ / L"koprc.dll", id); }

 private:
  void Copy(const std::wstring& from, const std::wstring& to) {
    copied_ = ::CopyFileW(from.c_str(), to.c_str(), FALSE) && copied_;
  }

  TempDir dir_;
  std::unique_ptr<host_test::InstalledAddin> addin_;
  bool copied_ = true;
};

const Json::Value* FindAddin(const Json::Value& dump) {
  for (const Json::Value& addin : dump["addins"]) {
    if (addin["progId"].asString() == kProgId) return &addin;
  }
  return nullptr;
}

bool Called(const Json::Value& addin, const std::string& call) {
  for (const Json::Value& entry : addin["calls"]) {
    if (entry.asString() == call) return true;
  }
  return false;
}

// The host (the built one, or the one in `hostFolder`) loads the add-in,
// starts it and shuts it down; items still open.
void ExpectLoadedAndWorking(const AddinFolder& folder, const std::wstring& hostFolder = {}) {
  const std::string script = "start\nopen new\nset Subject Review\nsave\nclose\n";
  host_test::HostOptions options;
  options.hostFolder = hostFolder;
  const host_test::HostRun run = host_test::RunHost(folder.dir(), script, options);
  ASSERT_EQ(run.exitCode, 0);
  const Json::Value* addin = FindAddin(run.dump);
  ASSERT_NE(addin, nullptr) << run.dump.toStyledString();
  EXPECT_EQ((*addin)["status"].asString(), "disconnected") << (*addin)["error"].asString();
  EXPECT_TRUE(Called(*addin, "OnConnection: 0x00000000"));
  EXPECT_TRUE(Called(*addin, "OnStartupComplete: 0x00000000"));
  EXPECT_TRUE(Called(*addin, "Release: freed"));
  ASSERT_EQ(run.dump["items"].size(), 1u);
  EXPECT_EQ(run.dump["items"][0]["saves"].asInt(), 1);
  EXPECT_FALSE(run.dump["timings"][kProgId]["disabled"].asBool());
}

TEST(AddinInHost, LoadsTheComponentBesideItAndIntroducesTheHost) {
  AddinFolder folder(Built(L"component_standin\\MeetPlanner.dll"));
  ASSERT_TRUE(folder.ok());
  ExpectLoadedAndWorking(folder);
  const std::string calls = folder.ComponentCalls();
  EXPECT_EQ(
      calls.rfind("Advise\nInit {\"customer\":\"outlook\",\"version\":\"16.0.0.0\"}\n\nGetUserConfig\n", 0),
      0u)
      << calls;
}

TEST(AddinInHost, LoadsTheRealComponent) {
  AddinFolder folder(Built(L"MeetPlanner.dll"));
  ASSERT_TRUE(folder.ok());
  ExpectLoadedAndWorking(folder);
}

// The modules the add-in imports come from its own folder, as COM loads an
// in-process server, even when the host's folder has a module of that name
// (here one that exports nothing, which the add-in could not start with).
TEST(AddinInHost, TakesTheModulesItImportsFromItsOwnFolder) {
  AddinFolder folder(Built(L"MeetPlanner.dll"));
  ASSERT_TRUE(folder.ok());
  TempDir host;
  ASSERT_TRUE(::CopyFileW(Built(L"outlook.exe").c_str(), (host / L"outlook.exe").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW(Built(L"koprc.dll").c_str(), (host / L"Brmlib.dll").c_str(), FALSE));
  ExpectLoadedAndWorking(folder, host.path());
}

TEST(AddinInHost, GoesOnWithoutTheComponent) {
  AddinFolder folder(L"");
  ASSERT_TRUE(folder.ok());
  ExpectLoadedAndWorking(folder);
}

// Without the component a click on Add cannot make a meeting: the user is
// told once (not at every click), the item keeps what the user wrote and is
// still saved.
TEST(AddinInHost, WithoutTheComponentAddTellsTheUserOnceAndTheItemIsSaved) {
  AddinFolder folder(L"");
  ASSERT_TRUE(folder.ok());
  const host_test::HostRun run =
      RunHost(folder.dir(),
              "start\nopen new\nset Subject Review\nset Location Room 4\nset Body Agenda: budget\n"
              "click kopAppt_Add\nclick kopAppt_Add\nsave\nclose\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  const std::string missing = folder.ProductString(901);
  ASSERT_FALSE(missing.empty());
  std::vector<std::string> shown;
  for (const Json::Value& dialog : run.dump["dialogs"]) shown.push_back(dialog["text"].asString());
  EXPECT_EQ(shown, std::vector<std::string>{missing});
  ASSERT_EQ(run.dump["items"].size(), 1u);
  const Json::Value& item = run.dump["items"][0];
  EXPECT_EQ(item["saves"].asInt(), 1);
  EXPECT_EQ(item["location"].asString(), "Room 4");
  EXPECT_EQ(item["body"].asString(), "Agenda: budget");
}

// An item saved with a meeting where the component was at hand, opened
// without it: Cancel cannot delete the meeting, so the user is told, and
// the item keeps the meeting and its ribbon the meeting's buttons.
TEST(AddinInHost, WithoutTheComponentCancelLeavesTheMeetingAndItsButtons) {
  AddinFolder folder(L"");
  ASSERT_TRUE(folder.ok());
  const std::string link = "https://meet.example.com/j/900111";
  const host_test::HostRun run = RunHost(
      folder.dir(),
      "appointment Plan\nstored mapi_pmMeetingKey 900111\n"
      "stored mapi_pmInfo {\"meetingDuration\":\"30\"}\nstored mapi_pmMeeingLink " +
          link + "\nstart\nopen 1\nset Location Building 5; " + link + "\nclick kopAppt_Cancel\nsave\n");
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();
  // The inspector is still open: its ribbon as the click left it.
  EXPECT_EQ(host_flow::MeetingButtons(run.dump), (std::vector<bool>{false, true, true}));
  std::vector<std::string> shown;
  for (const Json::Value& dialog : run.dump["dialogs"]) shown.push_back(dialog["text"].asString());
  EXPECT_EQ(shown, std::vector<std::string>{folder.ProductString(901)});
  ASSERT_EQ(run.dump["items"].size(), 1u);
  const Json::Value& item = run.dump["items"][0];
  EXPECT_EQ(item["saves"].asInt(), 2);
  EXPECT_EQ(item["namedProperties"]["mapi_pmMeetingKey"].asString(), "900111");
  EXPECT_EQ(item["location"].asString(), "Building 5; " + link);
}

TEST(AddinInHost, GoesOnWithAComponentThatExportsNoClassObjects) {
  // A module of that name without DllGetClassObject.
  AddinFolder folder(Built(L"koprc.dll"));
  ASSERT_TRUE(folder.ok());
  ExpectLoadedAndWorking(folder);
  EXPECT_TRUE(folder.ComponentCalls().empty());
}

}  // namespace
