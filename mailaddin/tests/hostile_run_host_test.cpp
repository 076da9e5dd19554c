// One hostile run of the product beside the main command: a program of the
// same user squats the names the product's processes meet, the user pastes
// a megabyte into the settings window, and the meeting client answers with
// a join link of another scheme, control characters and a meeting key past
// the 63-bit limit. Nothing unsafe reaches the item, the run ends, the
// squatter comes through unharmed, and what the user typed is kept.
#include <windows.h>

#include <brm/logging/logging.h>
#include <brm/messaging/pipe_channel.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/client_protocol.h"
#include "bridge/client_text.h"
#include "host_flow_fixture.h"
#include "mailaddin/explorer/explorer_commands.h"
#include "test_support/files.h"
#include "test_support/process.h"
#include "test_support/wait.h"
#include "winhelpers/json_text.h"

namespace {

using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::HostFlowTest;
using host_flow::NamedValue;
using host_flow::RequestCodes;

// One past the largest key a record's signed 64-bit field holds; the
// field reads the same 64 bits as the signed number below.
constexpr char kKeyPastTheLimit[] = "9223372036854775808";
constexpr std::uint64_t kKeyPastTheLimitValue = 9223372036854775808ull;
constexpr char kKeyAsTheFieldReadsIt[] = "-9223372036854775808";
// CR LF, BEL, ESC, a C1 control and U+202E (right-to-left override), UTF-8.
const std::string kControls = "\r\n\a\x1b\xc2\x9b\xe2\x80\xae";
const std::string kHostileLink =
    "javascript:alert(document.cookie)//" + kControls + "https://meet.example.com/";
// The user's own body, two lines.
const std::string kUsersBody = "Agenda: budget\r\nBring the Q3 figures";
constexpr char kPasscode[] = "Plan2026";
constexpr unsigned kPastedCharacters = 1u << 20;
constexpr DWORD kSquatterWaitMs = 20000;
// The channel name the squatter takes.
constexpr char kChannelName[] = "OutlookPlugin.hostile";

// The meeting as a hostile client describes it: its key is the client's
// 64-bit number on the wire (the signed field reads it as negative), its
// subject carries control characters, and its join link, of another scheme,
// runs script and carries control characters too.
std::string HostileRecord() {
  return MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan" + kControls + "B\x1b[2J",
                       kHostileLink, client_replies::kInvitation,
                       static_cast<std::int64_t>(kKeyPastTheLimitValue));
}

// The characters no value of the item may hold; a body keeps its line
// breaks and tabs.
bool HasControlCharacter(const std::string& utf8, bool lineBreaksAllowed) {
  for (wchar_t c : Utf8ToWide(utf8.c_str())) {
    if (lineBreaksAllowed && (c == L'\r' || c == L'\n' || c == L'\t')) continue;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
      return true;
  }
  return false;
}

// Every string of a JSON value, members' names included.
void CollectStrings(const Json::Value& value, std::vector<std::string>* out) {
  if (value.isString()) out->push_back(value.asString());
  if (value.isObject()) {
    for (const std::string& name : value.getMemberNames()) {
      out->push_back(name);
      CollectStrings(value[name], out);
    }
  }
  if (value.isArray()) {
    for (const Json::Value& element : value) CollectStrings(element, out);
  }
}

// The add-in's log of the day in the product folder: the family whose lock
// the squatter holds.
std::wstring AddinLogOfTheDay() {
  SYSTEMTIME today = {};
  ::GetLocalTime(&today);
  return host_flow::ProductFile(mailaddin::LogFileName(today.wYear, today.wMonth, today.wDay).c_str());
}

// The squatter's process, ended when the test forgot it.
class Squatter {
 public:
  bool Start(const std::wstring& logFile) {
    std::wstring commandLine = L"\"" + test_support::ProgramFolder() + L"\\standin_squatter.exe\" \"" +
                               logFile + L"\" " +
                               std::wstring(kChannelName, kChannelName + sizeof(kChannelName) - 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process_))
      return false;
    ::CloseHandle(process_.hThread);
    // Its window comes last, once every name is taken.
    return test_support::WaitUntil(
               [this] {
                 window_ =
                     test_support::WindowOfProcess(process_.dwProcessId, client_protocol::kHostWindowClass);
                 return window_ != nullptr || ::WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
               },
               kSquatterWaitMs) &&
           window_ != nullptr;
  }
  // Closes its window; its exit code (0 unharmed), -1 when it did not end.
  int Close() {
    if (window_ != nullptr) ::PostMessageW(window_, WM_CLOSE, 0, 0);
    window_ = nullptr;
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(process_.hProcess, kSquatterWaitMs) == WAIT_OBJECT_0)
      ::GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
  }
  ~Squatter() {
    if (process_.hProcess == nullptr) return;
    if (::WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
      ::TerminateProcess(process_.hProcess, 1);
    ::CloseHandle(process_.hProcess);
  }

 private:
  PROCESS_INFORMATION process_ = {};
  HWND window_ = nullptr;
};

TEST_F(HostFlowTest, AHostileRunLeavesNothingUnsafeInTheItemAndLosesNothingTheUserTyped) {
  const std::string passcodeBox = host_flow::ProductString(222);
  ASSERT_FALSE(passcodeBox.empty());
  const std::wstring logFile = AddinLogOfTheDay();
  ASSERT_FALSE(logFile.empty());
  const bool logFileExisted = ::GetFileAttributesW(logFile.c_str()) != INVALID_FILE_ATTRIBUTES;

  // The squatter takes the add-in's log lock, a pipe name of the product's
  // channels and a window of the meeting client's class before the host
  // starts.
  Squatter squatter;
  ASSERT_TRUE(squatter.Start(logFile));
  {
    // The name is truly taken: the product's channel cannot be its server.
    qvx_ipc::Channel server(kChannelName, qvx_ipc::kChannelServer, nullptr, 1);
    EXPECT_FALSE(server.IsGood());
  }

  StartClient(std::string("reply 4:1 1 text ") + kKeyPastTheLimit + ";\n" +
              client_replies::MeetingTextReplyFor(kKeyPastTheLimit, HostileRecord()));
  // The user's appointment has no subject: the meeting's is written into it.
  const host_test::HostRun run = RunHost(
      "start\nopen new\nset Location Building 5\nset-escaped Body Agenda: budget\\r\\nBring the Q3 figures\n"
      "answer-dialogs ok\nsettings-toggle " +
      passcodeBox + "\nsettings-paste " + std::to_string(kPastedCharacters) + "\nsettings-type " + kPasscode +
      "\nclick kopAppt_Add\nsave\n");
  // Ended by itself within the host's run limit, every step done.
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString() << run.dump["dialogs"].toStyledString();

  // The settings window took the megabyte as its field allows, and the
  // passcode typed over it went out with the create.
  Json::Value window;
  for (const Json::Value& dialog : run.dump["dialogs"]) {
    if (dialog["text"].asString().empty()) window = dialog;
  }
  std::vector<std::string> steps;
  for (const Json::Value& step : window["steps"]) steps.push_back(step.asString());
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "toggled \"" + passcodeBox + "\": on",
                       "pasted " + std::to_string(kPastedCharacters) + " characters into the field after \"" +
                           passcodeBox + "\", which holds 10",
                       "typed 8 characters into the field after \"" + passcodeBox + "\""}))
      << window.toStyledString();
  EXPECT_EQ(window["answer"].asString(), "ok");
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(RequestCodes(texts), (std::vector<std::string>{"1", "4"}));
  EXPECT_NE(texts[0].find(std::string("\"meetingPassword\":\"") + kPasscode + "\""), std::string::npos)
      << texts[0];
  // The client's key is asked about whole.
  EXPECT_EQ(texts[1].rfind(std::string("4;") + kKeyPastTheLimit + ";", 0), 0u) << texts[1];

  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ((*item)["saves"].asInt(), 1);
  // Neither the link of another scheme nor a control character reached the
  // location, the subject or the link kept on the item.
  EXPECT_EQ((*item)["location"].asString(), "Building 5");
  EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), "");
  EXPECT_EQ((*item)["subject"].asString(), "PlanB[2J");
  // The key is the record's whole field, written as the signed number the
  // field holds: never cut short.
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), kKeyAsTheFieldReadsIt);
  const std::string body = (*item)["body"].asString();
  EXPECT_NE(body.find(kUsersBody), std::string::npos) << body;
  EXPECT_FALSE(HasControlCharacter(body, true)) << body;

  // The values kept on the item, and every text inside the JSON ones (the
  // invitation's copy among them keeps its line breaks).
  std::vector<std::string> values;
  for (const std::string& name : (*item)["namedProperties"].getMemberNames()) {
    const std::string value = (*item)["namedProperties"][name].asString();
    values.push_back(value);
    Json::Value json;
    if (winhelpers::ParseJson(value, &json)) CollectStrings(json, &values);
  }
  for (const std::string& value : values) EXPECT_FALSE(HasControlCharacter(value, true)) << value;
  for (const char* field : {"location", "subject"})
    EXPECT_FALSE(HasControlCharacter((*item)[field].asString(), false)) << field;
  values.push_back(body);
  values.push_back((*item)["location"].asString());
  for (const std::string& value : values) {
    for (const char* unsafe : {"javascript:", "alert(", "<script", "file:", "\x1b"})
      EXPECT_EQ(value.find(unsafe), std::string::npos) << unsafe << " in " << value;
  }

  // The product's log meets the lock still held: the line waits a bounded
  // time and is written all the same, counted as written without the lock.
  const long failuresBefore = logging::GetLogLockFailures();
  ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(logFile.c_str(), 1, 0, 1, 0));
  logging::LogMessage(__FILE__, __LINE__, logging::LOG_INFO).stream() << "after the hostile run";
  EXPECT_GT(logging::GetLogLockFailures(), failuresBefore);
  logging::BaseInitLoggingImpl_built_with_NDEBUG(logFile.c_str(), 0, 1, 1, 0);  // lets the file go
  const std::string log = test_support::ReadBytes(logFile);
  EXPECT_NE(log.find("after the hostile run"), std::string::npos) << log;
  if (!logFileExisted) ::DeleteFileW(logFile.c_str());

  // It held its lock and pipe throughout, and no request of the add-in's
  // went to its window of the client's class.
  EXPECT_EQ(squatter.Close(), 0);
}

}  // namespace
