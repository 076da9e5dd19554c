// Test fixtures around the stand-in meeting client: the stand-in's install
// and process, its request log and a recording reply sink. Temporary folders,
// files, the message pump and the log capture come from the test support
// library.
//
// Machine state that a test changes is put back: the stand-in's uninstall
// entry and URL-scheme keys are removed, its processes are ended, temporary
// folders are deleted, and the product-folder, verifier and mapped-name
// seams are reset.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/win_msg_channel.h"
#include "meeting_client/install.h"
#include "test_support/files.h"
#include "test_support/log_capture.h"
#include "test_support/temp_folder.h"
#include "test_support/wait.h"

namespace bridge_test {

using test_support::LogCapture;
using test_support::ProgramFolder;
using test_support::PumpUntil;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

std::wstring StandInProgram();  // the stand-in built beside the tests
// The stand-in's uninstall entries and URL schemes, the user's and the
// machine's.
void RemoveClientRegistration();

// `scenario` with its replies going to this process's reply window only:
// other test programs of the session have reply windows of their own.
std::string ReplyingToThisProcess(const std::string& scenario);

// Runs the stand-in's install command; its exit code, -1 when it did not
// start, -2 when it did not end in 20 s.
int InstallStandIn(const std::wstring& dir, const std::wstring& version);
// Runs the stand-in's uninstall command; its exit code, -1 or -2 as above.
int UninstallStandIn();
// Installs the stand-in as its install command does, in this process: a
// program start under Wine costs more than the install. 0 when installed.
int InstallStandInHere(const std::wstring& dir, const std::wstring& version,
                       meeting_client::InstallScope scope = meeting_client::InstallScope::kUser);

// Writes the InstallLocation of the uninstall entry under `root` (the
// user's or the machine's, in registry view `view`) as `type` (REG_SZ or
// REG_EXPAND_SZ) with the text `location`; the entry is made when missing.
bool SetInstallLocationValue(HKEY root, REGSAM view, DWORD type, const std::wstring& location);

// The executable check of a running client or a program to start that
// accepts every file (the stand-in is not signed) and counts its calls.
bool AcceptAnyExecutable(const wchar_t* path, HANDLE lockedFile);
// The same, refusing every file.
bool RefuseAnyExecutable(const wchar_t* path, HANDLE lockedFile);
int& ExecutableChecks();

// Runs the reply forger (a process that is not the client): its exit code,
// the reply window's answer (0 taken, 1 refused), or -1.
int ForgeReply(int kind, const std::string& text, bool namingTheClientWindow);

// A reply that a process which is not the client sends to this process's
// reply window while this thread does not pump: the send waits in this
// thread's queue of sent messages until the thread next handles them.
class ParkedReply {
 public:
  ParkedReply() = default;
  ~ParkedReply();
  ParkedReply(const ParkedReply&) = delete;
  ParkedReply& operator=(const ParkedReply&) = delete;

  // Starts the forger and waits, without handling any message, until its
  // reply waits for this thread.
  bool Park(int kind, const std::string& text);
  // Pumps until the forger ended: the reply window's answer (0 taken, 1
  // refused), or -1.
  int Answer();

 private:
  HANDLE process_ = nullptr;
};

// Another process of the session with a window of the reply window's class
// (the reply forger as a decoy); ended with the object.
class ReplyWindowDecoy {
 public:
  ReplyWindowDecoy() = default;
  ~ReplyWindowDecoy();
  ReplyWindowDecoy(const ReplyWindowDecoy&) = delete;
  ReplyWindowDecoy& operator=(const ReplyWindowDecoy&) = delete;

  // Starts the decoy; waits until its window exists.
  bool Start();
  // True while nothing was sent to the decoy's window.
  bool Untouched() const;

 private:
  HANDLE process_ = nullptr;
};

// One running stand-in process.
class StandIn {
 public:
  StandIn() = default;
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Starts `program` with the scenario text, after stopping the stand-in
  // this object ran before; waits until its host window exists. The log
  // goes to a file in `workDir`. Replies found by window class go to this
  // process's reply window, or with `replyTo` to that of the process of
  // this id or program file name (the scenario's "reply-to").
  bool Start(const std::wstring& program, const std::wstring& workDir, const std::string& scenario,
             const std::string& replyTo = "");
  // Adopts a stand-in that was started by someone else (the URL launch):
  // the process that logged its start into `logPath`, and that process's
  // host window. The stand-in this object held before is stopped first.
  bool Adopt(const std::wstring& logPath);
  // Closes the host window and waits for the process to end (it is ended
  // when it overstays).
  void Stop();
  // Ends the process at once: a hung stand-in answers no WM_CLOSE.
  void Terminate();

  // The log's lines, unescaped.
  std::vector<std::string> Lines() const;
  // The request lines ("request kind=...") of the log.
  std::vector<std::string> Requests() const;
  bool WaitForLine(const std::string& prefix, DWORD timeoutMs = 5000) const;

  HWND window() const { return window_; }
  DWORD processId() const { return processId_; }

 private:
  // Pumps until the stand-in's host window exists (true), the stand-in
  // ended, or a minute passed.
  bool AwaitHostWindow();

  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  HWND window_ = nullptr;
  std::wstring log_;
};

// One logged request, parsed back.
struct LoggedRequest {
  int kind = 0;
  unsigned long bytes = 0;
  unsigned long long sender = 0;
  std::string text;
};
std::optional<LoggedRequest> ParseRequestLine(const std::string& line);
// The request text of a logged request: its "uname" value, decoded.
std::string RequestText(const LoggedRequest& request);

struct Reply {
  int kind;
  std::optional<std::wstring> text;
};

class RecordingSink : public IKivoOutlookPluginIPCSink {
 public:
  void IPCActionReceived(int kind, const wchar_t* text) override {
    replies.push_back({kind, text == nullptr ? std::nullopt : std::optional<std::wstring>(text)});
  }
  std::vector<Reply> replies;
};

// The reply channel of this process with a recording sink, and the stand-in
// installed (uninstall entry and URL scheme as its install command writes
// them, afresh for each test; its folder once for the test program) and run
// from there.
// No other install place is found, and the executable check accepts any file
// (and counts its calls) until a test replaces it.
class InstalledClientTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::wstring ClientProgram() const { return clientDir_ + L"\\parlantenmeeting.exe"; }
  void StartStandIn(const std::string& scenario) {
    ASSERT_TRUE(standIn_.Start(ClientProgram(), dir_.path(), scenario));
  }
  std::vector<LoggedRequest> Requests() const;
  // The "argument" lines of the stand-in's log.
  std::vector<std::string> Arguments() const;
  bool WaitForReplies(std::size_t count) {
    return test_support::PumpUntil([&] { return sink_.replies.size() >= count; });
  }

  TempFolder dir_;
  std::wstring clientDir_;
  StandIn standIn_;
  RecordingSink sink_;
};

}  // namespace bridge_test
