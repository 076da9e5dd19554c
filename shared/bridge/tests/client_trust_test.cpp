// The bridge's trust boundary, tried from outside with real processes: a
// process that forges replies, a window of the client's class in a process
// that is not the installed client, a program whose file gave way to the
// genuine one (also on another volume than the one where the system's
// naming of running programs was measured), a client installed for the
// whole machine, a client whose file's attributes or access rules changed
// while it runs, a client that fails the executable check, and a client that
// hangs.
#include <windows.h>

#include <aclapi.h>
#include <winioctl.h>

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "bridge/client_identity.h"
#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/win_msg_channel.h"
#include "platform/unique_handle.h"
#include "standin_fixture.h"
#include "test_support/temp_folder.h"

namespace {

using namespace bridge_test;

using TrustTest = InstalledClientTest;

// The identity of the genuine program of a test: the one file that the
// executable check below accepts, whatever its bytes.
BY_HANDLE_FILE_INFORMATION g_genuine = {};

bool RememberGenuine(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(file, &g_genuine) != 0;
  ::CloseHandle(file);
  return known;
}

bool AcceptOnlyTheGenuineProgram(const wchar_t*, HANDLE lockedFile) {
  ++ExecutableChecks();
  BY_HANDLE_FILE_INFORMATION file = {};
  return ::GetFileInformationByHandle(lockedFile, &file) &&
         file.dwVolumeSerialNumber == g_genuine.dwVolumeSerialNumber &&
         file.nFileIndexHigh == g_genuine.nFileIndexHigh && file.nFileIndexLow == g_genuine.nFileIndexLow;
}

TEST_F(TrustTest, RepliesForgedByAnotherProcessWhileTheClientRunsAreDropped) {
  StartStandIn("");
  LogCapture log;
  // Nothing was asked: neither a reply naming no sender (as the client
  // sends) nor one naming the client's own window is believed.
  EXPECT_EQ(ForgeReply(1, "forged", false), 1);
  EXPECT_EQ(ForgeReply(4, "forged", true), 1);
  EXPECT_EQ(ForgeReply(9, "forged", false), 1);
  EXPECT_TRUE(sink_.replies.empty());
  EXPECT_TRUE(log.Contains(L"reply of kind 1 dropped: no request awaits it"));
  EXPECT_TRUE(log.Contains(L"reply of kind 4 dropped: no request awaits it"));
}

TEST_F(TrustTest, AnAnswerTakenUsesUpItsRequest) {
  StartStandIn("inline\nreply 6 6 text {\"profile\":1}\n");
  ASSERT_EQ(RequestProfile(L"6;;"), 0);
  ASSERT_EQ(sink_.replies.size(), 1u);
  // The profile request was answered: a second profile reply is forged.
  EXPECT_EQ(ForgeReply(6, "{\"profile\":\"forged\"}", false), 1);
  EXPECT_EQ(sink_.replies.size(), 1u);
}

// The two ways of a request that awaits its reply: the command line (a
// create request, sent as kind 4 and answered as 1) and the reply window's
// handle (register, 9 both ways).
struct AwaitingRequest {
  const char* name;
  int requestKind;
  int replyKind;
  int (*send)();
};
const AwaitingRequest kAwaitingRequests[] = {
    {"schedule", 4, 1, [] { return RequestSchedule(L"1;;"); }},
    {"register", 9, 9, [] { return RegisterMsgWindow(); }},
};

// The stand-in's answer to `request`: "answer" as text, sent `delayMs` after it.
std::string Answering(const AwaitingRequest& request, unsigned delayMs = 0) {
  const std::string kinds = std::to_string(request.requestKind) + " ";
  return (delayMs > 0 ? "delay " + kinds + std::to_string(delayMs) + "\n" : std::string()) + "reply " +
         kinds + std::to_string(request.replyKind) + " text answer\n";
}

TEST_F(TrustTest, AReplyParkedBeforeARequestWentOutIsNotTakenForIt) {
  // A thread waiting in its own send handles the sends that wait for it, so
  // a reply parked before the request could answer it ahead of the client.
  for (const AwaitingRequest& request : kAwaitingRequests) {
    SCOPED_TRACE(request.name);
    sink_.replies.clear();
    StartStandIn(Answering(request, 300));
    ParkedReply parked;
    ASSERT_TRUE(parked.Park(request.replyKind, "forged"));
    EXPECT_EQ(request.send(), 0);
    EXPECT_EQ(parked.Answer(), 1);
    // The client's own answer, sent after the request, is the one taken.
    ASSERT_TRUE(WaitForReplies(1));
    EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"answer");
    EXPECT_EQ(sink_.replies.size(), 1u);
    standIn_.Stop();
  }
}

TEST_F(TrustTest, RepliesAwaitedFromAClientThatEndedAreDroppedWhenItStartsAgain) {
  for (const AwaitingRequest& request : kAwaitingRequests) {
    SCOPED_TRACE(request.name);
    sink_.replies.clear();
    StartStandIn("");  // never answers
    ASSERT_EQ(request.send(), 0);
    standIn_.Stop();
    StartStandIn(Answering(request));  // the client again, a new process
    EXPECT_EQ(ForgeReply(request.replyKind, "forged", false), 1);
    EXPECT_TRUE(sink_.replies.empty());
    // What is asked of the new process is awaited from it.
    ASSERT_EQ(request.send(), 0);
    ASSERT_TRUE(WaitForReplies(1));
    EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"answer");
    standIn_.Stop();
  }
}

TEST_F(TrustTest, AWindowOfTheClientsClassInAnotherProcessIsNeitherSentToNorBelieved) {
  // The stand-in run from the build folder: the client's window class and
  // protocol, but not the installed client's program.
  StandIn impostor;
  TempFolder impostorDir;
  ASSERT_TRUE(impostor.Start(StandInProgram(), impostorDir.path(), "reply 4 1 text forged\n"));
  LogCapture log;

  EXPECT_FALSE(IsClientWindowPresent());
  bool running = true;
  EXPECT_EQ(IsClientRunning(&running), 2);  // and the client counts as not installed
  EXPECT_FALSE(running);
  EXPECT_EQ(JoinMeeting("123", L"Ann", "secret password", nullptr, nullptr, 0), 2);
  EXPECT_EQ(RequestSchedule(L"1;;"), 2);
  EXPECT_EQ(SendCopyData(7, "x", 2), 5);
  EXPECT_EQ(ForgeReply(1, "forged", false), 1);
  EXPECT_TRUE(impostor.Requests().empty());  // the password never left this process
  EXPECT_TRUE(sink_.replies.empty());
  EXPECT_TRUE(log.Contains(L"belongs to a process that is not the installed client"));
  EXPECT_EQ(ExecutableChecks(), 0);  // not even in an install folder
}

// Runs the program of the install folder `dir` as an impostor, which then
// renames its own file and puts in its place a copy that the executable
// check takes for genuine.
void SwapTheGenuineProgramIn(const std::wstring& dir, const std::wstring& workDir, StandIn* impostor) {
  const std::wstring program = dir + L"\\parlantenmeeting.exe";
  const std::wstring genuine = dir + L"\\genuine.exe";
  ASSERT_TRUE(::CopyFileW(program.c_str(), genuine.c_str(), TRUE));
  ASSERT_TRUE(RememberGenuine(genuine));
  CPluginImpHelper::SetExecutableVerifier(&AcceptOnlyTheGenuineProgram);
  ASSERT_TRUE(impostor->Start(program, workDir, ""));
  ASSERT_TRUE(::MoveFileW(program.c_str(), (dir + L"\\parlantenmeeting.old").c_str()));
  ASSERT_TRUE(::MoveFileW(genuine.c_str(), program.c_str()));
}

// No client runs beside `impostor`: nothing is sent to it, the meeting's
// password least of all.
void ExpectNoClientBeside(const StandIn& impostor) {
  EXPECT_FALSE(IsClientWindowPresent());
  EXPECT_EQ(RegisterMsgWindow(), 2);
  EXPECT_EQ(JoinMeeting("123", L"Ann", "secret password", nullptr, nullptr, 0), 2);
  EXPECT_TRUE(impostor.Requests().empty());  // the password never left this process
}

// With this system's own naming of a running program: under Wine, whose
// names do not follow a rename, the file put in the program's place is told
// by its change time.
TEST_F(TrustTest, AProgramWhoseFileGaveWayToTheGenuineProgramIsNotTheClient) {
  // An install folder that the uninstall entry names, with the impostor as
  // its program and a copy that the executable check takes for genuine.
  TempFolder folder;
  const std::wstring dir = folder.path() + L"\\client";
  ASSERT_EQ(InstallStandIn(dir, L"4.6.20350.0"), 0);
  const std::wstring program = dir + L"\\parlantenmeeting.exe";
  TempFolder impostorWork;
  StandIn impostor;
  ASSERT_NO_FATAL_FAILURE(SwapTheGenuineProgramIn(dir, impostorWork.path(), &impostor));

  // No client runs (and no install place is scanned here).
  ExpectNoClientBeside(impostor);
  EXPECT_EQ(ForgeReply(9, "forged", false), 1);
  EXPECT_TRUE(sink_.replies.empty());

  // The genuine program started from there is the client, beside the impostor.
  TempFolder genuineWork;
  StandIn started;
  ASSERT_TRUE(started.Start(program, genuineWork.path(), ""));
  EXPECT_EQ(FindClientWindow(), started.window());
  EXPECT_EQ(RegisterMsgWindow(), 0);
  started.Stop();
  EXPECT_TRUE(impostor.Requests().empty());
}

// The client's uninstall entry under HKEY_LOCAL_MACHINE, in one registry
// view, naming `folder`; removed with the object.
class MachineUninstallEntry {
 public:
  MachineUninstallEntry(REGSAM view, const std::wstring& folder) : view_(view) {
    platform::UniqueRegKey key;
    created_ = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Path().c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr,
                                 key.put(), nullptr) == ERROR_SUCCESS &&
               ::RegSetValueExW(key.get(), L"InstallLocation", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(folder.c_str()),
                                static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  ~MachineUninstallEntry() { ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Path().c_str(), view_, 0); }
  MachineUninstallEntry(const MachineUninstallEntry&) = delete;
  MachineUninstallEntry& operator=(const MachineUninstallEntry&) = delete;

  bool created() const { return created_; }

 private:
  static std::wstring Path() {
    return std::wstring(client_protocol::kUninstallKey) + L"\\" + client_protocol::kUninstallSubKey;
  }
  REGSAM view_;
  bool created_ = false;
};

struct MachineWideCase {
  const char* name;
  REGSAM entryView;  // 0: no machine-wide entry
  ClientExecutableVerifier verifier;
  bool isClient;
};
const MachineWideCase kMachineWideCases[] = {
    {"entry in the 64-bit view", KEY_WOW64_64KEY, &AcceptAnyExecutable, true},
    {"entry in the 32-bit view (a 32-bit client on 64-bit Windows)", KEY_WOW64_32KEY, &AcceptAnyExecutable,
     true},
    {"no entry names the folder", 0, &AcceptAnyExecutable, false},
    {"the program fails the executable check", KEY_WOW64_64KEY, &RefuseAnyExecutable, false},
};

TEST_F(TrustTest, AClientInstalledForTheWholeMachineIsTheClientWhileItRuns) {
  // An administrator's install into a folder of their choosing: the
  // uninstall entry under HKEY_LOCAL_MACHINE, none under the user's hive,
  // and no install place that the scan finds.
  TempFolder machine;
  const std::wstring dir = machine.path() + L"\\Meetings";
  ASSERT_EQ(InstallStandInHere(dir, L"4.6.20350.0"), 0);
  RemoveClientRegistration();

  for (const MachineWideCase& row : kMachineWideCases) {
    SCOPED_TRACE(row.name);
    sink_.replies.clear();
    std::optional<MachineUninstallEntry> entry;
    if (row.entryView != 0) {
      ASSERT_TRUE(entry.emplace(row.entryView, dir).created());
    }
    CPluginImpHelper::SetExecutableVerifier(row.verifier);
    TempFolder work;
    StandIn client;
    ASSERT_TRUE(client.Start(dir + L"\\parlantenmeeting.exe", work.path(), "reply 4 1 text K1;\n"));

    int state = -1;
    EXPECT_EQ(IsClientInstalled(&state), row.isClient ? 0 : 2);
    EXPECT_EQ(state, row.isClient ? 2 : 0);
    EXPECT_EQ(RequestSchedule(L"1;;"), row.isClient ? 0 : 2);
    std::string folder;
    EXPECT_EQ(GetClientInstallPath(&folder), row.isClient ? 0 : 2);
    if (row.isClient) {
      EXPECT_EQ(folder, machine.narrow() + "\\Meetings");
      ASSERT_TRUE(WaitForReplies(1));
      EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"K1;");
    }
    EXPECT_EQ(client.Requests().size(), row.isClient ? 1u : 0u);
  }
}

// Stands in for Windows, whose name of a running program's file follows a
// rename, so that the file's identity tells whether the process runs it.
bool NamesFollowRenames() {
  return true;
}

bool ClearArchiveBit(const std::wstring& file) {
  return ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

// An administrator's new rule: everyone may read the file.
bool AddAccessRule(const std::wstring& file) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const platform::UniqueLocalMemory<PSECURITY_DESCRIPTOR> ownedDescriptor(descriptor);
  wchar_t everyone[] = L"Everyone";
  EXPLICIT_ACCESSW rule = {};
  rule.grfAccessPermissions = GENERIC_READ;
  rule.grfAccessMode = GRANT_ACCESS;
  rule.grfInheritance = NO_INHERITANCE;
  ::BuildTrusteeWithNameW(&rule.Trustee, everyone);
  PACL changed = nullptr;
  if (::SetEntriesInAclW(1, &rule, dacl, &changed) != ERROR_SUCCESS) return false;
  const platform::UniqueLocalMemory<PACL> ownedChanged(changed);
  return ::SetNamedSecurityInfoW(const_cast<wchar_t*>(file.c_str()), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION, nullptr, nullptr, changed,
                                 nullptr) == ERROR_SUCCESS;
}

// Whether `file` changed after the process `processId` started.
bool ChangedAfterStartOf(const std::wstring& file, DWORD processId) {
  const platform::UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  FILETIME created = {}, exited = {}, kernel = {}, user = {};
  if (!process || !::GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return false;
  const platform::UniqueKernelHandle opened(
      ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr));
  FILE_BASIC_INFO basic = {};
  return opened && ::GetFileInformationByHandleEx(opened.get(), FileBasicInfo, &basic, sizeof basic) &&
         static_cast<ULONGLONG>(basic.ChangeTime.QuadPart) >
             ((static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime);
}

// Changes that leave the program file the file it was.
struct FileChange {
  const char* name;
  bool (*apply)(const std::wstring& file);
};
const FileChange kFileChanges[] = {
    {"a backup tool clears the archive bit", &ClearArchiveBit},
    {"an administrator adds an access rule", &AddAccessRule},
};

TEST_F(TrustTest, AClientWhoseFilesAttributesOrAccessRulesChangeWhileItRunsStaysTheClient) {
  SetMappedNameCheck(&NamesFollowRenames);
  TempFolder folder;  // an install of its own: the changes stay on its file
  const std::wstring dir = folder.path() + L"\\client";
  ASSERT_EQ(InstallStandInHere(dir, L"4.6.20350.0"), 0);
  const std::wstring program = dir + L"\\parlantenmeeting.exe";

  for (const FileChange& change : kFileChanges) {
    SCOPED_TRACE(change.name);
    sink_.replies.clear();
    TempFolder work;
    StandIn client;
    ASSERT_TRUE(client.Start(program, work.path(), "reply 4 1 text K1;\n"));
    ASSERT_TRUE(change.apply(program));
    ASSERT_TRUE(ChangedAfterStartOf(program, client.processId()));

    EXPECT_TRUE(IsClientWindowPresent());
    EXPECT_EQ(RequestSchedule(L"1;;"), 0);
    ASSERT_TRUE(WaitForReplies(1));
    EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"K1;");
    EXPECT_EQ(client.Requests().size(), 1u);
  }
}

DWORD VolumeSerialOf(const std::wstring& path) {
  const platform::UniqueKernelHandle file(
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info = {};
  return file && ::GetFileInformationByHandle(file.get(), &info) ? info.dwVolumeSerialNumber : 0;
}

// A second volume of the machine: a free drive letter for a folder of its
// own outside the prefix's drive, defined through Wine's mount manager as
// Wine's configuration tool does (a folder link made while the prefix runs
// would be a drive the mount manager does not know, without a volume of its
// own). The drive and the folder go with the object.
class OtherVolume {
 public:
  OtherVolume() {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* drive = unixName != nullptr ? unixName(L"C:\\") : nullptr;
    if (drive == nullptr) return;
    // "<prefix>/dosdevices/c:/": the folder goes beside the prefix's drive.
    std::string prefix = drive;
    ::HeapFree(::GetProcessHeap(), 0, drive);
    const std::size_t at = prefix.rfind("/dosdevices/");
    if (at == std::string::npos) return;
    unixFolder_ = prefix.substr(0, at) + "/other_volume_" + std::to_string(::GetCurrentProcessId());
    windowsFolder_ = L"Z:" + std::wstring(unixFolder_.begin(), unixFolder_.end());
    for (wchar_t& c : windowsFolder_) c = c == L'/' ? L'\\' : c;
    if (!::CreateDirectoryW(windowsFolder_.c_str(), nullptr)) return;
    const DWORD used = ::GetLogicalDrives();
    for (wchar_t letter = L'm'; letter <= L'y' && letter_ == 0; ++letter) {
      if ((used & (1u << (letter - L'a'))) == 0 && Define(letter, unixFolder_)) letter_ = letter;
    }
    // Wine names a file's volume from its list of drives, which it reads
    // again only now and then: until then the new drive's files are on the
    // volume of the drive that holds the whole file system.
    if (letter_ != 0 && !test_support::WaitUntil(
                            [this] { return VolumeSerialOf(root() + L"\\") != VolumeSerialOf(L"Z:\\"); })) {
      Define(letter_, "");
      letter_ = 0;
    }
  }
  ~OtherVolume() {
    if (letter_ != 0) Define(letter_, "");
    if (!windowsFolder_.empty()) test_support::RemoveTree(windowsFolder_);
  }
  OtherVolume(const OtherVolume&) = delete;
  OtherVolume& operator=(const OtherVolume&) = delete;

  // "M:", empty when no drive could be defined.
  std::wstring root() const { return letter_ != 0 ? std::wstring(1, letter_) + L":" : std::wstring(); }

 private:
  // Wine's request to its mount manager: a drive letter for a Unix folder
  // (none: the letter is removed).
  struct UnixDrive {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
  };
  static bool Define(wchar_t letter, const std::string& folder) {
    constexpr DWORD kDefineUnixDrive =
        CTL_CODE(static_cast<ULONG>('m'), 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
    const platform::UniqueKernelHandle manager(
        ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!manager) return false;
    std::string request(sizeof(UnixDrive) + folder.size() + 1, '\0');
    UnixDrive drive = {};
    drive.size = static_cast<ULONG>(request.size());
    drive.type = DRIVE_FIXED;
    drive.letter = letter;
    drive.mountPointOffset = folder.empty() ? 0 : static_cast<USHORT>(sizeof(UnixDrive));
    std::memcpy(request.data(), &drive, sizeof drive);
    std::memcpy(request.data() + sizeof drive, folder.data(), folder.size());
    DWORD returned = 0;
    return ::DeviceIoControl(manager.get(), kDefineUnixDrive, request.data(),
                             static_cast<DWORD>(request.size()), nullptr, 0, &returned, nullptr) != 0;
  }

  std::string unixFolder_;
  std::wstring windowsFolder_;
  wchar_t letter_ = 0;
};

// Whether mapped names follow a rename is measured on one volume, the
// temporary folder's. A client installed on another (a redirected folder, a
// share) is judged by its file's change time whatever that measurement
// says: a program swapped in under the client's name is refused, and so is
// a genuine client whose file changed after its start, until it restarts.
TEST_F(TrustTest, OnAnotherVolumeThanTheMeasuredOneTheChangeTimeDecides) {
  OtherVolume volume;
  ASSERT_FALSE(volume.root().empty()) << "no second volume could be defined";
  wchar_t temp[MAX_PATH + 1] = {};
  ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
  // Otherwise this test would prove nothing.
  ASSERT_NE(VolumeSerialOf(volume.root() + L"\\"), VolumeSerialOf(temp));
  SetMappedNameCheck(&NamesFollowRenames);

  const std::wstring dir = volume.root() + L"\\client";
  ASSERT_EQ(InstallStandInHere(dir, L"4.6.20350.0"), 0);
  const std::wstring program = dir + L"\\parlantenmeeting.exe";
  {
    TempFolder impostorWork;
    StandIn impostor;
    ASSERT_NO_FATAL_FAILURE(SwapTheGenuineProgramIn(dir, impostorWork.path(), &impostor));

    ExpectNoClientBeside(impostor);
    impostor.Stop();
  }

  // The genuine program started from there is the client, until its file
  // changes after its start.
  TempFolder genuineWork;
  StandIn started;
  ASSERT_TRUE(started.Start(program, genuineWork.path(), ""));
  EXPECT_EQ(FindClientWindow(), started.window());
  EXPECT_EQ(RegisterMsgWindow(), 0);
  ASSERT_TRUE(ClearArchiveBit(program));
  ASSERT_TRUE(ChangedAfterStartOf(program, started.processId()));
  ForgetClientIdentities();
  EXPECT_FALSE(IsClientWindowPresent());
  started.Stop();
}

TEST_F(TrustTest, BesideAnImpostorRequestsGoToTheInstalledClientOnly) {
  StandIn impostor;
  TempFolder impostorDir;
  StartStandIn("reply 4 1 text K1;\n");
  ASSERT_TRUE(impostor.Start(StandInProgram(), impostorDir.path(), "reply 4 1 text forged\n"));

  EXPECT_EQ(FindClientWindow(), standIn_.window());
  ASSERT_EQ(RequestSchedule(L"1;;"), 0);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"K1;");
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(impostor.Requests().empty());
}

TEST_F(TrustTest, RepliesReachThisProcessBesideAnotherProgramsReplyWindow) {
  // The decoy's window is the newer one, found first by class.
  ReplyWindowDecoy decoy;
  ASSERT_TRUE(decoy.Start());
  StartStandIn("reply 4 1 text K1;\n");
  ASSERT_EQ(RequestSchedule(L"1;;"), 0);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"K1;");
  EXPECT_TRUE(decoy.Untouched());
}

TEST_F(TrustTest, AClientThatFailsTheExecutableCheckIsNotTheClient) {
  CPluginImpHelper::SetExecutableVerifier(nullptr);  // the real signature check
  StartStandIn("reply 4 1 text K1;\n");
  EXPECT_EQ(FindClientWindow(), nullptr);
  EXPECT_EQ(RequestSchedule(L"1;;"), 2);
  EXPECT_EQ(ForgeReply(1, "K1;", false), 1);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(sink_.replies.empty());
}

TEST_F(TrustTest, EachClientProcessIsCheckedOnce) {
  CPluginImpHelper::SetExecutableVerifier(&RefuseAnyExecutable);
  ExecutableChecks() = 0;
  StartStandIn("");
  EXPECT_EQ(RequestSchedule(L"1;;"), 2);
  EXPECT_EQ(RequestProfile(L"6;;"), 2);
  EXPECT_FALSE(IsClientWindowPresent());
  EXPECT_EQ(ExecutableChecks(), 1);

  CPluginImpHelper::SetExecutableVerifier(&AcceptAnyExecutable);  // forgets the verdict
  ExecutableChecks() = 0;
  EXPECT_TRUE(IsClientWindowPresent());
  EXPECT_EQ(RequestSchedule(L"1;;"), 0);
  EXPECT_EQ(ExecutableChecks(), 1);

  // A new process of the same program is a new client to check.
  standIn_.Stop();
  StartStandIn("");
  EXPECT_TRUE(IsClientWindowPresent());
  EXPECT_EQ(ExecutableChecks(), 2);
}

TEST_F(TrustTest, AHungClientFailsTheSendInsteadOfHangingTheCaller) {
  StartStandIn("hang 4\n");
  LogCapture log;
  // Still in the client's queue: its answer stays awaited (8), where a
  // request that awaits none failed (999).
  EXPECT_EQ(RequestSchedule(L"1;;"), 8);
  EXPECT_TRUE(log.Contains(L"Send message to Kivo client timed out; the request stays in its queue"));
  EXPECT_EQ(NotifyClient(L"still there?"), 999);
  EXPECT_EQ(RegisterMsgWindow(), 999);
  EXPECT_EQ(StartInstantMeeting(4), 999);
  EXPECT_TRUE(standIn_.WaitForLine("hanging", 0));
  standIn_.Terminate();
}

}  // namespace
