/*
 * Holds a module handle that is either found already loaded in the process or loaded from the
 * folder of a given module; Load drops the earlier handle first, and ownership decides whether
 * Free releases the module or just forgets it.
 */
#include "mailaddin/state/dll_handle.h"

#include <string>

namespace {

// The folder of `module` with a separator, then `name`; empty when the
// module's file name cannot be had.
std::wstring PathBeside(HMODULE module, const wchar_t* name) {
  wchar_t file[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(module, file, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring path(file, length);
  const std::size_t separator = path.find_last_of(L"\\/");
  path.erase(separator == std::wstring::npos ? 0 : separator + 1);
  return path + name;
}

}  // namespace

CDLLHandle::~CDLLHandle() {
  Free();
}

void CDLLHandle::Free() {
  if (owns_ && module_ != nullptr) ::FreeLibrary(module_);
  owns_ = false;
  module_ = nullptr;
}

void CDLLHandle::Load(const wchar_t* name, HMODULE folderOf, bool force) {
  if (name == nullptr) return;
  Free();
  if (!force) {
    module_ = ::GetModuleHandleW(name);
    if (module_ != nullptr) return;
  }
  const std::wstring path = PathBeside(folderOf, name);
  if (!path.empty()) {
    module_ = ::LoadLibraryW(path.c_str());
    // The retries differ in where the module's own dependencies are searched for, so a DLL whose
    // imports lie beside it can still load.
    if (module_ == nullptr) module_ = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module_ == nullptr)
      module_ = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
    if (module_ == nullptr)
      module_ = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  }
  // Free releases a forced load only; a handle got without `force` is merely forgotten.
  owns_ = force;
}
