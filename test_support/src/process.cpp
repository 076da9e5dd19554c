/*
 * Runs a program to its exit code, and finds top-level windows by class name and owner. RunProgram
 * tells a refused start and a timeout by return values of their own. Both window finders fill a
 * WindowSearch and pass it through EnumWindows to MatchWindow, which leaves the first match in it,
 * or null when there is none.
 */
#include "test_support/process.h"

#include <cstdio>
#include <cwchar>

#include "platform/unique_handle.h"

namespace test_support {

// The command line is taken by value because CreateProcessW may write into the buffer it is given.
DWORD RunProgram(std::wstring commandLine, DWORD timeoutMs) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    // Said in the test's output, so that a start refused under load is told
    // apart from a program that ended with the same code.
    std::fprintf(stderr, "RunProgram: %ls did not start (error %lu)\n", commandLine.c_str(),
                 ::GetLastError());
    return kProgramNotStarted;
  }
  // Both handles are owned from here on, so the timeout path closes them as well.
  const platform::UniqueKernelHandle process(info.hProcess);
  const platform::UniqueKernelHandle thread(info.hThread);
  if (::WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 1);
    return kProgramTimedOut;
  }
  DWORD code = kProgramNotStarted;
  ::GetExitCodeProcess(process.get(), &code);
  return code;
}

namespace {

struct WindowSearch {
  DWORD processId;  // 0: any process that runs `programFileName`
  const wchar_t* programFileName;
  const wchar_t* className;
  HWND found;
};

// True when process `processId` runs a program of that file name.
bool RunsProgram(DWORD processId, const wchar_t* programFileName) {
  const platform::UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  wchar_t path[MAX_PATH * 2] = {};
  // Goes in as the room in characters and comes back as the length of the path.
  DWORD length = MAX_PATH * 2;
  if (!::QueryFullProcessImageNameW(process.get(), 0, path, &length)) return false;
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  return ::lstrcmpiW(slash != nullptr ? slash + 1 : path, programFileName) == 0;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t className[256] = {};
  // The class is compared first, so a process is opened only for windows that already have the
  // right class.
  if (::GetClassNameW(window, className, 256) == 0 || std::wcscmp(className, search->className) != 0)
    return TRUE;
  const bool match =
      search->processId != 0 ? owner == search->processId : RunsProgram(owner, search->programFileName);
  if (!match) return TRUE;
  search->found = window;
  // FALSE ends the enumeration; going on would let a later match replace this one.
  return FALSE;
}

}  // namespace

HWND WindowOfProcess(DWORD processId, const wchar_t* className) {
  WindowSearch search = {processId, nullptr, className, nullptr};
  ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WindowOfProgram(const wchar_t* programFileName, const wchar_t* className) {
  WindowSearch search = {0, programFileName, className, nullptr};
  ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace test_support
