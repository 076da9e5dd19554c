// wine_session_keeper.exe: waits until it is ended, and does nothing else.
//
// Wine's desktop shell leaves once the last ordinary program of the session
// has ended, and the next program that needs the desktop starts it again as
// its own child. Under CTest that child would keep the starting test's output
// open, and the test would seem to run until the shell left. The setup
// fixture of the test run (scripts/wineserver.sh) starts this program, cut off
// from any output, so that the session always has a program and the shell
// started beside it stays for the whole run.
#include <windows.h>

int wmain() {
  ::Sleep(INFINITE);
  return 0;
}
