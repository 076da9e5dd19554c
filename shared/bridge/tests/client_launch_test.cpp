// Requests when the client does not run: the URL-scheme start of an
// installed client from the first of its install folders whose executable
// passes the check, run only when it is the checked file; and the codes
// that come back when the client is absent.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "bridge/client_text.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "bridge/win_msg_channel.h"
#include "platform/unique_handle.h"
#include "standin_fixture.h"
#include "winhelpers/debug_output.h"

namespace {

using namespace bridge_test;

std::string g_root;  // base of every product folder kind during a test

bool TestPlaces(int kind, bool, std::string* base) {
  if (kind == 9) return false;
  *base = g_root + "\\k" + std::to_string(kind) + "\\";
  return true;
}

struct VerifierRecord {
  std::wstring path;
  bool lockedAgainstWriting = false;
  bool lockedAgainstRenaming = false;
  int calls = 0;
};
VerifierRecord g_verifier;

bool AcceptingVerifier(const wchar_t* path, HANDLE lockedFile) {
  ++g_verifier.calls;
  g_verifier.path = path;
  // The checked file must stay the file that runs: while it is held nobody
  // may write, replace or rename it.
  const HANDLE writer =
      ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
  g_verifier.lockedAgainstWriting =
      writer == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION;
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  const std::wstring moved = std::wstring(path) + L".moved";
  g_verifier.lockedAgainstRenaming = !::MoveFileW(path, moved.c_str());
  if (!g_verifier.lockedAgainstRenaming) ::MoveFileW(moved.c_str(), path);
  return lockedFile != nullptr && lockedFile != INVALID_HANDLE_VALUE;
}

// The identities of the programs the test's check takes for genuine: the
// check passes a file by what it is, not by where it lies.
std::vector<BY_HANDLE_FILE_INFORMATION> g_genuine;
// Run once by the check, after it passed a file: the moment between the
// check and the start.
std::function<void()> g_afterCheck;

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveClientRegistration();
    g_root = root_.narrow();
    g_verifier = {};
    SetProductBaseFolderSource(&TestPlaces);
    ASSERT_EQ(InitMsgChannel(&sink_, ::GetModuleHandleW(nullptr)), 0);
  }
  void TearDown() override {
    standIn_.Stop();
    SetChannelSink(nullptr);
    CPluginImpHelper::SetExecutableVerifier(nullptr);
    g_genuine.clear();
    g_afterCheck = nullptr;
    SetProductBaseFolderSource(nullptr);
    RemoveClientRegistration();
  }

  // Installs the stand-in where the scan looks for a per-user client.
  std::wstring InstallInScannedPlace(const std::string& scenario) {
    const std::wstring dir = root_.path() + L"\\k1\\Parlanten Meeting\\bin";
    ::CreateDirectoryW((root_.path() + L"\\k1").c_str(), nullptr);
    ::CreateDirectoryW((root_.path() + L"\\k1\\Parlanten Meeting").c_str(), nullptr);
    EXPECT_EQ(InstallStandIn(dir, L"4.6.20350.0"), 0);
    WriteBytes(dir + L"\\standin_scenario.txt", ReplyingToThisProcess(scenario));
    return dir;
  }

  TempFolder root_;
  StandIn standIn_;
  RecordingSink sink_;
};

TEST_F(LaunchTest, WithoutAClientWindowTheInstalledClientIsStartedByUrlAndGetsTheRequest) {
  const std::wstring dir = InstallInScannedPlace("reply 4 1 text URLKEY;\nidle-exit 20000\n");
  CPluginImpHelper::SetExecutableVerifier(&AcceptingVerifier);

  ASSERT_EQ(RequestSchedule(L"1;;{\"a\":1}"), 0);

  EXPECT_EQ(g_verifier.calls, 1);
  EXPECT_EQ(g_verifier.path, dir + L"\\parlantenmeeting.exe");
  EXPECT_TRUE(g_verifier.lockedAgainstWriting);
  EXPECT_TRUE(g_verifier.lockedAgainstRenaming);

  ASSERT_TRUE(standIn_.Adopt(dir + L"\\standin_requests.log"));
  const std::string url = "parlantenmeeting://win.launch?action=schedule&uname=1%3b%3b%7b%22a%22%3a1%7d&";
  ASSERT_TRUE(standIn_.WaitForLine("started url=" + url)) << ::testing::PrintToString(standIn_.Lines());
  // Its arguments: its own path, two blanks, "--url=" and the URL.
  std::string commandLine;
  for (const std::string& line : standIn_.Lines()) {
    if (line.rfind("command line=", 0) == 0) commandLine = line;
  }
  const std::string program = root_.narrow() + "\\k1\\Parlanten Meeting\\bin\\parlantenmeeting.exe";
  const std::string tail = program + "  --url=" + url;
  ASSERT_GE(commandLine.size(), tail.size());
  EXPECT_EQ(commandLine.substr(commandLine.size() - tail.size()), tail);

  // The started client answers the request on the reply window.
  ASSERT_TRUE(PumpUntil([&] { return !sink_.replies.empty(); }));
  EXPECT_EQ(sink_.replies[0].kind, 1);
  EXPECT_EQ(*sink_.replies[0].text, L"URLKEY;");
}

// A folder of this test's own under the program files, where an
// administrator's install goes; removed with everything in it.
class ProgramFilesFolder {
 public:
  ProgramFilesFolder() {
    wchar_t base[MAX_PATH] = {};
    ::ExpandEnvironmentStringsW(L"%ProgramFiles%", base, MAX_PATH);
    leaf_ =
        L"\\Parlanten Test " + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++serial_);
    path_ = base + leaf_;
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ProgramFilesFolder() { test_support::RemoveTree(path_); }
  ProgramFilesFolder(const ProgramFilesFolder&) = delete;
  ProgramFilesFolder& operator=(const ProgramFilesFolder&) = delete;

  const std::wstring& path() const { return path_; }
  // The path as an expandable string would write it.
  std::wstring Unexpanded() const { return L"%ProgramFiles%" + leaf_; }

 private:
  static inline int serial_ = 0;
  std::wstring leaf_;
  std::wstring path_;
};

// An administrator's install into a folder of their own choosing, named only
// by the machine's uninstall entry (in either registry view) in each form an
// installer writes it (as it is, in quotes, with a blank after it, as an
// expandable string), the client not running: it is installed, found there
// and started for the request, and the client started from there is the
// client. Not once the folder lacks a marker file.
TEST_F(LaunchTest, AClientThatOnlyTheMachinesEntryNamesIsFoundAndStarted) {
  using meeting_client::InstallScope;
  const struct {
    const char* name;
    InstallScope scope;
    REGSAM view;
  } views[] = {{"64-bit view", InstallScope::kMachine64, KEY_WOW64_64KEY},
               {"32-bit view", InstallScope::kMachine32, KEY_WOW64_32KEY}};
  const struct {
    const char* name;
    const wchar_t* before;
    bool expandable;  // %ProgramFiles% as a REG_EXPAND_SZ
    const wchar_t* after;
  } forms[] = {
      {"as it is", L"", false, L""},
      {"in quotes", L"\"", false, L"\""},
      {"with a blank after it", L"", false, L" "},
      {"as an expandable string", L"", true, L""},
      {"expandable, in quotes, a blank after it", L"\"", true, L"\" "},
  };
  const auto check = [&](const auto& v, const auto& form) {
    RemoveClientRegistration();
    ProgramFilesFolder machine;
    const std::wstring dir = machine.path() + L"\\Meetings";
    ASSERT_EQ(InstallStandInHere(dir, L"4.6.20350.0", v.scope), 0);
    const std::wstring written =
        form.before + (form.expandable ? machine.Unexpanded() + L"\\Meetings" : dir) + form.after;
    ASSERT_TRUE(SetInstallLocationValue(HKEY_LOCAL_MACHINE, v.view, form.expandable ? REG_EXPAND_SZ : REG_SZ,
                                        written));
    WriteBytes(dir + L"\\standin_scenario.txt",
               ReplyingToThisProcess("reply 4 1 text MACHINE;\nidle-exit 20000\n"));
    CPluginImpHelper::SetExecutableVerifier(&AcceptingVerifier);
    sink_.replies.clear();

    int state = -1;
    EXPECT_EQ(IsClientInstalled(&state), 0);
    EXPECT_EQ(state, 2);
    std::string folder;
    EXPECT_EQ(GetClientInstallPath(&folder), 0);
    EXPECT_EQ(AnsiToWide(folder.c_str()), dir);
    ASSERT_EQ(RequestSchedule(L"1;;"), 0);
    EXPECT_EQ(g_verifier.path, dir + L"\\parlantenmeeting.exe");
    ASSERT_TRUE(standIn_.Adopt(dir + L"\\standin_requests.log"));
    ASSERT_TRUE(PumpUntil([&] { return !sink_.replies.empty(); }));
    EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"MACHINE;");
    EXPECT_EQ(FindClientWindow(), standIn_.window());
    standIn_.Stop();

    ::DeleteFileW((dir + L"\\kChatApp.dll").c_str());
    EXPECT_EQ(IsClientInstalled(&state), 2);
    EXPECT_EQ(RequestSchedule(L"1;;"), 2);
  };
  for (const auto& v : views) {
    for (const auto& form : forms) {
      SCOPED_TRACE(std::string(v.name) + ", " + form.name);
      check(v, form);
      standIn_.Stop();
    }
  }
}

BY_HANDLE_FILE_INFORMATION IdentityOf(const std::wstring& path) {
  BY_HANDLE_FILE_INFORMATION info = {};
  const platform::UniqueKernelHandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                                        nullptr));
  if (file) ::GetFileInformationByHandle(file.get(), &info);
  return info;
}

bool GenuineOnlyVerifier(const wchar_t* path, HANDLE lockedFile) {
  ++g_verifier.calls;
  g_verifier.path = path;
  BY_HANDLE_FILE_INFORMATION checked = {};
  if (!::GetFileInformationByHandle(lockedFile, &checked)) return false;
  for (const BY_HANDLE_FILE_INFORMATION& genuine : g_genuine) {
    if (checked.dwVolumeSerialNumber == genuine.dwVolumeSerialNumber &&
        checked.nFileIndexHigh == genuine.nFileIndexHigh && checked.nFileIndexLow == genuine.nFileIndexLow) {
      if (g_afterCheck) std::exchange(g_afterCheck, nullptr)();
      return true;
    }
  }
  return false;
}

// Whether a stand-in started from `dir` (it logs its start beside itself).
bool StartedFrom(const std::wstring& dir) {
  return test_support::Exists(dir + L"\\standin_requests.log");
}

// Ends, when it goes, every stand-in that logged its start in one of the
// folders: no program a case started outlives the case.
class StartedInFolders {
 public:
  explicit StartedInFolders(std::vector<std::wstring> dirs) : dirs_(std::move(dirs)) {}
  ~StartedInFolders() {
    for (const std::wstring& dir : dirs_) {
      StandIn started;
      if (StartedFrom(dir)) started.Adopt(dir + L"\\standin_requests.log");
    }
  }
  StartedInFolders(const StartedInFolders&) = delete;
  StartedInFolders& operator=(const StartedInFolders&) = delete;

 private:
  std::vector<std::wstring> dirs_;
};

bool AnyHostWindowShows() {
  return PumpUntil(
      [] { return ::FindWindowExW(nullptr, nullptr, client_protocol::kHostWindowClass, nullptr) != nullptr; },
      1000);
}

// The user's uninstall entry and the machine's both name a folder with the
// client's marker files; the check passes only the genuine program. Each
// folder is tried in turn, the user's first: one that fails the checks (a
// left-over copy of the user's, or any program put there) is passed over
// and logged, and where none passes the answer says why the user's failed.
TEST_F(LaunchTest, AFolderThatFailsTheChecksIsPassedOverForTheNext) {
  using meeting_client::InstallScope;
  enum Started { kNone, kUsers, kMachines };
  const struct {
    const char* name;
    bool userGenuine;
    bool machineGenuine;
    bool userHeld;              // its program open without sharing elsewhere
    InstallScope machineScope;  // the registry view of the machine's entry
    int result;
    Started started;
  } cases[] = {
      {"a copy of the user's that fails, the machine's genuine (64-bit view)", false, true, false,
       InstallScope::kMachine64, 0, kMachines},
      {"a copy of the user's that fails, the machine's genuine (32-bit view)", false, true, false,
       InstallScope::kMachine32, 0, kMachines},
      {"both genuine: the user's first", true, true, false, InstallScope::kMachine64, 0, kUsers},
      {"neither genuine: the signature check", false, false, false, InstallScope::kMachine32, 7, kNone},
      {"the user's cannot be opened, the machine's fails", false, false, true, InstallScope::kMachine64, 999,
       kNone},
  };
  const auto check = [&](const auto& c) {
    RemoveClientRegistration();
    TempFolder user;
    TempFolder machine;
    const std::wstring userDir = user.path() + L"\\client";
    const std::wstring machineDir = machine.path() + L"\\client";
    const StartedInFolders started({userDir, machineDir});
    ASSERT_EQ(InstallStandInHere(machineDir, L"4.6.20350.0", c.machineScope), 0);
    ASSERT_EQ(InstallStandInHere(userDir, L"4.6.20350.0", InstallScope::kUser), 0);
    for (const std::wstring& dir : {userDir, machineDir}) {
      WriteBytes(dir + L"\\standin_scenario.txt",
                 ReplyingToThisProcess("reply 4 1 text STARTED;\nidle-exit 20000\n"));
    }
    g_genuine.clear();
    if (c.userGenuine) g_genuine.push_back(IdentityOf(userDir + L"\\parlantenmeeting.exe"));
    if (c.machineGenuine) g_genuine.push_back(IdentityOf(machineDir + L"\\parlantenmeeting.exe"));
    CPluginImpHelper::SetExecutableVerifier(&GenuineOnlyVerifier);
    platform::UniqueKernelHandle held;
    if (c.userHeld) {
      held.reset(::CreateFileW((userDir + L"\\parlantenmeeting.exe").c_str(), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held);
    }
    sink_.replies.clear();

    LogCapture log;
    EXPECT_EQ(RequestSchedule(L"1;;"), c.result);
    held.reset();
    if (c.started == kNone) {
      EXPECT_FALSE(AnyHostWindowShows());
    } else {
      ASSERT_TRUE(standIn_.Adopt((c.started == kUsers ? userDir : machineDir) + L"\\standin_requests.log"));
      ASSERT_TRUE(PumpUntil([&] { return !sink_.replies.empty(); }));
      EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"STARTED;");
      EXPECT_EQ(FindClientWindow(), standIn_.window());
      standIn_.Stop();
    }
    EXPECT_EQ(StartedFrom(userDir), c.started == kUsers);
    EXPECT_EQ(StartedFrom(machineDir), c.started == kMachines);
    EXPECT_EQ(log.Contains(L"The client in " + userDir + L" was passed over"), c.started != kUsers);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

// A folder link (a Unix symbolic link, which Wine shows as a reparse point,
// as Windows shows a junction), made, pointed elsewhere and removed with
// the system's own tools: Wine 8 makes none through the Windows calls, and
// its rename of a link moves the folder it leads to.
class FolderLink {
 public:
  explicit FolderLink(const std::wstring& link) : link_(link) {}
  ~FolderLink() {
    Run(L"rm -f " + Quoted(UnixName(link_)));
    test_support::WaitUntil([&] { return !test_support::Exists(link_); }, 10000);
  }
  FolderLink(const FolderLink&) = delete;
  FolderLink& operator=(const FolderLink&) = delete;

  // Makes the link, or points it elsewhere, at `target`; true once the link
  // leads there.
  bool PointTo(const std::wstring& target) {
    Run(L"ln -sfn " + Quoted(UnixName(target)) + L" " + Quoted(UnixName(link_)));
    const BY_HANDLE_FILE_INFORMATION wanted = IdentityOf(target);
    return test_support::WaitUntil(
        [&] {
          const BY_HANDLE_FILE_INFORMATION now = IdentityOf(link_);
          return now.nFileIndexLow == wanted.nFileIndexLow && now.nFileIndexHigh == wanted.nFileIndexHigh &&
                 now.dwVolumeSerialNumber == wanted.dwVolumeSerialNumber;
        },
        10000);
  }

 private:
  static std::wstring UnixName(const std::wstring& path) {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName != nullptr ? unixName(path.c_str()) : nullptr;
    if (name == nullptr) return {};
    const std::wstring wide = AnsiToWide(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return wide;
  }
  static std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }
  // A Unix program runs from Wine, but its end cannot be waited for: the
  // callers wait for what it does.
  static void Run(const std::wstring& command) {
    std::wstring line = L"Z:\\bin\\" + command;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created = {};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &created)) {
      ::CloseHandle(created.hThread);
      ::CloseHandle(created.hProcess);
    }
  }

  std::wstring link_;
};

// Where an install of `scope` keeps its uninstall entry.
std::pair<HKEY, REGSAM> EntryHiveOf(meeting_client::InstallScope scope) {
  switch (scope) {
    case meeting_client::InstallScope::kMachine64:
      return {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY};
    case meeting_client::InstallScope::kMachine32:
      return {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
    case meeting_client::InstallScope::kUser:
      break;
  }
  return {HKEY_CURRENT_USER, 0};
}

// Between the check of the client and its start, the check's seam changes
// where the path leads: the client's folder renamed and another program's
// put in its place, or a folder link on the path pointed at another
// program's folder. The user's entry or the machine's (in either registry
// view; an administrator may have installed into a folder the user can
// write) names the path. The program found there never runs, and the
// request text (passcode included) reaches no other program: nothing
// starts (the check's refusal, 7), or, with the machine's genuine client
// beside the user's, that client does.
TEST_F(LaunchTest, APathChangedAfterItsCheckStartsNoOtherProgram) {
  using meeting_client::InstallScope;
  const struct {
    const char* name;
    bool throughLink;
    InstallScope checkedScope;                // the entry that names the path
    std::optional<InstallScope> besideScope;  // a machine's genuine client
    int result;
  } cases[] = {
      {"its folder renamed, another put in its place", false, InstallScope::kUser, std::nullopt, 7},
      {"a folder link on its path pointed elsewhere", true, InstallScope::kUser, std::nullopt, 7},
      {"the machine's entry (64-bit view), its folder renamed", false, InstallScope::kMachine64, std::nullopt,
       7},
      {"the machine's entry (32-bit view), a folder link on it pointed elsewhere", true,
       InstallScope::kMachine32, std::nullopt, 7},
      {"its folder renamed, the machine's client (64-bit view) beside it", false, InstallScope::kUser,
       InstallScope::kMachine64, 0},
      {"a folder link pointed elsewhere, the machine's client (32-bit view) beside it", true,
       InstallScope::kUser, InstallScope::kMachine32, 0},
  };
  const auto check = [&](const auto& c) {
    RemoveClientRegistration();
    TempFolder root;
    const std::wstring genuineDir = root.path() + L"\\client";
    const std::wstring otherDir = root.path() + L"\\other";
    const std::wstring movedDir = root.path() + L"\\client-checked";
    const std::wstring machineDir = root.path() + L"\\machine";
    const std::wstring linkDir = root.path() + L"\\link";
    const StartedInFolders started({genuineDir, otherDir, movedDir, machineDir});
    // The other program: a copy that logs its start and any request, as
    // the genuine one does.
    // No entry names it.
    ASSERT_EQ(InstallStandInHere(otherDir, L"4.6.20350.0"), 0);
    RemoveClientRegistration();
    if (c.besideScope) {
      ASSERT_EQ(InstallStandInHere(machineDir, L"4.6.20350.0", *c.besideScope), 0);
    }
    ASSERT_EQ(InstallStandInHere(genuineDir, L"4.6.20350.0", c.checkedScope), 0);
    for (const std::wstring& dir : {genuineDir, otherDir, machineDir}) {
      WriteBytes(dir + L"\\standin_scenario.txt",
                 ReplyingToThisProcess("reply 4 1 text STARTED;\nidle-exit 20000\n"));
    }
    std::optional<FolderLink> link;
    if (c.throughLink) {
      ASSERT_TRUE(link.emplace(linkDir).PointTo(genuineDir));
      const auto [hive, view] = EntryHiveOf(c.checkedScope);
      ASSERT_TRUE(SetInstallLocationValue(hive, view, REG_SZ, linkDir));
    }
    g_genuine = {IdentityOf(genuineDir + L"\\parlantenmeeting.exe")};
    if (c.besideScope) g_genuine.push_back(IdentityOf(machineDir + L"\\parlantenmeeting.exe"));
    g_afterCheck = [&] {
      if (c.throughLink) {
        EXPECT_TRUE(link->PointTo(otherDir));
      } else {
        // Wine renames a folder that holds an open file.
        EXPECT_TRUE(::MoveFileW(genuineDir.c_str(), movedDir.c_str()));
        EXPECT_TRUE(::MoveFileW(otherDir.c_str(), genuineDir.c_str()));
      }
    };
    CPluginImpHelper::SetExecutableVerifier(&GenuineOnlyVerifier);
    sink_.replies.clear();

    EXPECT_EQ(RequestSchedule(L"1;PASSCODE-123;"), c.result);
    EXPECT_FALSE(std::exchange(g_afterCheck, nullptr));  // the path did change
    if (c.besideScope) {
      ASSERT_TRUE(standIn_.Adopt(machineDir + L"\\standin_requests.log"));
      EXPECT_TRUE(standIn_.WaitForLine(
          "started url=parlantenmeeting://win.launch?action=schedule&uname=1%3bPASSCODE-123%3b&"));
      ASSERT_TRUE(PumpUntil([&] { return !sink_.replies.empty(); }));
      EXPECT_EQ(FindClientWindow(), standIn_.window());
      standIn_.Stop();
    } else {
      EXPECT_FALSE(AnyHostWindowShows());
    }
    // Where the other program lies now, and where the checked one does.
    for (const std::wstring& dir : {genuineDir, otherDir, movedDir}) {
      EXPECT_FALSE(StartedFrom(dir)) << ReadBytes(dir + L"\\standin_requests.log");
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

TEST_F(LaunchTest, AJoinUrlListsItsParametersInTheOrderTheyWereSet) {
  const std::wstring dir = InstallInScannedPlace("idle-exit 20000\n");
  CPluginImpHelper::SetExecutableVerifier(&AcceptingVerifier);
  const RequestParamPair extra[] = {{"tk", "a b"}, {"browser", "1"}};
  ASSERT_EQ(JoinMeeting("123", L"Ann", nullptr, nullptr, extra, 2), 0);
  ASSERT_TRUE(standIn_.Adopt(dir + L"\\standin_requests.log"));
  EXPECT_TRUE(standIn_.WaitForLine(
      "started url=parlantenmeeting://win.launch?action=join&confno=123&uname=Ann&tk=a%20b&browser=1&"))
      << ::testing::PrintToString(standIn_.Lines());
}

std::wstring g_debugOutput;
void CaptureDebugOutput(const wchar_t* text) {
  g_debugOutput += text;
  g_debugOutput += L"\n";
}

TEST_F(LaunchTest, TheLaunchWritesNoSecretToTheDebuggerOutput) {
  const std::wstring dir = InstallInScannedPlace("idle-exit 20000\n");
  CPluginImpHelper::SetExecutableVerifier(&AcceptingVerifier);
  g_debugOutput.clear();
  const auto previous = winhelpers::SetDebugOutputSink(&CaptureDebugOutput);
  const RequestParamPair extra[] = {{"tk", "TK-SECRET"}, {"token", "TOKEN-SECRET"}, {"rtoken", "RT-SECRET"}};
  const int result = JoinMeeting("123", L"Ann", "PWD-SECRET", "PK-SECRET", extra, 3);
  winhelpers::SetDebugOutputSink(previous);
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(standIn_.Adopt(dir + L"\\standin_requests.log"));

  EXPECT_NE(g_debugOutput.find(L"cmd line:"), std::wstring::npos);
  EXPECT_NE(
      g_debugOutput.find(L"action=join&confno=123&pwd=***&pk=***&uname=***&tk=***&token=***&rtoken=***&"),
      std::wstring::npos)
      << g_debugOutput;
  EXPECT_EQ(g_debugOutput.find(L"SECRET"), std::wstring::npos);
  // The client itself still gets every value.
  EXPECT_TRUE(standIn_.WaitForLine(
      "started "
      "url=parlantenmeeting://win.launch?action=join&confno=123&pwd=PWD-SECRET&pk=PK-SECRET&uname=Ann&"
      "tk=TK-SECRET&token=TOKEN-SECRET&rtoken=RT-SECRET&"));
}

TEST_F(LaunchTest, AnUnsignedClientExecutableIsNotStarted) {
  const std::wstring dir = InstallInScannedPlace("idle-exit 20000\n");
  EXPECT_EQ(RequestSchedule(L"1;;"), 7);
  EXPECT_FALSE(PumpUntil([] { return FindClientWindow() != nullptr; }, 500));
  EXPECT_EQ(::GetFileAttributesW((dir + L"\\standin_requests.log").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LaunchTest, AParameterNameThatWouldBreakTheUrlStopsTheStart) {
  InstallInScannedPlace("idle-exit 20000\n");
  CPluginImpHelper::SetExecutableVerifier(&AcceptingVerifier);
  const RequestParamPair extra[] = {{"x&action", "evil"}};
  EXPECT_EQ(LaunchClient(extra, 1), 999);
  EXPECT_EQ(g_verifier.calls, 0);
}

TEST(LaunchResultTest, EachStartOutcomeHasItsBridgeCode) {
  EXPECT_EQ(LaunchResultToCode(CPluginImpHelper::kLaunchStarted), 0);
  EXPECT_EQ(LaunchResultToCode(CPluginImpHelper::kLaunchNotFound), 4);
  EXPECT_EQ(LaunchResultToCode(CPluginImpHelper::kLaunchUntrusted), 7);
  EXPECT_EQ(LaunchResultToCode(CPluginImpHelper::kLaunchFailed), 999);
  EXPECT_EQ(LaunchResultToCode(42), 999);
}

TEST_F(LaunchTest, WithNoClientInstalledEveryRequestGivesCode2) {
  CPluginImpHelper::SetExecutableVerifier(&AcceptingVerifier);
  EXPECT_EQ(RequestSchedule(L"1;;"), 2);
  EXPECT_EQ(RequestProfile(L"6;;"), 2);
  EXPECT_EQ(JoinMeeting("1", nullptr, nullptr, nullptr, nullptr, 0), 2);
  EXPECT_EQ(StartMeeting(nullptr, nullptr, 0), 2);
  EXPECT_EQ(StartInstantMeeting(3), 2);
  EXPECT_EQ(LaunchClient(nullptr, 0), 2);
  EXPECT_EQ(NotifyClient(L"x"), 2);
  EXPECT_EQ(RequestJoinUrl(), 2);
  EXPECT_EQ(RegisterMsgWindow(), 2);
  EXPECT_EQ(UnregisterMsgWindow(), 2);
  bool running = true;
  EXPECT_EQ(IsClientRunning(&running), 2);
  EXPECT_FALSE(running);
  int state = -1;
  EXPECT_EQ(IsClientInstalled(&state), 2);
  EXPECT_EQ(state, 0);
  std::uint32_t mask = 0x40;
  EXPECT_EQ(GetClientCapabilities(&mask), 2);
  EXPECT_EQ(mask, 0u);
  std::string folder;
  EXPECT_EQ(GetClientInstallPath(&folder), 2);
  EXPECT_EQ(g_verifier.calls, 0);
}

TEST_F(LaunchTest, InstalledButNotRunningTheWindowRequestsGiveCode5) {
  InstallInScannedPlace("idle-exit 20000\n");
  CPluginImpHelper::SetExecutableVerifier(&AcceptingVerifier);
  EXPECT_EQ(NotifyClient(L"x"), 5);
  EXPECT_EQ(RequestJoinUrl(), 5);
  EXPECT_EQ(RegisterMsgWindow(), 5);
  EXPECT_EQ(UnregisterMsgWindow(), 5);
  bool running = true;
  EXPECT_EQ(IsClientRunning(&running), 0);
  EXPECT_FALSE(running);
  int state = -1;
  EXPECT_EQ(IsClientInstalled(&state), 0);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(g_verifier.calls, 0);  // none of these starts the client
}

}  // namespace
