// The clock that the request pump's time limits are read from, in
// milliseconds, and those limits. A seam for tests: null restores
// GetTickCount64.
#pragma once

#include <windows.h>

// How long an answer that the pump itself awaits, or the text of a meeting
// the client made, is awaited before the pump or the request goes on
// without it.
constexpr ULONGLONG kAnswerWaitMs = 60 * 1000;

using PumpClock = ULONGLONG (*)();
PumpClock SetPumpClock(PumpClock clock);
ULONGLONG PumpNow();
