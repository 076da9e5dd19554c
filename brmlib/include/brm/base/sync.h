// Thin wrappers over the Windows synchronisation primitives: an interlocked
// integer, a recursive critical section, a non-recursive lock, an auto-reset
// event and a manual-reset state.
//
// Nothing here logs or throws; every outcome is a return value. The wrapped
// system objects may be used from any thread; the wrapper objects themselves
// must not be created or destroyed while another thread uses them.
#pragma once

#include <brm/export.h>

typedef void* HANDLE;

// Result of a try-lock or a timed wait: the system's wait results.
enum ESyncRet {
  SYNC_OK = 0,         // acquired or signalled
  SYNC_TIMEOUT = 258,  // timed out, or a try-lock found the lock held
  SYNC_FAILED = -1,    // the wait failed
};

namespace Brm {

// Every change is one interlocked instruction (a full barrier).
class BRM_API CAtomicInt {
 public:
  CAtomicInt();
  CAtomicInt(long value);
  long Get() const;
  operator long() const;
  long Set(long value);  // the previous value
  CAtomicInt& operator=(long value);
  CAtomicInt& operator=(const CAtomicInt& other);  // plain copy
  long Inc();                                      // the new value
  long operator++();
  long Dec();  // the new value
  long operator--();
  long Add(long value);         // the previous value
  long operator+=(long value);  // the previous value
  long operator-=(long value);  // the previous value

 private:
  volatile long value_;
};

// A recursive lock: the holder may enter again (and leaves as often).
class BRM_API CCritical {
 public:
  CCritical();
  ~CCritical();
  void Lock();
  void Unlock();
  // 0 when entered, 258 when another thread holds it.
  int TryLock();

 private:
  CCritical(const CCritical&);
  CCritical& operator=(const CCritical&);
  // Storage of the CRITICAL_SECTION (kept opaque so that this header needs no
  // windows.h); large enough for both architectures.
  alignas(8) unsigned char section_[48];
};

// A non-recursive lock on an auto-reset event: a second Lock by the holder
// blocks for ever, and any thread may Unlock. Without an event (creation
// failed) Lock and Unlock do nothing.
class BRM_API CMutex {
 public:
  CMutex();
  ~CMutex();
  void Lock();
  void Unlock();
  int TryLock();  // 0 acquired, 258 held

 private:
  CMutex(const CMutex&);
  CMutex& operator=(const CMutex&);
  HANDLE event_;
};

// Shared waiting machinery of CEvent and CState.
//
// A wake-up of "the threads waiting at this moment" is delivered through a
// counted semaphore rather than PulseEvent: PulseEvent drops the wake-up of
// a waiter that is momentarily out of its wait (a kernel-mode APC), so a
// caller that signals a waiting thread could hang it for ever. Each waiter is
// counted while it waits; a wake-up releases exactly the counted waiters.
class BRM_API CWaitable {
 public:
  ~CWaitable();
  void Lock();                                // waits without limit
  ESyncRet Lock(unsigned long milliseconds);  // 0, 258 or the system's code

 protected:
  CWaitable(int manualReset, int signalled);
  // Wakes one (all = 0) or all threads waiting now; a wake-up with nobody
  // waiting is lost.
  void WakeWaiters(int all);
  HANDLE state_;    // manual-reset event of CState (null for CEvent)
  HANDLE wakeups_;  // semaphore: one release per woken waiter
  long waiters_;    // threads waiting and not yet woken (under guard_)
  CCritical guard_;

 private:
  CWaitable(const CWaitable&);
  CWaitable& operator=(const CWaitable&);
};

// An auto-reset event whose Signal wakes one thread waiting at that moment;
// a Signal with nobody waiting is lost.
class BRM_API CEvent : public CWaitable {
 public:
  CEvent();
  void Signal();
};

// A manual-reset event: signalled until Unsignal. Pulse wakes every thread
// waiting at that moment and leaves the state non-signalled.
class BRM_API CState : public CWaitable {
 public:
  explicit CState(int signalled = 0);
  void Signal();
  void Unsignal();
  void Pulse();
  int IsSignaled();  // 1 when a zero-time wait succeeds
};

}  // namespace Brm
