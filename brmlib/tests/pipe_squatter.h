// A program of the user that makes a channel's pipe name first, with the most
// instances, as the helper programs of the pipe tests do.
#pragma once

#include <windows.h>

#include <string>

namespace pipe_test {

// Makes "\\.\pipe\Kivo.<name>", sets the event named `readyEvent` and waits
// for a client; the pipe, or INVALID_HANDLE_VALUE when it could not be made or
// no client came (one that came and went counts as come).
inline HANDLE SquatAndAwaitClient(const std::string& name, const std::string& readyEvent) {
  const std::string path = "\\\\.\\pipe\\Kivo." + name;
  HANDLE pipe = ::CreateNamedPipeA(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return pipe;
  HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, readyEvent.c_str());
  if (ready) {
    ::SetEvent(ready);
    ::CloseHandle(ready);
  }
  // A client may come, and even write and go, between the event and the
  // wait: ERROR_NO_DATA then still leaves what it wrote to be read.
  if (!::ConnectNamedPipe(pipe, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED &&
      ::GetLastError() != ERROR_NO_DATA) {
    ::CloseHandle(pipe);
    return INVALID_HANDLE_VALUE;
  }
  return pipe;
}

}  // namespace pipe_test
