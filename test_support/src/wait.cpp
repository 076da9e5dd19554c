/*
 * Waits for a condition up to a deadline, either sleeping between checks or running the thread's
 * messages. A condition that depends on messages posted to the calling thread needs PumpUntil, as
 * WaitUntil dispatches none.
 */
#include "test_support/wait.h"

namespace test_support {

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  // The condition comes before the deadline, so a timeout of 0 still checks it once.
  while (!done()) {
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(1);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (done()) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return false;
    // Wakes for the next message, or after 20 ms to look at `done` again.
    const DWORD wait = static_cast<DWORD>(deadline - now < 20 ? deadline - now : 20);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
}

}  // namespace test_support
