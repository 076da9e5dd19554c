// The IDispatch slots of an internal interface that is called through its
// virtual table only (cust_interfaces.h): nothing is reachable by name.
//
//   class CKivoApp : public platform::ComObjectRoot, public CustDispatch<ICustApp>, ... {
//     STDMETHODIMP GetCustomUI(BSTR ribbonId, BSTR* xml) override;  // ICustApp's own slots
//   };
#pragma once

#include <windows.h>
#include <oaidl.h>

template <typename Interface>
class CustDispatch : public Interface {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) noexcept override {
    if (result) ::VariantInit(result);
    return E_NOTIMPL;
  }
};
