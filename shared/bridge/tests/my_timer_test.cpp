/*
 * Drives real window timers through a message loop to check that ticks reach the owner object,
 * that its hidden window is created once and reused, and what happens on nesting, exceptions and
 * destruction. Timer messages are delivered only while the creating thread pumps, so each test
 * decides by calling Pump or PumpUntil when ticks may arrive. The owner classes below derive from
 * CMyTimer with themselves as template argument, and record what their OnTimer receives.
 */
#include "bridge/my_timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "test_support/wait.h"

namespace {

using test_support::PumpUntil;

// Pumps the thread's messages for about `ms` milliseconds. A WM_QUIT met on
// the way is recorded in `quitCode` (when given) and ends the pump.
bool Pump(DWORD ms, int* quitCode = nullptr) {
  // Elapsed time is an unsigned difference, which stays right when the tick counter wraps: from
  // 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms.
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    // The queue is emptied before the time is checked, so Pump(0) still delivers everything
    // already waiting.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        if (quitCode) *quitCode = static_cast<int>(msg.wParam);
        // PM_REMOVE has taken the quit message off the queue, so the return value and quitCode are
        // the only trace of it.
        return true;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= ms) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
  }
}

// Stores each tick before running onTick, so a tick counts even while its callback is still inside
// a nested loop.
class CRecorder : public CMyTimer<CRecorder> {
 public:
  CRecorder() : CMyTimer<CRecorder>(this) {}
  LRESULT OnTimer(UINT msg, WPARAM id, LPARAM, BOOL&) override {
    messages.push_back(msg);
    ids.push_back(id);
    if (onTick) onTick();
    return 0;
  }
  std::vector<UINT> messages;
  std::vector<WPARAM> ids;
  std::function<void()> onTick;
};

// Being a separate instantiation of the template, it shows which behaviour belongs to one owner
// type and which is common to all.
class COtherKind : public CMyTimer<COtherKind> {
 public:
  COtherKind() : CMyTimer<COtherKind>(this) {}
  LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) override {
    ++ticks;
    return 0;
  }
  int ticks = 0;
};

// Throws out of its first OnTimer, as a handler that meets a fault would.
class CThrowsOnce : public CMyTimer<CThrowsOnce> {
 public:
  CThrowsOnce() : CMyTimer<CThrowsOnce>(this) {}
  LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) override {
    if (++ticks == 1) throw std::runtime_error("first tick");
    return 0;
  }
  int ticks = 0;
};

// Counts calls made after its object died (through a counter outside it).
int g_callsAfterDeath = 0;
class CMortal : public CMyTimer<CMortal> {
 public:
  CMortal() : CMyTimer<CMortal>(this) {}
  ~CMortal() override { dead = true; }
  LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) override {
    if (dead) ++g_callsAfterDeath;
    return 0;
  }
  bool dead = false;
};

TEST(MyTimerTest, KillTimerBeforeSetTimerCreatesNoWindow) {
  CRecorder timer;
  timer.KillTimer(1);
  EXPECT_EQ(timer.TimerWindow(), nullptr);
}

TEST(MyTimerTest, FirstSetTimerCreatesOneHiddenWindowLaterCallsReuseIt) {
  CRecorder timer;
  // Ten seconds is far longer than the test, so no tick interferes.
  timer.SetTimer(1, 10000);
  const HWND hwnd = timer.TimerWindow();
  ASSERT_NE(hwnd, nullptr);
  timer.SetTimer(2, 10000);
  timer.SetTimer(1, 20000);
  EXPECT_EQ(timer.TimerWindow(), hwnd);

  wchar_t text[64] = {};
  ::GetClassNameW(hwnd, text, 64);
  EXPECT_STREQ(text, L"MyTimerModule");
  ::GetWindowTextW(hwnd, text, 64);
  EXPECT_STREQ(text, L"MyTimerMsgWnd");
  // Windows adds WS_CLIPSIBLINGS to top-level windows by itself, so it is masked out before
  // comparing.
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)) & ~WS_CLIPSIBLINGS,
            static_cast<DWORD>(WS_CAPTION));
  EXPECT_EQ(::GetParent(hwnd), nullptr);
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(::GetWindowThreadProcessId(hwnd, nullptr), ::GetCurrentThreadId());
}

TEST(MyTimerTest, ObjectsOfOneTypeShareTheClassNotTheWindow) {
  CRecorder a;
  CRecorder b;
  COtherKind c;
  a.SetTimer(1, 10000);
  b.SetTimer(1, 10000);
  c.SetTimer(1, 10000);
  EXPECT_NE(a.TimerWindow(), b.TimerWindow());
  // Equal atoms mean one registered window class. The next line shows that a different owner type
  // uses the same one.
  EXPECT_EQ(::GetClassLongPtrW(a.TimerWindow(), GCW_ATOM), ::GetClassLongPtrW(b.TimerWindow(), GCW_ATOM));
  EXPECT_EQ(::GetClassLongPtrW(a.TimerWindow(), GCW_ATOM), ::GetClassLongPtrW(c.TimerWindow(), GCW_ATOM));
}

TEST(MyTimerTest, TicksReachTheOwnerWithTheirId) {
  CRecorder timer;
  timer.SetTimer(7, 10);
  ASSERT_TRUE(PumpUntil([&] { return !timer.ids.empty(); }));
  EXPECT_EQ(timer.messages[0], static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(timer.ids[0], 7u);
}

TEST(MyTimerTest, KillTimerStopsTicksAndKeepsTheWindow) {
  CRecorder timer;
  timer.SetTimer(3, 10);
  ASSERT_TRUE(PumpUntil([&] { return !timer.ids.empty(); }));
  const HWND hwnd = timer.TimerWindow();
  timer.KillTimer(3);
  // The Win32 KillTimer does not remove timer messages already posted. This pass delivers such
  // leftovers so that they are cleared below and not mistaken for new ticks.
  Pump(0);
  timer.ids.clear();
  // Long enough for about six ticks of the 10 ms timer, had it survived.
  Pump(60);
  EXPECT_TRUE(timer.ids.empty());
  EXPECT_EQ(timer.TimerWindow(), hwnd);
}

TEST(MyTimerTest, TicksOfTheSameOwnerTypeAreDroppedWhileOnTimerRuns) {
  CRecorder outer;
  CRecorder sibling;  // same owner type, its own window
  COtherKind other;   // another owner type
  // -1 means that the callback has not finished; the wait below ends once a real count replaces
  // it.
  int siblingTicksDuringNestedLoop = -1;
  int otherTicksDuringNestedLoop = -1;
  outer.onTick = [&] {
    // Stopped first, so that the single recorded id is the tick now being handled.
    outer.KillTimer(1);
    sibling.SetTimer(2, 5);
    other.SetTimer(3, 5);
    outer.SetTimer(4, 5);
    Pump(150);  // a nested loop, as a modal dialog would run
    siblingTicksDuringNestedLoop = static_cast<int>(sibling.ids.size());
    otherTicksDuringNestedLoop = other.ticks;
    outer.KillTimer(4);
    outer.onTick = nullptr;
  };
  outer.SetTimer(1, 5);
  ASSERT_TRUE(PumpUntil([&] { return siblingTicksDuringNestedLoop >= 0; }));
  EXPECT_EQ(siblingTicksDuringNestedLoop, 0);
  // The counterpart to the zero above: the nested loop did dispatch timers, so the sibling's ticks
  // were dropped by a guard kept per owner type and not for lack of pumping.
  EXPECT_GT(otherTicksDuringNestedLoop, 0);
  EXPECT_EQ(outer.ids.size(), 1u);  // its own timer 4 was dropped as well
  // The dropped ticks are lost, not deferred; new ones arrive again.
  ASSERT_TRUE(PumpUntil([&] { return !sibling.ids.empty(); }));
}

TEST(MyTimerTest, AnOnTimerThatThrowsDoesNotStopLaterTicks) {
  CThrowsOnce timer;
  timer.SetTimer(1, 5);
  int caught = 0;
  const DWORD start = ::GetTickCount();
  // The time limit turns lost ticks into a failed check instead of a hang.
  while (timer.ticks < 3 && ::GetTickCount() - start < 5000) {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    // The exception is expected to pass out through DispatchMessageW. Any mark that OnTimer is
    // running has to be cleared on that way out as well, or ticks would stay at 1 until the time
    // limit.
    try {
      ::DispatchMessageW(&msg);
    } catch (const std::runtime_error&) {
      ++caught;
    }
  }
  timer.KillTimer(1);
  EXPECT_EQ(caught, 1);
  EXPECT_GE(timer.ticks, 3) << "ticks after the one that threw were dropped";
}

TEST(MyTimerTest, NoTickArrivesAfterDestruction) {
  g_callsAfterDeath = 0;
  {
    CMortal mortal;
    // Sleep does not pump messages, so the timer comes due but its tick is still undelivered when
    // the object dies.
    mortal.SetTimer(1, 1);
    ::Sleep(30);  // let the timer come due before the object dies
  }
  Pump(50);
  EXPECT_EQ(g_callsAfterDeath, 0);
}

TEST(MyTimerTest, DestructionDestroysTheWindow) {
  // Kept outside the scope because the object can no longer be asked for its window afterwards.
  HWND hwnd = nullptr;
  {
    CRecorder timer;
    timer.SetTimer(1, 10000);
    hwnd = timer.TimerWindow();
  }
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(MyTimerTest, DestructionKeepsAPendingQuitRequest) {
  {
    CRecorder timer;
    timer.SetTimer(1, 1);
    ::Sleep(30);
    ::PostQuitMessage(42);
  }
  int quitCode = -1;
  // Cleaning up a due timer during destruction must not swallow the quit message; if it did, this
  // pump would run its 200 ms and return false.
  EXPECT_TRUE(Pump(200, &quitCode));
  EXPECT_EQ(quitCode, 42);
}

}  // namespace
