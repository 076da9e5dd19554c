#include "host_fixture.h"

#include <json/reader.h>

#include <memory>

#include "bridge/client_text.h"
#include "test_support/files.h"
#include "test_support/process.h"

namespace host_test {

std::string TempDir::File(const std::string& name) const {
  return WideToUtf8(path().c_str()) + "\\" + name;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  test_support::WriteBytes(Utf8ToWide(path.c_str()), text);
}

std::string ReadTextFile(const std::string& path) {
  return test_support::ReadBytes(Utf8ToWide(path.c_str()));
}

int RunProgram(const std::wstring& commandLine, DWORD timeoutMs) {
  const DWORD code = test_support::RunProgram(commandLine, timeoutMs);  // ends a host that overstays
  return code == test_support::kProgramTimedOut ? -1 : static_cast<int>(code);
}

int RunHostCommand(const std::wstring& arguments, DWORD timeoutMs) {
  return RunHostCommandIn(test_support::ProgramFolder(), arguments, timeoutMs);
}

int RunHostCommandIn(const std::wstring& hostFolder, const std::wstring& arguments, DWORD timeoutMs) {
  return RunProgram(L"\"" + hostFolder + L"\\outlook.exe\" " + arguments, timeoutMs);
}

HostRun RunHost(const TempDir& dir, const std::string& script, const HostOptions& options) {
  const std::string scriptPath = dir.File("script.txt");
  const std::string dumpPath = dir.File("dump.json");
  WriteTextFile(scriptPath, script);
  ::DeleteFileW(Utf8ToWide(dumpPath.c_str()).c_str());
  HostRun run;
  std::wstring arguments =
      L"run \"" + Utf8ToWide(scriptPath.c_str()) + L"\" \"--dump=" + Utf8ToWide(dumpPath.c_str()) + L"\"";
  if (options.startupLimitMs != HostOptions::kHostsOwnLimit)
    arguments += L" --startup-limit=" + std::to_wstring(options.startupLimitMs);
  run.exitCode =
      RunHostCommandIn(options.hostFolder.empty() ? test_support::ProgramFolder() : options.hostFolder,
                       arguments, options.timeoutMs);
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
    : module_(test_support::ProgramFolder() + L"\\" + module), progId_(progId) {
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
