/*
 * Implements an atomic counter, two kinds of lock and waitable events on Win32 primitives.
 * CWaitable is the core of the events: Lock registers the caller in waiters_ and sleeps on a
 * semaphore, plus a manual-reset event if there is one, while WakeWaiters releases as many permits
 * as it removes from that count. guard_ protects the count, so permits and registered waiters stay
 * in step.
 */
#include <brm/base/sync.h>

#include <windows.h>

#include <limits.h>

// Section() casts raw bytes to a CRITICAL_SECTION, so the storage must be large enough for it.
static_assert(sizeof(CRITICAL_SECTION) <= 48, "CCritical storage too small");

namespace Brm {

namespace {
CRITICAL_SECTION* Section(unsigned char* storage) {
  return reinterpret_cast<CRITICAL_SECTION*>(storage);
}
}  // namespace

// --- CAtomicInt ---------------------------------------------------------------

CAtomicInt::CAtomicInt() : value_(0) {}
CAtomicInt::CAtomicInt(long value) : value_(value) {}
long CAtomicInt::Get() const {
  return value_;
}
CAtomicInt::operator long() const {
  return value_;
}
// Returns the previous value.
long CAtomicInt::Set(long value) {
  return ::InterlockedExchange(&value_, value);
}
CAtomicInt& CAtomicInt::operator=(long value) {
  ::InterlockedExchange(&value_, value);
  return *this;
}
CAtomicInt& CAtomicInt::operator=(const CAtomicInt& other) {
  value_ = other.value_;
  return *this;
}
long CAtomicInt::Inc() {
  return ::InterlockedIncrement(&value_);
}
long CAtomicInt::operator++() {
  return Inc();
}
long CAtomicInt::Dec() {
  return ::InterlockedDecrement(&value_);
}
long CAtomicInt::operator--() {
  return Dec();
}
// Returns the value before the addition: with 5 stored, Add(3) returns 5 and leaves 8. The += and
// -= operators pass on that old value too, while Inc and Dec return the new one.
long CAtomicInt::Add(long value) {
  return ::InterlockedExchangeAdd(&value_, value);
}
long CAtomicInt::operator+=(long value) {
  return Add(value);
}
long CAtomicInt::operator-=(long value) {
  return Add(-value);
}

// --- CCritical ----------------------------------------------------------------

CCritical::CCritical() {
  ::InitializeCriticalSection(Section(section_));
}
CCritical::~CCritical() {
  ::DeleteCriticalSection(Section(section_));
}
void CCritical::Lock() {
  ::EnterCriticalSection(Section(section_));
}
void CCritical::Unlock() {
  ::LeaveCriticalSection(Section(section_));
}
int CCritical::TryLock() {
  return ::TryEnterCriticalSection(Section(section_)) ? SYNC_OK : SYNC_TIMEOUT;
}

// --- CMutex -------------------------------------------------------------------

CMutex::CMutex() : event_(::CreateEventW(nullptr, FALSE, TRUE, nullptr)) {}
CMutex::~CMutex() {
  if (event_) ::CloseHandle(event_);
}
void CMutex::Lock() {
  if (event_) ::WaitForSingleObject(event_, INFINITE);
}
void CMutex::Unlock() {
  if (event_) ::SetEvent(event_);
}
// Returns the raw wait result: 0 when the lock was taken, WAIT_TIMEOUT when it is held.
int CMutex::TryLock() {
  return static_cast<int>(::WaitForSingleObject(event_, 0));
}

// --- CWaitable, CEvent, CState -------------------------------------------------

CWaitable::CWaitable(int manualReset, int signalled)
    : state_(manualReset ? ::CreateEventW(nullptr, TRUE, signalled ? TRUE : FALSE, nullptr) : nullptr),
      wakeups_(::CreateSemaphoreW(nullptr, 0, LONG_MAX, nullptr)),
      waiters_(0) {}

CWaitable::~CWaitable() {
  if (state_) ::CloseHandle(state_);
  if (wakeups_) ::CloseHandle(wakeups_);
}

void CWaitable::Lock() {
  Lock(INFINITE);
}

ESyncRet CWaitable::Lock(unsigned long milliseconds) {
  // Registering before the wait lets a wake-up sent in between count this thread; its permit stays
  // in the semaphore until the wait begins.
  guard_.Lock();
  ++waiters_;
  guard_.Unlock();

  HANDLE handles[2];
  DWORD count = 0;
  if (state_) handles[count++] = state_;
  handles[count++] = wakeups_;
  const DWORD result = ::WaitForMultipleObjects(count, handles, FALSE, milliseconds);
  // The semaphore is the last handle: index 1 with a state event, index 0 without.
  if (result == WAIT_OBJECT_0 + count - 1) return SYNC_OK;  // woken: already uncounted

  // Signalled state, time-out or failure: stop being counted. When nobody is
  // counted any more, a wake-up was released for us after our wait ended;
  // take it so that it cannot wake a later waiter that was never meant.
  guard_.Lock();
  if (waiters_ > 0) {
    --waiters_;
    guard_.Unlock();
    return static_cast<ESyncRet>(static_cast<int>(result));
  }
  guard_.Unlock();
  ::WaitForSingleObject(wakeups_, INFINITE);
  return SYNC_OK;
}

void CWaitable::WakeWaiters(int all) {
  guard_.Lock();
  // With three waiters, all releases 3 permits and leaves 0 counted; otherwise 1 is released and 2
  // remain. The count drops only if the release succeeded.
  const long wake = all ? waiters_ : (waiters_ > 0 ? 1 : 0);
  if (wake > 0 && wakeups_ && ::ReleaseSemaphore(wakeups_, wake, nullptr)) {
    waiters_ -= wake;
  }
  guard_.Unlock();
}

CEvent::CEvent() : CWaitable(0, 0) {}
void CEvent::Signal() {
  WakeWaiters(0);
}

CState::CState(int signalled) : CWaitable(1, signalled) {}
// Leaves waiters_ alone: threads let through by the state event uncount themselves in Lock.
void CState::Signal() {
  ::SetEvent(state_);
}
void CState::Unsignal() {
  ::ResetEvent(state_);
}
void CState::Pulse() {
  WakeWaiters(1);
  ::ResetEvent(state_);  // a pulse never leaves the state signalled
}
// The zero-time wait does not consume the signal, because the event is manual-reset.
int CState::IsSignaled() {
  return ::WaitForSingleObject(state_, 0) == WAIT_OBJECT_0 ? 1 : 0;
}

}  // namespace Brm
