// The update commands run as programs: a package waiting in the roaming
// folder of the test, the add-in registered in this test's own registry,
// the update window driven with the mouse, and what the installer start,
// the signature check and the single-instance event let through.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "addinstarter/launcher.h"
#include "addinstarter/update_confirm.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "launcher_fixture.h"
#include "platform/unique_handle.h"
#include "test_support/files.h"
#include "test_support/monitor_dpi.h"
#include "test_support/process.h"
#include "test_support/toolkit_picture.h"
#include "test_support/wait.h"
#include "test_support/window_picture.h"
#include "winhelpers/resource_loader.h"

namespace launcher_test {
namespace {

using Lines = std::vector<std::wstring>;
using test_support::Exists;
using test_support::WriteBytes;

constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}\\InprocServer32";
constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin";
constexpr wchar_t kWindowClass[] = L"DuiUpdateConfirm";

// Client coordinates of the layout's controls at 96 dpi, for the window's
// width (440, or 550 on a French or Spanish interface).
POINT InstallButton(int width = 440) {
  return POINT{width - 20 - 120 - 10 - 60, 180 - 16 - 16};
}
POINT CancelButton(int width = 440) {
  return POINT{width - 20 - 60, 180 - 16 - 16};
}
POINT CheckBox() {
  return POINT{30, 180 - 16 - 32 - 6 - 11};
}

void Click(HWND window, POINT point) {
  ClickAt(window, point.x, point.y);
}

// The system folder, where the launcher finds Windows Installer.
std::wstring SystemFolder() {
  wchar_t system[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, length < MAX_PATH ? length : 0);
}

// The value of "autoUpdate", or -1 when it is missing.
long long AutoUpdate() {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
    return -1;
  return value;
}

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS);
    const std::wstring probe = test_support::ProgramFolder() + L"\\addinstarter_version_probe.dll";  // 5.4.3
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(probe.c_str()),
                     static_cast<DWORD>((probe.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate");
    updates_ = folder_.appData() + L"\\Parlanten Meeting Outlook Plugin";
    ::CreateDirectoryW(updates_.c_str(), nullptr);
    updates_ += L"\\CheckForUpdate";
    ::CreateDirectoryW(updates_.c_str(), nullptr);
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate");
  }

  void Offer(const std::string& version, const std::string& installer = "pkg.msi") {
    ASSERT_TRUE(WriteBytes(updates_ + L"\\version.json",
                           R"({"version":")" + version + R"(","installer":")" + installer + R"("})"));
    ASSERT_TRUE(WriteBytes(Package(), "package"));
  }
  std::wstring Package() const { return updates_ + L"\\pkg.msi"; }
  // A package of the Lync plug-in, which is not installed: newer.
  void OfferToLync() {
    const std::wstring lync = folder_.appData() + L"\\Parlanten Meeting Lync Plugin";
    ::CreateDirectoryW(lync.c_str(), nullptr);
    ::CreateDirectoryW((lync + L"\\CheckForUpdate").c_str(), nullptr);
    ASSERT_TRUE(
        WriteBytes(lync + L"\\CheckForUpdate\\version.json", R"({"version":"1.0.0","installer":"l.msi"})"));
    ASSERT_TRUE(WriteBytes(lync + L"\\CheckForUpdate\\l.msi", "package"));
  }

  // Starts "/CheckForUpdate" and waits for its window.
  HWND StartWithWindow(LauncherProcess& process, const std::map<std::wstring, std::wstring>& environment = {},
                       const std::wstring& arguments = L"/CheckForUpdate") {
    if (!process.Start(folder_, arguments, environment)) return nullptr;
    return process.WaitForWindow(kWindowClass);
  }

  LauncherFolder folder_;
  std::wstring updates_;
};

TEST_F(UpdateTest, WithNothingWaitingNothingIsShownUnlessAsked) {
  {
    // In this process (the real launcher's quiet check is AStalePackage's);
    // the Lync plug-in's check has no box for this option.
    SeamsHere seams(folder_);
    EXPECT_EQ(RunCommandHere(L"/CheckForUpdate"), 0);
    EXPECT_EQ(RunCommandHere(L"/LyncPluginCheckForUpdate /PromptUpToDate"), 0);
  }

  LauncherProcess process;
  ASSERT_TRUE(process.Start(folder_, L"/CheckForUpdate /PromptUpToDate"));
  Box box;
  ASSERT_TRUE(WaitForBox(process, &box));
  EXPECT_EQ(box.text, ProductString(121));
  EXPECT_EQ(box.caption, ProductString(111));
  PressOk(box);
  EXPECT_EQ(process.Wait(), 0u);
}

TEST_F(UpdateTest, CancelWritesTheChoiceAndExitsWithTwo) {
  const struct {
    const char* name;
    long long before;  // -1: missing
    bool toggle;       // click the check box before cancelling
    long long after;
  } kCases[] = {
      {"automatic checks on", -1, false, 1},
      {"automatic checks off", 0, false, 0},
      {"turned off in the window", 1, true, 0},
      {"turned on in the window", 0, true, 1},
  };
  for (const auto& c : kCases) {
    Offer("5.5.0");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate");
    if (c.before >= 0) {
      const DWORD value = static_cast<DWORD>(c.before);
      ::RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"autoUpdate", REG_DWORD, &value, sizeof value);
    }
    LauncherProcess process;
    const HWND window = StartWithWindow(process);
    ASSERT_NE(window, nullptr) << c.name;
    EXPECT_EQ(WindowTitle(window), ProductString(111)) << c.name;
    if (c.toggle) Click(window, CheckBox());
    Click(window, CancelButton());
    EXPECT_EQ(process.Wait(), 2u) << c.name;
    EXPECT_EQ(AutoUpdate(), c.after) << c.name;
    EXPECT_TRUE(Exists(Package())) << c.name;
  }
}

TEST_F(UpdateTest, AStalePackageIsDeleted) {
  Offer("5.4.3");
  EXPECT_EQ(RunLauncher(folder_, L"/CheckForUpdate"), 0u);
  EXPECT_FALSE(Exists(Package()));
  EXPECT_FALSE(Exists(updates_ + L"\\version.json"));
}

TEST_F(UpdateTest, TheCloseBoxExitsWithZeroAndWritesNothing) {
  Offer("5.5.0");
  LauncherProcess process;
  const HWND window = StartWithWindow(process);
  ASSERT_NE(window, nullptr);
  ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(process.Wait(), 0u);
  EXPECT_EQ(AutoUpdate(), -1);
  EXPECT_TRUE(folder_.RecordLines(L"start ").empty());
}

TEST_F(UpdateTest, InstallRunsTheSystemInstallerOnTheHeldPackage) {
  Offer("5.5.0");
  LauncherProcess process;
  const HWND window = StartWithWindow(process, {{L"ADDINSTARTER_TEST_TRUST", L"accept"}});
  ASSERT_NE(window, nullptr);
  Click(window, InstallButton());
  EXPECT_EQ(process.Wait(), 1u);
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring msiexec = std::wstring(system) + L"\\msiexec.exe";
  EXPECT_EQ(folder_.RecordLines(L"check "), Lines{L"check " + Package() + L" product held"});
  EXPECT_EQ(folder_.RecordLines(L"start "), Lines{L"start " + msiexec + L" | \"" + msiexec + L"\" /qb /i \"" +
                                                  Package() + L"\" | " + system});
  EXPECT_EQ(AutoUpdate(), 1);
}

// The shipped signature check, not the test's: the real package built with
// the tests is not signed. It is deleted and the window stays; a second try
// finds no package and says so.
TEST_F(UpdateTest, AnUnsignedPackageIsDeletedByTheShippedCheckAndTheWindowStays) {
  ASSERT_TRUE(WriteBytes(updates_ + L"\\version.json", R"({"version":"5.5.0","installer":"pkg.msi"})"));
  ASSERT_TRUE(::CopyFileW((test_support::ProgramFolder() + L"\\addinstarter_update_package.msi").c_str(),
                          Package().c_str(), FALSE));
  LauncherProcess process;
  const HWND window = StartWithWindow(process, {{L"ADDINSTARTER_TEST_TRUST", L"shipped"}});
  ASSERT_NE(window, nullptr);
  for (const UINT text : {210u, 330u}) {
    Click(window, InstallButton());
    Box box;
    ASSERT_TRUE(WaitForBox(process, &box)) << text;
    ASSERT_FALSE(ProductString(text).empty()) << text;
    EXPECT_EQ(box.text, ProductString(text));
    EXPECT_EQ(box.caption, ProductString(111));
    PressOk(box);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !::IsWindow(box.window); }, 10000));
    EXPECT_FALSE(Exists(Package())) << text;
    EXPECT_TRUE(::IsWindowVisible(window)) << text;
  }
  EXPECT_EQ(folder_.RecordLines(L"check "), Lines{L"check " + Package() + L" product held"});
  EXPECT_TRUE(Exists(updates_ + L"\\version.json"));
  EXPECT_TRUE(folder_.RecordLines(L"start ").empty());
  ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(process.Wait(), 0u);
}

// What may happen to the package between the window's showing and the
// click, and an installer that cannot be started: each has its own box,
// nothing is deleted and the window stays.
TEST_F(UpdateTest, EachFailedInstallSaysWhatHappened) {
  const std::wstring victim = folder_.appData() + L"\\victim.msi";
  const std::wstring missing = folder_.app() + L"\\missing.exe";
  enum class Change { kLocked, kGone, kRefusedName, kNoInstaller };
  const struct {
    const char* name;
    Change change;
    UINT text;
  } kCases[] = {
      {"locked by another program", Change::kLocked, 330},
      {"gone", Change::kGone, 330},
      {"a name that leaves the folder", Change::kRefusedName, 331},
      {"an installer that cannot start", Change::kNoInstaller, 332},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(ProductString(c.text).empty());
    ASSERT_TRUE(WriteBytes(victim, "keep"));
    Offer("5.5.0");
    ::DeleteFileW(folder_.recordPath().c_str());
    LauncherProcess process;
    const HWND window = StartWithWindow(
        process, {{L"ADDINSTARTER_TEST_TRUST", L"accept"}, {L"ADDINSTARTER_TEST_MSIEXEC", missing}});
    ASSERT_NE(window, nullptr);
    platform::UniqueKernelHandle lock;
    switch (c.change) {
      case Change::kLocked:
        lock.reset(::CreateFileW(Package().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        break;
      case Change::kGone:
        ASSERT_TRUE(::DeleteFileW(Package().c_str()));
        break;
      case Change::kRefusedName:
        ASSERT_TRUE(WriteBytes(updates_ + L"\\version.json",
                               R"({"version":"5.5.0","installer":"..\\..\\victim.msi"})"));
        break;
      case Change::kNoInstaller:
        break;
    }
    Click(window, InstallButton());
    Box box;
    ASSERT_TRUE(WaitForBox(process, &box));
    EXPECT_EQ(box.text, ProductString(c.text));
    EXPECT_EQ(box.caption, ProductString(111));
    PressOk(box);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !::IsWindow(box.window); }, 10000));
    EXPECT_TRUE(::IsWindowVisible(window));
    lock.reset();
    EXPECT_EQ(Exists(Package()), c.change != Change::kGone);
    EXPECT_TRUE(Exists(victim));
    // Only the installer that could not start was ever asked for.
    EXPECT_EQ(folder_.RecordLines(L"start ").size(), c.change == Change::kNoInstaller ? 1u : 0u);
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(process.Wait(), 0u);
  }
}

// The installer opens the package after it has started, when the launcher
// may have ended: the package stays held against writes and deletion until
// the installer ends, and the installer can still read it.
TEST_F(UpdateTest, ThePackageStaysHeldUntilTheInstallerEnds) {
  ASSERT_TRUE(folder_.AddPeer(L"installer_standin.exe"));
  Offer("5.5.0");
  LauncherProcess process;
  const HWND window =
      StartWithWindow(process, {{L"ADDINSTARTER_TEST_TRUST", L"accept"},
                                {L"ADDINSTARTER_TEST_MSIEXEC", folder_.app() + L"\\installer_standin.exe"}});
  ASSERT_NE(window, nullptr);
  Click(window, InstallButton());
  EXPECT_EQ(process.Wait(), 1u);
  EXPECT_FALSE(::DeleteFileW(Package().c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  ASSERT_TRUE(WriteBytes(folder_.app() + L"\\release", ""));
  EXPECT_EQ(WaitForLines(folder_.app() + L"\\installer_standin.exe.record.txt", 3),
            (Lines{L"package held", L"package read", L"end"}));
  // Once the installer has ended, the package is free again.
  EXPECT_TRUE(test_support::WaitUntil([&] { return ::DeleteFileW(Package().c_str()) != FALSE; }, 20000));
}

// The system's Windows Installer of this prefix on the real package built
// with the tests (update_package/update_package.wxs): only the signature
// check is the test's. The launcher does not wait for the installer, so the
// test puts it into a job and waits for the job's last process to end.
TEST_F(UpdateTest, InstallRunsTheRealPackageThroughTheSystemInstaller) {
  constexpr wchar_t kPackageKey[] = L"Software\\ParlantenMeeting\\UpdateTest";
  // Where Windows Installer puts the package's LocalAppDataFolder: the
  // shell's folder, not this process's %LOCALAPPDATA% (a variable that a
  // process may lack, and then names no folder at all).
  wchar_t local[MAX_PATH] = {};
  ASSERT_EQ(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local), S_OK);
  const std::wstring installedFile = std::wstring(local) + L"\\ParlantenMeetingUpdateTest\\readme.txt";
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPackageKey);
  ::DeleteFileW(installedFile.c_str());
  ASSERT_TRUE(WriteBytes(updates_ + L"\\version.json", R"({"version":"5.5.0","installer":"pkg.msi"})"));
  ASSERT_TRUE(::CopyFileW((test_support::ProgramFolder() + L"\\addinstarter_update_package.msi").c_str(),
                          Package().c_str(), FALSE));
  const std::wstring msiexec = SystemFolder() + L"\\msiexec.exe";
  // Leaves the prefix without the package, however the test ends.
  struct Uninstall {
    std::wstring line;
    ~Uninstall() { test_support::RunProgram(line, 120000); }
  } uninstall{L"\"" + msiexec + L"\" /qn /x \"" + Package() + L"\""};

  platform::UniqueKernelHandle job(::CreateJobObjectW(nullptr, nullptr));
  platform::UniqueKernelHandle port(::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  ASSERT_TRUE(job && port);
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {job.get(), port.get()};
  ASSERT_TRUE(::SetInformationJobObject(job.get(), JobObjectAssociateCompletionPortInformation, &association,
                                        sizeof association));
  LauncherProcess process;
  // The real elevation of the prefix's user, not the test's.
  const HWND window = StartWithWindow(process, {{L"ADDINSTARTER_TEST_TRUST", L"accept"},
                                                {L"ADDINSTARTER_TEST_MSIEXEC", L"run"},
                                                {L"ADDINSTARTER_TEST_ELEVATION", L""}});
  ASSERT_NE(window, nullptr);
  // Nothing is started before the click, so the installer is born in the job.
  platform::UniqueKernelHandle launcher(
      ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, process.id()));
  ASSERT_TRUE(launcher && ::AssignProcessToJobObject(job.get(), launcher.get()));
  Click(window, InstallButton());

  // The installer's handle is taken as it joins the job, while it runs:
  // its exit code tells an install that failed (and ran its rollback) from
  // one that went through. It may be gone already on a loaded machine;
  // then its code is unknown.
  platform::UniqueKernelHandle installer;
  bool ended = false;
  DWORD message = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* detail = nullptr;
  while (!ended && ::GetQueuedCompletionStatus(port.get(), &message, &key, &detail, 120000)) {
    const auto id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail));
    if (message == JOB_OBJECT_MSG_NEW_PROCESS && id != process.id() && !installer)
      installer.reset(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
    ended = message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO;
  }
  ASSERT_TRUE(ended) << "the installer did not end within two minutes";
  EXPECT_EQ(process.Wait(), 1u);
  EXPECT_EQ(folder_.RecordLines(L"start "), Lines{L"start " + msiexec + L" | \"" + msiexec + L"\" /qb /i \"" +
                                                  Package() + L"\" | " + SystemFolder()});
  DWORD code = 0;
  const std::string outcome = installer && ::GetExitCodeProcess(installer.get(), &code)
                                  ? "the installer ended with " + std::to_string(code)
                                  : std::string("the installer's exit code is unknown");
  wchar_t value[32] = {};
  DWORD size = sizeof value;
  EXPECT_EQ(
      ::RegGetValueW(HKEY_CURRENT_USER, kPackageKey, L"installed", RRF_RT_REG_SZ, nullptr, value, &size),
      ERROR_SUCCESS)
      << outcome;
  EXPECT_STREQ(value, L"5.5.0") << outcome;
  // A file that is not there reads as empty too: say which it is.
  ASSERT_TRUE(Exists(installedFile)) << "the installer left no file at "
                                     << ::testing::PrintToString(installedFile) << "; " << outcome;
  EXPECT_EQ(test_support::ReadBytes(installedFile), "ParlantenMeeting update test package 5.5.0\n")
      << outcome;
  EXPECT_TRUE(Exists(Package()));
}

// The rule itself, name by name, is CheckVersionTest's (in process); here
// the update check shows it applies it on both of its paths (a newer
// package it would offer, a stale one it would delete) with one name that
// leaves the update folder and one that would add an installer option:
// the real launcher once per path, the command in this process otherwise.
TEST_F(UpdateTest, PackageNamesThatAreNoBareMsiNameDeleteAndStartNothing) {
  const std::wstring victim = folder_.appData() + L"\\victim.msi";
  const struct {
    const char* name;
    const char* version;
    bool real;  // the launcher as a program
  } kCases[] = {
      {R"(..\\..\\victim.msi)", "5.5.0", true},
      {R"(..\\..\\victim.msi)", "5.0.0", false},
      {R"(pkg.msi PATCH=evil.msp)", "5.5.0", false},
      {R"(pkg.msi PATCH=evil.msp)", "5.0.0", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.version);
    ASSERT_TRUE(WriteBytes(victim, "keep"));
    Offer(c.version, c.name);
    if (c.real) {
      EXPECT_EQ(RunLauncher(folder_, L"/CheckForUpdate", {{L"ADDINSTARTER_TEST_TRUST", L"accept"}}), 0u);
    } else {
      SeamsHere seams(folder_, 2, true);
      EXPECT_EQ(RunCommandHere(L"/CheckForUpdate"), 0);
      EXPECT_EQ(seams.checks(), 0);
      EXPECT_EQ(seams.starts(), 0);
    }
    EXPECT_TRUE(Exists(victim));
    EXPECT_TRUE(Exists(Package()));
    EXPECT_TRUE(Exists(updates_ + L"\\version.json"));
  }
  EXPECT_TRUE(folder_.RecordLines(L"check ").empty());
  EXPECT_TRUE(folder_.RecordLines(L"start ").empty());
}

TEST_F(UpdateTest, ASecondInstanceAndANonAdministratorEndAtOnce) {
  Offer("5.5.0");
  LauncherProcess first;
  const HWND window = StartWithWindow(first);
  ASSERT_NE(window, nullptr);
  LauncherProcess second;
  ASSERT_TRUE(second.Start(folder_, L"/CheckForUpdate"));
  EXPECT_EQ(second.Wait(), 0u);
  EXPECT_TRUE(first.Running());
  ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(first.Wait(), 0u);

  // Not an administrator: nothing is looked at, the package stays, no
  // window is shown (the Lync plug-in's check in this process).
  EXPECT_EQ(RunLauncher(folder_, L"/CheckForUpdate", {{L"ADDINSTARTER_TEST_ELEVATION", L"4"}}), 0u);
  OfferToLync();
  {
    SeamsHere seams(folder_, 4);
    EXPECT_EQ(RunCommandHere(L"/LyncPluginCheckForUpdate"), 0);
  }
  EXPECT_TRUE(Exists(Package()));
}

TEST_F(UpdateTest, TheLyncPluginsWindowHasItsOwnCaption) {
  OfferToLync();
  LauncherProcess process;
  const HWND window = StartWithWindow(process, {}, L"/LyncPluginCheckForUpdate");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowTitle(window), ProductString(114));
  Click(window, CancelButton());
  EXPECT_EQ(process.Wait(), 2u);
}

// What the update window shows at one DPI in one language: whether its
// headline is whole and its controls inside the window, and whether the
// check box draws a box that shows its state.
struct UpdateWindowSeen {
  bool shown = false;
  std::wstring headline;
  SIZE headlineNeeds = {}, headlineHas = {};
  std::vector<std::wstring> outside;  // controls not wholly in the client area
  int boxInk = 0;                     // pixels of the box where the check box draws it
  bool boxShowsState = false;         // checked and unchecked look different there
};

// Looks at the window once it has painted, moved to a monitor of the DPI
// asked first, then closes it.
UpdateWindowSeen* g_seen = nullptr;
test_support::MonitorDpi* g_monitor = nullptr;
UINT g_seenDpi = 96;
std::string g_pictureName;

void LookAtUpdateWindow(HWND window) {
  auto* confirm = dynamic_cast<addinstarter::CDuiUpdateConfirm*>(DuiLib::CWindowWnd::FromHandle(window));
  if (confirm == nullptr) return;
  DuiLib::CPaintManagerUI& manager = confirm->GetPaintManager();
  ::UpdateWindow(window);  // the first paint lays the controls out
  g_monitor->MoveTo(window, g_seenDpi);
  ::UpdateWindow(window);
  RECT client = {};
  ::GetClientRect(window, &client);
  UpdateWindowSeen& seen = *g_seen;
  seen.shown = true;
  for (const wchar_t* name :
       {L"lb_newVersionFound", L"lb_versionInfo", L"chk_notshowagain", L"btn_ok", L"btn_cancel"}) {
    DuiLib::CControlUI* control = manager.FindControl(name);
    RECT pos = control != nullptr ? control->GetPos(true) : RECT{};
    RECT both = {};
    if (control == nullptr || !::IntersectRect(&both, &pos, &client) || !::EqualRect(&both, &pos))
      seen.outside.push_back(name);
  }
  auto* headline = static_cast<DuiLib::CLabelUI*>(manager.FindControl(L"lb_newVersionFound"));
  auto* box = static_cast<DuiLib::CCheckBoxUI*>(manager.FindControl(L"chk_notshowagain"));
  if (headline == nullptr || box == nullptr) return;
  const RECT line = headline->GetPos(true);
  seen.headline = headline->GetText().GetData();
  seen.headlineHas = SIZE{line.right - line.left, line.bottom - line.top};
  // Its whole text: wrapped at its width where it wraps, on one line where
  // it does not.
  const bool wraps = (headline->GetTextStyle() & DT_WORDBREAK) != 0;
  const RECT bounds = {0, 0, wraps ? line.right - line.left : 9999, 9999};
  seen.headlineNeeds = DuiLib::CRenderEngine::NewGetTextSize(
      manager.GetPaintDC(), &manager, seen.headline.c_str(), headline->GetFont(), 0,
      wraps ? DT_WORDBREAK : DT_SINGLELINE, bounds, true, &manager);
  // The box is drawn 16 logical units square at the check box's left.
  const RECT placed = box->GetPos(true);
  const int side = DuiLib::CHighDpi::ToPixel(16, box);
  const RECT square = {placed.left, placed.top, placed.left + side, placed.bottom};
  SIZE size = {};
  std::vector<std::uint32_t> first, second;
  if (!test_support::RenderClientPixels(manager, &size, &first)) return;
  box->SetCheck(!box->GetCheck());
  test_support::RenderClientPixels(manager, &size, &second);
  box->SetCheck(!box->GetCheck());
  for (int y = square.top; y < square.bottom; ++y) {
    for (int x = square.left; x < square.right; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * size.cx + x;
      seen.boxInk += first[at] != 0xFFFFFF ? 1 : 0;
      seen.boxShowsState = seen.boxShowsState || first[at] != second[at];
    }
  }
  test_support::SavePixelsPicture(first.data(), size.cx, size.cy, "addinstarter_pictures", g_pictureName);
}

bool g_looked = false;
void CALLBACK WatchForUpdateWindow(HWND, UINT, UINT_PTR, DWORD) {
  const HWND window = ::FindWindowW(kWindowClass, nullptr);
  if (g_looked || window == nullptr || ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId())
    return;
  g_looked = true;
  LookAtUpdateWindow(window);
  ::PostMessageW(window, WM_CLOSE, 0, 0);
}

LANGID g_language = 0;
LANGID TestLanguage() {
  return g_language;
}

// The window as the launcher shows it in this process, at each DPI (moved
// there from a monitor of 96 DPI) and in each interface language.
class UpdateWindowLookTest : public UpdateTest, public ::testing::WithParamInterface<LANGID> {};

TEST_P(UpdateWindowLookTest, TheHeadlineIsWholeAndTheCheckBoxShowsItsBox) {
  Offer("5.5.0");
  SeamsHere seams(folder_);
  g_language = GetParam();
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestLanguage);
  for (const UINT dpi : {96u, 120u, 144u, 192u, 240u}) {
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    test_support::MonitorDpi monitor(96);
    UpdateWindowSeen seen;
    g_seen = &seen;
    g_monitor = &monitor;
    g_seenDpi = dpi;
    g_looked = false;
    g_pictureName = "update_window_" + std::to_string(GetParam()) + "_" + std::to_string(dpi) + "dpi.png";
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &WatchForUpdateWindow);
    EXPECT_EQ(addinstarter::LauncherMain(::GetModuleHandleW(nullptr), L"/CheckForUpdate", SW_SHOWNORMAL), 0);
    ::KillTimer(nullptr, timer);
    g_seen = nullptr;
    g_monitor = nullptr;
    if (!seen.shown) {
      ADD_FAILURE() << "the update window did not show";
      continue;
    }
    EXPECT_EQ(seen.headline, ProductString(115));
    EXPECT_LE(seen.headlineNeeds.cx, seen.headlineHas.cx) << "the headline is cut";
    EXPECT_LE(seen.headlineNeeds.cy, seen.headlineHas.cy) << "the headline is cut";
    for (const std::wstring& name : seen.outside) ADD_FAILURE() << "outside the window: " << name.c_str();
    EXPECT_GT(seen.boxInk, 0) << "the check box has no box";
    EXPECT_TRUE(seen.boxShowsState) << "the check box's box does not show its state";
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

INSTANTIATE_TEST_SUITE_P(Languages, UpdateWindowLookTest,
                         ::testing::Values(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                           MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH),
                                           MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
                                           MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN),
                                           MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL)));

// Run once per interface language (the launcher inherits this program's).
TEST_F(UpdateTest, OnAFrenchOrSpanishInterfaceTheWindowIsWider) {
  const WORD language = PRIMARYLANGID(::GetUserDefaultUILanguage());
  const int width = language == LANG_FRENCH || language == LANG_SPANISH ? 550 : 440;
  Offer("5.5.0");
  LauncherProcess process;
  const HWND window = StartWithWindow(process);
  ASSERT_NE(window, nullptr);
  RECT client = {};
  ::GetClientRect(window, &client);
  EXPECT_EQ(client.right - client.left, width) << language;
  EXPECT_EQ(client.bottom - client.top, 180) << language;
  Click(window, CancelButton(width));
  EXPECT_EQ(process.Wait(), 2u);
}

}  // namespace
}  // namespace launcher_test
