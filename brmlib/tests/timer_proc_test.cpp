/*
 * Runs CTimerProc objects on real Windows timers. Counter records the calls it gets, the pointer
 * from GetTimerProc goes to SetTimer as the callback, and Pump dispatches messages until enough
 * ticks have come. Ticks arrive only while messages are dispatched, on the test's own thread, so
 * the recorded calls need no lock.
 */
#include <windows.h>

#include <brm/time/timer_proc.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class Counter : public Brm::CTimerProc {
 public:
  void OnTimer(HWND window, unsigned int message, uintptr_t id, unsigned long time) override {
    // Recorded before the throw, so that failing ticks are counted too.
    calls.push_back({window, message, id, time});
    if (throwing) throw std::runtime_error("tick failed");
  }
  struct Call {
    HWND window;
    unsigned int message;
    uintptr_t id;
    unsigned long time;
  };
  std::vector<Call> calls;
  bool throwing = false;
};

// Pumps messages until `done` or the time-out.
template <typename Done>
void Pump(Done done, DWORD timeoutMs = 3000) {
  const DWORD start = ::GetTickCount();
  // The unsigned subtraction stays right when the tick count wraps round to 0.
  while (!done() && ::GetTickCount() - start < timeoutMs) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// A message-only window is never shown but can own timers. The caller destroys it.
HWND MessageWindow() {
  return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

TEST(CTimerProc, StubPassesTheFourArgumentsToItsOwnObject) {
  Counter counter;
  HWND window = MessageWindow();
  ASSERT_NE(window, nullptr);
  // A timer that belongs to a window keeps the id it is given, so the callback must see 77.
  ASSERT_NE(::SetTimer(window, 77, 10, reinterpret_cast<TIMERPROC>(counter.GetTimerProc())), 0u);
  Pump([&] { return counter.calls.size() >= 2; });
  ::KillTimer(window, 77);
  ASSERT_GE(counter.calls.size(), 2u);
  EXPECT_EQ(counter.calls[0].window, window);
  EXPECT_EQ(counter.calls[0].message, static_cast<unsigned>(WM_TIMER));
  EXPECT_EQ(counter.calls[0].id, 77u);
  EXPECT_NE(counter.calls[0].time, 0u);
  ::DestroyWindow(window);
}

TEST(CTimerProc, ObjectsWithTheSameTimerIdGetOnlyTheirOwnTicks) {
  // Timer ids are separate for each window, so both timers can be number 5. Only the callback
  // pointer tells the two objects apart.
  Counter first, second;
  HWND a = MessageWindow();
  HWND b = MessageWindow();
  ::SetTimer(a, 5, 10, reinterpret_cast<TIMERPROC>(first.GetTimerProc()));
  ::SetTimer(b, 5, 10, reinterpret_cast<TIMERPROC>(second.GetTimerProc()));
  Pump([&] { return first.calls.size() >= 2 && second.calls.size() >= 2; });
  ::KillTimer(a, 5);
  ::KillTimer(b, 5);
  ASSERT_GE(first.calls.size(), 2u);
  ASSERT_GE(second.calls.size(), 2u);
  for (const auto& call : first.calls) EXPECT_EQ(call.window, a);
  for (const auto& call : second.calls) EXPECT_EQ(call.window, b);
  ::DestroyWindow(a);
  ::DestroyWindow(b);
}

TEST(CTimerProc, ThrowingOnTimerKeepsTheTimerRunning) {
  Counter counter;
  counter.throwing = true;
  // Without a window the id passed in is ignored and Windows chooses one. That returned id is what
  // the callback receives and what KillTimer needs.
  const UINT_PTR id = ::SetTimer(nullptr, 0, 10, reinterpret_cast<TIMERPROC>(counter.GetTimerProc()));
  ASSERT_NE(id, 0u);
  // Three ticks show that the timer went on after the exception in the first.
  Pump([&] { return counter.calls.size() >= 3; });
  ::KillTimer(nullptr, id);
  EXPECT_GE(counter.calls.size(), 3u);
  EXPECT_EQ(counter.calls[0].id, id);
}

TEST(CTimerProc, CopyBuildsAStubLeadingToItself) {
  Counter original;
  Counter copy(original);
  // If the copy shared the original's stub, its ticks would be recorded in the original.
  EXPECT_NE(copy.GetTimerProc(), original.GetTimerProc());
  const UINT_PTR id = ::SetTimer(nullptr, 0, 10, reinterpret_cast<TIMERPROC>(copy.GetTimerProc()));
  Pump([&] { return !copy.calls.empty(); });
  ::KillTimer(nullptr, id);
  EXPECT_FALSE(copy.calls.empty());
  EXPECT_TRUE(original.calls.empty());
}

TEST(CTimerProc, StubIsExecutableButNotWritable) {
  Counter counter;
  MEMORY_BASIC_INFORMATION info;
  // VirtualQuery returns 0 on failure, and `info` would then be unset. The protection it reports
  // is that of the page holding the stub.
  ASSERT_NE(::VirtualQuery(reinterpret_cast<void*>(counter.GetTimerProc()), &info, sizeof(info)), 0u);
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ));
}

}  // namespace
