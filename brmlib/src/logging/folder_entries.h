// The entries of one folder, for the cleaners. Internal to Brmlib.
#pragma once

#include <windows.h>

#include <wchar.h>

#include <string>

#include <brm/files/fs.h>
#include <platform/unique_handle.h>

namespace Brm {
namespace detail {

// Each entry of the folder but "." and "..", in the order the file system
// gives; the search is closed however the walk ends.
template <typename Visit>
void ForEachEntry(const std::wstring& folder, const Visit& visit) {
  BrmDir find;
  brm_fs_find_first(&find, folder.c_str());
  const platform::UniqueFindHandle search(find.handle);
  while (find.data.cFileName[0]) {
    const wchar_t* name = find.data.cFileName;
    if (wcscmp(name, L".") != 0 && wcscmp(name, L"..") != 0) visit(find.data);
    if (!::FindNextFileW(search.get(), &find.data)) find.data.cFileName[0] = 0;
  }
}

}  // namespace detail
}  // namespace Brm
