/*
 * Starts a program so that only the file already checked gets to run. The process is created
 * suspended, its image is compared with the open handle `checked`, and only a match is resumed;
 * otherwise it is ended before its first instruction.
 */
#include "bridge/checked_start.h"

#include "bridge/process_image.h"
#include "platform/unique_handle.h"
#include "wlog/wlog.h"

CheckedStartResult StartCheckedProgram(const std::wstring& program, HANDLE checked,
                                       const std::wstring& commandLine, WORD show, DWORD* error) {
  // CreateProcessW may write into the command line buffer, so it gets a copy of its own.
  std::wstring line = commandLine;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION created = {};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &created)) {
    const DWORD failure = ::GetLastError();
    if (error != nullptr) *error = failure;
    return failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND ? CheckedStartResult::kNotFound
                                                                              : CheckedStartResult::kFailed;
  }
  const platform::UniqueKernelHandle process(created.hProcess);
  const platform::UniqueKernelHandle thread(created.hThread);

  std::wstring image;
  // A 32-bit caller cannot read a 64-bit process's memory, so there the name it was started from
  // has to do.
  const ImageNamer nameOf = CanNameImageOf(process.get()) ? &CurrentImageName : &StartImageName;
  const bool same = RunsFileAsImage(process.get(), checked, nameOf, &image);
  if (same && ::ResumeThread(thread.get()) != DWORD(-1)) return CheckedStartResult::kStarted;

  // Read before TerminateProcess and the logging, which can change the last error.
  const DWORD failure = ::GetLastError();
  if (error != nullptr) *error = failure;
  // Ended before it ran: nothing of it saw its command line.
  ::TerminateProcess(process.get(), ERROR_ACCESS_DENIED);
  // An empty image name means that nothing could be compared, which is a failed start and not
  // proof of another file.
  if (same || image.empty()) {
    WLOG(0) << L"The started program " << program << L" could not be " << (same ? L"resumed" : L"compared")
            << L"; it was ended. lastErrorCode=" << failure;
    return CheckedStartResult::kFailed;
  }
  WLOG(0) << L"The path " << program << L" led to another file than the one checked (" << image
          << L"); it was ended before it ran";
  return CheckedStartResult::kNotTheChecked;
}
