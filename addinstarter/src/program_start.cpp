#include "addinstarter/program_start.h"

#include "addinstarter/launcher.h"
#include "addinstarter/launcher_args.h"
#include "bridge/code_signature.h"
#include "bridge/signer_name.h"
#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/system_info.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

// The boxes of a helper that is not started.
constexpr UINT kHelperNotSignedText = 209;
constexpr UINT kHelperNotOpenedText = 334;
constexpr UINT kHelperNotStartedText = 335;
constexpr UINT kHelperCaption = 114;

bool VerifySignature(const wchar_t* path, HANDLE lockedFile, Signer signer) {
  if (signer == Signer::kProductPublisher) {
    long status = 0;
    return VerifyTrustAndSigner(path, lockedFile, kSystemPublisherName, &status) == 1;
  }
  // The caller's handle keeps the file from being rewritten while the trust
  // check opens it again for reading.
  return VerifyFileTrust(path) == 1;
}

// The new process is created suspended when it must get `heldFile`: it
// runs only once it holds the file, or not at all.
bool CreateDetachedProcess(const wchar_t* application, const wchar_t* commandLine, const wchar_t* folder,
                           HANDLE heldFile) {
  std::wstring line(commandLine);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION created = {};
  const DWORD flags = heldFile != nullptr ? CREATE_SUSPENDED : 0;
  if (!::CreateProcessW(application, line.data(), nullptr, nullptr, FALSE, flags, nullptr, folder, &startup,
                        &created)) {
    winhelpers::DebugOutF(L"fail to Launch process %ls (%lu)", application, ::GetLastError());
    return false;
  }
  const platform::UniqueKernelHandle process(created.hProcess);
  const platform::UniqueKernelHandle thread(created.hThread);
  if (heldFile == nullptr) return true;
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), heldFile, process.get(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    WLOG(0) << L"the started process could not be given the held file: " << ::GetLastError();
    ::TerminateProcess(process.get(), 1);
    return false;
  }
  ::ResumeThread(thread.get());
  return true;
}

DWORD OwnModulePath(wchar_t* buffer, DWORD size) {
  return ::GetModuleFileNameW(nullptr, buffer, size);
}

ProgramVerifier g_verifier = &VerifySignature;
ProcessStarter g_starter = &CreateDetachedProcess;
ElevationSource g_elevation = &GetElevationType;
ProgramPathSource g_programPath = &OwnModulePath;

// Opens `path` for reading with read sharing only: while the handle lives
// nobody can write, rename or delete the file.
platform::UniqueKernelHandle OpenHeld(const std::wstring& path) {
  return platform::UniqueKernelHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

}  // namespace

ProgramVerifier SetProgramVerifier(ProgramVerifier verifier) {
  const ProgramVerifier previous = g_verifier;
  g_verifier = verifier != nullptr ? verifier : &VerifySignature;
  return previous;
}

ProcessStarter SetProcessStarter(ProcessStarter starter) {
  const ProcessStarter previous = g_starter;
  g_starter = starter != nullptr ? starter : &CreateDetachedProcess;
  return previous;
}

ElevationSource SetElevationSource(ElevationSource source) {
  const ElevationSource previous = g_elevation;
  g_elevation = source != nullptr ? source : &GetElevationType;
  return previous;
}

ProgramPathSource SetProgramPathSource(ProgramPathSource source) {
  const ProgramPathSource previous = g_programPath;
  g_programPath = source != nullptr ? source : &OwnModulePath;
  return previous;
}

bool IsLauncherAdmin() {
  const int type = g_elevation();
  return type == 2 || type == 3;
}

StartResult StartCheckedProgram(const std::wstring& path, const std::wstring& arguments, Signer signer) {
  platform::UniqueKernelHandle held = OpenHeld(path);
  if (!held) {
    WLOG(0) << L"The program cannot be opened: " << ::GetLastError();
    return StartResult::kNotOpened;
  }
  if (!g_verifier(path.c_str(), held.get(), signer)) return StartResult::kRefused;
  std::wstring commandLine = QuoteArgument(path);
  if (!arguments.empty()) commandLine += L" " + arguments;
  // A running program's file cannot be rewritten: holding it until the
  // process exists is enough.
  return g_starter(path.c_str(), commandLine.c_str(), FolderOf(path).c_str(), nullptr)
             ? StartResult::kStarted
             : StartResult::kNotStarted;
}

bool StartLauncherHelper(const wchar_t* program, const std::wstring& parameters) {
  const std::wstring path = ProgramFolder() + L"\\" + program;
  switch (StartCheckedProgram(path, parameters, Signer::kProductPublisher)) {
    case StartResult::kStarted:
      winhelpers::DebugOutF(L"The %ls check right!", program);
      return true;
    case StartResult::kNotOpened:
      winhelpers::DebugOutF(L"The %ls check failed!", program);
      ShowLauncherBox(kHelperNotOpenedText, kHelperCaption);
      return false;
    case StartResult::kRefused:
      winhelpers::DebugOutF(L"The %ls check failed!", program);
      ShowLauncherBox(kHelperNotSignedText, kHelperCaption);
      return false;
    case StartResult::kNotStarted:
      // It passed its check, but Windows could not create the process.
      ShowLauncherBox(kHelperNotStartedText, kHelperCaption);
      return false;
  }
  return false;
}

std::wstring SystemMsiexecPath() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return std::wstring(folder, length) + L"\\msiexec.exe";
}

InstallerStart RunCheckedInstaller(const std::wstring& packagePath) {
  CAutoFunTrace trace(L"RunCheckedInstaller");
  platform::UniqueKernelHandle held = OpenHeld(packagePath);
  if (!held) {
    WLOG(0) << L"The msi package cannot be opened: " << ::GetLastError();
    return InstallerStart::kNotOpened;
  }
  if (!g_verifier(packagePath.c_str(), held.get(), Signer::kProductPublisher)) {
    held.reset();
    ::DeleteFileW(packagePath.c_str());
    WLOG(0) << L"The msi package is illegal and delete it!";
    return InstallerStart::kNotSigned;
  }
  WLOG(2) << L"The msi package check right!";
  const std::wstring msiexec = SystemMsiexecPath();
  if (msiexec.empty()) return InstallerStart::kNotStarted;
  const std::wstring commandLine = QuoteArgument(msiexec) + L" /qb /i " + QuoteArgument(packagePath);
  // The system folder as working folder: nothing is looked up in the
  // user-writable update folder. The installer opens the package after it
  // has started, so it is given the held file for its whole run.
  const bool started = g_starter(msiexec.c_str(), commandLine.c_str(), FolderOf(msiexec).c_str(), held.get());
  if (!started) winhelpers::DebugOut(L"fail to Launch process");
  return started ? InstallerStart::kStarted : InstallerStart::kNotStarted;
}

std::wstring ProgramFolder() {
  wchar_t file[MAX_PATH] = {};
  const DWORD length = g_programPath(file, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return FolderOf(std::wstring(file, length));
}

}  // namespace addinstarter
