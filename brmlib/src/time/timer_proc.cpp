#include <windows.h>

#include <string.h>

#include <brm/time/timer_proc.h>

#include "crash_filter.h"

namespace Brm {

namespace {

// Writes the stub for `self` into `code` and returns its length.
size_t WriteStub(unsigned char* code, CTimerProc* self, void* dispatch) {
  size_t n = 0;
  auto put = [&](const void* bytes, size_t count) {
    memcpy(code + n, bytes, count);
    n += count;
  };
#if defined(_M_X64) || defined(__x86_64__)
  // Called as TimerProc(rcx = window, rdx = message, r8 = id, r9 = time).
  // Calls Dispatch(self, window, message, id, time): the arguments move one
  // place to the right, the fifth goes on the stack.
  static const unsigned char prologue[] = {
      0x48, 0x83, 0xEC, 0x38,        // sub rsp, 56 (shadow space, 5th arg, alignment)
      0x44, 0x89, 0x4C, 0x24, 0x20,  // mov [rsp+32], r9d  (time)
      0x4D, 0x89, 0xC1,              // mov r9, r8         (timer id)
      0x41, 0x89, 0xD0,              // mov r8d, edx       (message)
      0x48, 0x89, 0xCA,              // mov rdx, rcx       (window)
      0x48, 0xB9,                    // mov rcx, imm64     (self)
  };
  put(prologue, sizeof(prologue));
  const uint64_t object = reinterpret_cast<uintptr_t>(self);
  put(&object, 8);
  static const unsigned char loadTarget[] = {0x48, 0xB8};  // mov rax, imm64
  put(loadTarget, sizeof(loadTarget));
  const uint64_t target = reinterpret_cast<uintptr_t>(dispatch);
  put(&target, 8);
  static const unsigned char epilogue[] = {
      0xFF, 0xD0,              // call rax
      0x48, 0x83, 0xC4, 0x38,  // add rsp, 56
      0xC3,                    // ret
  };
  put(epilogue, sizeof(epilogue));
#else
  // Called as a __stdcall TimerProc: insert self as the first argument under
  // the return address and jump to the __stdcall Dispatch, which removes all
  // five arguments.
  const unsigned char pop = 0x58;  // pop eax (return address)
  put(&pop, 1);
  const unsigned char push = 0x68;  // push imm32 (self)
  put(&push, 1);
  const uint32_t object = reinterpret_cast<uintptr_t>(self);
  put(&object, 4);
  const unsigned char pushReturn = 0x50;  // push eax
  put(&pushReturn, 1);
  const unsigned char jump = 0xE9;  // jmp rel32
  put(&jump, 1);
  const int32_t displacement = static_cast<int32_t>(reinterpret_cast<uintptr_t>(dispatch) -
                                                    (reinterpret_cast<uintptr_t>(code) + n + 4));
  put(&displacement, 4);
#endif
  return n;
}

}  // namespace

CTimerProc::CTimerProc() : stub_(nullptr) {
  BuildStub();
}

CTimerProc::CTimerProc(const CTimerProc&) : stub_(nullptr) {
  BuildStub();
}

CTimerProc& CTimerProc::operator=(const CTimerProc&) {
  return *this;  // the stub already leads to this object
}

CTimerProc::~CTimerProc() {
  if (stub_) ::VirtualFree(stub_, 0, MEM_RELEASE);
}

void CTimerProc::BuildStub() {
  // Written while read-write, then made execute-read: the stub is never
  // writable and executable at the same time.
  auto* page =
      static_cast<unsigned char*>(::VirtualAlloc(nullptr, 64, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!page) return;
  const size_t length = WriteStub(page, this, reinterpret_cast<void*>(&CTimerProc::Dispatch));
  DWORD old = 0;
  if (!::VirtualProtect(page, length, PAGE_EXECUTE_READ, &old)) {
    ::VirtualFree(page, 0, MEM_RELEASE);
    return;
  }
  ::FlushInstructionCache(::GetCurrentProcess(), page, length);
  stub_ = page;
}

CTimerProc::TimerProc CTimerProc::GetTimerProc() const {
  return reinterpret_cast<TimerProc>(reinterpret_cast<void*>(stub_));
}

void __stdcall CTimerProc::Dispatch(CTimerProc* self, HWND__* window, unsigned int message, uintptr_t timerId,
                                    unsigned long time) {
  self->_OnTimer(window, message, timerId, time);
}

namespace {

struct TimerCall {
  CTimerProc* self;
  HWND__* window;
  unsigned int message;
  uintptr_t timerId;
  unsigned long time;
  void (*onException)();
};

}  // namespace

void CTimerProc::_OnTimer(HWND__* window, unsigned int message, uintptr_t timerId, unsigned long time) {
  TimerCall call = {this, window, message, timerId, time, &CTimerProc::OnTimerException};
  // C++ exceptions are caught inside; system exceptions (an access
  // violation) go to the crash-report filter of the guard around it.
  if (!detail::CallWithCrashFilter(&CTimerProc::GuardedOnTimer, &call)) OnTimerException();
}

void CTimerProc::GuardedOnTimer(void* context) {
  TimerCall* call = static_cast<TimerCall*>(context);
  try {
    call->self->OnTimer(call->window, call->message, call->timerId, call->time);
  } catch (...) {
    call->onException();
  }
}

void CTimerProc::OnTimerException() {
  ::OutputDebugStringW(L"KIVO:Exception happened in CTimerProc::_OnTimer.\n");
}

}  // namespace Brm
