/*
 * Creates a folder of its own under the temporary path, and removes it with its contents when the
 * object goes. RemoveTree works depth first, because RemoveDirectoryW takes only an empty folder.
 */
#include "test_support/temp_folder.h"

#include <windows.h>

#include <atomic>

#include "platform/unique_handle.h"

namespace test_support {

TempFolder::TempFolder() {
  static std::atomic<unsigned> serial{0};
  wchar_t base[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, base);
  // The process id keeps apart programs running side by side, and the counter keeps apart folders
  // made within one tick: process 4120 gets names such as test_4120_1_873015, then
  // test_4120_2_873015.
  path_ = std::wstring(base) + L"test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
          std::to_wstring(++serial) + L"_" + std::to_wstring(::GetTickCount());
  ::CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  RemoveTree(path_);
}

std::string TempFolder::narrow() const {
  const int size = ::WideCharToMultiByte(CP_ACP, 0, path_.c_str(), -1, nullptr, 0, nullptr, nullptr);
  // The size counts the terminating null: 0 is a failed conversion and 1 an empty path. The null
  // is cut off again below.
  if (size <= 1) return {};
  std::string result(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, path_.c_str(), -1, &result[0], size, nullptr, nullptr);
  result.resize(static_cast<size_t>(size - 1));
  return result;
}

void RemoveTree(const std::wstring& folder) {
  {
    // The search handle is closed before the folder itself is removed.
    WIN32_FIND_DATAW found;
    const platform::UniqueFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (find) {
      do {
        const std::wstring name = found.cFileName;
        // Following either entry would recurse into this folder again or climb to its parent.
        if (name == L"." || name == L"..") continue;
        const std::wstring child = folder + L"\\" + name;
        // DeleteFileW refuses a read-only file, so a file's attributes are reset before it is
        // deleted.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(child);
        } else {
          ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(child.c_str());
        }
      } while (::FindNextFileW(find.get(), &found));
    }
  }
  ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace test_support
