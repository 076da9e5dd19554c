#include "crash_filter.h"

namespace Brm {
namespace detail {

namespace {

typedef int(WINAPI* CrashFilterFunction)(unsigned int code, EXCEPTION_POINTERS* pointers);

}  // namespace

LONG CrashReportFilter(unsigned int code, EXCEPTION_POINTERS* pointers) {
  HMODULE module = ::GetModuleHandleW(L"kCrashReport.dll");
  if (!module) return EXCEPTION_EXECUTE_HANDLER;
  auto filter = reinterpret_cast<CrashFilterFunction>(
      reinterpret_cast<void*>(::GetProcAddress(module, "crExceptionFilter")));
  if (!filter) return EXCEPTION_EXECUTE_HANDLER;
  return filter(code, pointers);
}

}  // namespace detail
}  // namespace Brm

#if defined(__x86_64__)

// The scope table's filter: called by the system's frame handler with the
// exception and the guard's frame.
extern "C" LONG brm_crash_guard_filter(EXCEPTION_POINTERS* pointers, void*) {
  return Brm::detail::CrashReportFilter(pointers->ExceptionRecord->ExceptionCode, pointers);
}

namespace Brm {
namespace detail {

// One scope [start, end) whose handler lands on `end`. The guard has no
// objects to destroy and no try block, so the compiler gives its frame no
// handler of its own that would clash with this one. `completed` lives in
// memory: after a handled exception the frame resumes at `end` with only
// its stack and non-volatile registers restored.
__attribute__((noinline)) int CallWithCrashFilter(void (*call)(void*), void* context) {
  volatile int completed = 0;
  __asm__ __volatile__(
      ".l_brm_guard_start:\n"
      "\t.seh_handler __C_specific_handler, @except\n"
      "\t.seh_handlerdata\n"
      "\t.long 1\n"
      "\t.rva .l_brm_guard_start, .l_brm_guard_end, brm_crash_guard_filter, .l_brm_guard_end\n"
      "\t.text\n" ::
          : "memory");
  call(context);
  completed = 1;
  __asm__ __volatile__(
      "\tnop\n"
      ".l_brm_guard_end:\n"
      "\tnop\n" ::
          : "memory");
  return completed;
}

}  // namespace detail
}  // namespace Brm

#else

namespace Brm {
namespace detail {

namespace {

// A frame-based registration on the thread's handler chain, with the place
// to return to when the filter takes the exception.
struct GuardRegistration {
  GuardRegistration* previous;
  void* handler;
  void* resume[5];
};

EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  EXCEPTION_POINTERS pointers = {record, context};
  const LONG verdict = CrashReportFilter(record->ExceptionCode, &pointers);
  if (verdict == EXCEPTION_CONTINUE_EXECUTION) return ExceptionContinueExecution;
  if (verdict != EXCEPTION_EXECUTE_HANDLER) return ExceptionContinueSearch;
  // Run the handlers of the frames above the guard, then return into it.
  ::RtlUnwind(frame, nullptr, record, nullptr);
  __builtin_longjmp(static_cast<GuardRegistration*>(frame)->resume, 1);
}

}  // namespace

__attribute__((noinline)) int CallWithCrashFilter(void (*call)(void*), void* context) {
  GuardRegistration registration;
  registration.handler = reinterpret_cast<void*>(&GuardHandler);
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(registration.previous));
  if (__builtin_setjmp(registration.resume)) {
    __asm__ __volatile__("movl %0, %%fs:0" ::"r"(registration.previous) : "memory");
    return 0;
  }
  __asm__ __volatile__("movl %0, %%fs:0" ::"r"(&registration) : "memory");
  call(context);
  __asm__ __volatile__("movl %0, %%fs:0" ::"r"(registration.previous) : "memory");
  return 1;
}

}  // namespace detail
}  // namespace Brm

#endif
