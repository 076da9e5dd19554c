// Reading the registry in tests: whether a key exists, and a string value.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/unique_handle.h"

namespace test_support {

inline bool RegistryKeyExists(HKEY hive, const std::wstring& path) {
  platform::UniqueRegKey key;
  return ::RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// Whether any of `keys`, each a path under `root`, exists in `hive`.
inline bool AnyRegistryKeyExists(HKEY hive, const std::wstring& root, const std::vector<std::wstring>& keys) {
  for (const std::wstring& key : keys) {
    if (RegistryKeyExists(hive, root + key)) return true;
  }
  return false;
}

// The REG_SZ value `name` (null: the default value), or "(missing)".
inline std::wstring ReadRegistryString(HKEY hive, const std::wstring& path, const wchar_t* name) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (::RegGetValueW(hive, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return L"(missing)";
  return buffer;
}

}  // namespace test_support
