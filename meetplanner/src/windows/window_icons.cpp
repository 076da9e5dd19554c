/*
 * Loads a window's small and big icons from a module, hands them to the window and keeps both
 * handles for Destroy.
 */
#include "meetplanner/windows/window_icons.h"

void CWindowIcons::Set(HWND window, HMODULE module, UINT smallId, UINT bigId) {
  if (!::IsWindow(window)) return;
  Destroy();
  if (module == nullptr) return;
  small_ = ::LoadIconW(module, MAKEINTRESOURCEW(smallId));
  big_ = ::LoadIconW(module, MAKEINTRESOURCEW(bigId));
  if (small_ != nullptr) ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
  if (big_ != nullptr) ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
}

void CWindowIcons::Destroy() {
  if (small_ != nullptr) ::DestroyIcon(small_);
  if (big_ != nullptr) ::DestroyIcon(big_);
  // Clearing both handles makes a repeated call harmless.
  small_ = big_ = nullptr;
}
