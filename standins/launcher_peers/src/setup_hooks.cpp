// Stand-in installer helper (SetupHooks.dll): each export records its name
// and the folder it was given.
#include <windows.h>

#include <string>

#include "call_record.h"

extern "C" __declspec(dllexport) int WINAPI GreenInstallOutlookPlugin(const wchar_t* folder) {
  launcher_peers::AppendRecord(
      reinterpret_cast<const void*>(&GreenInstallOutlookPlugin),
      std::wstring(L"GreenInstallOutlookPlugin ") + (folder != nullptr ? folder : L"(null)"));
  return 0;
}

extern "C" __declspec(dllexport) int WINAPI GreenUninstallOutlookPlugin(const wchar_t* folder) {
  launcher_peers::AppendRecord(
      reinterpret_cast<const void*>(&GreenUninstallOutlookPlugin),
      std::wstring(L"GreenUninstallOutlookPlugin ") + (folder != nullptr ? folder : L"(null)"));
  return 0;
}
