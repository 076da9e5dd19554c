// The class object of one COM class, and DllGetClassObject over the module's
// table of classes (its object map).
//
//   const platform::ClassEntry kObjectMap[] = {
//       platform::ClassEntryOf<CWidget>(CLSID_Widget, IDR_WIDGET),
//   };
//   STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
//     return platform::GetClassObject(kObjectMap, clsid, iid, out);
//   }
//
// The classes are not aggregatable: CreateInstance with an outer object
// answers CLASS_E_NOAGGREGATION. A class object does not count as a live
// object for DllCanUnloadNow; LockServer does.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstddef>

#include "platform/com_module.h"
#include "platform/com_object.h"

namespace platform {

using CreateFunction = HRESULT (*)(REFIID iid, void** out);

struct ClassEntry {
  const CLSID& clsid;
  CreateFunction create;
  UINT registryScript;  // id of its "REGISTRY" resource; 0 when it has none
};

template <typename T>
HRESULT CreateComInstance(REFIID iid, void** out) noexcept {
  return ComObject<T>::CreateInstance(iid, out);
}

template <typename T>
constexpr ClassEntry ClassEntryOf(const CLSID& clsid, UINT registryScript = 0) noexcept {
  return {clsid, &CreateComInstance<T>, registryScript};
}

class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(CreateFunction create) noexcept : create_(create) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** out) noexcept override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!::IsEqualIID(iid, IID_IUnknown) && !::IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() noexcept override {
    return static_cast<ULONG>(::InterlockedIncrement(&refs_));
  }
  STDMETHODIMP_(ULONG) Release() noexcept override {
    const LONG left = ::InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return create_(iid, out);
  }
  STDMETHODIMP LockServer(BOOL lock) noexcept override {
    if (lock) {
      ComModule::Lock();
    } else {
      ComModule::Unlock();
    }
    return S_OK;
  }

 private:
  ~ClassFactory() = default;

  CreateFunction create_;
  volatile LONG refs_ = 1;
};

// The class object for `clsid` from `classes`, queried for `iid`.
inline HRESULT GetClassObject(const ClassEntry* classes, std::size_t count, REFCLSID clsid, REFIID iid,
                              void** out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const ClassEntry& entry = classes[i];
    if (!::IsEqualCLSID(clsid, entry.clsid)) continue;
    ClassFactory* factory = new (std::nothrow) ClassFactory(entry.create);
    if (factory == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

template <std::size_t N>
HRESULT GetClassObject(const ClassEntry (&classes)[N], REFCLSID clsid, REFIID iid, void** out) noexcept {
  return GetClassObject(classes, N, clsid, iid, out);
}

}  // namespace platform
