// The module that holds the calling code, and the path of a loaded module.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

namespace module_detail {
// One per module: this header is compiled into each module that uses it.
inline const char kAnchor = 0;
}  // namespace module_detail

// The module (DLL or program) that holds this code.
inline HMODULE ThisModule() noexcept {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&module_detail::kAnchor), &module);
  return module;
}

// The full path of `module`; empty when it cannot be had (the last error
// says why).
inline std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace platform
