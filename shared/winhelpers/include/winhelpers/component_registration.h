// Registering and unregistering a COM server silently through regsvr32.exe
// ("/s", "/u" to unregister). Both wait for regsvr32 to end; 1 when it ran
// and exited with 0, else 0. Failures, regsvr32's exit code among them, are
// reported on the debugger output.
#pragma once

#include <windows.h>

// regsvr32 from the WOW64 system folder; 0 at once on a 32-bit system.
int Reg64BitDLL(const wchar_t* dllPath, BOOL registerServer);

// regsvr32 from the system folder.
int Reg32BitDll(const wchar_t* dllPath, BOOL registerServer);
