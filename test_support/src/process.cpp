#include "test_support/process.h"

#include <cstdio>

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

}  // namespace test_support
