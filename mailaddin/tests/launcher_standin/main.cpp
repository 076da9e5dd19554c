// Stand-in launcher for the update check's tests: appends the arguments of
// its command line, as one UTF-16 line, to "launch_record.txt" beside
// itself, and ends.
#include <windows.h>

#include <string>

int wmain() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  std::wstring record(path, length);
  record.erase(record.find_last_of(L'\\') + 1);
  record += L"launch_record.txt";

  // The command line without the program's own (possibly quoted) name.
  std::wstring arguments = ::GetCommandLineW();
  std::size_t start = 0;
  if (!arguments.empty() && arguments[0] == L'"') {
    start = arguments.find(L'"', 1);
    start = start == std::wstring::npos ? arguments.size() : start + 1;
  } else {
    start = arguments.find(L' ');
    if (start == std::wstring::npos) start = arguments.size();
  }
  while (start < arguments.size() && arguments[start] == L' ') ++start;
  arguments = arguments.substr(start) + L"\n";

  HANDLE file = ::CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  ::WriteFile(file, arguments.data(), static_cast<DWORD>(arguments.size() * sizeof(wchar_t)), &written,
              nullptr);
  ::CloseHandle(file);
  return 0;
}
