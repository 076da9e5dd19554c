#include "log_lock.h"

#include <utility>

#include <brm/app/system_info.h>
#include <brm/logging/logging.h>
#include <brm/text/cstring.h>
#include <brm/text/md5.h>

#include "../app/user_only_access.h"
#include "contained_path.h"

namespace logging {

namespace {

// A line waits at most kLockWaitMs for the mutex. A wait that ran out means
// a holder that does not let go: for kOutOfReachMs lines then only try the
// mutex, until one of them gets it. A slow wait that ends with the mutex is
// no sign of such a holder: on a busy machine the other processes' lines
// and rotations take that long, and a line written without the lock then
// could be torn or lost in a rotation.
const DWORD kLockWaitMs = 2000;
const ULONGLONG kOutOfReachMs = 60000;

std::atomic<long> g_lockFailures{0};
std::atomic<LockWaitFunction> g_lockWait{nullptr};

unsigned long SystemLockWait(void* mutex, unsigned long timeoutMs) {
  return ::WaitForSingleObject(mutex, timeoutMs);
}

// A mutex that admits this user alone.
platform::UniqueKernelHandle CreateUserMutex(const std::wstring& name) {
  const platform::UniqueLocalMemory<PSECURITY_DESCRIPTOR> descriptor = Brm::UserOnlyDescriptor();
  if (!descriptor) return platform::UniqueKernelHandle();
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
  return platform::UniqueKernelHandle(::CreateMutexW(&attributes, FALSE, name.c_str()));
}

std::wstring Lowered(std::wstring text) {
  if (!text.empty()) ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  for (wchar_t& unit : text)
    if (unit == L'\\') unit = L'/';
  return text;
}

// The family with its folder resolved, so that every spelling of one folder
// (short names, "." and "..", doubled or final separators, the "\\?\"
// prefix, mapped drives, links) gives the same text.
std::wstring ResolvedFamily(const std::wstring& family) {
  const std::wstring full = Brm::detail::FullPath(family);
  const size_t separator = full.find_last_of(L"\\/");
  if (full.empty() || separator == std::wstring::npos) return family;
  std::wstring folder = Brm::detail::ResolvedPath(full.substr(0, separator + 1));
  if (folder.empty()) folder = Brm::detail::WithoutFinalSeparator(full.substr(0, separator + 1));
  return folder + L"\\" + full.substr(separator + 1);
}

}  // namespace

long GetLogLockFailures() {
  return g_lockFailures.load();
}

LockWaitFunction SetLogLockWaitForTesting(LockWaitFunction wait) {
  return g_lockWait.exchange(wait);
}

std::wstring FamilyKey(const std::wstring& family) {
  return Lowered(ResolvedFamily(family));
}

std::wstring GetLogLockName(const wchar_t* family) {
  const std::wstring key = FamilyKey(family ? family : L"");
  const Brm::CStringT<wchar_t> digest = Brm::KMMD5Hex(Brm::CStringT<wchar_t>(key.c_str()));
  // Local: no other session can take or hold it.
  return L"Local\\BrmLog." + std::wstring(Brm::GetUserSID().c_str()) + L"." + digest.c_str();
}

FamilyLock::FamilyLock() {
  ::InitializeCriticalSection(&section_);
  ::InitializeCriticalSection(&state_);
}

FamilyLock::~FamilyLock() {
  ::DeleteCriticalSection(&state_);
  ::DeleteCriticalSection(&section_);
}

void FamilyLock::SetFamily(bool shared, const std::wstring& family) {
  if (owner_.load() == ::GetCurrentThreadId()) return;
  const std::wstring name = shared ? GetLogLockName(family.c_str()) : std::wstring();
  ::EnterCriticalSection(&state_);
  if (shared != shared_ || name != name_) {
    shared_ = shared;
    name_ = name;
    mutex_.reset();
    outOfReachSince_ = 0;
  }
  ::LeaveCriticalSection(&state_);
}

FamilyLock::Mutex FamilyLock::CurrentMutex() {
  ::EnterCriticalSection(&state_);
  if (shared_ && !mutex_) {
    platform::UniqueKernelHandle mutex = CreateUserMutex(name_);
    if (mutex) mutex_ = std::make_shared<platform::UniqueKernelHandle>(std::move(mutex));
  }
  Mutex mutex = mutex_;
  const bool missing = shared_ && !mutex;
  ::LeaveCriticalSection(&state_);
  if (missing) ++g_lockFailures;
  return mutex;
}

bool FamilyLock::OutOfReach() const {
  const ULONGLONG since = outOfReachSince_.load();
  if (since == 0) return false;
  // `since` is made odd so that it is never 0, so it can lie a millisecond
  // ahead of the clock read just after it.
  const ULONGLONG now = ::GetTickCount64();
  return now < since || now - since < kOutOfReachMs;
}

void FamilyLock::Lock() {
  const DWORD self = ::GetCurrentThreadId();
  if (owner_.load() == self) {
    ++depth_;
    return;
  }
  Mutex mutex = CurrentMutex();
  if (mutex) {
    const bool reach = !OutOfReach();
    const LockWaitFunction wait = g_lockWait.load();
    const DWORD result = (wait ? wait : SystemLockWait)(mutex->get(), reach ? kLockWaitMs : 0);
    const bool acquired = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    if (acquired)
      outOfReachSince_ = 0;
    else if (reach)
      outOfReachSince_ = ::GetTickCount64() | 1;
    if (!acquired) {
      ++g_lockFailures;
      mutex.reset();
    }
  }
  ::EnterCriticalSection(&section_);
  owner_ = self;
  depth_ = 1;
  held_ = mutex;
}

void FamilyLock::Unlock() {
  if (--depth_ > 0) return;
  if (held_) ::ReleaseMutex(held_->get());
  held_.reset();
  owner_ = 0;
  ::LeaveCriticalSection(&section_);
}

}  // namespace logging
