#include "meeting_client/install.h"

#include <windows.h>

#include "bridge/client_protocol.h"

namespace meeting_client {

namespace {

namespace cp = client_protocol;

// Widens char by char without decoding, so it suits ASCII constants only.
std::wstring Wide(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

// The registry wants the size in bytes with the terminating NUL: "abc" is stored as (3 + 1) * 2 =
// 8 bytes.
bool SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The hive and registry view of an install's keys.
struct Hive {
  HKEY root;
  REGSAM view;
};

Hive HiveOf(InstallScope scope) {
  switch (scope) {
    case InstallScope::kMachine64:
      return {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY};
    case InstallScope::kMachine32:
      return {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
    case InstallScope::kUser:
      break;
  }
  return {HKEY_CURRENT_USER, 0};
}

// Creates the key with its missing parents, or opens it when it exists, so repeated calls for one
// path add values to the same key. An empty `name` sets the key's default value.
bool WriteKey(Hive hive, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(hive.root, path.c_str(), 0, nullptr, 0, KEY_WRITE | hive.view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool ok = SetString(key, name, value);
  ::RegCloseKey(key);
  return ok;
}

std::wstring SchemeKey() {
  return L"Software\\Classes\\" + Wide(cp::kUrlScheme);
}

std::wstring UninstallEntryKey() {
  return std::wstring(cp::kUninstallKey) + L"\\" + cp::kUninstallSubKey;
}

bool CreateEmptyFile(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace

int Install(const std::wstring& program, const std::wstring& dir, std::wstring version,
            const std::wstring& displayVersion, std::string* error, InstallScope scope) {
  ::CreateDirectoryW(dir.c_str(), nullptr);

  const std::wstring exe = dir + L"\\" + Wide(cp::kClientExecutable);
  // When the program already runs from the install folder, source and target are one file and
  // copying it onto itself would fail. The comparison ignores case, as Windows paths do.
  if (::lstrcmpiW(exe.c_str(), program.c_str()) != 0 && !::CopyFileW(program.c_str(), exe.c_str(), FALSE)) {
    *error = "cannot copy the program to the install folder";
    return 1;
  }
  // The video module carries the product version that the bridge reads; one
  // prebuilt module per version lies beside the program.
  for (wchar_t& c : version) {
    // "4.6.20350.0" becomes "4_6_20350_0", giving standin_kvideo_4_6_20350_0.dll; "none" has no
    // dots and stays as it is.
    if (c == L'.') c = L'_';
  }
  const std::wstring programFolder = program.substr(0, program.find_last_of(L"\\/"));
  const std::wstring videoSource = programFolder + L"\\standin_kvideo_" + version + L".dll";
  if (!::CopyFileW(videoSource.c_str(), (dir + L"\\" + Wide(cp::kVideoModule)).c_str(), FALSE)) {
    *error = "no video module for this version";
    return 1;
  }
  if (!CreateEmptyFile(dir + L"\\" + Wide(cp::kChatModule)) ||
      !CreateEmptyFile(dir + L"\\" + Wide(cp::kCommonLibrary))) {
    *error = "cannot make the folder's marker modules";
    return 1;
  }

  const std::wstring scheme = SchemeKey();
  const Hive hive = HiveOf(scope);
  bool ok = WriteKey(hive, UninstallEntryKey(), L"InstallLocation", dir) &&
            WriteKey(hive, UninstallEntryKey(), L"DisplayName", L"Parlanten Meeting");
  if (!displayVersion.empty())
    ok = ok && WriteKey(hive, UninstallEntryKey(), L"DisplayVersion", displayVersion);
  ok = ok && WriteKey(hive, scheme, L"", L"URL:Parlanten Meeting") &&
       WriteKey(hive, scheme, L"URL Protocol", L"") &&
       WriteKey(hive, scheme + L"\\shell\\open\\command", L"", L"\"" + exe + L"\" --url=\"%1\"");
  if (!ok) *error = "cannot write the uninstall entry or the URL scheme";
  return ok ? 0 : 1;
}

void Uninstall() {
  for (const InstallScope scope : {InstallScope::kUser, InstallScope::kMachine64, InstallScope::kMachine32}) {
    const Hive hive = HiveOf(scope);
    for (const std::wstring& path : {UninstallEntryKey(), SchemeKey()}) {
      HKEY key = nullptr;
      // A scope without this key is skipped, so uninstalling twice does no harm. RegDeleteTreeW
      // with a null subkey empties the opened key but keeps the key itself, which RegDeleteKeyExW
      // then removes; that call refuses a key that still has subkeys.
      if (::RegOpenKeyExW(hive.root, path.c_str(), 0,
                          DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | hive.view,
                          &key) != ERROR_SUCCESS) {
        continue;
      }
      ::RegDeleteTreeW(key, nullptr);
      ::RegCloseKey(key);
      ::RegDeleteKeyExW(hive.root, path.c_str(), hive.view, 0);
    }
  }
}

}  // namespace meeting_client
