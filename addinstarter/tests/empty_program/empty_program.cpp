// The baseline of the launcher's start-up benchmark: a Win32 program that
// starts and ends, doing nothing.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return 0;
}
