/*
 * Builds paths in well-known folders, tests and lists folders, and reads whole text files. The app
 * data functions share one replaceable folder source, and the product path also depends on the
 * host's product type set elsewhere. The int functions return 0 on failure, and paths are mostly
 * assembled in MAX_PATH buffers that reach the caller's string after the last step succeeds.
 */
#include "winhelpers/paths.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/host_info.h"
#include "winhelpers/system_info.h"
#include "winhelpers/text_decoding.h"
#include "wlog/wlog.h"

const wchar_t kProductFolderName[] = L"Parlanten Meeting Outlook Plugin";

namespace {

winhelpers::AppDataFolderSource g_appDataSource = nullptr;

// SHGetPathFromIDListW takes no size, so `path` must have room for MAX_PATH characters. The same
// holds for a replacement source's callers.
bool ShellAppDataFolder(wchar_t* path) {
  platform::UniqueCoTaskMemory<LPITEMIDLIST> list;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, list.put())) || !list) return false;
  return ::SHGetPathFromIDListW(list.get(), path) != FALSE;
}

bool AppDataFolder(wchar_t* path) {
  return (g_appDataSource ? g_appDataSource : &ShellAppDataFolder)(path);
}

// The Windows folder with `leaf` appended.
int WindowsFolderWith(const wchar_t* leaf, Brm::CStringT<wchar_t>& path) {
  wchar_t folder[MAX_PATH] = {};
  if (!::GetWindowsDirectoryW(folder, MAX_PATH) || !::PathAppendW(folder, leaf)) return 0;
  path = folder;
  return 1;
}

}  // namespace

namespace winhelpers {
AppDataFolderSource SetAppDataFolderSource(AppDataFolderSource source) {
  AppDataFolderSource previous = g_appDataSource;
  g_appDataSource = source;
  return previous;
}
}  // namespace winhelpers

// Returns the length of the folder part, so a caller can cut the leaf off again. With app data in
// C:\Data, product type 2 and leaf a.log, `path` becomes C:\Data\a.log and the result is 7. `path`
// needs room for MAX_PATH characters.
int GetAppDataProductPath(const wchar_t* leaf, wchar_t* path) {
  if (!leaf || !path) return 0;
  if (!AppDataFolder(path)) return 0;
  // CreateDirectoryW makes one level only, hence a second call once the product folder is
  // appended. It also fails when the folder exists, so its result is not checked.
  if (*path) ::CreateDirectoryW(path, nullptr);
  const int kind = GetHostProductType();
  // A path that does not fit is a failure: the caller would otherwise take
  // a folder for the file it asked for.
  if (kind == 0 || kind == 1) {
    if (!::PathAppendW(path, kProductFolderName)) return 0;
  } else {
    // Not an error: the leaf then goes directly into the app data folder.
    winhelpers::DebugOut(L"Unknown product type");
  }
  if (!*path) return 0;
  ::CreateDirectoryW(path, nullptr);
  const int length = static_cast<int>(std::wcslen(path));
  if (!::PathAppendW(path, leaf)) return 0;
  return length;
}

// A null module stands for the process's executable, as GetModuleFileNameW defines it. A null leaf
// leaves `path` untouched.
void GetModuleRelativePath(HMODULE module, const wchar_t* leaf, Brm::CStringT<wchar_t>& path) {
  if (!leaf) return;
  wchar_t buffer[MAX_PATH] = {};
  ::GetModuleFileNameW(module, buffer, MAX_PATH);
  ::PathRemoveFileSpecW(buffer);
  ::PathAppendW(buffer, leaf);
  path = buffer;
}

void AppendPath(Brm::CStringT<wchar_t>& path, const wchar_t* leaf) {
  if (!leaf) return;
  // One kind of separator after the other: a leaf "\/x" keeps its slash.
  while (*leaf == L'/') ++leaf;
  while (*leaf == L'\\') ++leaf;
  std::wstring head(path.c_str(), path.GetLength());
  while (!head.empty() && head.back() == L'/') head.pop_back();
  while (!head.empty() && head.back() == L'\\') head.pop_back();
  head += L'\\';
  head += leaf;
  path = head;
}

void CPathApi::RemoveFileSpec(Brm::CStringT<wchar_t>& path) {
  if (path.IsEmpty()) {
    WLOG(0) << L"CPathApi::RemoveFileSpec strSrc is Null";
    return;
  }
  ::PathRemoveFileSpecW(path.GetBuffer());
  // PathRemoveFileSpecW shortened the text in place, so direct access to the buffer has to end
  // here.
  path.ReleaseBuffer();
}

int GetAppDataPath(Brm::CStringT<wchar_t>& path) {
  wchar_t folder[MAX_PATH] = {};
  if (!AppDataFolder(folder)) return 0;
  path = folder;
  return 1;
}

int GetWindowsTempPath(Brm::CStringT<wchar_t>& path) {
  return WindowsFolderWith(L"Temp", path);
}

int GetDownloadedProgramFilesPath(Brm::CStringT<wchar_t>& path) {
  return WindowsFolderWith(L"Downloaded Program Files", path);
}

int GetProgramDataPath(Brm::CStringT<wchar_t>& path) {
  if (!IsVistaOrLater()) return 0;
  wchar_t folder[MAX_PATH] = {};
  if (!::GetWindowsDirectoryW(folder, MAX_PATH)) return 0;
  ::PathRemoveFileSpecW(folder);
  if (!::PathAppendW(folder, L"ProgramData")) return 0;
  path = folder;
  return 1;
}

int DirectoryExists(const wchar_t* path) {
  if (!path) return 0;
  wchar_t copy[MAX_PATH] = {};
  // The copy holds 259 characters and the NUL; a longer path is reported as no directory. The copy
  // is needed because FindFirstFileW does not accept a trailing backslash.
  if (std::wcslen(path) >= MAX_PATH) return 0;
  std::wcscpy(copy, path);
  ::PathRemoveBackslashW(copy);
  WIN32_FIND_DATAW found;
  platform::UniqueFindHandle find(::FindFirstFileW(copy, &found));
  return find && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}

// Tests by really creating a hidden file, which disappears when its handle closes.
int IsDirectoryWritable(const wchar_t* folder) {
  if (!folder || !*folder) return 0;
  std::wstring base(folder);
  if (base.back() != L'\\') base += L'\\';
  // CREATE_NEW: a file of the probe's name that is already there belongs to
  // someone; it is neither truncated nor deleted on close. Then a name of
  // this process's own is tried.
  for (unsigned attempt = 0; attempt < 4; ++attempt) {
    std::wstring probe = base + L"_TestTempFileXYZ";
    if (attempt > 0)
      probe += L"_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(::GetTickCount()) +
               L"_" + std::to_wstring(attempt);
    probe += L".tmp";
    const platform::UniqueKernelHandle file(
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                      FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (file) return 1;
    // Only a name collision is worth another try; an error such as access denied already answers
    // the question.
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) return 0;
  }
  return 0;
}

// Appends bare names, files and folders alike, to whatever `names` already holds.
void ListFolderEntries(const wchar_t* folder, std::vector<Brm::CStringT<wchar_t>>& names,
                       const wchar_t* pattern) {
  if (!folder || !pattern || !::PathFileExistsW(folder)) return;
  Brm::CStringT<wchar_t> query(folder);
  AppendPath(query, pattern);
  WIN32_FIND_DATAW found;
  platform::UniqueFindHandle find(::FindFirstFileW(query.c_str(), &found));
  if (!find) return;
  // FindFirstFileW has already delivered the first entry, so the body runs before the first
  // FindNextFileW. The `continue` below still evaluates the loop condition and so moves on.
  do {
    if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0) continue;
    names.push_back(Brm::CStringT<wchar_t>(found.cFileName));
  } while (::FindNextFileW(find.get(), &found));
}

Brm::CStringT<wchar_t> GetFileExtension(const wchar_t* path, bool withDot) {
  if (!path) return Brm::CStringT<wchar_t>();
  const wchar_t* extension = ::PathFindExtensionW(path);
  // Without an extension PathFindExtensionW points at the terminating NUL, so skipping a dot there
  // would run past the end.
  if (!extension || !*extension) return Brm::CStringT<wchar_t>();
  return Brm::CStringT<wchar_t>(withDot ? extension : extension + 1);
}

Brm::CStringT<wchar_t> ReadTextFile(const wchar_t* path) {
  if (!path) return Brm::CStringT<wchar_t>();
  // Share mode 0 makes the open fail while another handle to the file is open; the result is then
  // empty, as for a missing file.
  platform::UniqueKernelHandle file(
      ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Brm::CStringT<wchar_t>();
  LARGE_INTEGER size = {};
  // A size that cannot be read, or that does not fit in 32 bits, is no text
  // file of ours; GetFileSize's error value would wrap the buffer size.
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFF0LL)
    return Brm::CStringT<wchar_t>();
  std::string bytes(static_cast<size_t>(size.QuadPart) + 10, '\0');
  DWORD read = 0;
  if (!::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(size.QuadPart), &read, nullptr))
    return Brm::CStringT<wchar_t>();
  // Only the bytes actually read are decoded, not the zero padding behind them.
  return Brm::CStringT<wchar_t>(
      winhelpers::DecodeFileText(reinterpret_cast<const unsigned char*>(bytes.data()), read));
}
