/*
 * Puts text on the clipboard and gives a window a Ctrl+key press, as a paste needs.
 */
#include "test_support/clipboard_paste.h"

#include <cstring>

namespace test_support {

bool SetClipboardText(const std::wstring& text) {
  if (!::OpenClipboard(nullptr)) return false;
  ::EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool set = false;
  if (memory != nullptr) {
    memcpy(::GlobalLock(memory), text.c_str(), bytes);
    ::GlobalUnlock(memory);
    set = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    // A successful SetClipboardData hands the block to the system, so it is freed here only on
    // failure.
    if (!set) ::GlobalFree(memory);
  }
  ::CloseClipboard();
  return set;
}

void SendCtrlKey(HWND window, UINT key) {
  BYTE saved[256] = {};
  ::GetKeyboardState(saved);
  BYTE held[256];
  memcpy(held, saved, sizeof(held));
  // The high bit marks Ctrl as down, for a handler that asks GetKeyState during the send.
  held[VK_CONTROL] = 0x80;
  ::SetKeyboardState(held);
  ::SendMessageW(window, WM_KEYDOWN, key, 1);
  ::SendMessageW(window, WM_KEYUP, key, 0xC0000001);
  ::SetKeyboardState(saved);
}

}  // namespace test_support
