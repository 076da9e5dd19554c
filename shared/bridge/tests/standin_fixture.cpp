#include "standin_fixture.h"

#include <shellapi.h>

#include <atomic>
#include <sstream>

#include "bridge/client_protocol.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "bridge/wlog.h"
#include "request_log.h"

namespace bridge_test {

namespace cp = client_protocol;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"bridge_test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
          std::to_wstring(counter++);
  ::CreateDirectoryW(path_.c_str(), nullptr);
}

TempDir::~TempDir() {
  std::wstring from = path_;
  from.push_back(L'\0');  // double-terminated list for SHFileOperation
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  ::SHFileOperationW(&operation);
}

std::string TempDir::narrow() const {
  const int n = ::WideCharToMultiByte(CP_ACP, 0, path_.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, path_.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::wstring BinFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring StandInProgram() {
  return BinFolder() + L"\\parlantenmeeting.exe";
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

std::string ReadTextFile(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  ::CloseHandle(file);
  return text;
}

void RemoveClientRegistration() {
  ::RegDeleteTreeW(HKEY_CURRENT_USER,
                   (std::wstring(cp::kUninstallKey) + L"\\" + cp::kUninstallSubKey).c_str());
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\parlantenmeeting");
}

namespace {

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
  const HANDLE process = StartProcess(commandLine, nullptr);
  if (process == nullptr) return false;
  const bool done = ::WaitForSingleObject(process, 20000) == WAIT_OBJECT_0;
  if (done) {
    ::GetExitCodeProcess(process, exitCode);
  } else {
    ::TerminateProcess(process, 1);  // no stray program is left behind
  }
  ::CloseHandle(process);
  return done;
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
      L"\"" + BinFolder() + L"\\bridge_reply_forger.exe\" " + std::to_wstring(kind) + L" \"" +
          std::wstring(text.begin(), text.end()) + L"\" " + (namingTheClientWindow ? L"client" : L"none"),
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

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (done()) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                static_cast<DWORD>(deadline - now < 20 ? deadline - now : 20), QS_ALLINPUT);
  }
}

StandIn::~StandIn() {
  Stop();
}

bool StandIn::Start(const std::wstring& program, const std::wstring& workDir, const std::string& scenario) {
  const std::wstring scenarioPath = workDir + L"\\scenario.txt";
  log_ = workDir + L"\\requests.log";
  WriteTextFile(scenarioPath, scenario);
  process_ = StartProcess(
      L"\"" + program + L"\" run \"--scenario=" + scenarioPath + L"\" \"--log=" + log_ + L"\"", &processId_);
  if (process_ == nullptr) return false;
  return PumpUntil([&] { return (window_ = HostWindowOf(processId_)) != nullptr; }, 10000);
}

bool StandIn::Adopt(const std::wstring& logPath) {
  log_ = logPath;
  const bool found =
      PumpUntil([&] { return (window_ = ::FindWindowW(cp::kHostWindowClass, nullptr)) != nullptr; }, 10000);
  if (!found) return false;
  ::GetWindowThreadProcessId(window_, &processId_);
  process_ = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId_);
  return process_ != nullptr;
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
  std::istringstream text(ReadTextFile(log_));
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

namespace {
void CaptureLine(const std::wstring& line) {
  LogCapture::Lines().push_back(line);
}
}  // namespace

LogCapture::LogCapture() {
  Lines().clear();
  Output2CONSOLE::Sink = &CaptureLine;
}

LogCapture::~LogCapture() {
  Output2CONSOLE::Sink = nullptr;
}

bool LogCapture::Contains(const std::wstring& text) const {
  for (const std::wstring& line : Lines()) {
    if (line.find(text) != std::wstring::npos) return true;
  }
  return false;
}

std::vector<std::wstring>& LogCapture::Lines() {
  static std::vector<std::wstring> lines;
  return lines;
}

}  // namespace bridge_test
