// Running a program to its end and finding its windows, for tests that
// drive other programs (regsvr32, the stand-ins).
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// Exit code of RunProgram when the program could not be started.
constexpr DWORD kProgramNotStarted = static_cast<DWORD>(-1);
// Exit code of RunProgram when the program did not end in time; it is ended,
// so no stray program outlives the test.
constexpr DWORD kProgramTimedOut = static_cast<DWORD>(-2);

// Starts `commandLine` and waits up to `timeoutMs` for it to end; its exit
// code, or one of the two codes above.
DWORD RunProgram(std::wstring commandLine, DWORD timeoutMs = 60000);

// The top-level window of class `className` that process `processId` owns,
// or null. Other programs of the session may have windows of the same class;
// the walk goes over a snapshot, so windows that they destroy meanwhile
// cannot cut it short.
HWND WindowOfProcess(DWORD processId, const wchar_t* className);

// The same for the first process that runs a program of file name
// `programFileName` (any letter case, no folder), or null.
HWND WindowOfProgram(const wchar_t* programFileName, const wchar_t* className);

}  // namespace test_support
