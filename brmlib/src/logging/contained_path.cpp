/*
 * Decides whether a path really lies under a given folder once links are resolved. ResolvedRoot
 * checks the folder and gives its final path; StaysInside then resolves a candidate in the same
 * way and compares the two texts. Each failure on the way yields an empty string, which
 * StaysInside answers with false, so what cannot be resolved is not deleted.
 */
#include "contained_path.h"

#include <wchar.h>

#include <platform/unique_handle.h>

namespace Brm {
namespace detail {

std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length + 1);
  }
  // The network form has to be tested first, because it also begins with the shorter prefix:
  // "\\?\UNC\srv\share\a" becomes "\\srv\share\a".
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
  return path;
}

namespace {

// `follow` false: a path that is itself a link resolves to the link.
std::wstring Resolved(const std::wstring& path, bool follow) {
  // Asking for attributes only, with full sharing, lets this open files that others are using;
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open folders at all. Links earlier in the path are
  // followed in either case.
  const platform::UniqueKernelHandle handle(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
  return handle ? FinalPath(handle.get()) : std::wstring();
}

// Whether a folder on the way to `full` (a full path), or the last one, is a
// link. Short names and drive letters that stand for other folders are no
// links.
bool LiesOnLink(const std::wstring& full) {
  size_t start = 0;
  if (full.compare(0, 4, L"\\\\?\\") == 0) start = 4;
  if (full.compare(start, 2, L"\\\\") == 0) {
    // \\server\share: the share is where the folders start.
    start = full.find(L'\\', start + 2);
    if (start != std::wstring::npos) start = full.find(L'\\', start + 1);
  } else {
    start = full.find(L'\\', start);
  }
  // Tests one longer prefix per round: for "C:\a\b" first "C:\a", then the whole path. The size
  // test below skips an empty last name, as in "C:\".
  while (start != std::wstring::npos) {
    const size_t next = full.find(L'\\', start + 1);
    const std::wstring folder = full.substr(0, next);
    if (folder.size() > start + 1 && IsLink(::GetFileAttributesW(folder.c_str()))) return true;
    start = next;
  }
  return false;
}

}  // namespace

std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0) return std::wstring();
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length + 1);
  }
}

// Stops at three units so that "C:\" keeps its separator; "C:" would mean the current directory on
// that drive.
std::wstring WithoutFinalSeparator(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

std::wstring ResolvedPath(const std::wstring& path) {
  return WithoutFinalSeparator(Resolved(path, true));
}

bool IsLink(DWORD attributes) {
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass
  // for a link.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::wstring ResolvedRoot(const std::wstring& root) {
  if (root.empty()) return std::wstring();
  const DWORD attributes = ::GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) || IsLink(attributes))
    return std::wstring();
  // A relative root hides its parent folders, so the check for links needs the full path.
  const std::wstring full = WithoutFinalSeparator(FullPath(root));
  if (full.empty() || LiesOnLink(full)) return std::wstring();
  return WithoutFinalSeparator(Resolved(root, false));
}

bool StaysInside(const std::wstring& path, const std::wstring& resolvedRoot) {
  if (resolvedRoot.empty()) return false;
  const std::wstring resolved = Resolved(path, false);
  // The added separator keeps "C:\logs2\a" from counting as inside "C:\logs", and the size test
  // rules out the root itself. With an empty root the prefix would be a lone separator, which
  // begins every network path; hence the early return.
  const std::wstring prefix = resolvedRoot + L"\\";
  return resolved.size() > prefix.size() && _wcsnicmp(resolved.c_str(), prefix.c_str(), prefix.size()) == 0;
}

}  // namespace detail
}  // namespace Brm
