#include "standin_fixture.h"

#include <cstdlib>
#include <sstream>

#include "bridge/client_protocol.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "meeting_client/request_log.h"
#include "test_support/process.h"

namespace bridge_test {

namespace cp = client_protocol;

std::wstring StandInProgram() {
  return ProgramFolder() + L"\\parlantenmeeting.exe";
}

void RemoveClientRegistration() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER,
                   (std::wstring(cp::kUninstallKey) + L"\\" + cp::kUninstallSubKey).c_str());
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\parlantenmeeting");
}

namespace {

const std::string kProcessIdLine = "process id=";

// Starts `commandLine`; the process handle (the caller closes it) and id, or
// null.
HANDLE StartProcess(std::wstring commandLine, DWORD* processId) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    return nullptr;
  }
  ::CloseHandle(info.hThread);
  if (processId != nullptr) *processId = info.dwProcessId;
  return info.hProcess;
}

bool RunAndWait(const std::wstring& commandLine, DWORD* exitCode) {
  const DWORD code = test_support::RunProgram(commandLine, 20000);  // ends a program that overstays
  if (code == test_support::kProgramNotStarted || code == test_support::kProgramTimedOut) return false;
  *exitCode = code;
  return true;
}

// The host window that belongs to `processId`, or null.
HWND HostWindowOf(DWORD processId) {
  HWND window = nullptr;
  while ((window = ::FindWindowExW(nullptr, window, cp::kHostWindowClass, nullptr)) != nullptr) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

}  // namespace

bool AcceptAnyExecutable(const wchar_t*, HANDLE) {
  ++ExecutableChecks();
  return true;
}

bool RefuseAnyExecutable(const wchar_t*, HANDLE) {
  ++ExecutableChecks();
  return false;
}

int& ExecutableChecks() {
  static int checks = 0;
  return checks;
}

int ForgeReply(int kind, const std::string& text, bool namingTheClientWindow) {
  // The forger's SendMessage is answered by this thread: pump while it runs.
  const HANDLE process = StartProcess(
      L"\"" + ProgramFolder() + L"\\bridge_reply_forger.exe\" " + std::to_wstring(kind) + L" \"" +
          std::wstring(text.begin(), text.end()) + L"\" " + (namingTheClientWindow ? L"client" : L"none") +
          L" " + std::to_wstring(::GetCurrentProcessId()),
      nullptr);
  if (process == nullptr) return -1;
  const bool ended = PumpUntil([&] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 20000);
  DWORD exitCode = static_cast<DWORD>(-1);
  if (ended) {
    ::GetExitCodeProcess(process, &exitCode);
  } else {
    ::TerminateProcess(process, 1);
  }
  ::CloseHandle(process);
  return ended ? static_cast<int>(exitCode) : -1;
}

int InstallStandIn(const std::wstring& dir, const std::wstring& version) {
  DWORD exitCode = 1;
  if (!RunAndWait(L"\"" + StandInProgram() + L"\" install \"--dir=" + dir + L"\" --version=" + version,
                  &exitCode)) {
    return -1;
  }
  return static_cast<int>(exitCode);
}

int UninstallStandIn() {
  DWORD exitCode = 1;
  if (!RunAndWait(L"\"" + StandInProgram() + L"\" uninstall", &exitCode)) return -1;
  return static_cast<int>(exitCode);
}

StandIn::~StandIn() {
  Stop();
}

bool StandIn::Start(const std::wstring& program, const std::wstring& workDir, const std::string& scenario) {
  const std::wstring scenarioPath = workDir + L"\\scenario.txt";
  log_ = workDir + L"\\requests.log";
  WriteBytes(scenarioPath, scenario);
  process_ = StartProcess(
      L"\"" + program + L"\" run \"--scenario=" + scenarioPath + L"\" \"--log=" + log_ + L"\"", &processId_);
  if (process_ == nullptr) return false;
  return PumpUntil([&] { return (window_ = HostWindowOf(processId_)) != nullptr; }, 10000);
}

bool StandIn::Adopt(const std::wstring& logPath) {
  log_ = logPath;
  // The process id comes from the stand-in's own log, so that a stray host
  // window of another process can never be taken for this one.
  const bool logged = PumpUntil(
      [&] {
        for (const std::string& line : Lines()) {
          if (line.rfind(kProcessIdLine, 0) == 0) {
            processId_ = static_cast<DWORD>(std::strtoul(line.c_str() + kProcessIdLine.size(), nullptr, 10));
            return processId_ != 0;
          }
        }
        return false;
      },
      10000);
  if (!logged) return false;
  process_ = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId_);
  if (process_ == nullptr) return false;
  return PumpUntil([&] { return (window_ = HostWindowOf(processId_)) != nullptr; }, 10000);
}

void StandIn::Stop() {
  if (process_ == nullptr) return;
  if (window_ != nullptr) ::PostMessageW(window_, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 5000);
  }
  ::CloseHandle(process_);
  process_ = nullptr;
  window_ = nullptr;
}

std::vector<std::string> StandIn::Lines() const {
  std::vector<std::string> lines;
  std::istringstream text(ReadBytes(log_));
  std::string line;
  while (std::getline(text, line)) lines.push_back(UnescapeLogText(line));
  return lines;
}

std::vector<std::string> StandIn::Requests() const {
  std::vector<std::string> requests;
  for (const std::string& line : Lines()) {
    if (line.rfind("request ", 0) == 0) requests.push_back(line);
  }
  return requests;
}

bool StandIn::WaitForLine(const std::string& prefix, DWORD timeoutMs) const {
  return PumpUntil(
      [&] {
        for (const std::string& line : Lines()) {
          if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
      },
      timeoutMs);
}

std::optional<LoggedRequest> ParseRequestLine(const std::string& line) {
  LoggedRequest request;
  const std::size_t textAt = line.find(" text=");
  if (line.rfind("request ", 0) != 0 || textAt == std::string::npos) return std::nullopt;
  if (std::sscanf(line.c_str(), "request kind=%d bytes=%lu sender=%llu", &request.kind, &request.bytes,
                  &request.sender) != 3) {
    return std::nullopt;
  }
  request.text = UnescapeLogText(line.substr(textAt + 6));
  return request;
}

std::string RequestText(const LoggedRequest& request) {
  const std::string& line = request.text;
  const std::size_t start = line.find("--uname=");
  if (start == std::string::npos) return line;
  const std::size_t end = line.find(" --", start + 8);
  const std::string encoded =
      line.substr(start + 8, end == std::string::npos ? std::string::npos : end - start - 8);
  std::string text;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      text += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += encoded[i];
    }
  }
  return text;
}

namespace {

// No installation is found anywhere but through the uninstall entry and the
// running stand-in.
bool NoInstallPlaces(int, bool, std::string*) {
  return false;
}

}  // namespace

void InstalledClientTest::SetUp() {
  RemoveClientRegistration();
  SetProductBaseFolderSource(&NoInstallPlaces);
  clientDir_ = dir_.path() + L"\\client";
  ASSERT_EQ(InstallStandIn(clientDir_, L"4.6.20350.0"), 0);
  ExecutableChecks() = 0;
  CPluginImpHelper::SetExecutableVerifier(&AcceptAnyExecutable);
  ASSERT_EQ(InitMsgChannel(&sink_, ::GetModuleHandleW(nullptr)), 0);
  ASSERT_NE(GetChannelWindow(), nullptr);
}

void InstalledClientTest::TearDown() {
  standIn_.Stop();
  SetChannelSink(nullptr);
  CPluginImpHelper::SetExecutableVerifier(nullptr);
  SetProductBaseFolderSource(nullptr);
  RemoveClientRegistration();
}

std::vector<LoggedRequest> InstalledClientTest::Requests() const {
  std::vector<LoggedRequest> requests;
  for (const std::string& line : standIn_.Requests()) {
    if (auto request = ParseRequestLine(line)) requests.push_back(*request);
  }
  return requests;
}

std::vector<std::string> InstalledClientTest::Arguments() const {
  std::vector<std::string> arguments;
  for (const std::string& line : standIn_.Lines()) {
    if (line.rfind("argument ", 0) == 0) arguments.push_back(line.substr(9));
  }
  return arguments;
}

}  // namespace bridge_test
