// What the test build of the launcher adds to the shipped program, set from
// the environment the test starts it with, before wWinMain runs:
//
//   ADDINSTARTER_TEST_RECORD        file that gets one UTF-8 line per check
//                                   ("check <path> <signer> held|writable"),
//                                   per process start ("start <application>
//                                   | <command line> | <folder>"), per
//                                   debugger-output text ("debug <text>")
//                                   and per log line ("log <line>")
//   ADDINSTARTER_TEST_TRUST         "accept": every check passes; "shipped":
//                                   the shipped check decides; otherwise
//                                   every check fails (no test file is
//                                   signed)
//   ADDINSTARTER_TEST_ELEVATION     the elevation type to report
//   ADDINSTARTER_TEST_APPDATA       the roaming application-data folder
//   ADDINSTARTER_TEST_CAPABILITIES  bits OR-ed into the client's capability
//                                   mask when the client is installed
//   ADDINSTARTER_TEST_PROGRAM_PATH  the program's own path as Windows
//                                   reports it: one of MAX_PATH characters
//                                   or more, which Wine starts no program
//                                   from
//   ADDINSTARTER_TEST_MSIEXEC       "run": the system's msiexec is started
//                                   the shipped program's way; a path: that
//                                   program is started the same way in its
//                                   place, with its command line
//
// The system's msiexec is recorded and, unless the test asks for a real
// run on a real package or a program in its place, never started (its
// error boxes would hang a test); every other program is started for real.
// The build's own meeting-client bridge accepts the unsigned stand-in
// client and finds it only through its install entry.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "addinstarter/invite_command.h"
#include "addinstarter/program_start.h"
#include "bridge/client_requests.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/paths.h"
#include "wlog/wlog.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[2048] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, buffer, 2048);
  return length > 0 && length < 2048 ? std::wstring(buffer, length) : std::wstring();
}

void Record(const std::wstring& line) {
  const std::wstring path = Environment(L"ADDINSTARTER_TEST_RECORD");
  if (path.empty()) return;
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size, nullptr,
                        nullptr);
  utf8 += "\n";
  HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  ::CloseHandle(file);
}

addinstarter::ProgramVerifier g_shippedVerifier = nullptr;

bool RecordedCheck(const wchar_t* path, HANDLE lockedFile, addinstarter::Signer signer) {
  // Whether anybody could rewrite the file while it is checked.
  HANDLE writer = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  const bool writable = writer != INVALID_HANDLE_VALUE;
  if (writable) ::CloseHandle(writer);
  Record(std::wstring(L"check ") + path +
         (signer == addinstarter::Signer::kProductPublisher ? L" product" : L" trusted") +
         (writable ? L" writable" : L" held"));
  const std::wstring trust = Environment(L"ADDINSTARTER_TEST_TRUST");
  if (trust == L"shipped") return g_shippedVerifier(path, lockedFile, signer);
  return trust == L"accept" && lockedFile != nullptr && lockedFile != INVALID_HANDLE_VALUE;
}

addinstarter::ProcessStarter g_shippedStarter = nullptr;

bool RecordedStart(const wchar_t* application, const wchar_t* commandLine, const wchar_t* folder,
                   HANDLE heldFile) {
  Record(std::wstring(L"start ") + application + L" | " + commandLine + L" | " + folder);
  std::wstring name(application);
  name = name.substr(name.find_last_of(L"\\/") + 1);
  if (_wcsicmp(name.c_str(), L"msiexec.exe") == 0) {
    const std::wstring instead = Environment(L"ADDINSTARTER_TEST_MSIEXEC");
    if (instead.empty()) return true;
    return g_shippedStarter(instead == L"run" ? application : instead.c_str(), commandLine, folder, heldFile);
  }
  std::wstring line(commandLine);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                        &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

int ReportedElevation() {
  return std::wcstol(Environment(L"ADDINSTARTER_TEST_ELEVATION").c_str(), nullptr, 0);
}

bool TestAppData(wchar_t* path) {
  const std::wstring folder = Environment(L"ADDINSTARTER_TEST_APPDATA");
  if (folder.empty() || folder.size() >= MAX_PATH) return false;
  wcscpy_s(path, MAX_PATH, folder.c_str());
  return true;
}

int WiderCapabilities(std::uint32_t* mask) {
  const int result = GetClientCapabilities(mask);
  if (result == 0) *mask |= std::wcstoul(Environment(L"ADDINSTARTER_TEST_CAPABILITIES").c_str(), nullptr, 0);
  return result;
}

void RecordDebugOutput(const wchar_t* text) {
  Record(std::wstring(L"debug ") + (text != nullptr ? text : L""));
}

void RecordLogLine(const std::wstring& line) {
  std::wstring text = line;
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  Record(L"log " + text);
}

DWORD ReportedProgramPath(wchar_t* buffer, DWORD size) {
  const std::wstring path = Environment(L"ADDINSTARTER_TEST_PROGRAM_PATH");
  if (size == 0) return 0;
  const DWORD copied = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
  path.copy(buffer, copied);
  buffer[copied] = L'\0';
  return path.size() < size ? copied : size;
}

bool AcceptAnyExecutable(const wchar_t*, HANDLE) {
  return true;
}

bool NoInstallPlaces(int, bool, std::string*) {
  return false;
}

const bool g_seamsSet = [] {
  g_shippedVerifier = addinstarter::SetProgramVerifier(&RecordedCheck);
  g_shippedStarter = addinstarter::SetProcessStarter(&RecordedStart);
  if (!Environment(L"ADDINSTARTER_TEST_ELEVATION").empty())
    addinstarter::SetElevationSource(&ReportedElevation);
  if (!Environment(L"ADDINSTARTER_TEST_APPDATA").empty()) winhelpers::SetAppDataFolderSource(&TestAppData);
  if (!Environment(L"ADDINSTARTER_TEST_PROGRAM_PATH").empty())
    addinstarter::SetProgramPathSource(&ReportedProgramPath);
  addinstarter::SetCapabilitySource(&WiderCapabilities);
  winhelpers::SetDebugOutputSink(&RecordDebugOutput);
  Output2CONSOLE::SetSink(&RecordLogLine);
  CPluginImpHelper::SetExecutableVerifier(&AcceptAnyExecutable);
  SetProductBaseFolderSource(&NoInstallPlaces);
  return true;
}();

}  // namespace
