#include <windows.h>

#include <brm/base/sync.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "test_support/wait.h"

namespace {

using test_support::WaitUntil;

TEST(CAtomicInt, ResultsOfEachOperation) {
  Brm::CAtomicInt value(5);
  EXPECT_EQ(value.Add(3), 5);
  EXPECT_EQ(value.Get(), 8);
  EXPECT_EQ(value.Inc(), 9);
  EXPECT_EQ(value -= 2, 9);
  EXPECT_EQ(static_cast<long>(value), 7);
  EXPECT_EQ(value.Set(1), 7);
  EXPECT_EQ(value.Dec(), 0);
  EXPECT_EQ(++value, 1);
  EXPECT_EQ(--value, 0);
  EXPECT_EQ(value += 4, 0);
  value = 42;
  EXPECT_EQ(value.Get(), 42);
  Brm::CAtomicInt other;
  EXPECT_EQ(other.Get(), 0);
  other = value;
  EXPECT_EQ(other.Get(), 42);
}

TEST(CAtomicInt, IncrementsFromManyThreadsAreNotLost) {
  Brm::CAtomicInt counter;
  std::thread threads[4];
  for (auto& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < 10000; ++i) counter.Inc();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter.Get(), 40000);
}

TEST(CCritical, IsRecursiveAndExcludesOtherThreads) {
  Brm::CCritical lock;
  lock.Lock();
  EXPECT_EQ(lock.TryLock(), 0);  // the holder enters again
  int fromOther = -1;
  std::thread([&] { fromOther = lock.TryLock(); }).join();
  EXPECT_EQ(fromOther, 258);
  lock.Unlock();
  std::thread([&] { fromOther = lock.TryLock(); }).join();
  EXPECT_EQ(fromOther, 258);  // still held once
  lock.Unlock();
  std::thread([&] {
    fromOther = lock.TryLock();
    if (fromOther == 0) lock.Unlock();
  }).join();
  EXPECT_EQ(fromOther, 0);
}

TEST(CMutex, IsNotRecursiveAndAnyThreadMayUnlock) {
  Brm::CMutex mutex;
  mutex.Lock();
  EXPECT_EQ(mutex.TryLock(), 258);  // a second lock by the holder would block
  std::thread([&] { mutex.Unlock(); }).join();
  EXPECT_EQ(mutex.TryLock(), 0);
  mutex.Unlock();
}

TEST(CEvent, SignalWithoutWaiterIsLost) {
  Brm::CEvent event;
  event.Signal();
  EXPECT_EQ(event.Lock(0), SYNC_TIMEOUT);
  EXPECT_EQ(event.Lock(10), SYNC_TIMEOUT);
}

// Reads how many threads a CEvent or CState counts as waiting. A waiter is
// counted before its wait begins, and a wake-up is owed to every counted
// waiter, so a test that signals once the count is reached cannot lose the
// wake-up to a thread that is slow to start on a loaded machine.
template <typename Waitable>
class Observed : public Waitable {
 public:
  using Waitable::Waitable;
  long Waiting() {
    this->guard_.Lock();
    const long count = this->waiters_;
    this->guard_.Unlock();
    return count;
  }
};

template <typename Waitable>
bool WaitForWaiters(Observed<Waitable>& waitable, long count) {
  return WaitUntil([&] { return waitable.Waiting() >= count; });
}

TEST(CEvent, SignalWakesExactlyOneWaiter) {
  Observed<Brm::CEvent> event;
  std::atomic<int> woken{0};
  std::thread waiters[2];
  for (auto& t : waiters) {
    t = std::thread([&] {
      if (event.Lock(5000) == SYNC_OK) ++woken;
    });
  }
  EXPECT_TRUE(WaitForWaiters(event, 2));
  event.Signal();
  EXPECT_TRUE(WaitUntil([&] { return woken.load() >= 1; }));
  ::Sleep(50);  // room for a wrong second wake-up to show
  EXPECT_EQ(woken.load(), 1);
  event.Signal();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 2);
  EXPECT_EQ(event.Lock(0), SYNC_TIMEOUT);  // no stale signal left behind
}

struct SuspendedWaiter {
  Observed<Brm::CEvent>* event;
  ESyncRet result;
};

DWORD WINAPI WaitOnEvent(void* param) {
  auto* waiter = static_cast<SuspendedWaiter*>(param);
  waiter->result = waiter->event->Lock(5000);
  return 0;
}

TEST(CEvent, SignalReachesAWaiterThatIsSuspendedAtThatMoment) {
  // Suspending a waiting thread takes it out of its wait (a kernel APC); a
  // PulseEvent in that moment would be lost and leave the waiter hanging.
  Observed<Brm::CEvent> event;
  SuspendedWaiter waiter{&event, SYNC_FAILED};
  HANDLE thread = ::CreateThread(nullptr, 0, WaitOnEvent, &waiter, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(WaitForWaiters(event, 1));
  ::Sleep(20);  // into the wait itself, where the suspension interrupts it
  ::SuspendThread(thread);
  event.Signal();
  ::ResumeThread(thread);
  EXPECT_EQ(::WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  ::CloseHandle(thread);
  EXPECT_EQ(waiter.result, SYNC_OK);
}

TEST(CState, PulseOnASignalledStateLeavesItNonSignalled) {
  Brm::CState state(1);
  state.Pulse();
  EXPECT_EQ(state.IsSignaled(), 0);
  EXPECT_EQ(state.Lock(0), SYNC_TIMEOUT);
}

TEST(CState, SignalledUntilUnsignal) {
  Brm::CState state(1);
  EXPECT_EQ(state.IsSignaled(), 1);
  EXPECT_EQ(state.Lock(0), SYNC_OK);
  EXPECT_EQ(state.IsSignaled(), 1);  // manual reset: waits do not consume
  state.Unsignal();
  EXPECT_EQ(state.IsSignaled(), 0);
  EXPECT_EQ(state.Lock(0), SYNC_TIMEOUT);
  state.Signal();
  EXPECT_EQ(state.Lock(10), SYNC_OK);
}

TEST(CState, PulseWakesEveryWaiterAndLeavesItNonSignalled) {
  Observed<Brm::CState> state;
  state.Pulse();  // nobody waits: nothing changes
  EXPECT_EQ(state.IsSignaled(), 0);

  std::atomic<int> woken{0};
  std::thread waiters[3];
  for (auto& t : waiters) {
    t = std::thread([&] {
      if (state.Lock(5000) == SYNC_OK) ++woken;
    });
  }
  EXPECT_TRUE(WaitForWaiters(state, 3));
  state.Pulse();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 3);
  EXPECT_EQ(state.IsSignaled(), 0);
  EXPECT_EQ(state.Lock(0), SYNC_TIMEOUT);
}

TEST(CState, DefaultIsNonSignalledAndPlainLockReturnsOnSignal) {
  Brm::CState state;
  EXPECT_EQ(state.IsSignaled(), 0);
  std::thread signaller([&] {
    ::Sleep(20);
    state.Signal();
  });
  state.Lock();
  signaller.join();
  EXPECT_EQ(state.IsSignaled(), 1);
}

}  // namespace
