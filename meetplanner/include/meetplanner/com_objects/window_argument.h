// Window handles cross from the add-in as 64-bit integers of which only the
// low 32 bits count (sign-extended, as handles are).
#pragma once

#include <windows.h>

inline HWND WindowFromArgument(__int64 value) {
  return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(value)));
}
