// Creating a COM object of a module that the process has loaded, through
// the module's own DllGetClassObject, without the registry.
#pragma once

#include <windows.h>
#include <unknwn.h>

// E_FAIL when `moduleName` is not loaded (it is never loaded here) or its
// class object cannot be had; E_NOTIMPL when it does not export
// DllGetClassObject; else what the class object's CreateInstance answers.
HRESULT CreateObjectFromModule(const wchar_t* moduleName, REFCLSID clsid, IUnknown* outer, REFIID iid,
                               void** object);

// The typed form: the interface id is the target's.
template <typename Interface>
HRESULT CreateObjectFromModule(Interface** target, const wchar_t* moduleName, REFCLSID clsid,
                               IUnknown* outer = nullptr) {
  return CreateObjectFromModule(moduleName, clsid, outer, __uuidof(Interface),
                                reinterpret_cast<void**>(target));
}
