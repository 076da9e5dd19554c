/*
 * Writes, deletes and reads Outlook's add-in keys in the registry, with UTF-8 strings on the
 * outside and wide strings towards Windows. WriteAddinKey and DeleteAddinKey check the ProgID
 * before they build a path from it, and report failure through `error`. ReadAddinKeys runs
 * ReadHive over the user's hive and then the machine's, both filling one list, so the order of the
 * two calls decides which entry a doubled ProgID keeps.
 */
#include "addin_key.h"

#include <windows.h>

#include "bridge/client_text.h"
#include "platform/unique_handle.h"

namespace {

constexpr wchar_t kAddinsPath[] = L"Software\\Microsoft\\Office\\Outlook\\Addins";

std::wstring KeyPath(const std::string& progId) {
  return std::wstring(kAddinsPath) + L"\\" + Utf8ToWide(progId.c_str());
}

std::string ErrorText(const char* what, LONG status) {
  return std::string(what) + " failed (" + std::to_string(status) + ")";
}

bool SetString(HKEY key, const wchar_t* name, const std::string& value) {
  const std::wstring wide = Utf8ToWide(value.c_str());
  // The size is in bytes and includes the closing zero, as REG_SZ expects: "abc" is stored as 8
  // bytes.
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::string ReadString(HKEY key, const wchar_t* name) {
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return {};
  // One character more than the stored size, because the registry doesn't promise that a string
  // ends in a zero.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS)
    return {};
  // Cuts at the first zero, which drops the stored terminator and the spare character.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return WideToUtf8(value.c_str());
}

void ReadHive(HKEY root, const char* hive, std::vector<AddinKey>* keys) {
  platform::UniqueRegKey addins;
  if (::RegOpenKeyExW(root, kAddinsPath, 0, KEY_READ, addins.put()) != ERROR_SUCCESS) return;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    // Set anew on each round, since RegEnumKeyExW overwrites it with the length of the name. Key
    // names have at most 255 characters, so 256 holds one with its zero.
    DWORD length = 256;
    if (::RegEnumKeyExW(addins.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    AddinKey key;
    key.progId = WideToUtf8(name);
    key.hive = hive;
    bool known = false;
    for (const AddinKey& earlier : *keys)
      known = known || ::lstrcmpiA(earlier.progId.c_str(), key.progId.c_str()) == 0;
    if (known) continue;
    platform::UniqueRegKey addin;
    if (::RegOpenKeyExW(addins.get(), name, 0, KEY_READ, addin.put()) != ERROR_SUCCESS) continue;
    DWORD behavior = 0, type = 0, size = sizeof behavior;
    if (::RegQueryValueExW(addin.get(), L"LoadBehavior", nullptr, &type, reinterpret_cast<BYTE*>(&behavior),
                           &size) == ERROR_SUCCESS &&
        type == REG_DWORD) {
      // Taken only from a REG_DWORD; a missing value or one of another type leaves the default 0.
      key.loadBehavior = behavior;
    }
    key.friendlyName = ReadString(addin.get(), L"FriendlyName");
    key.description = ReadString(addin.get(), L"Description");
    keys->push_back(key);
  }
}

}  // namespace

bool IsValidProgId(const std::string& progId) {
  if (progId.empty() || progId.size() > 255) return false;
  for (unsigned char c : progId) {
    // A backslash would split the name into nested keys when KeyPath joins it to the add-ins path.
    if (c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool WriteAddinKey(const AddinKey& key, bool machine, std::string* error) {
  if (!IsValidProgId(key.progId)) {
    *error = "not a ProgID: \"" + key.progId + "\"";
    return false;
  }
  platform::UniqueRegKey addin;
  // Opens the key if it exists already, so writing again updates its values.
  const LONG status =
      ::RegCreateKeyExW(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, KeyPath(key.progId).c_str(), 0,
                        nullptr, 0, KEY_WRITE, nullptr, addin.put(), nullptr);
  if (status != ERROR_SUCCESS) {
    *error = ErrorText("RegCreateKeyEx", status);
    return false;
  }
  const DWORD behavior = key.loadBehavior;
  if (::RegSetValueExW(addin.get(), L"LoadBehavior", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&behavior),
                       sizeof behavior) != ERROR_SUCCESS ||
      !SetString(addin.get(), L"FriendlyName", key.friendlyName) ||
      !SetString(addin.get(), L"Description", key.description)) {
    *error = "writing the add-in key's values failed";
    return false;
  }
  return true;
}

bool DeleteAddinKey(const std::string& progId, bool machine, std::string* error) {
  if (!IsValidProgId(progId)) {
    *error = "not a ProgID: \"" + progId + "\"";
    return false;
  }
  const LONG status =
      ::RegDeleteKeyW(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, KeyPath(progId).c_str());
  // A key that is already gone counts as deleted.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    *error = ErrorText("RegDeleteKey", status);
    return false;
  }
  return true;
}

std::vector<AddinKey> ReadAddinKeys() {
  std::vector<AddinKey> keys;
  // The user's hive has to come first, as ReadHive skips ProgIDs already listed.
  ReadHive(HKEY_CURRENT_USER, "HKCU", &keys);
  ReadHive(HKEY_LOCAL_MACHINE, "HKLM", &keys);
  return keys;
}
