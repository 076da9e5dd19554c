/*
 * Makes a COM object straight from a DLL already in the process, through its exported
 * DllGetClassObject, so the class needs no registration.
 */
#include "mailaddin/state/create_object_from_module.h"

#include <wrl/client.h>

HRESULT CreateObjectFromModule(const wchar_t* moduleName, REFCLSID clsid, IUnknown* outer, REFIID iid,
                               void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Neither loads the module nor takes a reference on it: it must be loaded beforehand and stay
  // loaded as long as the object returned is used.
  const HMODULE module = ::GetModuleHandleW(moduleName);
  if (module == nullptr) return E_FAIL;
  using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
      reinterpret_cast<void*>(::GetProcAddress(module, "DllGetClassObject")));
  if (getClassObject == nullptr) return E_NOTIMPL;
  Microsoft::WRL::ComPtr<IClassFactory> factory;
  if (getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf())) != S_OK ||
      !factory) {
    return E_FAIL;
  }
  return factory->CreateInstance(outer, iid, object);
}
