// wine_session_keeper.exe [<ready file>]: joins the desktop, makes
// <ready file> (when named) to say so, and waits until it is ended.
//
// Wine's desktop shell leaves once the last ordinary program of the session
// has ended, and the next program that needs the desktop starts it again as
// its own child. Under CTest that child would keep the starting test's output
// open, and the test would seem to run until the shell left. The setup
// fixture of the test run (scripts/wineserver.sh) starts this program, cut off
// from any output, so that the session always has a program and the shell
// started beside it stays for the whole run. The setup waits for the ready
// file: no test starts before the keeper holds the desktop.
//
// Only a program that has joined the desktop counts: one that never touches
// the window system is not the shell's concern, and the shell would leave
// with the setup's last program all the same.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  // Asking for the desktop window starts the desktop shell when there is
  // none, and returns once it is there.
  if (::GetDesktopWindow() == nullptr) return 2;
  if (argc > 1) {
    const HANDLE ready =
        ::CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    ::CloseHandle(ready);
  }
  ::Sleep(INFINITE);
  return 0;
}
