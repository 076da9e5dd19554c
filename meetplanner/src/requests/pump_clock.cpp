/*
 * Gives the pump its time in milliseconds, from GetTickCount64 unless another clock is set; null
 * restores the system one.
 */
#include "meetplanner/requests/pump_clock.h"

namespace {

ULONGLONG SystemClock() {
  return ::GetTickCount64();
}

PumpClock g_clock = &SystemClock;

}  // namespace

PumpClock SetPumpClock(PumpClock clock) {
  const PumpClock previous = g_clock;
  g_clock = clock != nullptr ? clock : &SystemClock;
  return previous;
}

ULONGLONG PumpNow() {
  return g_clock();
}
