/*
 * Runs real Windows threads through the wrappers and checks three things: that the body ran on the
 * new thread, what state the wrapper reports before and after the thread ends, and who deletes a
 * reference-counted thread. The bodies report back through thread ids and are held in place by
 * events, so a test decides when a thread may finish. Where no handle can be waited on, WaitUntil
 * polls for the result. Bodies often live on the test's stack, so each test must see its thread
 * finished with them before it returns.
 */
#include <windows.h>

#include <brm/base/thread.h>

#include <gtest/gtest.h>

#include <atomic>

#include "test_support/wait.h"

namespace {

using test_support::WaitUntil;

class Body : public Brm::IThread {
 public:
  explicit Body(unsigned int result) : result_(result) {}
  unsigned int ThreadProc() override {
    // A plain DWORD is enough, since the test reads it only after Join.
    ranOn = ::GetCurrentThreadId();
    return result_;
  }
  DWORD ranOn = 0;

 private:
  unsigned int result_;
};

TEST(CThread, CreateRunsTheBodyAndJoinEmptiesTheObject) {
  Body body(7);
  Brm::CThread thread;
  EXPECT_EQ(thread.IsValid(), 0);
  EXPECT_EQ(thread.IsRunning(), 0);
  ASSERT_EQ(thread.Create(&body), 1);
  // IsValid returns the thread id and not just 1. It has to be saved here because Join resets it
  // to 0.
  const int id = thread.IsValid();
  EXPECT_NE(id, 0);
  thread.Join();
  EXPECT_EQ(body.ranOn, static_cast<DWORD>(id));
  EXPECT_EQ(thread.IsValid(), 0);
  EXPECT_EQ(static_cast<int>(thread), 0);
  thread.Join();  // without a handle: nothing
}

std::atomic<int> g_functionRuns{0};
unsigned long CountRun(void* argument) {
  // Adding the pointed-to value, not 1, lets the total of 5 prove that the argument arrived.
  g_functionRuns += *static_cast<int*>(argument);
  return 3;
}

TEST(CThread, CreateByRunsAPlainFunction) {
  int step = 5;
  g_functionRuns = 0;
  Brm::CThread thread;
  ASSERT_EQ(thread.CreateBy(CountRun, &step), 1);
  thread.Join();
  EXPECT_EQ(g_functionRuns.load(), 5);
}

class BlockingBody : public Brm::IThread {
 public:
  unsigned int ThreadProc() override {
    ::SetEvent(started);
    ::WaitForSingleObject(release, INFINITE);
    return 0;
  }
  // Both events are manual-reset and start unsignaled, so once set they stay set for every later
  // wait.
  HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~BlockingBody() {
    ::CloseHandle(started);
    ::CloseHandle(release);
  }
};

TEST(CThread, DetachKeepsTheIdButNotTheHandle) {
  BlockingBody body;
  Brm::CThread thread;
  ASSERT_EQ(thread.Create(&body), 1);
  ASSERT_EQ(::WaitForSingleObject(body.started, 5000), WAIT_OBJECT_0);
  // A handle of our own, so that the body outlives the thread that uses it.
  HANDLE running = ::OpenThread(SYNCHRONIZE, FALSE, static_cast<DWORD>(thread.IsValid()));
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(thread.IsRunning(), 1);
  thread.Detach();
  EXPECT_NE(thread.IsValid(), 0);
  // The thread is still blocked at this point; 0 only means that the wrapper has no handle left to
  // ask.
  EXPECT_EQ(thread.IsRunning(), 0);
  ::SetEvent(body.release);
  // The body's destructor closes the events, so the thread must have ended before this scope does.
  EXPECT_EQ(::WaitForSingleObject(running, 5000), WAIT_OBJECT_0);
  ::CloseHandle(running);
}

TEST(CThread, KillEndsARunningThread) {
  BlockingBody body;
  Brm::CThread thread;
  ASSERT_EQ(thread.Create(&body), 1);
  // Killed while still starting, the thread could take the loader lock with
  // it and block every later thread of the process; kill it once it waits.
  ASSERT_EQ(::WaitForSingleObject(body.started, 5000), WAIT_OBJECT_0);
  // Nobody sets the release event in this test, so the thread would otherwise wait forever.
  thread.Kill();
  EXPECT_EQ(thread.IsValid(), 0);
  EXPECT_EQ(thread.IsRunning(), 0);
}

TEST(CThread, RunningStateFollowsTheThread) {
  BlockingBody body;
  Brm::CThread thread;
  ASSERT_EQ(thread.Create(&body), 1);
  EXPECT_EQ(thread.IsRunning(), 1);
  ::SetEvent(body.release);
  // Setting the event only lets the thread continue; it ends some time later, so the state is
  // polled.
  EXPECT_TRUE(WaitUntil([&] { return thread.IsRunning() == 0; }));
  EXPECT_NE(thread.IsValid(), 0);  // still valid until Join
  thread.Join();
}

// Holds the id of the thread that ran the destructor, with 0 for not deleted yet.
std::atomic<int> g_refDeletedOn{0};

class CountedThread : public Brm::CRefThread {
 public:
  explicit CountedThread(HANDLE go) : go_(go) {}
  unsigned int ThreadProc() override {
    ::WaitForSingleObject(go_, INFINITE);
    return 0;
  }

 protected:
  ~CountedThread() override { g_refDeletedOn = static_cast<int>(::GetCurrentThreadId()); }

 private:
  HANDLE go_;
};

TEST(CRefThread, LastReleaseOnItsOwnThreadDeletesIt) {
  g_refDeletedOn = 0;
  HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto* thread = new CountedThread(go);
  ASSERT_EQ(thread->Create(), 1);
  // Taken before Release, since the object may be gone once the event is set.
  const int threadId = thread->IsValid();
  // The creator starts with one reference and Create adds one for the running thread, so 1 is
  // left.
  EXPECT_EQ(thread->Release(), 1);  // the running thread still holds one
  EXPECT_EQ(g_refDeletedOn.load(), 0);
  ::SetEvent(go);
  EXPECT_TRUE(WaitUntil([] { return g_refDeletedOn.load() != 0; }));
  EXPECT_EQ(g_refDeletedOn.load(), threadId);
  ::CloseHandle(go);
}

TEST(CRefThread, CreatorsReleaseDeletesAFinishedThread) {
  g_refDeletedOn = 0;
  // The event starts signaled, so the body returns at once.
  HANDLE go = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  auto* thread = new CountedThread(go);
  EXPECT_EQ(thread->AddRef(), 2);
  EXPECT_EQ(thread->Release(), 1);
  ASSERT_EQ(thread->Create(), 1);
  ASSERT_TRUE(WaitUntil([&] { return thread->IsRunning() == 0; }));
  EXPECT_EQ(g_refDeletedOn.load(), 0);
  // The thread has already given up its own reference, so this is the last one and the destructor
  // runs here.
  EXPECT_EQ(thread->Release(), 0);
  EXPECT_EQ(g_refDeletedOn.load(), static_cast<int>(::GetCurrentThreadId()));
  ::CloseHandle(go);
}

class Delegate : public Brm::PlatformThread::Delegate {
 public:
  void Run() override { ranOn = ::GetCurrentThreadId(); }
  std::atomic<DWORD> ranOn{0};
};

TEST(PlatformThread, JoinableAndNonJoinableThreadsRun) {
  for (size_t stack : {size_t{0}, size_t{256 * 1024}}) {
    Delegate delegate;
    void* handle = nullptr;
    ASSERT_TRUE(Brm::PlatformThread::Create(stack, &delegate, &handle));
    ASSERT_NE(handle, nullptr);
    Brm::PlatformThread::Join(handle);
    EXPECT_NE(delegate.ranOn.load(), 0u);
    EXPECT_NE(delegate.ranOn.load(), Brm::PlatformThread::CurrentId());

    Delegate detached;
    ASSERT_TRUE(Brm::PlatformThread::CreateNonJoinable(stack, &detached));
    // The delegate is destroyed at the end of this round and there is no handle to join, so wait
    // until Run has made its store.
    ASSERT_TRUE(WaitUntil([&] { return detached.ranOn.load() != 0; }));
  }
  EXPECT_EQ(Brm::PlatformThread::CurrentId(), ::GetCurrentThreadId());
  Brm::PlatformThread::YieldCurrentThread();
  Brm::PlatformThread::SetName("ignored");
  Brm::CThread::Yield();
  Brm::CThread::Sleep(0);
  Brm::PlatformThread::Sleep(1);
}

}  // namespace
