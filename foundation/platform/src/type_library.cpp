#include "platform/type_library.h"

#include <wrl/client.h>

#include <cstdio>

#include "platform/unique_handle.h"

// oleaut32 exports these (and mingw-w64's import library has them), but
// mingw-w64's oleauto.h does not declare them.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* fullPath, OLECHAR* helpDir);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID libId, WORD majorVersion, WORD minorVersion, LCID lcid,
                                        SYSKIND syskind);
}

namespace platform {
namespace {

// True while the classes of `scope` hold this version of the library.
bool IsRegistered(const TLIBATTR& attributes, RegistrationScope scope) {
  wchar_t guid[40] = {};
  if (::StringFromGUID2(attributes.guid, guid, 40) == 0) return false;
  wchar_t path[96] = {};
  std::swprintf(path, 96, L"Software\\Classes\\TypeLib\\%ls\\%x.%x", guid, attributes.wMajorVerNum,
                attributes.wMinorVerNum);
  UniqueRegKey key;
  return ::RegOpenKeyExW(scope == RegistrationScope::kUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, path, 0,
                         KEY_READ, key.put()) == ERROR_SUCCESS;
}

}  // namespace

HRESULT LoadModuleTypeLib(const wchar_t* modulePath, ITypeLib** library) noexcept {
  if (modulePath == nullptr || library == nullptr) return E_POINTER;
  return ::LoadTypeLibEx(modulePath, REGKIND_NONE, library);
}

HRESULT RegisterModuleTypeLib(const wchar_t* modulePath, RegistrationScope scope) noexcept {
  Microsoft::WRL::ComPtr<ITypeLib> library;
  HRESULT hr = LoadModuleTypeLib(modulePath, &library);
  if (FAILED(hr)) return hr;
  wchar_t* path = const_cast<wchar_t*>(modulePath);
  if (scope == RegistrationScope::kUser) {
    // Some systems write the per-user library under HKEY_CLASSES_ROOT all
    // the same; the override keeps it with the user's classes there too.
    ClassesRootOverride userClasses(scope);
    return ::RegisterTypeLibForUser(library.Get(), path, nullptr);
  }
  return ::RegisterTypeLib(library.Get(), path, nullptr);
}

HRESULT UnregisterModuleTypeLib(const wchar_t* modulePath, RegistrationScope scope) noexcept {
  Microsoft::WRL::ComPtr<ITypeLib> library;
  HRESULT hr = LoadModuleTypeLib(modulePath, &library);
  if (FAILED(hr)) return hr;
  TLIBATTR* attributes = nullptr;
  hr = library->GetLibAttr(&attributes);
  if (FAILED(hr)) return hr;
  const TLIBATTR copy = *attributes;
  library->ReleaseTLibAttr(attributes);
  // Some systems answer E_INVALIDARG for a library that is not registered;
  // already gone counts as done.
  if (!IsRegistered(copy, scope)) return S_OK;
  if (scope == RegistrationScope::kUser) {
    ClassesRootOverride userClasses(scope);
    hr = ::UnRegisterTypeLibForUser(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
  } else {
    hr = ::UnRegisterTypeLib(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
  }
  return hr;
}

}  // namespace platform
