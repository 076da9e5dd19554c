// wine_session_reset.exe: puts a Wine session back the way a fresh one
// starts, for the next test program that runs in it.
//
// Test programs that need the foreground, the cursor and the keyboard to
// themselves run one after another in a few prefixes of the run instead of
// each in a prefix of its own (add_wine_test's FOREGROUND). What one leaves
// in the session is seen by the next: the cursor where it was moved, keys
// and buttons still held down after a failure, the clipboard's content.
// This program, run before each of them, puts the cursor at the top-left
// corner (where a fresh session has it), releases every key and button the
// session holds down and empties the clipboard. Exit code 0 when all was
// put back.
#include <windows.h>

#include <vector>

int wmain() {
  bool ok = ::SetCursorPos(0, 0) != FALSE;
  std::vector<INPUT> releases;
  for (int key = 1; key < 256; ++key) {
    if ((::GetAsyncKeyState(key) & 0x8000) == 0) continue;
    INPUT input = {};
    if (key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON) {
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = key == VK_LBUTTON   ? MOUSEEVENTF_LEFTUP
                         : key == VK_RBUTTON ? MOUSEEVENTF_RIGHTUP
                                             : MOUSEEVENTF_MIDDLEUP;
    } else if (key == VK_XBUTTON1 || key == VK_XBUTTON2) {
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = MOUSEEVENTF_XUP;
      input.mi.mouseData = key == VK_XBUTTON1 ? XBUTTON1 : XBUTTON2;
    } else {
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = static_cast<WORD>(key);
      input.ki.dwFlags = KEYEVENTF_KEYUP;
    }
    releases.push_back(input);
  }
  if (!releases.empty()) {
    const UINT sent = ::SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
    ok = ok && sent == releases.size();
  }
  if (::OpenClipboard(nullptr)) {
    ok = ::EmptyClipboard() != FALSE && ok;
    ::CloseClipboard();
  } else {
    ok = false;
  }
  POINT at = {};
  ok = ok && ::GetCursorPos(&at) && at.x == 0 && at.y == 0;
  return ok ? 0 : 1;
}
