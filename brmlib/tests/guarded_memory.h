// Test helper: places data right in front of a page that cannot be read or
// written, so that any access beyond the data faults at once.
#pragma once

#include <windows.h>

#include <cstring>

class CGuardedMemory {
 public:
  CGuardedMemory() {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(::VirtualAlloc(nullptr, page_ * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_ != nullptr) ::VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
  }
  ~CGuardedMemory() {
    if (base_ != nullptr) ::VirtualFree(base_, 0, MEM_RELEASE);
  }
  CGuardedMemory(const CGuardedMemory&) = delete;
  CGuardedMemory& operator=(const CGuardedMemory&) = delete;

  // `count` units of `data`, ending exactly at the guard page.
  template <typename T>
  T* Place(const T* data, size_t count) {
    T* at = reinterpret_cast<T*>(base_ + page_) - count;
    std::memcpy(at, data, count * sizeof(T));
    return at;
  }

  // Room for `count` units ending at the guard page, filled with `fill`.
  template <typename T>
  T* Room(size_t count, T fill) {
    T* at = reinterpret_cast<T*>(base_ + page_) - count;
    for (size_t i = 0; i < count; ++i) at[i] = fill;
    return at;
  }

 private:
  size_t page_ = 0;
  char* base_ = nullptr;
};
