// The stand-in crash-report module: its exception filter appends the
// exception code (eight hexadecimal digits and a line feed) to the file
// that the environment variable KCRASH_RECORD_FILE names, and tells the
// caller to handle the exception.
#include <windows.h>

#include <stdio.h>

extern "C" int WINAPI crExceptionFilter(unsigned int code, EXCEPTION_POINTERS* pointers) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"KCRASH_RECORD_FILE", path, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      char line[32];
      const bool matches =
          pointers && pointers->ExceptionRecord && pointers->ExceptionRecord->ExceptionCode == code;
      const int size = snprintf(line, sizeof(line), "%08x%s\n", code, matches ? "" : " mismatch");
      DWORD written = 0;
      ::WriteFile(file, line, static_cast<DWORD>(size), &written, nullptr);
      ::CloseHandle(file);
    }
  }
  return EXCEPTION_EXECUTE_HANDLER;
}
