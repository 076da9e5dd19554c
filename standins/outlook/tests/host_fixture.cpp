/*
 * Runs the host program for a test, hands back its exit code and parsed dump, and keeps an add-in
 * registered for the life of an object. RunHost writes the script into the test's folder, builds
 * the command line and goes through RunHostCommandIn and RunProgram, where a timeout becomes -1;
 * then it reads the dump file the run left. InstalledAddin changes the per-user registration from
 * the test's own process, so it has to be constructed before the host starts and must outlive that
 * run.
 */
#include "host_fixture.h"

#include <json/reader.h>

#include <memory>

#include "addin_key.h"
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
  // The quotes keep a folder with spaces in one piece. The arguments are appended as given, so a
  // caller quotes its own paths, as RunHost does.
  return RunProgram(L"\"" + hostFolder + L"\\outlook.exe\" " + arguments, timeoutMs);
}

HostRun RunHost(const TempDir& dir, const std::string& script, const HostOptions& options) {
  const std::string scriptPath = dir.File("script.txt");
  // A dump left by an earlier run in the same folder is deleted before the start; otherwise a run
  // that writes none would hand back the old one.
  const std::string dumpPath = dir.File("dump.json");
  WriteTextFile(scriptPath, script);
  ::DeleteFileW(Utf8ToWide(dumpPath.c_str()).c_str());
  HostRun run;
  std::wstring arguments =
      L"run \"" + Utf8ToWide(scriptPath.c_str()) + L"\" \"--dump=" + Utf8ToWide(dumpPath.c_str()) + L"\"";
  // With kHostsOwnLimit (-1) the switch is left out; the default adds --startup-limit=600000.
  if (options.startupLimitMs != HostOptions::kHostsOwnLimit)
    arguments += L" --startup-limit=" + std::to_wstring(options.startupLimitMs);
  run.exitCode =
      RunHostCommandIn(options.hostFolder.empty() ? test_support::ProgramFolder() : options.hostFolder,
                       arguments, options.timeoutMs);
  const std::string text = ReadTextFile(dumpPath);
  // An empty text is not parsed, so run.dump stays null, which tests read as no dump.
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

namespace {

// C:\... or \\server\...
bool IsFullPath(const std::wstring& path) {
  // C:\a.dll passes by its second and third characters, \\server\a.dll by its first two. A bare
  // a.dll passes neither test and is looked for below the program's folder.
  return (path.size() > 2 && path[1] == L':' && path[2] == L'\\') || path.rfind(L"\\\\", 0) == 0;
}

// What regsvr32 /n /i:user (with /u: uninstalling) does: the module's
// DllInstall with the command line "user", COM started around it.
bool InstallPerUser(const std::wstring& module, bool install) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HRESULT result = E_FAIL;
  // The module's own folder is searched for its imports, as for regsvr32.
  wchar_t path[MAX_PATH] = {};
  // The altered search path needs an absolute name. GetFullPathNameW returns 0 on failure and the
  // needed size when the buffer is too small, so a length of MAX_PATH or more loads nothing and
  // the result stays E_FAIL.
  const DWORD length = ::GetFullPathNameW(module.c_str(), MAX_PATH, path, nullptr);
  HMODULE library = length > 0 && length < MAX_PATH
                        ? ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                        : nullptr;
  if (library != nullptr) {
    using DllInstallFunction = HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR);
    const auto dllInstall = reinterpret_cast<DllInstallFunction>(
        reinterpret_cast<void*>(::GetProcAddress(library, "DllInstall")));
    if (dllInstall != nullptr) result = dllInstall(install ? TRUE : FALSE, L"user");
    ::FreeLibrary(library);
  }
  // S_FALSE, COM already started on this thread, counts as success and needs its CoUninitialize
  // too; a failed start has nothing to undo.
  if (SUCCEEDED(com)) ::CoUninitialize();
  return SUCCEEDED(result);
}

}  // namespace

InstalledAddin::InstalledAddin(const std::wstring& module, const std::wstring& progId)
    : module_(IsFullPath(module) ? module : test_support::ProgramFolder() + L"\\" + module), progId_(progId) {
  // As install-addin writes it: loaded at start-up, per user.
  AddinKey key;
  key.progId = WideToUtf8(progId_.c_str());
  key.friendlyName = "Test";
  key.loadBehavior = 3;
  std::string error;
  // The && leaves the key unwritten when the registration failed; ok() then tells the test.
  ok_ = InstallPerUser(module_, true) && WriteAddinKey(key, false, &error);
}

InstalledAddin::~InstalledAddin() {
  std::string error;
  // Undone in reverse order, the key before the registration, and also when the constructor got
  // only part of the way.
  DeleteAddinKey(WideToUtf8(progId_.c_str()), false, &error);
  InstallPerUser(module_, false);
}

std::vector<std::string> EventNames(const Json::Value& dump) {
  std::vector<std::string> names;
  for (const Json::Value& event : dump["events"]) {
    names.push_back(event["source"].asString() + "/" + event["event"].asString());
  }
  return names;
}

}  // namespace host_test
