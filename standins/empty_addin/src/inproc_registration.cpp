/*
 * Writes and deletes the registry keys through which COM finds a module for the current user. Both
 * directions build the same two root keys, so everything registration writes lies under what
 * unregistration deletes.
 */
#include "empty_addin/inproc_registration.h"

#include <objbase.h>

#include <string>

#include "platform/unique_handle.h"

namespace {

constexpr wchar_t kClasses[] = L"Software\\Classes\\";

std::wstring ClsidText(REFCLSID clsid) {
  wchar_t text[64] = {};
  ::StringFromGUID2(clsid, text, 64);
  return text;
}

// Creates the key and any missing parents; a null name sets the key's default value.
LONG SetValue(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  platform::UniqueRegKey key;
  LONG status = ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                                  nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The size is in bytes and counts the terminating zero, as REG_SZ data requires.
  return ::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

HRESULT RegisterInprocServer(HMODULE module, REFCLSID clsid, const wchar_t* progId, const wchar_t* description) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, and a cut path must not be registered.
  if (length == 0 || length >= MAX_PATH) return E_FAIL;
  const std::wstring classKey = std::wstring(kClasses) + L"CLSID\\" + ClsidText(clsid);
  const std::wstring progIdKey = std::wstring(kClasses) + progId;
  // All six writes run in this order even after one fails; the first failure is the one reported.
  const LONG results[] = {
      SetValue(progIdKey, nullptr, description),
      SetValue(progIdKey + L"\\CLSID", nullptr, ClsidText(clsid)),
      SetValue(classKey, nullptr, description),
      SetValue(classKey + L"\\ProgID", nullptr, progId),
      SetValue(classKey + L"\\InprocServer32", nullptr, path),
      SetValue(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
  };
  for (LONG status : results) {
    if (status != ERROR_SUCCESS) {
      // Takes back a partial registration; its own result is ignored so that the write error is
      // returned.
      UnregisterInprocServer(clsid, progId);
      return HRESULT_FROM_WIN32(status);
    }
  }
  return S_OK;
}

HRESULT UnregisterInprocServer(REFCLSID clsid, const wchar_t* progId) {
  const std::wstring classKey = std::wstring(kClasses) + L"CLSID\\" + ClsidText(clsid);
  const std::wstring progIdKey = std::wstring(kClasses) + progId;
  for (const std::wstring& key : {classKey, progIdKey}) {
    const LONG status = ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    // A key that is already gone counts as removed, so this also works after a partial
    // registration or a second time.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(status);
  }
  return S_OK;
}
