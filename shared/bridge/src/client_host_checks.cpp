/*
 * Answers questions about the machine the bridge runs on: where downloads go, which Windows it is,
 * and whether a Visual C++ runtime is present. Each function asks the system afresh and keeps no
 * state. The version tests all rest on GetOsVersion, while the two runtime tests look in different
 * places, the registry and the disk, and do not consult each other.
 */
#include "bridge/client_host_checks.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>

#include "platform/unique_handle.h"

// `buffer` must hold 1024 bytes; on failure it is left untouched.
bool GetDownloadFolder(char* buffer) {
  if (buffer == nullptr) return false;
  char appData[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, TRUE)) return false;
  // CreateDirectoryA makes only the last level of a path, so the parent is created before its
  // subfolder. It also fails for a folder that already exists, so its result does not decide
  // anything.
  std::string folder = std::string(appData) + "\\Parlanten Meeting";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  folder += "\\LDownload";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  if (folder.size() >= 1024) return false;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return true;
}

bool GetOsVersion(unsigned long* platform, unsigned long* major, unsigned long* minor) {
  // RtlGetVersion reports the real version, whatever the program's manifest.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const auto getVersion = ntdll == nullptr ? nullptr
                                           : reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(
                                                 ::GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW info = {};
  // RtlGetVersion expects the structure's size to be filled in before the call.
  info.dwOSVersionInfoSize = sizeof info;
  if (getVersion == nullptr || getVersion(&info) != 0) return false;
  if (platform != nullptr) *platform = info.dwPlatformId;
  if (major != nullptr) *major = info.dwMajorVersion;
  if (minor != nullptr) *minor = info.dwMinorVersion;
  return true;
}

bool QueryOsFlags(bool* supported, bool* version5x, bool* version60, bool* x64) {
  unsigned long platform = 0, major = 0, minor = 0;
  if (!GetOsVersion(&platform, &major, &minor)) return false;
  const bool nt = platform == VER_PLATFORM_WIN32_NT;
  // Version 6.1, for example, sets `supported` but neither `version5x` nor `version60`.
  if (supported != nullptr) *supported = nt && major >= 5;
  if (version5x != nullptr) *version5x = major == 5;
  if (version60 != nullptr) *version60 = major == 6 && minor == 0;
  // The native query reports the machine's processor even to a 32-bit process under WOW64.
  SYSTEM_INFO system = {};
  ::GetNativeSystemInfo(&system);
  if (x64 != nullptr) *x64 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
  return true;
}

bool IsPreVistaOs() {
  unsigned long platform = 0, major = 0;
  // An unknown version counts as not older than Vista.
  if (!GetOsVersion(&platform, &major, nullptr)) return false;
  return platform != VER_PLATFORM_WIN32_NT || major < 6;
}

bool IsVcRuntimeInstalled() {
  static const wchar_t* const kPackages[] = {
      L"{FF66E9F6-83E7-3A3E-AF14-8DE9A809A6A4}", L"{9A25302D-30C0-39D9-BD6F-21E6EC160475}",
      L"{1F1C2DFC-2D24-3E06-BCB8-725134ADF989}", L"{9BE518E6-ECC6-35A9-88E4-87755C07200F}"};
  for (const wchar_t* package : kPackages) {
    const std::wstring key =
        std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + package;
    platform::UniqueRegKey opened;
    // One existing key is enough; nothing in it is read.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS)
      return true;
  }
  return false;
}

bool HasVcRuntimeInWinSxs() {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
  // A length of MAX_PATH or more is the size needed, with no usable path in the buffer.
  if (length == 0 || length >= MAX_PATH) return false;
  WIN32_FIND_DATAW data = {};
  platform::UniqueFindHandle find(
      ::FindFirstFileW((std::wstring(windows) + L"\\winsxs\\x86_microsoft.vc90.crt_*").c_str(), &data));
  return static_cast<bool>(find);
}
