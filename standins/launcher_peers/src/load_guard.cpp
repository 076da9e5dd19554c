// Stand-in load guard (LoadGuard.dll): its one export records that it was
// called, and with nothing.
#include <windows.h>

#include "call_record.h"

extern "C" __declspec(dllexport) int WINAPI HackCheck() {
  launcher_peers::AppendRecord(reinterpret_cast<const void*>(&HackCheck), L"HackCheck");
  return 0;
}
