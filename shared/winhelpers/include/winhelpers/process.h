// Starting programs and waiting for them; the module that holds this code.
// Failures are reported on the debugger output (winhelpers::DebugOut).
#pragma once

#include <windows.h>

// How WaitForProcess waits.
enum WaitMode {
  kWaitNone = 0,          // do not wait
  kWaitBlocking = 1,      // WaitForSingleObject, no time limit
  kWaitPumpMessages = 2,  // run the thread's message loop while waiting
};

// Starts folder\file with the shell's "open" verb, `parameters`, the folder
// as working folder and SW_SHOW; with `wait` non-zero waits for its end.
// Every text is required ("parameter error"); the program must exist ("can
// not find the file"). 1 when the program was started. With `wait`, its exit
// code goes to `exitCode` when given.
int LaunchProcess(const wchar_t* folder, const wchar_t* file, const wchar_t* parameters, BOOL wait,
                  DWORD* exitCode = nullptr);

// Waits for `process` as `mode` says and fills `exitCode` when given
// (STILL_ACTIVE when it still runs). 0 for a null or invalid handle, else 1.
//
// kWaitPumpMessages dispatches the thread's messages while it waits, so the
// thread's windows and timers run inside the call. A WM_QUIT ends the wait
// (after the queue is emptied) and is posted again with its exit code, so
// the caller's own message loop still ends.
int WaitForProcess(HANDLE process, int mode, DWORD* exitCode);

// The module (DLL or program) that contains these helpers.
HMODULE GetCurrentModuleHandle();
