// Started by the launcher's test build in Windows Installer's place, with
// msiexec's command line: the package is its last argument. Like the real
// installer it opens the package only some time after it started: when the
// file "release" appears beside it (the test makes it once the launcher has
// ended). It records in "<its file>.record.txt" whether the package is
// still there, whether anybody could then rewrite or delete it, and whether
// it can read it, and ends.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::wstring OwnPath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

void Record(const std::wstring& line) {
  const std::string text(line.begin(), line.end());  // ASCII lines only
  HANDLE file =
      ::CreateFileW((OwnPath() + L".record.txt").c_str(), FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, (text + "\n").data(), static_cast<DWORD>(text.size() + 1), &written, nullptr);
  ::CloseHandle(file);
}

bool Opens(const std::wstring& path, DWORD access, DWORD sharing) {
  HANDLE file = ::CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace

int wmain() {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (args == nullptr || count < 2) return 1;
  const std::wstring package = args[count - 1];
  ::LocalFree(args);

  std::wstring release = OwnPath();
  release = release.substr(0, release.find_last_of(L'\\') + 1) + L"release";
  for (int waited = 0; ::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES && waited < 60000;
       waited += 50)
    ::Sleep(50);

  if (::GetFileAttributesW(package.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Record(L"package gone");
    Record(L"end");
    return 0;
  }
  const DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  Record(Opens(package, GENERIC_WRITE, everyone) || Opens(package, DELETE, everyone) ? L"package writable"
                                                                                     : L"package held");
  Record(Opens(package, GENERIC_READ, FILE_SHARE_READ) ? L"package read" : L"package unreadable");
  Record(L"end");
  return 0;
}
