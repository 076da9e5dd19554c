// The module's count of live COM objects and server locks.
//
// Every object made through ComObject<T> holds one count for its lifetime,
// and IClassFactory::LockServer adds and removes one; DllCanUnloadNow answers
// S_OK only at zero. The count lives once per module (this header is
// compiled into each module that uses it), so two DLLs never share it.
#pragma once

#include <windows.h>

namespace platform {

class ComModule {
 public:
  static void Lock() noexcept { ::InterlockedIncrement(&count_); }
  static void Unlock() noexcept { ::InterlockedDecrement(&count_); }
  static LONG LockCount() noexcept { return count_; }

  // The DllCanUnloadNow answer: S_OK with no object and no lock alive.
  static HRESULT CanUnloadNow() noexcept { return LockCount() == 0 ? S_OK : S_FALSE; }

  // The module that holds this code (the DLL, or the program itself).
  static HMODULE Handle() noexcept {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(const_cast<LONG*>(&count_)), &module);
    return module;
  }

 private:
  static inline volatile LONG count_ = 0;
};

}  // namespace platform
