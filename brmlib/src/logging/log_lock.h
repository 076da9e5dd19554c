// The lock of one log file family, used by the process log and by each log
// group. Internal to Brmlib.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include <platform/unique_handle.h>

namespace logging {

// The text that every spelling of one family (a path, or a folder and a
// name joined by a backslash) gives: its folder resolved, lower case,
// forward slashes.
std::wstring FamilyKey(const std::wstring& family);

// A critical section for the threads of this process and, when shared, a
// named mutex for the other processes of the same user and session that log
// to the family. A thread waits for the mutex before it enters the critical
// section, never inside it, so a holder elsewhere delays only the lines that
// wait for it. A wait that runs out puts the mutex out of reach for a while:
// lines then only try it, so a holder that never lets go costs one bounded
// wait, not one per line. Lines that go out without the mutex are counted
// (GetLogLockFailures). The thread that holds the lock may take it again.
class FamilyLock {
 public:
  FamilyLock();
  ~FamilyLock();

  // Shared with the other processes of `family` (a path, or a folder and a
  // name joined by a backslash), or, with `shared` false, inside this
  // process only. Changes nothing while the calling thread holds the lock.
  void SetFamily(bool shared, const std::wstring& family);
  void Lock();
  void Unlock();

 private:
  FamilyLock(const FamilyLock&);
  FamilyLock& operator=(const FamilyLock&);

  typedef std::shared_ptr<platform::UniqueKernelHandle> Mutex;
  // The mutex to wait for; null when the lock is not shared or the mutex
  // cannot be created (a squatter's access list), which is tried again.
  Mutex CurrentMutex();
  bool OutOfReach() const;

  CRITICAL_SECTION section_;  // the lines of this process
  CRITICAL_SECTION state_;    // the fields below but the holder's
  bool shared_ = false;
  std::wstring name_;
  Mutex mutex_;
  std::atomic<ULONGLONG> outOfReachSince_{0};
  // The holder's, touched only inside section_.
  std::atomic<DWORD> owner_{0};
  int depth_ = 0;
  Mutex held_;
};

}  // namespace logging
