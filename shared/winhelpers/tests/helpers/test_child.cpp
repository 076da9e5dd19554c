// A child program for the process tests:
//   wh_test_child <exit code> <sleep ms> [file to create]
// It sleeps, creates the file (when given; a relative name lands in its
// working folder), then exits with the code.
#include <windows.h>

#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  const int exitCode = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 0;
  const DWORD sleepMs = argc > 2 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 0;
  ::Sleep(sleepMs);
  if (argc > 3) {
    HANDLE file = ::CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
  return exitCode;
}
