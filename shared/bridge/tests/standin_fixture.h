// Test fixtures around the stand-in meeting client: the stand-in's install
// and process, its request log and a recording reply sink. Temporary folders,
// files, the message pump and the log capture come from the test support
// library.
//
// Machine state that a test changes is put back: the stand-in's uninstall
// entry and URL-scheme keys are removed, its processes are ended, temporary
// folders are deleted, and the product-folder and verifier seams are reset.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/win_msg_channel.h"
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

std::wstring StandInProgram();    // the stand-in built beside the tests
void RemoveClientRegistration();  // the stand-in's uninstall entry and URL scheme

// Runs the stand-in's install command; its exit code.
int InstallStandIn(const std::wstring& dir, const std::wstring& version);
// Runs the stand-in's uninstall command; its exit code.
int UninstallStandIn();

// The executable check of a running client or a program to start that
// accepts every file (the stand-in is not signed) and counts its calls.
bool AcceptAnyExecutable(const wchar_t* path, HANDLE lockedFile);
// The same, refusing every file.
bool RefuseAnyExecutable(const wchar_t* path, HANDLE lockedFile);
int& ExecutableChecks();

// Runs the reply forger (a process that is not the client): its exit code,
// the reply window's answer (0 taken, 1 refused), or -1.
int ForgeReply(int kind, const std::string& text, bool namingTheClientWindow);

// One running stand-in process.
class StandIn {
 public:
  StandIn() = default;
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Starts `program` with the scenario text; waits until its host window
  // exists. The log goes to `log` (default: a file in `workDir`).
  bool Start(const std::wstring& program, const std::wstring& workDir, const std::string& scenario);
  // Adopts a stand-in that was started by someone else (the URL launch):
  // the process that logged its start into `logPath`, and that process's
  // host window.
  bool Adopt(const std::wstring& logPath);
  void Stop();

  // The log's lines, unescaped.
  std::vector<std::string> Lines() const;
  // The request lines ("request kind=...") of the log.
  std::vector<std::string> Requests() const;
  bool WaitForLine(const std::string& prefix, DWORD timeoutMs = 5000) const;

  HWND window() const { return window_; }
  DWORD processId() const { return processId_; }

 private:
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
// installed into a fresh folder (uninstall entry included) and run from there.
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
