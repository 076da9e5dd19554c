// The structured exception guard of the library's timer dispatch. An
// access violation or another system exception in a guarded call goes to
// the crash-report module's filter when that module is loaded in the
// process (it is never loaded here), else it is handled and the process
// goes on. A C++ catch cannot do this: with this compiler catch (...) does
// not see system exceptions, and the process would die in the debugger.
#pragma once

#include <windows.h>

namespace Brm {
namespace detail {

// The verdict of "crExceptionFilter" of an already loaded
// "kCrashReport.dll", or EXCEPTION_EXECUTE_HANDLER when either is missing.
LONG CrashReportFilter(unsigned int code, EXCEPTION_POINTERS* pointers);

// Runs call(context) in the guard: 1 when it returned, 0 when an exception
// was handled by the guard (the call's frames are gone then).
int CallWithCrashFilter(void (*call)(void*), void* context);

}  // namespace detail
}  // namespace Brm
