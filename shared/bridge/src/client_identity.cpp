#include "bridge/client_identity.h"

#include <cstring>
#include <string>
#include <vector>

#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "bridge/client_text.h"
#include "bridge/install_folders.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/process_image.h"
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

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& first, const BY_HANDLE_FILE_INFORMATION& second) {
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION first = {}, second = {};
  return FileIdentity(a, &first) && FileIdentity(b, &second) && SameIdentity(first, second);
}

bool EndsWithName(const std::wstring& path, const std::wstring& name) {
  return path.size() > name.size() && path[path.size() - name.size() - 1] == L'\\' &&
         ::CompareStringOrdinal(path.c_str() + path.size() - name.size(), -1, name.c_str(), -1, TRUE) ==
             CSTR_EQUAL;
}

// The volume of an open file by its name for the system ("\\?\Volume{...}"),
// or empty where it has none (a share) or it cannot be had.
std::wstring VolumeOf(HANDLE file) {
  std::wstring path(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_GUID);
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  const std::wstring prefix = L"\\\\?\\Volume{";
  const std::size_t end = path.find(L'}');
  if (path.compare(0, prefix.size(), prefix) != 0 || end == std::wstring::npos) return {};
  return path.substr(0, end + 1);
}

// Whether this system names a mapped file by its current name, and on which
// volume that was seen: a file of this process's own in the temporary
// folder is mapped, renamed by another open of it (as a running program is
// renamed) and its view named. Windows gives the new name; Wine the name
// the file was opened by. Not following when it cannot be told.
struct MappedNameMeasurement {
  bool follows = false;
  std::wstring volume;  // empty: none known
};

MappedNameMeasurement MeasureMappedNamesFollowRenames() {
  MappedNameMeasurement measured;
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t opened[MAX_PATH] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || !::GetTempFileNameW(folder, L"pmn", 0, opened)) return measured;
  const std::wstring renamed = std::wstring(opened) + L"-renamed";
  bool follows = false;
  {
    platform::UniqueKernelHandle file(::CreateFileW(opened, GENERIC_READ | GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (file) measured.volume = VolumeOf(file.get());
    DWORD written = 0;
    // An empty file cannot be mapped.
    if (file && ::WriteFile(file.get(), "x", 1, &written, nullptr) && written == 1) {
      const platform::UniqueKernelHandle mapping(
          ::CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
      file.reset();  // the mapping keeps the file open, as a program's image does
      const platform::UniqueMappedView view(mapping ? ::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0)
                                                    : nullptr);
      if (view && ::MoveFileExW(opened, renamed.c_str(), 0)) {
        follows = EndsWithName(MappedFileName(::GetCurrentProcess(), view.get()),
                               renamed.substr(renamed.find_last_of(L'\\') + 1));
      }
    }
  }
  ::DeleteFileW(renamed.c_str());
  ::DeleteFileW(opened);
  WLOG(2) << L"Mapped file names follow a rename on the volume of the temporary folder: "
          << (follows ? L"yes" : L"no");
  measured.follows = follows;
  return measured;
}

const MappedNameMeasurement& MeasurementHere() {
  static const MappedNameMeasurement measured = MeasureMappedNamesFollowRenames();
  return measured;
}

bool MappedNamesFollowRenamesHere() {
  return MeasurementHere().follows;
}

MappedNameCheck g_mappedNamesFollowRenames = &MappedNamesFollowRenamesHere;

// True when the file's change time is not past `startTime`. Renaming a file
// or putting another in its place moves it, and so does a change of the
// file's attributes or access rules alone.
bool UnchangedSince(HANDLE file, ULONGLONG startTime) {
  FILE_BASIC_INFO basic = {};
  return ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
         static_cast<ULONGLONG>(basic.ChangeTime.QuadPart) <= startTime;
}

// Whether a mapped file's name follows a rename on the volume of `file`:
// the measurement tells it for the volume where it was made only. Another
// volume (a redirected folder, a share) may name a mapped file otherwise.
bool NamesFollowRenamesOnVolumeOf(HANDLE file) {
  const std::wstring measured = MeasurementHere().volume;
  if (measured.empty() ||
      ::CompareStringOrdinal(VolumeOf(file).c_str(), -1, measured.c_str(), -1, TRUE) != CSTR_EQUAL) {
    return false;
  }
  return g_mappedNamesFollowRenames();
}

// True when the process of `processId` that started at `startTime` runs the
// file open as `checked` as its program. The file at a process's program path
// may since have given way to another (a running program can be renamed),
// so the image the process runs is found by its current name and compared by
// identity, which decides. Where a mapped file's name does not follow a
// rename (under Wine it does not, and elsewhere than on the volume where
// that was measured it is not known), the comparison would take a file put
// in the image's place for the image, so there the checked file must also be
// unchanged since the process started; a genuine client whose file's
// attributes or access rules changed is then refused until it restarts.
bool RunsCheckedFile(DWORD processId, ULONGLONG startTime, HANDLE checked) {
  platform::UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
  if (!process || StartTimeOf(process.get()) != startTime) return false;
  if (!CanNameImageOf(process.get())) {
    WLOG(2) << L"The program image of 64-bit process " << processId
            << L" cannot be named from this 32-bit process; its file is judged by its change time";
    if (UnchangedSince(checked, startTime)) return true;
    WLOG(0) << L"The file at the program path of process " << processId << L" changed after it started";
    return false;
  }
  std::wstring imageName;
  if (!RunsFileAsImage(process.get(), checked, &CurrentImageName, &imageName)) {
    if (imageName.empty()) {
      WLOG(0) << L"The program image of process " << processId << L" cannot be named. lastErrorCode="
              << ::GetLastError();
    } else {
      WLOG(0) << L"Process " << processId << L" runs another program than the file at its program path: "
              << imageName;
    }
    return false;
  }
  if (UnchangedSince(checked, startTime) || NamesFollowRenamesOnVolumeOf(checked)) return true;
  WLOG(0) << L"The file at the program path of process " << processId
          << L" changed after it started, and on its volume the names of a running program are not known "
             L"to follow a rename";
  return false;
}

// The folders where the client is installed, as the install detection
// finds them.
std::vector<std::wstring> InstallFolders() {
  CKivoProductPathHelper helper;
  ProductList products;
  FindClientInstallFolders(helper, &products);
  std::vector<std::wstring> folders;
  for (const ProductRecord& product : products) folders.push_back(AnsiToWide(product.path));
  return folders;
}

bool IsClientExecutable(DWORD processId, ULONGLONG startTime, const std::wstring& imagePath) {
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

  // Checked through a handle that keeps the file from being rewritten,
  // renamed or deleted while it is read, and that it is the program the
  // process runs.
  platform::UniqueKernelHandle file(::CreateFileW(imagePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && RunsCheckedFile(processId, startTime, file.get()) &&
         CPluginImpHelper::VerifyExecutable(imagePath.c_str(), file.get());
}

bool CheckProcess(DWORD processId, ULONGLONG startTime, HANDLE process) {
  const std::wstring imagePath = ImagePathOf(process);
  const bool isClient = !imagePath.empty() && IsClientExecutable(processId, startTime, imagePath);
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

MappedNameCheck SetMappedNameCheck(MappedNameCheck check) {
  const MappedNameCheck previous = g_mappedNamesFollowRenames;
  g_mappedNamesFollowRenames = check != nullptr ? check : &MappedNamesFollowRenamesHere;
  ForgetClientIdentities();
  return previous;
}
