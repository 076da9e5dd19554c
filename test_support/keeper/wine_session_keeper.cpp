// wine_session_keeper.exe: joins the desktop and waits until it is ended.
//
// Wine's desktop shell leaves once the last ordinary program of the session
// has ended, and the next program that needs the desktop starts it again as
// its own child. Under CTest that child would keep the starting test's output
// open, and the test would seem to run until the shell left. The setup
// fixture of the test run (scripts/wineserver.sh) starts this program, cut off
// from any output, so that the session always has a program and the shell
// started beside it stays for the whole run.
//
// Only a program that has joined the desktop counts: one that never touches
// the window system is not the shell's concern, and the shell would leave
// with the setup's last program all the same.
#include <windows.h>

int wmain() {
  ::GetDesktopWindow();
  ::Sleep(INFINITE);
  return 0;
}
