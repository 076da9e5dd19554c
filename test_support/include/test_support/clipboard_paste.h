// A paste as the user makes it: text put on the clipboard and Ctrl+V sent
// to a window.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// Puts `text` on the clipboard as plain text; false when the clipboard
// cannot be opened or the memory cannot be had.
bool SetClipboardText(const std::wstring& text);

// Sends the key-down and key-up of `key` to `window` while Ctrl is held in
// the thread's key state (as GetKeyState reads it), then lets Ctrl go.
void SendCtrlKey(HWND window, UINT key);

}  // namespace test_support
