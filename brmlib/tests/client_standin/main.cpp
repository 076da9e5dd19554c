// Stand-in meeting client for the start tests: copied into a test folder as
// "parlantenmeeting.exe", it appends its whole command line, as one UTF-16
// line, to "client_record.txt" beside itself, and ends.
#include <windows.h>

#include <string>

int wmain() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  std::wstring record(path, length);
  record.erase(record.find_last_of(L'\\') + 1);
  record += L"client_record.txt";
  const std::wstring line = std::wstring(::GetCommandLineW()) + L"\n";
  HANDLE file = ::CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  ::WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
  ::CloseHandle(file);
  return 0;
}
