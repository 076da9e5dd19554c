#include "test_support/process.h"

#include <cstdio>
#include <cwchar>

#include "platform/unique_handle.h"

namespace test_support {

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
  DWORD processId;
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t className[256] = {};
  if (owner != search->processId || ::GetClassNameW(window, className, 256) == 0 ||
      std::wcscmp(className, search->className) != 0) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

HWND WindowOfProcess(DWORD processId, const wchar_t* className) {
  WindowSearch search = {processId, className, nullptr};
  ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace test_support
