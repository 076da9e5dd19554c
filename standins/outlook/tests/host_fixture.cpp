#include "host_fixture.h"

#include <json/reader.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "bridge/client_text.h"

namespace host_test {

TempDir::TempDir() {
  wchar_t base[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, base);
  static int counter = 0;
  path_ = std::wstring(base) + L"host_test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
          std::to_wstring(++counter);
  ::CreateDirectoryW(path_.c_str(), nullptr);
}

TempDir::~TempDir() {
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW((path_ + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      ::DeleteFileW((path_ + L"\\" + found.cFileName).c_str());
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(path_.c_str());
}

std::string TempDir::File(const std::string& name) const {
  return WideToUtf8(path_.c_str()) + "\\" + name;
}

std::wstring BinFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(Utf8ToWide(path.c_str()).c_str(), std::ios::binary | std::ios::trunc);
  file << text;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(Utf8ToWide(path.c_str()).c_str(), std::ios::binary);
  std::ostringstream text;
  if (file.is_open()) text << file.rdbuf();
  return text.str();
}

int RunProgram(const std::wstring& commandLine, DWORD timeoutMs) {
  std::wstring line = commandLine;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return -1;
  ::CloseHandle(info.hThread);
  DWORD exitCode = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(info.hProcess, &exitCode);
  } else {
    ::TerminateProcess(info.hProcess, 1);  // no stray host is left behind
  }
  ::CloseHandle(info.hProcess);
  return static_cast<int>(exitCode);
}

int RunHostCommand(const std::wstring& arguments) {
  return RunProgram(L"\"" + BinFolder() + L"\\outlook.exe\" " + arguments);
}

HostRun RunHost(const TempDir& dir, const std::string& script) {
  const std::string scriptPath = dir.File("script.txt");
  const std::string dumpPath = dir.File("dump.json");
  WriteTextFile(scriptPath, script);
  ::DeleteFileW(Utf8ToWide(dumpPath.c_str()).c_str());
  HostRun run;
  run.exitCode = RunHostCommand(L"run \"" + Utf8ToWide(scriptPath.c_str()) + L"\" \"--dump=" +
                                Utf8ToWide(dumpPath.c_str()) + L"\"");
  const std::string text = ReadTextFile(dumpPath);
  if (!text.empty()) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string error;
    reader->parse(text.data(), text.data() + text.size(), &run.dump, &error);
  }
  return run;
}

Json::Value WithoutTimings(Json::Value dump) {
  dump.removeMember("timings");
  return dump;
}

InstalledAddin::InstalledAddin(const std::wstring& module, const std::wstring& progId)
    : module_(BinFolder() + L"\\" + module), progId_(progId) {
  ok_ = RunProgram(L"regsvr32.exe /s /n /i:user \"" + module_ + L"\"") == 0 &&
        RunHostCommand(L"install-addin " + progId_ + L" --friendly-name=Test") == 0;
}

InstalledAddin::~InstalledAddin() {
  RunHostCommand(L"uninstall-addin " + progId_);
  RunProgram(L"regsvr32.exe /s /u /n /i:user \"" + module_ + L"\"");
}

std::vector<std::string> EventNames(const Json::Value& dump) {
  std::vector<std::string> names;
  for (const Json::Value& event : dump["events"]) {
    names.push_back(event["source"].asString() + "/" + event["event"].asString());
  }
  return names;
}

}  // namespace host_test
