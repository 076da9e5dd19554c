// Test helper: a newer version of the add-in waiting for the launcher's
// update check in this process: the add-in registered (its server is the
// version probe beside the test, 5.4.3) and 9.0.0 in the update folder, all
// taken away again at the end.
#pragma once

#include <windows.h>

#include <string>

#include "addinstarter/check_version.h"
#include "test_support/files.h"

namespace launcher_test {

inline constexpr wchar_t kServerKey[] =
    L"Software\\Classes\\CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}\\InprocServer32";

class WaitingUpdate {
 public:
  WaitingUpdate() {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
      return;
    const std::wstring probe = test_support::ProgramFolder() + L"\\addinstarter_version_probe.dll";
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(probe.c_str()),
                     static_cast<DWORD>((probe.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    folder_ = addinstarter::COutlookPluginCheckVersion().GetUpdateFolder();
    ready_ = !folder_.empty() &&
             test_support::WriteBytes(folder_ + L"\\version.json",
                                      R"({"version":"9.0.0","installer":"pkg.msi"})") &&
             test_support::WriteBytes(folder_ + L"\\pkg.msi", "package");
  }
  ~WaitingUpdate() {
    if (!folder_.empty()) {
      ::DeleteFileW((folder_ + L"\\version.json").c_str());
      ::DeleteFileW((folder_ + L"\\pkg.msi").c_str());
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}");
  }
  WaitingUpdate(const WaitingUpdate&) = delete;
  WaitingUpdate& operator=(const WaitingUpdate&) = delete;
  bool ready() const { return ready_; }

 private:
  std::wstring folder_;
  bool ready_ = false;
};

}  // namespace launcher_test
