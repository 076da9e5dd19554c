#include "addinstarter/registry_text.h"

#include "platform/unique_handle.h"
#include "winhelpers/registry.h"

namespace addinstarter {

namespace {

LONG OpenKey(HKEY root, const wchar_t* subkey, REGSAM access, platform::UniqueRegKey* key) {
  HKEY hive = root;
  const LONG status = OpenRegKeyForUser(&hive, subkey, 0, access, key->put());
  // The user's hive that the call opened in place of the root, if it did.
  const platform::UniqueRegKey userHive(hive != root ? hive : nullptr);
  return status;
}

}  // namespace

bool ReadRegText(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view, std::wstring* text) {
  platform::UniqueRegKey key;
  if (OpenKey(root, subkey, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  wchar_t buffer[2049] = {};
  // One character less than the buffer: the text always ends in a NUL.
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (::RegGetValueW(key.get(), nullptr, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return false;
  *text = buffer;
  return true;
}

bool RegKeyOpens(HKEY root, const wchar_t* subkey, REGSAM view) {
  platform::UniqueRegKey key;
  return OpenKey(root, subkey, KEY_READ | view, &key) == ERROR_SUCCESS;
}

bool WriteRegDefaultText(HKEY root, const wchar_t* subkey, const std::wstring& text) {
  platform::UniqueRegKey key;
  if (OpenKey(root, subkey, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  return ::RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace addinstarter
