// The module's count of live COM objects and server locks.
//
// Every object made through ComObject<T> holds one count for its lifetime,
// and IClassFactory::LockServer adds and removes one; DllCanUnloadNow answers
// S_OK only at zero. The count lives once per module (this header is
// compiled into each module that uses it), so two DLLs never share it.
// The module also keeps the process's Global Interface Table once asked.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <wrl/client.h>

#include <mutex>

#include "platform/module_path.h"

namespace platform {

class ComModule {
 public:
  static void Lock() noexcept { ::InterlockedIncrement(&count_); }
  static void Unlock() noexcept { ::InterlockedDecrement(&count_); }
  static LONG LockCount() noexcept { return count_; }

  // The DllCanUnloadNow answer: S_OK with no object and no lock alive.
  static HRESULT CanUnloadNow() noexcept { return LockCount() == 0 ? S_OK : S_FALSE; }

  // The module that holds this code (the DLL, or the program itself).
  static HMODULE Handle() noexcept { return ThisModule(); }

  // The process's Global Interface Table, created on the first request and
  // kept for the life of the module; a failed creation is tried again on
  // the next request. The caller gets its own reference.
  static HRESULT GlobalInterfaceTable(IGlobalInterfaceTable** table) noexcept {
    if (table == nullptr) return E_POINTER;
    *table = nullptr;
    try {
      static std::mutex lock;
      static Microsoft::WRL::ComPtr<IGlobalInterfaceTable> kept;
      std::lock_guard<std::mutex> guard(lock);
      if (!kept) {
        const HRESULT hr = ::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_PPV_ARGS(&kept));
        if (FAILED(hr)) return hr;
      }
      return kept.CopyTo(table);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  static inline volatile LONG count_ = 0;
};

}  // namespace platform
