// Stand-in for the meeting client's video module: an empty module whose only
// content is its version resource (the bridge reads its product version).
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
