// Entry point of the launcher.
#include <windows.h>

#include "addinstarter/launcher.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR commandLine, int show) {
  return addinstarter::LauncherMain(instance, commandLine, show);
}
