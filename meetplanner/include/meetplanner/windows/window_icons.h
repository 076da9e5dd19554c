// The small and the big icon a window shows in its frame: loaded from a
// module, sent to the window, destroyed by their owner.
#pragma once

#include <windows.h>

class CWindowIcons {
 public:
  CWindowIcons() = default;
  ~CWindowIcons() { Destroy(); }
  CWindowIcons(const CWindowIcons&) = delete;
  CWindowIcons& operator=(const CWindowIcons&) = delete;

  // Icons `smallId` and `bigId` of `module` for a live `window`: the ones
  // held before are destroyed, and each one that loaded is sent.
  void Set(HWND window, HMODULE module, UINT smallId, UINT bigId);
  void Destroy();

 private:
  HICON small_ = nullptr;
  HICON big_ = nullptr;
};
