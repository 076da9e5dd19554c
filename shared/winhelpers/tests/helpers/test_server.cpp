// A minimal self-registering server for the registration tests: registering
// writes HKCU\Software\ParlantenMeetingTests\RegistrationProbe with its own
// path as value "server"; unregistering deletes the key.
#include <windows.h>

namespace {
const wchar_t kKey[] = L"Software\\ParlantenMeetingTests\\RegistrationProbe";
// Set in DllMain, before any export can be called. A null module would make GetModuleFileNameW
// return the path of the host program, such as regsvr32.exe, instead of this DLL.
HMODULE g_module = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(g_module, path, MAX_PATH);
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return E_FAIL;
  // The size is in bytes and includes the closing zero, as REG_SZ requires.
  const LONG status = ::RegSetValueExW(key, L"server", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                                       static_cast<DWORD>((lstrlenW(path) + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS ? S_OK : E_FAIL;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  const LONG status = ::RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
  // A key that is already gone counts as success, so unregistering twice does no harm.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}
