/*
 * Reads, replaces, removes and sets aside small files in the product's application data folder,
 * each named by its leaf. All of these operations resolve the leaf through ProductFilePath and
 * fail when that gives an empty path. A write goes to a temporary file that is then moved over the
 * real one, so a failed write leaves the old content in place. A caller that could not use a
 * file's content moves it aside before it writes a new one.
 */
#include "meetplanner/state/product_file.h"

#include <windows.h>

#include <string>

#include "platform/unique_handle.h"
#include "winhelpers/paths.h"
#include "wlog/wlog.h"

// An empty result stands for a null or empty leaf, or for a path that could not be built.
Brm::CStringT<wchar_t> ProductFilePath(const wchar_t* leaf) {
  wchar_t path[MAX_PATH] = {};
  if (!leaf || !*leaf || !GetAppDataProductPath(leaf, path)) return Brm::CStringT<wchar_t>();
  return path;
}

// Tells a file that is not there from one that cannot be reached, so that callers use defaults
// only for the first. kRead does not vouch for the content: an empty file gives kRead with an
// empty text.
ProductFileState ReadProductFile(const wchar_t* leaf, Brm::CStringT<wchar_t>* text) {
  text->Empty();
  const Brm::CStringT<wchar_t> path = ProductFilePath(leaf);
  if (path.IsEmpty()) {
    WLOG(0) << L"No path in the product folder for " << (leaf ? leaf : L"");
    return ProductFileState::kUnreadable;
  }
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ProductFileState::kMissing;
    WLOG(0) << L"Cannot reach " << path.c_str() << L", error " << error;
    return ProductFileState::kUnreadable;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    WLOG(0) << path.c_str() << L" is a folder, not a file";
    return ProductFileState::kUnreadable;
  }
  *text = ReadTextFile(path.c_str());
  return ProductFileState::kRead;
}

bool WriteProductFile(const wchar_t* leaf, const std::string& utf8) {
  const Brm::CStringT<wchar_t> path = ProductFilePath(leaf);
  if (path.IsEmpty()) {
    WLOG(0) << L"No path in the product folder for " << (leaf ? leaf : L"");
    return false;
  }
  Brm::CStringT<wchar_t> temporary = path;
  temporary += L".tmp";
  {
    // The inner block closes the handle before the move below; the file is opened without sharing,
    // so a move while it is open would fail.
    platform::UniqueKernelHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      WLOG(0) << L"Cannot create " << temporary.c_str() << L", error " << ::GetLastError();
      return false;
    }
    DWORD written = 0;
    // The size is tested first because WriteFile takes a DWORD count. The flush puts the data on
    // disk before the new file takes the old one's name.
    const bool ok =
        utf8.size() <= MAXDWORD &&
        ::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
        written == utf8.size() && ::FlushFileBuffers(file.get());
    if (!ok) {
      WLOG(0) << L"Cannot write " << temporary.c_str() << L", error " << ::GetLastError();
      // Closed first, since the unshared handle would block the delete.
      file.reset();
      ::DeleteFileW(temporary.c_str());
      return false;
    }
  }
  if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    WLOG(0) << L"Cannot replace " << path.c_str() << L", error " << ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

// A file that is already gone counts as removed.
bool RemoveProductFile(const wchar_t* leaf) {
  const Brm::CStringT<wchar_t> path = ProductFilePath(leaf);
  if (path.IsEmpty()) return false;
  if (::DeleteFileW(path.c_str())) return true;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

namespace {

// Earlier set-aside files are never replaced; past this many the user has
// enough copies to look at.
constexpr int kMostSetAside = 100;

// "<name>.refused.<ext>" for the first, "<name>.refused-<n>.<ext>" after it.
std::wstring SetAsideName(const std::wstring& leaf, int n) {
  // Only the last dot splits the name: "userSetting.json" gives "userSetting.refused.json" for 1
  // and "userSetting.refused-3.json" for 3. A leaf without a dot gets the suffix at its end.
  const std::size_t dot = leaf.rfind(L'.');
  const std::wstring stem = dot == std::wstring::npos ? leaf : leaf.substr(0, dot);
  const std::wstring extension = dot == std::wstring::npos ? std::wstring() : leaf.substr(dot);
  return stem + L".refused" + (n > 1 ? L"-" + std::to_wstring(n) : std::wstring()) + extension;
}

}  // namespace

// True means that the caller may write the leaf: the file was moved, was empty or was not there.
bool SetAsideProductFile(const wchar_t* leaf) {
  const Brm::CStringT<wchar_t> path = ProductFilePath(leaf);
  if (path.IsEmpty()) return false;
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
      data.nFileSizeLow == 0 && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return true;  // nothing in it to keep
  }
  for (int n = 1; n <= kMostSetAside; ++n) {
    const std::wstring aside = SetAsideName(leaf, n);
    const Brm::CStringT<wchar_t> asidePath = ProductFilePath(aside.c_str());
    if (asidePath.IsEmpty()) return false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists, and that failure
    // sends the loop on to the next number. Any other error ends it.
    if (::MoveFileExW(path.c_str(), asidePath.c_str(), MOVEFILE_WRITE_THROUGH)) {
      WLOG(0) << leaf << L" could not be read; it is kept as " << aside << L" and a new one is written";
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      WLOG(0) << L"Cannot set " << path.c_str() << L" aside, error " << error;
      return false;
    }
  }
  WLOG(0) << L"Cannot set " << path.c_str() << L" aside: " << kMostSetAside << L" copies are there already";
  return false;
}
