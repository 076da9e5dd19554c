// System functions newer than Windows XP are looked up at run time: every use
// has a fallback or fails quietly when a function is missing. Tests replace
// the lookup through SetSystemFunctionOverride to walk those fallbacks.
#pragma once

#include <windows.h>

#include "platform/unique_handle.h"

namespace DuiLib {

// Answers the address of `function` in the system library `library`, or null.
using SystemFunctionOverride = FARPROC (*)(const wchar_t* library, const char* function);

// Installs a replacement for every lookup below; null restores the system's.
// Answers the replacement installed before.
SystemFunctionOverride SetSystemFunctionOverride(SystemFunctionOverride lookup);

// One system library, loaded from the system folder only, for as long as the
// object lives.
class CSystemLibrary {
 public:
  explicit CSystemLibrary(const wchar_t* name);
  CSystemLibrary(const CSystemLibrary&) = delete;
  CSystemLibrary& operator=(const CSystemLibrary&) = delete;

  // The function's address, or null when the library or the function is missing.
  FARPROC Find(const char* function) const;
  template <typename Function>
  Function Get(const char* function) const {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(Find(function)));
  }

 private:
  const wchar_t* m_name;
  platform::UniqueModule m_module;
};

// Whether the running Windows (read with RtlGetVersion, never the version
// API of the shell) is at least that version; false when it cannot be read.
bool IsWindows8OrGreater();
bool IsWindows8Point1OrGreater();
bool IsWindows10OrGreater();
bool IsWindows10FallCreatorsOrGreater();

// The key state word of input events: MK_CONTROL, MK_LBUTTON, MK_RBUTTON,
// MK_SHIFT and 0x0020 for Alt, from the thread's key state.
WORD GetInputKeyState();

}  // namespace DuiLib
