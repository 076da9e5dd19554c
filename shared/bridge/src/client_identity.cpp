#include "bridge/client_identity.h"

#include <cstring>
#include <string>
#include <vector>

#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "bridge/client_text.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/product_path_helper.h"
#include "platform/unique_handle.h"
#include "wlog/wlog.h"

namespace cp = client_protocol;

namespace {

struct ProcessVerdict {
  DWORD processId;
  ULONGLONG startTime;
  bool isClient;
};

// A few processes at most own a window of the client's class; the oldest
// verdicts make room for new ones.
constexpr std::size_t kRememberedProcesses = 16;
std::vector<ProcessVerdict> g_verdicts;

ULONGLONG StartTimeOf(HANDLE process) {
  FILETIME created = {}, exited = {}, kernel = {}, user = {};
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::wstring ImagePathOf(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!::QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
  path.resize(size);
  return path;
}

// The identity of an existing file or folder: volume and file index.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  platform::UniqueKernelHandle file(
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file && ::GetFileInformationByHandle(file.get(), info);
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION first = {}, second = {};
  return FileIdentity(a, &first) && FileIdentity(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// The folders where the client is installed: the uninstall entry's folder
// when it holds the marker files, then every folder the scan accepts.
std::vector<std::wstring> InstallFolders() {
  CKivoProductPathHelper helper;
  ProductList products;
  char location[1024] = {};
  if (ReadInstallLocation(location)) CheckProductFolder(location, "", helper, &products);
  CheckKivoProductInfo(helper, &products);
  std::vector<std::wstring> folders;
  for (const ProductRecord& product : products) folders.push_back(AnsiToWide(product.path));
  return folders;
}

bool IsClientExecutable(const std::wstring& imagePath) {
  const std::size_t slash = imagePath.find_last_of(L'\\');
  if (slash == std::wstring::npos) return false;
  const std::wstring name = imagePath.substr(slash + 1);
  const std::wstring expected = AnsiToWide(cp::kClientExecutable);
  if (::CompareStringOrdinal(name.c_str(), -1, expected.c_str(), -1, TRUE) != CSTR_EQUAL) return false;

  const std::wstring folder = imagePath.substr(0, slash);
  bool installed = false;
  for (const std::wstring& installFolder : InstallFolders()) {
    if (SameFolder(folder, installFolder)) {
      installed = true;
      break;
    }
  }
  if (!installed) return false;

  // Checked through a handle that keeps the file from being rewritten
  // while it is read.
  platform::UniqueKernelHandle file(::CreateFileW(imagePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && CPluginImpHelper::VerifyExecutable(imagePath.c_str(), file.get());
}

bool CheckProcess(DWORD processId, ULONGLONG startTime, HANDLE process) {
  const std::wstring imagePath = ImagePathOf(process);
  const bool isClient = !imagePath.empty() && IsClientExecutable(imagePath);
  if (!isClient) {
    WLOG(0) << L"A window of the meeting client's class belongs to a process that is not the installed "
               L"client; it is neither sent to nor believed. process="
            << processId << L" program=" << imagePath;
  }
  if (g_verdicts.size() >= kRememberedProcesses) g_verdicts.erase(g_verdicts.begin());
  g_verdicts.push_back({processId, startTime, isClient});
  return isClient;
}

}  // namespace

bool IsInstalledClientWindow(HWND window, ClientProcessKey* client) {
  DWORD processId = 0;
  if (window == nullptr || ::GetWindowThreadProcessId(window, &processId) == 0 || processId == 0)
    return false;
  platform::UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  const ULONGLONG startTime = StartTimeOf(process.get());
  if (startTime == 0) return false;
  if (client != nullptr) *client = {processId, startTime};
  for (const ProcessVerdict& verdict : g_verdicts) {
    if (verdict.processId == processId && verdict.startTime == startTime) return verdict.isClient;
  }
  return CheckProcess(processId, startTime, process.get());
}

bool HasClientProcessEnded(const ClientProcessKey& client) {
  platform::UniqueKernelHandle process(
      ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, client.processId));
  // Gone, or its id now names a process started later.
  if (!process || StartTimeOf(process.get()) != client.startTime) return true;
  return ::WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT;
}

void ForgetClientIdentities() {
  g_verdicts.clear();
}
