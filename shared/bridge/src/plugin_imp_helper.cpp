/*
 * Carries a request to the Kivo client. SetRequestParam collects the parameters, then either
 * SendCommandLine passes them to the window of a running client, or LaunchPTApp starts a client
 * with them in a URL. Both read params_, while action_ only sets the kind of the message sent;
 * ResetRequestState empties both. Install folders come from the running client, the uninstall
 * entries and a product search, in that order of precedence. Before a start, the executable is
 * checked through g_verifier and its file is held open until the process exists.
 */
#include "bridge/plugin_imp_helper.h"

#include <cstdio>
#include <cstring>

#include "bridge/checked_start.h"
#include "bridge/client_identity.h"
#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "bridge/client_text.h"
#include "bridge/code_signature.h"
#include "bridge/install_folders.h"
#include "bridge/signer_name.h"
#include "bridge/win_msg_channel.h"
#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/paths.h"
#include "wlog/wlog.h"

namespace cp = client_protocol;

namespace {

// Counts the terminator. A buffer passed to GetInstallPath must have this size, because CopyFolder
// is not told the real one.
constexpr std::size_t kInstallPathCapacity = 1024;

// Shared by the whole process and never null: SetExecutableVerifier replaces null with the
// default.
ClientExecutableVerifier g_verifier = &VerifyClientExecutableSignature;

// Narrow diagnostics in the ANSI code page, through the shared debugger output.
void DebugOut(const std::string& text) {
  winhelpers::DebugOut(AnsiToWide(text.c_str()).c_str());
}

// Cuts a longer folder to 1023 bytes and always writes a terminator.
void CopyFolder(const std::string& folder, char* buffer) {
  const std::size_t length =
      folder.size() < kInstallPathCapacity - 1 ? folder.size() : kInstallPathCapacity - 1;
  std::memcpy(buffer, folder.data(), length);
  buffer[length] = '\0';
}

}  // namespace

bool VerifyClientExecutableSignature(const wchar_t* path, HANDLE lockedFile) {
  long status = 0;
  if (VerifyTrustAndSigner(path, lockedFile, kClientPublisherName, &status) == 1) return true;
  WLOG(0) << L"Client executable failed its signature check: " << path << L" status=" << status;
  return false;
}

// Built on the first call and destroyed when the module ends, which also removes a scratch file
// that is still there.
CPluginImpHelper& CPluginImpHelper::Instance() {
  static CPluginImpHelper instance;
  return instance;
}

CPluginImpHelper::CPluginImpHelper() {
  char folder[MAX_PATH + 1] = {};
  char name[MAX_PATH + 1] = {};
  // With 0 as its number, GetTempFileNameA picks a unique name and creates the file, which is why
  // it has to be deleted later. If either call fails, scratchName_ stays empty.
  if (::GetTempPathA(MAX_PATH, folder) != 0 && ::GetTempFileNameA(folder, "KPW", 0, name) != 0)
    scratchName_ = name;
}

CPluginImpHelper::~CPluginImpHelper() {
  ReleaseScratchFile();
}

// Nothing uses the scratch file: it goes with its name, so that no run
// leaves an empty file behind in the temporary folder.
void CPluginImpHelper::ReleaseScratchFile() {
  if (scratchName_.empty()) return;
  ::DeleteFileA(scratchName_.c_str());
  // The empty name marks the file as gone, so the destructor may call this again after
  // ResetRequestState without deleting anything twice.
  scratchName_.clear();
  scratchName_.shrink_to_fit();
}

// Created on first use and kept from then on; ResetRequestState leaves it alone.
CKivoProductPathHelper& CPluginImpHelper::PathHelper() {
  if (!paths_) paths_ = std::make_unique<CKivoProductPathHelper>();
  return *paths_;
}

// Null brings the default check back. The previous verifier is returned so that it can be
// restored.
ClientExecutableVerifier CPluginImpHelper::SetExecutableVerifier(ClientExecutableVerifier verifier) {
  const ClientExecutableVerifier previous = g_verifier;
  g_verifier = verifier != nullptr ? verifier : &VerifyClientExecutableSignature;
  ForgetClientIdentities();  // verdicts of the check that was replaced
  return previous;
}

bool CPluginImpHelper::VerifyExecutable(const wchar_t* path, HANDLE lockedFile) {
  return g_verifier(path, lockedFile);
}

bool CPluginImpHelper::SetRequestParam(const char* name, const char* value) {
  if (name != nullptr && value != nullptr && std::strcmp(name, "action") == 0) {
    // An "action" is recorded twice: as a code here and as an ordinary parameter below. An unknown
    // value leaves the earlier code in place, though its text is still stored.
    action_ = ActionCodeFromValue(value, action_);
  }
  // A null value empties a parameter that exists but is refused for one that does not.
  if (SetParamInList(params_, name, value)) return true;
  WLOG(0) << L"Request parameter " << (name != nullptr ? AnsiToWide(name) : std::wstring(L"(null)"))
          << L" refused: a name over 127 or a value over 2047 characters cannot be sent";
  return false;
}

// The pointer leads into the stored record: a later SetRequestParam of the same name changes the
// text behind it, and ResetRequestState ends its life. Null means the name was never set.
const char* CPluginImpHelper::GetRequestParam(const char* name) const {
  return FindParamValue(params_, name);
}

void CPluginImpHelper::ResetRequestState() {
  ReleaseScratchFile();
  action_ = cp::kActionNone;
  ClearParams(params_);
}

bool CPluginImpHelper::HasNoConferenceId() const {
  return ::HasNoConferenceId(params_);
}

// Needs a running client; it never starts one. The parameters stay in place whatever the outcome,
// so the same request can still go to LaunchPTApp.
int CPluginImpHelper::SendCommandLine() {
  const HWND client = FindClientWindow();
  if (client == nullptr) {
    WLOG(0) << L"Find Kivo client window failed!";
    return cp::kBridgeOtherFailure;
  }
  const std::string line = BuildClientCommandLine(params_);
  COPYDATASTRUCT copy = {};
  copy.dwData = static_cast<ULONG_PTR>(cp::RequestKindForAction(action_));
  // One more than the text, so that the receiver gets the terminator as well. The structure only
  // points at `line`, which therefore has to live until SendToClient returns.
  copy.cbData = static_cast<DWORD>(line.size() + 1);
  copy.lpData = const_cast<char*>(line.data());
  LRESULT answer = 0;
  bool queued = false;
  if (!SendToClient(client, copy, &answer, &queued))
    return queued ? cp::kBridgeNotAcceptedInTime : cp::kBridgeOtherFailure;
  // Zero is the client's word for accepted; other answers count as a failure.
  if (answer == 0) return cp::kBridgeDone;
  WLOG(0) << L"Send message to Kivo client failed! result " << static_cast<long long>(answer)
          << ::GetLastError();
  return cp::kBridgeOtherFailure;
}

// Goes from the cheapest evidence to the most costly: a running client that passes the checks
// settles it, then the uninstall entries, then the product search.
bool CPluginImpHelper::HasKivoBinary() {
  if (FindClientWindow() != nullptr) return true;
  // The folders the uninstall entries name are where a start through the URL
  // looks first (GetInstallPath): a client installed there that does not
  // run (killed, or ended) is installed. While a window of the client's
  // class that failed the checks is up, they stand for nothing.
  ProductList products;
  // Asks for a window of the class without the checks of FindClientWindow. As that call has just
  // returned null, a window found here is one it did not accept.
  if (::FindWindowExW(nullptr, nullptr, cp::kHostWindowClass, nullptr) == nullptr) {
    AddUninstallEntryFolders(PathHelper(), &products);
    if (!products.empty()) return true;
  }
  // A failed search is only logged; the answer depends on whether the list has an entry.
  if (CheckKivoProductInfo(PathHelper(), &products) == 0) {
    WLOG(2) << L"CPluginImpHelper::HasKivoBinary CheckKivoProductInfo failed.";
  }
  if (products.empty()) {
    WLOG(0) << L"CPluginImpHelper::HasKivoBinary can not find kivo client";
    return false;
  }
  return true;
}

// Appends the folders in their order of precedence: the running client's, those of the uninstall
// entries, then those of the product search. `named` becomes true when the first two sources gave
// at least one, as it is set before the search runs.
void CPluginImpHelper::FindInstallFolders(ProductList* folders, bool* named) {
  CKivoProductPathHelper& helper = PathHelper();
  if (const HWND client = FindClientWindow(); client != nullptr) {
    const Brm::CStringT<wchar_t> folder = GetKivoPathByWindow(client);
    // The folder is empty when the client's process could not be opened or its path not read; the
    // other sources then have to do.
    if (!folder.IsEmpty()) {
      char buffer[kInstallPathCapacity] = {};
      CopyFolder(WideToAnsi(folder.c_str()), buffer);
      CheckProductFolder(buffer, "", helper, folders);
    }
  }
  AddUninstallEntryFolders(helper, folders);
  *named = !folders->empty();
  if (CheckKivoProductInfo(helper, folders) == 0) {
    WLOG(2) << L"CPluginImpHelper::GetInstallPath CheckKivoProductInfo failed";
  }
  if (folders->empty()) {
    WLOG(0) << L"CPluginImpHelper::GetInstallPath can not find kivo client";
  }
}

// `buffer` must hold 1024 bytes. It is written only when a folder was found, so on false it keeps
// its old content.
bool CPluginImpHelper::GetInstallPath(char* buffer) {
  if (buffer == nullptr) return false;
  ProductList folders;
  bool named = false;
  FindInstallFolders(&folders, &named);
  if (folders.empty()) return false;
  // The front entry has the highest precedence. LaunchPTApp may end up in a later one, since it
  // passes over folders whose client does not start.
  CopyFolder(folders.front().path, buffer);
  if (named) {
    DebugOut("[CPluginImpHelper::GetInstallPath] Get Install Path:");
    DebugOut(buffer);
  }
  return true;
}

// Goes from the window to its process, from there to the path of the executable, and returns the
// folder. Each failure is logged and gives an empty string.
Brm::CStringT<wchar_t> CPluginImpHelper::GetKivoPathByWindow(HWND window) {
  if (window == nullptr) {
    WLOG(0) << L"GetKivoPathByWindow hWnd is null.";
    return {};
  }
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  // GetModuleFileNameExW needs both of these rights. Windows may refuse them, for instance for a
  // process that runs elevated when this one does not.
  platform::UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process) {
    WLOG(0) << L"CPluginImpHelper::GetKivoPathByWindow OpenProcess failded. lastErrorCode="
            << ::GetLastError();
    return {};
  }

  using ModuleFileNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
  wchar_t path[256] = {};
  bool found = false;
  struct Source {
    const wchar_t* module;
    const wchar_t* notLoaded;
    const wchar_t* notFound;
  } sources[] = {
      {L"Psapi.dll", L"CPluginImpHelper::GetKivoPathByWindow Psapi.dll not load. lastErrorCode=",
       L"CPluginImpHelper::GetKivoPathByWindow Psapi.dll GetModuleFileNameExW not found. lastErrorCode="},
      {L"Kernel32.dll", L"CPluginImpHelper::GetKivoPathByWindow Kernel32.dll not load. lastErrorCode=",
       L"CPluginImpHelper::GetKivoPathByWindow Kernel32.dll not found. lastErrorCode="},
  };
  // The first module that exports the function decides; its result stands even when the call
  // fails, and the next module is not tried.
  for (const Source& source : sources) {
    // A module already loaded is used as it is; only a missing one is loaded.
    HMODULE module = ::GetModuleHandleW(source.module);
    if (module == nullptr) module = ::LoadLibraryW(source.module);
    if (module == nullptr) {
      WLOG(0) << source.notLoaded << ::GetLastError();
      continue;
    }
    const auto function = reinterpret_cast<ModuleFileNameFn>(
        reinterpret_cast<void*>(::GetProcAddress(module, "GetModuleFileNameExW")));
    if (function == nullptr) {
      WLOG(0) << source.notFound << ::GetLastError();
      continue;
    }
    // The null module asks for the process's own executable. The limit of 255 leaves the last
    // element of the zeroed array as a terminator.
    found = function(process.get(), nullptr, path, 255) != 0;
    break;
  }
  Brm::CStringT<wchar_t> folder(found ? path : L"");
  WLOG(2) << L"GetKivoPathByWindow strKivoPath " << folder.c_str();
  CPathApi::RemoveFileSpec(folder);
  return folder;
}

// `version` is written only at the very end, so after a failure it keeps what the caller put
// there.
void CPluginImpHelper::GetFileVersion(const char* file, ClientVersion* version) {
  if (file == nullptr || version == nullptr) return;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) {
    // GetLastError is read before the DebugOut and log calls, which could change it.
    char text[256];
    FormatText256(text, "GetFileVersionInfoSizeA error %lu", ::GetLastError());
    DebugOut("File size is 0");
    DebugOut(text);
    WLOG(0) << AnsiToWide(text);
    return;
  }
  std::string info(size, '\0');
  if (!::GetFileVersionInfoA(file, 0, size, info.data())) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // The root block "\\" holds the fixed version numbers. `fixed` points into `info`, so the
  // numbers have to be read while that buffer exists.
  if (!::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixed == nullptr || fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    return;
  }
  *version = VersionFromProductWords(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
}

int CPluginImpHelper::LaunchPTApp() {
  std::string url;
  std::string shownUrl;
  // The same parameters are built twice, once as sent and once with secret values masked for the
  // debugger output. A name that may not stand in a URL stops the launch before a folder is
  // searched.
  if (!BuildLaunchUrl(params_, false, &url) || !BuildLaunchUrl(params_, true, &shownUrl)) {
    DebugOut("[CPluginImpHelper::LaunchPTApp] Error, a parameter name cannot stand in the launch URL");
    return kLaunchFailed;
  }
  ProductList folders;
  bool named = false;
  FindInstallFolders(&folders, &named);
  if (folders.empty()) {
    DebugOut("[CPluginImpHelper::LaunchPTApp] Error, failed to get install paht");
    return kLaunchFailed;
  }
  // Without parameters the URL would be a bare prefix, so the client is started with no URL at
  // all.
  const bool withUrl = !params_.empty();
  // Cleared before the first attempt, so a launch that fails from here on has dropped the action
  // code too; params_ is kept.
  action_ = cp::kActionNone;

  // Each install folder in the order of precedence until one's client
  // starts: a folder whose program fails the checks (a left-over copy, or
  // any program put there) is passed over, not a reason to leave the rest
  // untried. When none starts, the first folder's refusal is the answer.
  int first = kLaunchStarted;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string folder = folders[i].path;
    bool tried = false;
    // Several sources can name the same folder. Comparing with the earlier entries, ignoring case,
    // spares a second check and log entry: "C:\Kivo" followed by "c:\kivo" is tried once.
    for (std::size_t j = 0; j < i; ++j) tried = tried || ::_stricmp(folders[j].path, folder.c_str()) == 0;
    if (tried) continue;
    const int result = LaunchFrom(folder, withUrl ? url : std::string(), withUrl ? shownUrl : std::string());
    if (result == kLaunchStarted) return result;
    WLOG(1) << L"The client in " << AnsiToWide(folder.c_str()) << L" was passed over: "
            << (result == kLaunchNotFound    ? L"its program is missing"
                : result == kLaunchUntrusted ? L"its program failed the checks"
                                             : L"its program could not be started");
    if (first == kLaunchStarted) first = result;
  }
  return first;
}

// Tries one folder: opens the executable, checks it, starts it, and says which of these steps
// failed. An empty `url` means a start without one. `shownUrl` is used for output only.
int CPluginImpHelper::LaunchFrom(const std::string& folder, const std::string& url,
                                 const std::string& shownUrl) {
  const std::string program = folder + "\\" + cp::kClientExecutable;
  // Both strings are built side by side and differ only in the URL, so the output shows the real
  // form of the command line.
  std::string arguments = program;
  std::string shownArguments = program;
  if (!url.empty()) {
    arguments += cp::kUrlArgument + url;
    shownArguments += cp::kUrlArgument + shownUrl;
  }

  // Secrets (passwords, tokens, the request text) never reach the debugger
  // output: the URL shown there has them masked.
  DebugOut("[CPluginImpHelper::LaunchPTApp] To call API CreateProcessW, program:");
  DebugOut(program);
  DebugOut("cmd line:");
  DebugOut(shownArguments);

  // The executable stays open without write or delete sharing from its check
  // until it has been started, and what starts is compared with it.
  const std::wstring wideProgram = AnsiToWide(program.c_str());
  platform::UniqueKernelHandle lock(::CreateFileW(wideProgram.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!lock) {
    // Saved at once, because the output calls below may overwrite the thread's last error.
    const DWORD error = ::GetLastError();
    // A missing file or folder is reported apart from other failures, such as a sharing conflict
    // with a program that has the file open for writing.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      DebugOut("[CPluginImpHelper::LaunchPTApp] failed, may-be caused you uninstalled the product.");
      return kLaunchNotFound;
    }
    WLOG(0) << L"CPluginImpHelper::LaunchPTApp cannot open the client executable. lastErrorCode=" << error;
    return kLaunchFailed;
  }
  // Receives the open handle along with the path, so the check can read the very file that `lock`
  // holds.
  if (!g_verifier(wideProgram.c_str(), lock.get())) {
    DebugOut("[CPluginImpHelper::LaunchPTApp] the client executable failed its signature check; not started");
    return kLaunchUntrusted;
  }

  // Started from its path, which may lead elsewhere by now: the process
  // runs only when it is the checked file (checked_start.h).
  DWORD error = 0;
  // The quotes keep a program path with spaces together as the first argument; `arguments` follows
  // and begins with the path once more.
  const std::wstring commandLine = L"\"" + wideProgram + L"\" " + AnsiToWide(arguments.c_str());
  // `lock` is still in scope here and closes only when the function returns, after the outcome is
  // known.
  switch (StartCheckedProgram(wideProgram, lock.get(), commandLine, SW_SHOWNORMAL, &error)) {
    case CheckedStartResult::kStarted:
      DebugOut("[CPluginImpHelper::LaunchPTApp] success to lauch app");
      return kLaunchStarted;
    case CheckedStartResult::kNotFound:
      DebugOut("[CPluginImpHelper::LaunchPTApp] failed, may-be caused you uninstalled the product.");
      return kLaunchNotFound;
    case CheckedStartResult::kNotTheChecked:
      DebugOut(
          "[CPluginImpHelper::LaunchPTApp] the path led to another program than the one checked; not "
          "started");
      return kLaunchUntrusted;
    // Leaves the switch for the shared report below, the one case that shows the error code.
    case CheckedStartResult::kFailed:
      break;
  }
  char text[256];
  FormatText256(text, "[CPluginImpHelper::LaunchPTApp] failed to lauch app, error: %lu", error);
  DebugOut(text);
  return kLaunchFailed;
}
