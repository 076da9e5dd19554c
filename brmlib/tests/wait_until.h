// Bounded polling for tests that wait on another thread.
#pragma once

#include <windows.h>

// Polls `done` every millisecond for up to five seconds and tells whether it
// became true. Five seconds are generous for a loaded machine and are spent
// only when the test fails.
template <typename Done>
bool WaitUntil(Done done) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > 5000) return false;
    ::Sleep(1);
  }
  return true;
}
