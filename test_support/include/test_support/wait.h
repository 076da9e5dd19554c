// Bounded waits for tests. The time limits are generous for a loaded machine
// and are spent only when a test fails.
#pragma once

#include <windows.h>

#include <functional>

namespace test_support {

// Polls `done` every millisecond until it holds or `timeoutMs` passed; for
// waits on another thread that needs no messages from this one.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Dispatches this thread's messages until `done` holds or `timeoutMs`
// passed; for waits on windows, timers and replies of this thread. A WM_QUIT
// met on the way is dispatched like any other message (it has no window).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

}  // namespace test_support
