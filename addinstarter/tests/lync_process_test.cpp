// The Lync integration run as a program: taking the "sip:" role over and
// giving it back (the current user's keys), the links Windows then hands
// the launcher (a meeting joined through the stand-in meeting client, or
// the Lync helper when no client is installed, other links to the stand-in
// lync.exe found machine-wide), and the invite command's messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "addinstarter/launcher.h"
#include "launcher_fixture.h"
#include "platform/unique_handle.h"
#include "standin_fixture.h"
#include "test_support/files.h"
#include "test_support/registry.h"

namespace launcher_test {
namespace {

using Lines = std::vector<std::wstring>;
using test_support::ReadRegistryString;

constexpr wchar_t kCommandKey[] = L"SOFTWARE\\Classes\\sip\\shell\\open\\command";
constexpr wchar_t kIconKey[] = L"SOFTWARE\\Classes\\sip\\DefaultIcon";
constexpr wchar_t kLync15Key[] = L"Software\\Microsoft\\Office\\15.0\\Lync";
constexpr wchar_t kLync16Key[] = L"Software\\Microsoft\\Office\\16.0\\Lync";
constexpr wchar_t kAppPathKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\lync.exe";
constexpr wchar_t kLyncCommand[] =
    L"\"C:\\Program Files\\Microsoft Office\\root\\Office16\\lync.exe\" \"%1\"";
constexpr wchar_t kMeetingLink[] = L"sip:123456789@lync.parlantenmeeting.com";
constexpr DWORD kMinusOne = static_cast<DWORD>(-1);

void SetString(HKEY root, const wchar_t* subkey, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(root, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

bool HasDword(const wchar_t* subkey, DWORD expected) {
  DWORD value = 0;
  DWORD size = sizeof value;
  return ::RegGetValueW(HKEY_CURRENT_USER, subkey, L"DisabledProtocolHandlerRegistrations", RRF_RT_REG_DWORD,
                        nullptr, &value, &size) == ERROR_SUCCESS &&
         value == expected;
}

bool HasNoDword(const wchar_t* subkey) {
  DWORD value = 0;
  DWORD size = sizeof value;
  return ::RegGetValueW(HKEY_CURRENT_USER, subkey, L"DisabledProtocolHandlerRegistrations", RRF_RT_ANY,
                        nullptr, &value, &size) != ERROR_SUCCESS;
}

// Runs the launcher with `arguments` (every check passes) once for each
// way the helper m_addinstarter.exe can fail to run after its turn came:
// held open without sharing by another program, gone, or a file Windows
// cannot start. The first two were never checked, so their box must not
// call the helper unsigned; the last passed its check but no process could
// be created. Each run says what happened and no helper runs.
void ExpectHelperNotStartedBox(const LauncherFolder& folder, const std::wstring& arguments,
                               std::map<std::wstring, std::wstring> environment) {
  environment[L"ADDINSTARTER_TEST_TRUST"] = L"accept";
  const std::wstring helper = folder.app() + L"\\m_addinstarter.exe";
  enum class Helper { kLocked, kGone, kNoProgram };
  const struct {
    const char* name;
    Helper helper;
    UINT text;
    std::size_t starts;  // process starts asked for
  } kCases[] = {
      {"locked by another program", Helper::kLocked, 334, 0},
      {"gone", Helper::kGone, 334, 0},
      {"no program Windows can start", Helper::kNoProgram, 335, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(ProductString(c.text).empty());
    ::DeleteFileW(folder.recordPath().c_str());
    ASSERT_TRUE(folder.AddPeer(L"m_addinstarter.exe"));
    platform::UniqueKernelHandle lock;
    switch (c.helper) {
      case Helper::kLocked:
        lock.reset(::CreateFileW(helper.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        break;
      case Helper::kGone:
        ASSERT_TRUE(::DeleteFileW(helper.c_str()));
        break;
      case Helper::kNoProgram:
        ASSERT_TRUE(test_support::WriteBytes(helper, "not a program"));
        break;
    }
    LauncherProcess process;
    ASSERT_TRUE(process.Start(folder, arguments, environment));
    Box box;
    ASSERT_TRUE(WaitForBox(process, &box));
    EXPECT_EQ(box.text, ProductString(c.text));
    EXPECT_EQ(box.caption, ProductString(114));
    PressOk(box);
    EXPECT_EQ(process.Wait(), 0u);
    EXPECT_EQ(folder.RecordLines(L"start ").size(), c.starts);
    EXPECT_EQ(folder.RecordLines(L"debug The m_addinstarter.exe check right!"), Lines{});
    EXPECT_EQ(folder.PeerRecord(L"m_addinstarter.exe"), Lines{});
  }
}

class SipRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { TearDown(); }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Classes\\sip");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kLync15Key);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kLync16Key);
  }
  std::wstring Handler() const { return L"\"" + folder_.app() + L"\\addinstarter.exe\" \"%1\""; }

  LauncherFolder folder_;
};

// The registration commands in this process: the handler they write names
// this test program's folder.
TEST_F(SipRegistrationTest, EachCommandFoundLeavesTheRightCommandAndBackup) {
  const std::wstring own = L"\"" + test_support::ProgramFolder() + L"\\addinstarter.exe\" \"%1\"";
  const std::wstring other = L"\"C:\\Other\\phone.exe\" \"%1\"";
  const std::wstring missing = L"(missing)";
  const struct {
    const char* name;
    std::wstring command;  // before; empty: none
    std::wstring backup;   // before; empty: none
    bool disabled;         // Lync's own registrations turned off before
    bool registering;      // RegisterSipHandler, else UnregisterSipHandler
    int result;
    std::wstring commandAfter;
    std::wstring backupAfter;
    bool disabledAfter;
  } kCases[] = {
      {"Lync's command taken over", kLyncCommand, L"", false, true, 0, own, kLyncCommand, true},
      // Its own command found again: Lync's backup is not overwritten.
      {"registered twice", own, kLyncCommand, true, true, -1, own, kLyncCommand, true},
      {"given back", own, kLyncCommand, true, false, 0, kLyncCommand, missing, false},
      {"another handler left alone", other, L"", false, true, -1, other, missing, false},
      {"no handler at all", L"", L"", false, true, -1, missing, missing, false},
      {"unregistered without a backup", other, L"", true, false, 0, other, missing, false},
  };
  for (const auto& c : kCases) {
    TearDown();
    if (!c.command.empty()) SetString(HKEY_CURRENT_USER, kCommandKey, nullptr, c.command);
    if (!c.backup.empty()) SetString(HKEY_CURRENT_USER, kCommandKey, L"lyncbak", c.backup);
    if (c.disabled) {
      const DWORD four = 4;
      for (const wchar_t* key : {kLync15Key, kLync16Key})
        ::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"DisabledProtocolHandlerRegistrations", REG_DWORD, &four,
                          sizeof four);
    }
    EXPECT_EQ(c.registering ? addinstarter::RegisterSipHandler() : addinstarter::UnregisterSipHandler(),
              c.result)
        << c.name;
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, nullptr), c.commandAfter) << c.name;
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, L"lyncbak"), c.backupAfter) << c.name;
    for (const wchar_t* key : {kLync15Key, kLync16Key}) {
      EXPECT_EQ(HasDword(key, 4), c.disabledAfter) << c.name;
      EXPECT_EQ(HasNoDword(key), !c.disabledAfter) << c.name;
    }
  }
}

// Which command the registration leaves in place, for each command it finds,
// is the table above (in this process); here the real launcher shows it
// names its own file as the handler and gives Lync's command back.
TEST_F(SipRegistrationTest, RegisterKeepsLyncsCommandAndUnregisterPutsItBack) {
  SetString(HKEY_CURRENT_USER, kCommandKey, nullptr, kLyncCommand);
  EXPECT_EQ(RunLauncher(folder_, L"RegisterSipHandler"), 0u);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, nullptr), Handler());
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, L"lyncbak"), kLyncCommand);
  EXPECT_TRUE(HasDword(kLync15Key, 4));
  EXPECT_TRUE(HasDword(kLync16Key, 4));

  EXPECT_EQ(RunLauncher(folder_, L"UnregisterSipHandler"), 0u);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, nullptr), kLyncCommand);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, L"lyncbak"), L"(missing)");
  EXPECT_TRUE(HasNoDword(kLync15Key));
  EXPECT_TRUE(HasNoDword(kLync16Key));
}

// A launcher whose path has MAX_PATH characters or more (the test build
// reports it: Wine starts no program from there) cannot name itself in the
// handler command. It refuses, says why and fails, and the handler it
// found stays as it was: Lync's, or its own good one. One character less
// still registers.
TEST_F(SipRegistrationTest, ALauncherPathOfMaxPathOrMoreIsRefusedAndNothingIsChanged) {
  std::wstring deep = folder_.app();
  while (deep.size() < MAX_PATH) deep += L"\\a_folder_with_a_rather_long_name";
  const std::wstring program = L"\\AddinStarter.exe";
  const std::wstring fits = deep.substr(0, MAX_PATH - 1 - program.size());  // MAX_PATH - 1 with the program
  const std::wstring refusal =
      L"sip handler not registered: the launcher's path has MAX_PATH characters or more";
  const std::wstring missing = L"(missing)";
  const struct {
    const char* name;
    std::wstring folder;   // the launcher's
    std::wstring command;  // the handler before
    DWORD result;
    std::wstring commandAfter;
    std::wstring backupAfter;
    bool said;  // the refusal, in the debugger output and in the log
  } kCases[] = {
      {"a path of MAX_PATH - 1", fits, kLyncCommand, 0, L"\"" + fits + L"\\addinstarter.exe\" \"%1\"",
       kLyncCommand, false},
      {"a path of MAX_PATH", deep.substr(0, fits.size() + 1), kLyncCommand,
       static_cast<DWORD>(addinstarter::kSipHandlerPathTooLong), kLyncCommand, missing, true},
      {"a longer path", deep, kLyncCommand, static_cast<DWORD>(addinstarter::kSipHandlerPathTooLong),
       kLyncCommand, missing, true},
      {"its own command found", deep, Handler(), kMinusOne, Handler(), missing, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    ::DeleteFileW(folder_.recordPath().c_str());
    SetString(HKEY_CURRENT_USER, kCommandKey, nullptr, c.command);
    EXPECT_EQ(RunLauncher(folder_, L"RegisterSipHandler",
                          {{L"ADDINSTARTER_TEST_PROGRAM_PATH", c.folder + program}}),
              c.result);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, nullptr), c.commandAfter);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kCommandKey, L"lyncbak"), c.backupAfter);
    for (const wchar_t* key : {kLync15Key, kLync16Key}) EXPECT_EQ(HasNoDword(key), c.backupAfter == missing);
    EXPECT_EQ(folder_.RecordLines(L"debug " + refusal).size(), c.said ? 1u : 0u);
    std::size_t logged = 0;
    for (const std::wstring& line : folder_.RecordLines(L"log "))
      logged += line.find(refusal) != std::wstring::npos;
    EXPECT_EQ(logged, c.said ? 1u : 0u);
  }
}

// Links with the stand-in meeting client installed (its uninstall entry),
// or not, and the stand-in lync.exe registered machine-wide.
class SipLinkTest : public bridge_test::InstalledClientTest {
 protected:
  void SetUp() override {
    bridge_test::InstalledClientTest::SetUp();
    lyncFolder_ = folder_.temp() / L"lync";
    ::CreateDirectoryW(lyncFolder_.c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW((test_support::ProgramFolder() + L"\\lync.exe").c_str(),
                            (lyncFolder_ + L"\\lync.exe").c_str(), FALSE));
    SetString(HKEY_LOCAL_MACHINE, kAppPathKey, nullptr, lyncFolder_ + L"\\lync.exe");
    ASSERT_TRUE(folder_.AddPeer(L"m_addinstarter.exe"));
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppPathKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Classes\\sip");
    bridge_test::InstalledClientTest::TearDown();
  }
  std::wstring LyncRecordPath() const { return lyncFolder_ + L"\\lync.exe.record.txt"; }
  Lines LyncRecord() const { return ReadLines(LyncRecordPath()); }
  // Runs the launcher as Windows runs a handler: the link in quotes.
  DWORD OpenLink(const std::wstring& link, const wchar_t* trust = L"accept") {
    return RunLauncher(folder_, L"\"" + link + L"\"", {{L"ADDINSTARTER_TEST_TRUST", trust}});
  }

  LauncherFolder folder_;
  std::wstring lyncFolder_;
};

TEST_F(SipLinkTest, AMeetingLinkJoinsItsMeetingThroughTheClient) {
  StartStandIn("");
  EXPECT_EQ(OpenLink(kMeetingLink), 0u);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, 1);
  EXPECT_NE(requests[0].text.find(" --conf.no=123456789 "), std::string::npos) << requests[0].text;
  EXPECT_EQ(folder_.PeerRecord(L"m_addinstarter.exe"), Lines{});
  EXPECT_EQ(LyncRecord(), Lines{});
}

TEST_F(SipLinkTest, WithoutAClientTheCheckedHelperGetsTheLink) {
  bridge_test::RemoveClientRegistration();
  EXPECT_EQ(OpenLink(kMeetingLink), 0u);
  EXPECT_EQ(WaitForLines(folder_.app() + L"\\m_addinstarter.exe.record.txt", 3),
            (Lines{L"line \"" + folder_.app() + L"\\m_addinstarter.exe\" /SIPCall \"" + kMeetingLink + L"\"",
                   L"arg /SIPCall", std::wstring(L"arg ") + kMeetingLink}));
  EXPECT_EQ(folder_.RecordLines(L"check "),
            Lines{L"check " + folder_.app() + L"\\m_addinstarter.exe product held"});
}

TEST_F(SipLinkTest, AHelperThatFailsItsCheckIsNotStartedAndMessage209IsShown) {
  bridge_test::RemoveClientRegistration();
  LauncherProcess process;
  ASSERT_TRUE(process.Start(folder_, L"\"" + std::wstring(kMeetingLink) + L"\""));
  Box box;
  ASSERT_TRUE(WaitForBox(process, &box));
  EXPECT_EQ(box.text, ProductString(209));
  EXPECT_EQ(box.caption, ProductString(114));
  PressOk(box);
  EXPECT_EQ(process.Wait(), 0u);
  EXPECT_EQ(folder_.PeerRecord(L"m_addinstarter.exe"), Lines{});
}

TEST_F(SipLinkTest, AHelperThatCannotRunIsNotStartedAndItsBoxSaysWhy) {
  bridge_test::RemoveClientRegistration();
  ExpectHelperNotStartedBox(folder_, L"\"" + std::wstring(kMeetingLink) + L"\"", {});
}

// Which links are refused is ParseSipLink's table (in process); here the
// launcher's command shows it refuses them before anything starts, for a
// link Lync would get (in this process) and for one the meeting client
// would (the real launcher).
TEST_F(SipLinkTest, CraftedLinksStartNothingButTheirOwnHandling) {
  StartStandIn("");
  {
    // A blank that would leave the child's quotes.
    SeamsHere seams(folder_, 2, true);
    EXPECT_EQ(RunCommandHere(L"\"sip:a b@example.com\""), 0);
    EXPECT_EQ(seams.checks(), 0);
    EXPECT_EQ(seams.starts(), 0);
  }
  // A meeting address whose user part is no meeting id. The refusal is in
  // the product's log, and the command line in the debugger output, with
  // nothing of the link but its scheme and length.
  const std::wstring refused = L"sip:123456789 --conf.no=1@lync.parlantenmeeting.com";
  EXPECT_EQ(RunLauncher(folder_, L"\"" + refused + L"\"", {{L"ADDINSTARTER_TEST_TRUST", L"accept"}}), 0u);
  const std::wstring described = L"scheme sip, " + std::to_wstring(refused.size()) + L" characters";
  // Without its quotes the link is no command, and the debugger output
  // still gets nothing of it but its scheme and length.
  EXPECT_EQ(RunLauncher(folder_, refused, {{L"ADDINSTARTER_TEST_TRUST", L"accept"}}), 0u);
  const Lines record = folder_.Record();
  Lines refusals;
  for (const std::wstring& line : record) {
    if (line.find(L"Refused") != std::wstring::npos) refusals.push_back(line);
    EXPECT_EQ(line.find(L"conf.no"), std::wstring::npos) << line;
  }
  ASSERT_EQ(refusals.size(), 2u) << ::testing::PrintToString(record);
  EXPECT_EQ(refusals[0], L"debug Refused sip link: " + described);
  const std::wstring expected = L" WARNING: Refused sip link: " + described;
  EXPECT_TRUE(refusals[1].size() >= expected.size() &&
              refusals[1].compare(refusals[1].size() - expected.size(), expected.size(), expected) == 0)
      << refusals[1];
  const Lines commandLine = {L"debug Command line of addinstarter:", L"debug sip link: " + described};
  const Lines debug = folder_.RecordLines(L"debug ");
  EXPECT_EQ(Lines(debug.begin(), debug.begin() + std::min<std::size_t>(debug.size(), 2)), commandLine);
  // A quote inside the link ends it where Windows' quoting says: the rest
  // never reaches Lync as arguments of its own.
  EXPECT_EQ(RunLauncher(folder_, L"\"sip:x\" /evil \"y\"", {{L"ADDINSTARTER_TEST_TRUST", L"accept"}}), 0u);
  EXPECT_EQ(WaitForLines(LyncRecordPath(), 2),
            (Lines{L"line \"" + lyncFolder_ + L"\\lync.exe\" \"sip:x\"", L"arg sip:x"}));
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(folder_.RecordLines(L"start ").size(), 1u);
  EXPECT_EQ(folder_.PeerRecord(L"m_addinstarter.exe"), Lines{});
}

// Any web page can open links over and over: each run that reaches the
// meeting-client bridge leaves nothing of its own in the temporary folder.
TEST_F(SipLinkTest, LinksAndInvitesLeaveNoFilesInTheTemporaryFolder) {
  const std::wstring temp = folder_.temp() / L"tmp";
  ASSERT_TRUE(::CreateDirectoryW(temp.c_str(), nullptr));
  const std::map<std::wstring, std::wstring> environment = {
      {L"TMP", temp}, {L"TEMP", temp}, {L"ADDINSTARTER_TEST_TRUST", L"accept"}};
  const auto leftOver = [&] {
    Lines names;
    WIN32_FIND_DATAW found = {};
    const HANDLE search = ::FindFirstFileW((temp + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  };

  StartStandIn("");
  const struct {
    const char* name;
    std::wstring arguments;
  } kLinks[] = {
      {"a meeting joined", L"\"" + std::wstring(kMeetingLink) + L"\""},
      {"a link for Lync", L"\"sip:someone@example.com\""},
      {"a refused link", L"\"sip:1@lync.parlantenmeeting.com\""},
  };
  for (const auto& c : kLinks) {
    EXPECT_EQ(RunLauncher(folder_, c.arguments, environment), 0u) << c.name;
    EXPECT_EQ(leftOver(), Lines{}) << c.name;
  }
  ASSERT_EQ(Requests().size(), 1u);  // the meeting was joined

  // Without a client: the helper gets the link, and the invite says so.
  standIn_.Stop();
  bridge_test::RemoveClientRegistration();
  EXPECT_EQ(RunLauncher(folder_, L"\"" + std::wstring(kMeetingLink) + L"\"", environment), 0u);
  EXPECT_EQ(WaitForLines(folder_.app() + L"\\m_addinstarter.exe.record.txt", 3).size(), 3u);
  EXPECT_EQ(leftOver(), Lines{}) << "the helper started";
  LauncherProcess invite;
  ASSERT_TRUE(invite.Start(folder_, L"/Invite Host=h Contacts=c", environment));
  Box box;
  ASSERT_TRUE(WaitForBox(invite, &box));
  EXPECT_EQ(box.text, ProductString(105));
  PressOk(box);
  EXPECT_EQ(invite.Wait(), 0u);
  EXPECT_EQ(leftOver(), Lines{}) << "the invite";
}

TEST_F(SipLinkTest, OtherLinksGoToTheCheckedLyncFoundMachineWide) {
  // A lync.exe that the user's own keys point at is never the one run.
  const std::wstring planted = folder_.temp() / L"planted";
  ::CreateDirectoryW(planted.c_str(), nullptr);
  ASSERT_TRUE(::CopyFileW((lyncFolder_ + L"\\lync.exe").c_str(), (planted + L"\\lync.exe").c_str(), FALSE));
  SetString(HKEY_CURRENT_USER, kCommandKey, L"lyncbak", L"\"" + planted + L"\\lync.exe\" \"%1\"");
  SetString(HKEY_CURRENT_USER, kIconKey, nullptr, planted + L"\\lync.exe,0");

  EXPECT_EQ(OpenLink(L"sip:someone@example.com"), 0u);
  EXPECT_EQ(WaitForLines(LyncRecordPath(), 2),
            (Lines{L"line \"" + lyncFolder_ + L"\\lync.exe\" \"sip:someone@example.com\"",
                   L"arg sip:someone@example.com"}));
  EXPECT_EQ(folder_.RecordLines(L"check "), Lines{L"check " + lyncFolder_ + L"\\lync.exe trusted held"});
  EXPECT_EQ(ReadLines(planted + L"\\lync.exe.record.txt"), Lines{});

  // Untrusted: not started.
  EXPECT_EQ(OpenLink(L"sip:other@example.com", L"refuse"), 0u);
  EXPECT_EQ(folder_.RecordLines(L"start ").size(), 1u);
  EXPECT_EQ(LyncRecord().size(), 2u);
}

// The invite command's outcomes; the client's join-link capability (0x40)
// is given through the test build's seam where a test needs it.
class InviteTest : public bridge_test::InstalledClientTest {
 protected:
  LauncherFolder folder_;
};

// Which lines name the invite command's values is ArgumentValue's table (in
// process); the real launcher ends on one incomplete line, the command here
// on each of them.
TEST_F(InviteTest, AnIncompleteLineEndsAtOnceWithoutABox) {
  EXPECT_EQ(RunLauncher(folder_, L"/Invite Host=h"), 0u);
  for (const wchar_t* line : {L"/Invite Host=h", L"/Invite Contacts=c", L"/Invite"}) {
    EXPECT_EQ(RunCommandHere(line), 0) << line;
  }
}

TEST_F(InviteTest, WithTheCapabilityTheJoinLinkGoesToTheCheckedHelper) {
  ASSERT_TRUE(folder_.AddPeer(L"m_addinstarter.exe"));
  StartStandIn("reply-to AddinStarter.exe\nreply 8 8 text {\"joinUrl\":\"https://m.example/j/123\"}\n");
  EXPECT_EQ(
      RunLauncher(folder_, L"/Invite Host=\"sip:me@example.com\" Contacts=\"a@x.com;b@y.com\"",
                  {{L"ADDINSTARTER_TEST_CAPABILITIES", L"0x40"}, {L"ADDINSTARTER_TEST_TRUST", L"accept"}}),
      0u);
  const std::wstring message = ProductString(117) + L"https://m.example/j/123";
  ASSERT_FALSE(ProductString(117).empty());
  EXPECT_EQ(WaitForLines(folder_.app() + L"\\m_addinstarter.exe.record.txt", 5),
            (Lines{L"line \"" + folder_.app() + L"\\m_addinstarter.exe\" /SendLyncMessage Message=\"" +
                       message + L"\" Host=\"sip:me@example.com\" Contacts=\"a@x.com;b@y.com\"",
                   L"arg /SendLyncMessage", L"arg Message=" + message, L"arg Host=sip:me@example.com",
                   L"arg Contacts=a@x.com;b@y.com"}));
}

// The helper that would send the join link.
TEST_F(InviteTest, AHelperThatCannotRunIsNotStartedAndItsBoxSaysWhy) {
  StartStandIn("reply-to AddinStarter.exe\nreply 8 8 text {\"joinUrl\":\"https://m.example/j/123\"}\n");
  ExpectHelperNotStartedBox(folder_, L"/Invite Host=\"sip:me@example.com\" Contacts=\"a@x.com\"",
                            {{L"ADDINSTARTER_TEST_CAPABILITIES", L"0x40"}});
}

TEST_F(InviteTest, TheClientsStateIsShownInABox) {
  const struct {
    const char* name;
    bool installed;
    UINT text;
  } kCases[] = {
      // The client's version cannot give a join link.
      {"a running client without the join-link capability", true, 333},
      {"no client", false, 105},
  };
  for (const auto& c : kCases) {
    if (c.installed) {
      StartStandIn("");
    } else {
      standIn_.Stop();
      bridge_test::RemoveClientRegistration();
    }
    LauncherProcess process;
    ASSERT_TRUE(process.Start(folder_, L"/Invite Host=\"sip:me@example.com\" Contacts=\"a@x.com;b@y.com\""));
    Box box;
    ASSERT_TRUE(WaitForBox(process, &box)) << c.name;
    ASSERT_FALSE(ProductString(c.text).empty()) << c.name;
    EXPECT_EQ(box.text, ProductString(c.text)) << c.name;
    EXPECT_EQ(box.caption, ProductString(114)) << c.name;
    PressOk(box);
    EXPECT_EQ(process.Wait(), 0u) << c.name;
  }
}

TEST_F(InviteTest, AJoinLinkThatIsNoHttpsLinkIsNotSent) {
  ASSERT_TRUE(folder_.AddPeer(L"m_addinstarter.exe"));
  StartStandIn(
      "reply-to AddinStarter.exe\nreply 8 8 text {\"joinUrl\":\"http://m.example/j\\\" Host=\\\"x\"}\n");
  EXPECT_EQ(
      RunLauncher(folder_, L"/Invite Host=h Contacts=c",
                  {{L"ADDINSTARTER_TEST_CAPABILITIES", L"0x40"}, {L"ADDINSTARTER_TEST_TRUST", L"accept"}}),
      0u);
  EXPECT_EQ(folder_.PeerRecord(L"m_addinstarter.exe"), Lines{});
}

}  // namespace
}  // namespace launcher_test
