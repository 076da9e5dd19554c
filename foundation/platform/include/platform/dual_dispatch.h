// IDispatch for one of our dual interfaces, answered through the type
// library embedded in this module (TYPELIB 1):
//
//   class CGreeter : public platform::ComObjectRoot, public platform::DualDispatch<IGreeter> { ... };
//
// GetIDsOfNames and Invoke go to the interface's ITypeInfo, which calls the
// object's virtual table; the class implements only IGreeter's own methods.
// The type information is loaded once per interface and kept for the life
// of the process; a failed load is not kept and is tried again.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <mutex>

#include "platform/com_module.h"
#include "platform/module_path.h"

namespace platform {

template <typename Interface>
class DualDispatch : public Interface {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }

  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) noexcept override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return TypeInfo(info);
  }

  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override {
    if (!::IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Microsoft::WRL::ComPtr<ITypeInfo> info;
    const HRESULT hr = TypeInfo(&info);
    if (FAILED(hr)) return hr;
    return ::DispGetIDsOfNames(info.Get(), names, count, ids);
  }

  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* badArgument) noexcept override {
    if (!::IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    Microsoft::WRL::ComPtr<ITypeInfo> info;
    const HRESULT hr = TypeInfo(&info);
    if (FAILED(hr)) return hr;
    return info->Invoke(static_cast<Interface*>(this), id, flags, params, result, exception, badArgument);
  }

 private:
  static HRESULT TypeInfo(ITypeInfo** out) noexcept {
    static std::mutex lock;
    static Microsoft::WRL::ComPtr<ITypeInfo> cached;
    try {
      std::lock_guard<std::mutex> guard(lock);
      if (!cached) {
        const std::wstring path = ModulePath(ComModule::Handle());
        if (path.empty()) return HRESULT_FROM_WIN32(::GetLastError());
        Microsoft::WRL::ComPtr<ITypeLib> library;
        HRESULT hr = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
        if (FAILED(hr)) return hr;
        hr = library->GetTypeInfoOfGuid(__uuidof(Interface), &cached);
        if (FAILED(hr)) return hr;
      }
      return cached.CopyTo(out);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
};

}  // namespace platform
