// Test fixture around the stand-in host's program: a temporary folder, the
// host run on a script with its dump read back, and the per-user install of
// a stand-in add-in (its COM registration through regsvr32 and its add-in
// key through the host's install-addin command), undone afterwards.
#pragma once

#include <windows.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace host_test {

// A fresh folder, deleted with its content; the host's scripts name its
// files by UTF-8 paths.
class TempDir : public test_support::TempFolder {
 public:
  std::string File(const std::string& name) const;  // UTF-8 path of a file in it
};

// Whole-file writes and reads by UTF-8 path.
void WriteTextFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);

// Runs `commandLine` to its end (at most `timeoutMs`, then ended); its exit
// code, or -1 when it did not start or did not end in time.
int RunProgram(const std::wstring& commandLine, DWORD timeoutMs = 60000);

// outlook.exe with `arguments`; its exit code. The host is the built one,
// or the one in `hostFolder`.
int RunHostCommand(const std::wstring& arguments, DWORD timeoutMs = 60000);
int RunHostCommandIn(const std::wstring& hostFolder, const std::wstring& arguments, DWORD timeoutMs = 60000);

struct HostRun {
  int exitCode = -1;
  Json::Value dump;  // the final dump; null when none was written
};
// How a test runs the host.
struct HostOptions {
  // The start-up limit past which the host reports an add-in disabled.
  // Tests that are not about the limit give one that no loaded machine
  // reaches; kHostsOwnLimit gives none, the host keeps its 1000 ms.
  static constexpr long kGenerousStartupLimitMs = 600000;
  static constexpr long kHostsOwnLimit = -1;
  long startupLimitMs = kGenerousStartupLimitMs;
  // The host is ended when its run takes longer.
  DWORD timeoutMs = 60000;
  // The folder of the outlook.exe to run; empty for the built one.
  std::wstring hostFolder;
};

// Runs `script` in `dir` and reads the final dump.
HostRun RunHost(const TempDir& dir, const std::string& script, const HostOptions& options = {});

// The dump without its "timings" member.
Json::Value WithoutTimings(Json::Value dump);

// An add-in module registered per user and its add-in key written; both
// removed again on destruction. Both are done in this process, as regsvr32
// /n /i:user and the host's install-addin command do them: those commands
// are tested on their own, and each program start under Wine costs more
// than the registration.
class InstalledAddin {
 public:
  // `module`: a path below the test program's folder, or a full path.
  InstalledAddin(const std::wstring& module, const std::wstring& progId);
  ~InstalledAddin();
  InstalledAddin(const InstalledAddin&) = delete;
  InstalledAddin& operator=(const InstalledAddin&) = delete;
  bool ok() const { return ok_; }

 private:
  std::wstring module_;
  std::wstring progId_;
  bool ok_ = false;
};

// The names of the events in the dump, "source/event" for each, in order.
std::vector<std::string> EventNames(const Json::Value& dump);

}  // namespace host_test
