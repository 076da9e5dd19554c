// Brm::CTimerProc: receives the system's timer callbacks on an object,
// without a window of its own and without a table from timer ids to objects.
//
// Each object builds a small piece of machine code, its stub, whose address
// is the timer procedure to pass to SetTimer. Called with (window, message,
// timer id, time), the stub runs _OnTimer with the same values on the object
// that built it, which calls OnTimer. The stub lives in its own page that is
// writable only while it is written and executable only afterwards.
//
// A derived object must kill its timers before it is destroyed: the system
// keeps calling the stub's address. An exception thrown by OnTimer never
// reaches the system: it is caught and reported to the debugger output. That
// catch sits in Brmlib.dll; an override in another module catches its own
// exceptions, since in the i686 build an exception cannot cross from that
// module into Brmlib's frames (docs/design.md). A system exception (an access
// violation) in OnTimer goes to the crash-report module's filter when that
// module is loaded in the process; without it, it is handled, reported like
// an exception, and the process goes on.
#pragma once

#include <brm/export.h>

#include <stdint.h>

struct HWND__;

namespace Brm {

class BRM_API CTimerProc {
 public:
  typedef void(__stdcall* TimerProc)(HWND__*, unsigned int, uintptr_t, unsigned long);

  CTimerProc();
  // A copy builds its own stub, leading to itself.
  CTimerProc(const CTimerProc& other);
  CTimerProc& operator=(const CTimerProc& other);
  ~CTimerProc();

  virtual void OnTimer(HWND__* window, unsigned int message, uintptr_t timerId, unsigned long time) = 0;

  // The timer procedure to hand to SetTimer; null when no stub could be made.
  TimerProc GetTimerProc() const;

 protected:
  void _OnTimer(HWND__* window, unsigned int message, uintptr_t timerId, unsigned long time);

 private:
  static void __stdcall Dispatch(CTimerProc* self, HWND__* window, unsigned int message, uintptr_t timerId,
                                 unsigned long time);
  void BuildStub();
  static void OnTimerException();
  static void GuardedOnTimer(void* context);

  unsigned char* stub_;
};

}  // namespace Brm
