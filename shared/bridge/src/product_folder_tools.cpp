/*
 * Finds product folders that can be written to, removes folder trees and lists installed copies in
 * a chosen order. Writability is tried out, not read from permissions: CanCreateSubfolder makes a
 * probe folder and removes it again, and the search functions reach it through SubfolderInKind or
 * WholeKindWritable. Base folders come from GetProductFolder, which keeps them in the caller's
 * helper and ends them with a backslash, so names are appended directly.
 */
#include "bridge/product_folder_tools.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "bridge/client_text.h"
#include "winhelpers/debug_output.h"

namespace {

constexpr std::size_t kRemovalPathCapacity = 260;

template <typename Char>
int RemoveTree(const Char* path) {
  const std::size_t length = std::char_traits<Char>::length(path);
  // The longest path taken has 258 characters. An empty path is refused before it can reach the
  // shell.
  if (length == 0 || length >= kRemovalPathCapacity - 1) return 0;
  // SHFileOperation takes a list of paths ended by a second NUL.
  Char from[kRemovalPathCapacity + 1] = {};
  std::memcpy(from, path, length * sizeof(Char));
  int result = 0;
  bool aborted = false;
  if constexpr (sizeof(Char) == 1) {
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from;
    // The flags suppress progress, questions and error boxes. Without FOF_ALLOWUNDO the tree is
    // not sent to the recycle bin.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    result = ::SHFileOperationA(&operation);
    aborted = operation.fAnyOperationsAborted != FALSE;
    // The shell's result alone does not decide: a path that still has attributes was not removed.
    if (aborted || ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return 0;
  } else {
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    result = ::SHFileOperationW(&operation);
    aborted = operation.fAnyOperationsAborted != FALSE;
    if (aborted || ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return 0;
  }
  // By now the path no longer yields attributes, so 2 and 0x402 count as success beside 0.
  return result == 0 || result == 2 || result == 0x402 ? 1 : 0;
}

// Demands room for 260 characters up front, even when the folder found would be shorter.
bool OutputUsable(char* out, std::size_t capacity) {
  return out != nullptr && capacity >= 260;
}

bool CopyOut(const std::string& text, char* out, std::size_t capacity) {
  // The terminator needs a place too: 259 characters just fit a capacity of 260.
  if (text.size() + 1 > capacity) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// Takes the first name that can be created under the kind's folder and writes the joined path.
// kindBuilt is reported apart from the result, so a caller can tell a kind where no name worked,
// after which it goes on, from a kind without a folder, where it stops.
bool SubfolderInKind(const char* const* names, int count, CKivoProductPathHelper& helper, int kind, char* out,
                     std::size_t capacity, bool* kindBuilt) {
  std::string folder;
  *kindBuilt = GetProductFolder(helper, kind, true, &folder) == kProductFolderOk;
  if (!*kindBuilt) return false;
  for (int i = 0; i < count; ++i) {
    if (names[i] != nullptr && CanCreateSubfolder(folder.c_str(), names[i]) == 1) {
      return CopyOut(folder + names[i], out, capacity);
    }
  }
  return false;
}

// Unlike SubfolderInKind, this needs every name to be creatable and writes the kind's folder
// itself, with its trailing backslash. A null name fails the kind here, whereas SubfolderInKind
// skips it.
bool WholeKindWritable(const char* const* names, int count, CKivoProductPathHelper& helper, int kind,
                       char* out, std::size_t capacity, bool* kindBuilt) {
  std::string folder;
  *kindBuilt = GetProductFolder(helper, kind, true, &folder) == kProductFolderOk;
  if (!*kindBuilt) return false;
  // Without names, one fixed probe name stands in for them.
  if (names == nullptr || count <= 0) {
    if (CanCreateSubfolder(folder.c_str(), "kivoinstall000") != 1) return false;
  } else {
    for (int i = 0; i < count; ++i) {
      if (names[i] == nullptr || CanCreateSubfolder(folder.c_str(), names[i]) != 1) return false;
    }
  }
  return CopyOut(folder, out, capacity);
}

}  // namespace

int ProductPathHelper::RecursiveRemoveDirA(const char* path) {
  if (path == nullptr) return 0;
  const std::string text = std::string("[ProductPathHelper::RecursiveRemoveDirA] Path is: ") + path + "\n";
  winhelpers::DebugOut(AnsiToWide(text.c_str()).c_str());
  return RemoveTree(path);
}

int CKivoProductPathHelper::RecursiveRemoveDirA(const wchar_t* path) {
  if (path == nullptr) return 0;
  winhelpers::DebugOut(
      (std::wstring(L"[CKivoProductPathHelper::RecursiveRemoveDirA] Path is: ") + path).c_str());
  return RemoveTree(path);
}

// Returns 1 only when a probe folder was both made and removed again. The name is appended as it
// is, so folder has to end with a backslash.
int CanCreateSubfolder(const char* folder, const char* name) {
  if (folder == nullptr || name == nullptr) return 0;
  ::CreateDirectoryA(folder, nullptr);
  std::string probe = std::string(folder) + name;
  if (probe.size() > 259) return 0;
  if (!::CreateDirectoryA(probe.c_str(), nullptr)) {
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return 0;
    // Somebody's folder of that name: leave it and its content alone and
    // probe with a name of our own.
    probe += "." + std::to_string(::GetCurrentProcessId()) + "." + std::to_string(::GetTickCount64());
    if (probe.size() > 259 || !::CreateDirectoryA(probe.c_str(), nullptr)) return 0;
  }
  return ProductPathHelper::RecursiveRemoveDirA(probe.c_str());
}

bool FindWritableSubfolder(const char* const* names, int count, CKivoProductPathHelper& helper, char* out,
                           std::size_t capacity) {
  if (!OutputUsable(out, capacity) || names == nullptr || count <= 0) return false;
  for (int kind = 0;; ++kind) {
    bool built = false;
    if (SubfolderInKind(names, count, helper, kind, out, capacity, &built)) return true;
    // The search ends at the first kind whose folder cannot be built, which includes the number
    // after the last kind.
    if (!built) return false;
  }
}

bool FindWritableFolder(const char* const* names, int count, CKivoProductPathHelper& helper, char* out,
                        std::size_t capacity) {
  // Names may be null here, since WholeKindWritable then uses its own probe name.
  if (!OutputUsable(out, capacity)) return false;
  for (int kind = 0;; ++kind) {
    bool built = false;
    if (WholeKindWritable(names, count, helper, kind, out, capacity, &built)) return true;
    if (!built) return false;
  }
}

bool IsProgramFilesWritable(const char* const* names, int count, CKivoProductPathHelper& helper, char* out,
                            std::size_t capacity) {
  if (!OutputUsable(out, capacity)) return false;
  bool built = false;
  // Kind 2 is the Program Files folder in SystemProductBaseFolder.
  return WholeKindWritable(names, count, helper, 2, out, capacity, &built);
}

bool FindWritableProgramFilesSubfolder(const char* const* names, int count, CKivoProductPathHelper& helper,
                                       char* out, std::size_t capacity) {
  if (!OutputUsable(out, capacity) || names == nullptr || count <= 0) return false;
  bool built = false;
  return SubfolderInKind(names, count, helper, 2, out, capacity, &built);
}

bool IsUnderProgramFilesX86(const char* path) {
  if (path == nullptr) return false;
  char folder[1024] = {};
  if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder)))
    return false;
  std::size_t length = std::strlen(folder);
  // The trailing backslash goes, so that the character after the prefix can be tested for the
  // folder boundary.
  if (length > 0 && folder[length - 1] == '\\') folder[--length] = '\0';
  // A zero-length comparison would succeed for every path.
  if (length == 0) return false;
  // The folder itself or something inside it, not a sibling whose name
  // merely starts the same ("Program Files (x86)Other").
  return ::_strnicmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '\\');
}

int CheckKivoProductInfoOrdered(CKivoProductPathHelper& helper, ProductList* list) {
  int result = 1;
  // Both Program Files folders come first, so their copies stand ahead in the list. Kinds 7 and up
  // are left out.
  for (int kind : {6, 2, 0, 1, 3, 4, 5}) {
    std::string folder;
    if (GetProductFolder(helper, kind, false, &folder) != kProductFolderOk) {
      // A missing folder turns the result to 0, but the remaining kinds are still searched.
      result = 0;
      continue;
    }
    if (CheckBinFolders(helper, folder.c_str(), list) == 0) result = 0;
  }
  return result;
}
