// layout_probe <file>: starts itself again as "child <file>", then both wait
// until <file> is gone, so that a script can look at the two processes from
// outside: one the runner started, one that a Windows program started.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Waits up to a minute for `file` to disappear; false when it stays.
bool WaitUntilGone(const wchar_t* file) {
  for (int i = 0; i < 1200; ++i) {
    if (::GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) return true;
    ::Sleep(50);
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::printf("layout_probe started\n");
  std::fflush(stdout);
  if (argc == 3 && std::wcscmp(argv[1], L"child") == 0) return WaitUntilGone(argv[2]) ? 0 : 3;
  if (argc != 2) {
    std::fprintf(stderr, "usage: layout_probe <file>\n");
    return 2;
  }
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" child \"" + argv[1] + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child = {};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &child)) {
    std::fprintf(stderr, "the child did not start (error %lu)\n", ::GetLastError());
    return 4;
  }
  const bool gone = WaitUntilGone(argv[1]);
  ::WaitForSingleObject(child.hProcess, 60000);
  DWORD childCode = 1;
  ::GetExitCodeProcess(child.hProcess, &childCode);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  return gone && childCode == 0 ? 0 : 3;
}
