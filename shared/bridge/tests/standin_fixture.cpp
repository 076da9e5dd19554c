#include "standin_fixture.h"

#include <cstdlib>
#include <sstream>

#include "bridge/client_identity.h"
#include "bridge/client_protocol.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "meeting_client/install.h"
#include "meeting_client/request_log.h"
#include "platform/unique_handle.h"
#include "test_support/process.h"

namespace bridge_test {

namespace cp = client_protocol;

std::wstring StandInProgram() {
  return ProgramFolder() + L"\\parlantenmeeting.exe";
}

namespace {

const std::wstring kUninstallEntry = std::wstring(cp::kUninstallKey) + L"\\" + cp::kUninstallSubKey;
const std::wstring kSchemeKey = L"Software\\Classes\\parlantenmeeting";

}  // namespace

void RemoveClientRegistration() {
  meeting_client::Uninstall();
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

}  // namespace

std::string ReplyingToThisProcess(const std::string& scenario) {
  return "reply-to " + std::to_string(::GetCurrentProcessId()) + "\n" + scenario;
}

namespace {

// The program's exit code, or RunProgram's codes for a program that did not
// start (-1) or overstayed (-2; it is ended).
int RunAndWait(const std::wstring& commandLine) {
  return static_cast<int>(test_support::RunProgram(commandLine, 20000));
}

// The host window that belongs to `processId`, or null.
HWND HostWindowOf(DWORD processId) {
  return test_support::WindowOfProcess(processId, cp::kHostWindowClass);
}

// The reply window that belongs to `processId`, or null.
HWND ReplyWindowOf(DWORD processId) {
  return test_support::WindowOfProcess(processId, cp::kReplyWindowClass);
}

}  // namespace

bool SetInstallLocationValue(HKEY root, REGSAM view, DWORD type, const std::wstring& location) {
  platform::UniqueRegKey key;
  if (::RegCreateKeyExW(root, kUninstallEntry.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return ::RegSetValueExW(key.get(), L"InstallLocation", 0, type,
                          reinterpret_cast<const BYTE*>(location.c_str()),
                          static_cast<DWORD>((location.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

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

namespace {

HANDLE StartForger(int kind, const std::string& text, bool namingTheClientWindow) {
  return StartProcess(L"\"" + ProgramFolder() + L"\\bridge_reply_forger.exe\" " + std::to_wstring(kind) +
                          L" \"" + std::wstring(text.begin(), text.end()) + L"\" " +
                          (namingTheClientWindow ? L"client" : L"none") + L" " +
                          std::to_wstring(::GetCurrentProcessId()),
                      nullptr);
}

// The forger's exit code once it ended, pumping meanwhile (its SendMessage
// is answered by this thread); -1 when it did not end in time (it is ended).
int AnswerOfForger(HANDLE process) {
  const bool ended = PumpUntil([&] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 20000);
  DWORD exitCode = static_cast<DWORD>(-1);
  if (ended) {
    ::GetExitCodeProcess(process, &exitCode);
  } else {
    ::TerminateProcess(process, 1);
  }
  return ended ? static_cast<int>(exitCode) : -1;
}

}  // namespace

int ForgeReply(int kind, const std::string& text, bool namingTheClientWindow) {
  const HANDLE process = StartForger(kind, text, namingTheClientWindow);
  if (process == nullptr) return -1;
  const int answer = AnswerOfForger(process);
  ::CloseHandle(process);
  return answer;
}

ParkedReply::~ParkedReply() {
  if (process_ == nullptr) return;
  AnswerOfForger(process_);
  ::CloseHandle(process_);
}

bool ParkedReply::Park(int kind, const std::string& text) {
  process_ = StartForger(kind, text, false);
  if (process_ == nullptr) return false;
  // GetQueueStatus tells that a sent message waits without handling it.
  return test_support::WaitUntil(
      [] { return (HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }, 10000);
}

int ParkedReply::Answer() {
  if (process_ == nullptr) return -1;
  const int answer = AnswerOfForger(process_);
  ::CloseHandle(process_);
  process_ = nullptr;
  return answer;
}

int InstallStandIn(const std::wstring& dir, const std::wstring& version) {
  return RunAndWait(L"\"" + StandInProgram() + L"\" install \"--dir=" + dir + L"\" --version=" + version);
}

int UninstallStandIn() {
  return RunAndWait(L"\"" + StandInProgram() + L"\" uninstall");
}

int InstallStandInHere(const std::wstring& dir, const std::wstring& version,
                       meeting_client::InstallScope scope) {
  std::string error;
  const int result = meeting_client::Install(StandInProgram(), dir, version,
                                             version == L"none" ? L"" : version, &error, scope);
  if (result != 0) ADD_FAILURE() << "the stand-in's install: " << error;
  return result;
}

ReplyWindowDecoy::~ReplyWindowDecoy() {
  if (process_ == nullptr) return;
  ::TerminateProcess(process_, 1);
  ::WaitForSingleObject(process_, 5000);
  ::CloseHandle(process_);
}

bool ReplyWindowDecoy::Start() {
  DWORD processId = 0;
  process_ = StartProcess(L"\"" + ProgramFolder() + L"\\bridge_reply_forger.exe\" decoy", &processId);
  if (process_ == nullptr) return false;
  return PumpUntil([&] { return ReplyWindowOf(processId) != nullptr; }, 10000);
}

bool ReplyWindowDecoy::Untouched() const {
  return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

StandIn::~StandIn() {
  Stop();
}

bool StandIn::Start(const std::wstring& program, const std::wstring& workDir, const std::string& scenario,
                    const std::string& replyTo) {
  // One stand-in at a time: one left running would keep the test program's
  // output open, and its run, long after the program ended.
  Stop();
  const std::wstring scenarioPath = workDir + L"\\scenario.txt";
  log_ = workDir + L"\\requests.log";
  WriteBytes(scenarioPath,
             replyTo.empty() ? ReplyingToThisProcess(scenario) : "reply-to " + replyTo + "\n" + scenario);
  process_ = StartProcess(
      L"\"" + program + L"\" run \"--scenario=" + scenarioPath + L"\" \"--log=" + log_ + L"\"", &processId_);
  if (process_ == nullptr) return false;
  return AwaitHostWindow();
}

bool StandIn::AwaitHostWindow() {
  // A stand-in that starts on a loaded machine takes seconds to open its
  // window (over seven seen beside a busy build); it failed only when it
  // ended first, or stayed without a window for a minute.
  PumpUntil(
      [&] {
        window_ = HostWindowOf(processId_);
        return window_ != nullptr || ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
      },
      60000);
  return window_ != nullptr;
}

bool StandIn::Adopt(const std::wstring& logPath) {
  Stop();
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
  return AwaitHostWindow();
}

void StandIn::Terminate() {
  if (process_ == nullptr) return;
  ::TerminateProcess(process_, 1);
  ::WaitForSingleObject(process_, 5000);
  ::CloseHandle(process_);
  process_ = nullptr;
  window_ = nullptr;
}

void StandIn::Stop() {
  if (process_ == nullptr) return;
  if (window_ != nullptr) ::PostMessageW(window_, WM_CLOSE, 0, 0);
  ::WaitForSingleObject(process_, 5000);
  Terminate();  // does nothing more to a process that ended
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

// Copies the tree `from` to `to` (made anew) under the user's hive.
bool CopyUserKey(const std::wstring& from, const std::wstring& to) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, to.c_str());
  HKEY source = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) return false;
  HKEY target = nullptr;
  LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                     &target, nullptr);
  if (status == ERROR_SUCCESS) {
    status = ::RegCopyTreeW(source, nullptr, target);
    ::RegCloseKey(target);
  }
  ::RegCloseKey(source);
  return status == ERROR_SUCCESS;
}

// The stand-in installed once per test program, into a folder of its own:
// starting a program under Wine costs more than the rest of most tests. Its
// registration is kept in a key of this process, so that each test starts
// from the registration exactly as the install command wrote it.
class InstalledCopy {
 public:
  InstalledCopy() : saved_(L"Software\\ParlantenMeetingTests\\" + std::to_wstring(::GetCurrentProcessId())) {
    RemoveClientRegistration();
    dir_ = folder_.path() + L"\\client";
    ok_ = InstallStandIn(dir_, L"4.6.20350.0") == 0 &&
          CopyUserKey(kUninstallEntry, saved_ + L"\\uninstall") &&
          CopyUserKey(kSchemeKey, saved_ + L"\\scheme");
  }
  ~InstalledCopy() { ::RegDeleteTreeW(HKEY_CURRENT_USER, saved_.c_str()); }
  InstalledCopy(const InstalledCopy&) = delete;
  InstalledCopy& operator=(const InstalledCopy&) = delete;

  // Puts the registration back as the install wrote it.
  bool Register() const {
    return ok_ && CopyUserKey(saved_ + L"\\uninstall", kUninstallEntry) &&
           CopyUserKey(saved_ + L"\\scheme", kSchemeKey);
  }
  const std::wstring& dir() const { return dir_; }

 private:
  TempFolder folder_;
  std::wstring dir_;
  std::wstring saved_;
  bool ok_ = false;
};

const InstalledCopy& TheInstalledCopy() {
  static const InstalledCopy copy;
  return copy;
}

// No installation is found anywhere but through the uninstall entry and the
// running stand-in.
bool NoInstallPlaces(int, bool, std::string*) {
  return false;
}

}  // namespace

void InstalledClientTest::SetUp() {
  RemoveClientRegistration();
  SetProductBaseFolderSource(&NoInstallPlaces);
  const InstalledCopy& installed = TheInstalledCopy();
  clientDir_ = installed.dir();
  ASSERT_TRUE(installed.Register());
  ExecutableChecks() = 0;
  CPluginImpHelper::SetExecutableVerifier(&AcceptAnyExecutable);
  ASSERT_EQ(InitMsgChannel(&sink_, ::GetModuleHandleW(nullptr)), 0);
  ASSERT_NE(GetChannelWindow(), nullptr);
}

void InstalledClientTest::TearDown() {
  standIn_.Stop();
  SetChannelSink(nullptr);
  CPluginImpHelper::SetExecutableVerifier(nullptr);
  SetMappedNameCheck(nullptr);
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
