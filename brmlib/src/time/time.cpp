/*
 * Provides microsecond clocks and the conversions between time spans, absolute times and Windows
 * time formats. Absolute times count from the FILETIME epoch, and a zero count stands for no time.
 * The current time is a wall-clock or server anchor plus the ticks elapsed since it was taken,
 * with the anchors refreshed after about a minute. Ticks come from a replaceable 32-bit
 * millisecond source that is widened to 64 bits, or from the performance counter where its use is
 * allowed. Two locks guard the shared state: the anchor lock is taken first, and reading ticks
 * takes the rollover lock inside it, so code holding the rollover lock must not ask for the anchor
 * lock.
 */
#include <windows.h>
#include <cpuid.h>
#include <mmsystem.h>

#include <string.h>

#include <brm/time/time.h>

namespace Brm {

namespace {

const int64_t kMicrosecondsPerMillisecond = 1000;
const int64_t kMicrosecondsPerSecond = 1000000;
const int64_t kMicrosecondsPerMinute = 60 * kMicrosecondsPerSecond;
const int64_t kMicrosecondsPerHour = 60 * kMicrosecondsPerMinute;
const int64_t kMicrosecondsPerDay = 24 * kMicrosecondsPerHour;
const int64_t kMaxMillisecondsToAvoidDrift = 60000;

// The count wraps to 0 after 2^32 milliseconds, about 49.7 days; TimeTicks::Now() makes up for
// that.
uint32_t SystemTicks() {
  return ::timeGetTime();
}

// Process-wide clock state.
TickFunctionType g_tickFunction = SystemTicks;
CRITICAL_SECTION g_rolloverLock;
// The last raw reading and the sum of all wraps so far, both changed only under the rollover lock.
uint32_t g_lastTicks = 0;
int64_t g_rolloverMs = 0;

// The two anchors are pairs that are read and moved together, by any thread:
// one lock keeps each pair whole (a 64-bit value alone is not written in one
// piece on x86).
SRWLOCK g_anchorLock = SRWLOCK_INIT;
int64_t g_anchorTime = 0;   // wall-clock anchor (Time)
int64_t g_anchorTicks = 0;  // TimeTicks read with it
int64_t g_serverTime = 0;
int64_t g_serverTicks = 0;

// An SRW lock cannot be taken twice by one thread, so no function that creates this guard may be
// called while another one is alive.
struct AnchorGuard {
  AnchorGuard() { ::AcquireSRWLockExclusive(&g_anchorLock); }
  ~AnchorGuard() { ::ReleaseSRWLockExclusive(&g_anchorLock); }
};

// The performance counter, kept in whole counts so that readings stay exact
// for the life of the machine (a single-precision ratio loses microseconds
// after a few seconds of uptime).
int64_t g_qpcFrequency = 0;  // counts per second; 0: not used
// The performance counter minus the tick clock at load time, in microseconds. The two clocks start
// from different origins, and the drift check subtracts this distance.
int64_t g_qpcSkew = 0;
bool g_highResEnabled = false;
DWORD g_highResThread = 0;

// Leaves the rollover lock also when the tick function raises.
struct RolloverGuard {
  RolloverGuard() { ::EnterCriticalSection(&g_rolloverLock); }
  ~RolloverGuard() { ::LeaveCriticalSection(&g_rolloverLock); }
};

int64_t QpcToMicroseconds(int64_t counter) {
  // Whole seconds and the remainder are converted separately, because counter * 1000000 would
  // overflow 64 bits after about 10.7 days at 10 MHz. At that rate 25000003 counts give 2000000 +
  // 500000 = 2500000. The frequency must not be 0 here.
  return (counter / g_qpcFrequency) * kMicrosecondsPerSecond +
         (counter % g_qpcFrequency) * kMicrosecondsPerSecond / g_qpcFrequency;
}

void ProcessorIdentity(char vendor[13], int* family) {
  strcpy(vendor, "unknown");
  *family = 0;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0, &a, &b, &c, &d) || a < 1) return;
  // CPUID leaf 0 returns the twelve vendor characters in the order EBX, EDX, ECX, hence b, d, c.
  memcpy(vendor, &b, 4);
  memcpy(vendor + 4, &d, 4);
  memcpy(vendor + 8, &c, 4);
  vendor[12] = 0;
  // Bits 8 to 11 hold the base family, so the value is at most 15; the extended family is not
  // added.
  if (__get_cpuid(1, &a, &b, &c, &d)) *family = static_cast<int>((a >> 8) & 0xF);
}

// Call with the anchor lock held, since it replaces both halves of the pair. Ticks and wall clock
// are read one right after the other so that they describe nearly the same moment.
void AnchorWallClock() {
  const int64_t ticks = TimeTicks::Now().ToInternalValue();
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER value;
  value.LowPart = ft.dwLowDateTime;
  value.HighPart = ft.dwHighDateTime;
  g_anchorTicks = ticks;
  // FILETIME counts 100 ns units, and ten of them make a microsecond.
  g_anchorTime = static_cast<int64_t>(value.QuadPart / 10);
}

// Set up when the library is loaded, torn down when it is unloaded.
struct ClockSetup {
  ClockSetup() {
    ::InitializeCriticalSection(&g_rolloverLock);
    LARGE_INTEGER frequency;
    if (::QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
      // Set before the conversion below, which divides by it. The rollover lock also has to exist
      // by now, because TimeTicks::Now() enters it.
      g_qpcFrequency = frequency.QuadPart;
      LARGE_INTEGER counter;
      ::QueryPerformanceCounter(&counter);
      g_qpcSkew = QpcToMicroseconds(counter.QuadPart) - TimeTicks::Now().ToInternalValue();
    }
    char vendor[13];
    int family = 0;
    ProcessorIdentity(vendor, &family);
    // A zero frequency switches the performance counter off, and HighResNow() then falls back to
    // the tick clock.
    if (!brm_time_qpc_trusted(vendor, family)) g_qpcFrequency = 0;
  }
  ~ClockSetup() { ::DeleteCriticalSection(&g_rolloverLock); }
};
// Its constructor creates the rollover lock, so no ticks may be read before it has run or after
// its destructor.
ClockSetup g_clockSetup;

}  // namespace

// --- TimeDelta -------------------------------------------------------------

TimeDelta TimeDelta::FromDays(int64_t days) {
  return TimeDelta(days * kMicrosecondsPerDay);
}
TimeDelta TimeDelta::FromHours(int64_t hours) {
  return TimeDelta(hours * kMicrosecondsPerHour);
}
TimeDelta TimeDelta::FromMinutes(int64_t minutes) {
  return TimeDelta(minutes * kMicrosecondsPerMinute);
}
TimeDelta TimeDelta::FromSeconds(int64_t seconds) {
  return TimeDelta(seconds * kMicrosecondsPerSecond);
}
TimeDelta TimeDelta::FromMilliseconds(int64_t ms) {
  return TimeDelta(ms * kMicrosecondsPerMillisecond);
}
int TimeDelta::InDays() const {
  // The whole-unit getters cut towards zero: 36 hours are 1 day, and -36 hours are -1.
  return static_cast<int>(delta_ / kMicrosecondsPerDay);
}
int TimeDelta::InHours() const {
  return static_cast<int>(delta_ / kMicrosecondsPerHour);
}
int TimeDelta::InMinutes() const {
  return static_cast<int>(delta_ / kMicrosecondsPerMinute);
}
double TimeDelta::InSecondsF() const {
  return static_cast<double>(delta_) / kMicrosecondsPerSecond;
}
int64_t TimeDelta::InSeconds() const {
  return delta_ / kMicrosecondsPerSecond;
}
double TimeDelta::InMillisecondsF() const {
  return static_cast<double>(delta_) / kMicrosecondsPerMillisecond;
}
int64_t TimeDelta::InMilliseconds() const {
  return delta_ / kMicrosecondsPerMillisecond;
}
int64_t TimeDelta::InMillisecondsRoundedUp() const {
  // Adding 999 before the division lifts any started millisecond: 1001 microseconds give 2, while
  // 1000 give 1.
  return (delta_ + kMicrosecondsPerMillisecond - 1) / kMicrosecondsPerMillisecond;
}
int64_t TimeDelta::InMicroseconds() const {
  return delta_;
}

// --- Time ----------------------------------------------------------------------

Time Time::UnixEpoch() {
  return Time(kTimeTToMicrosecondsOffset);
}

Time Time::Now() {
  AnchorGuard guard;
  // Zero marks an anchor that has not been taken yet.
  if (g_anchorTime == 0) AnchorWallClock();
  for (;;) {
    const int64_t elapsed = TimeTicks::Now().ToInternalValue() - g_anchorTicks;
    // From 60001 ms on, the wall clock is read again and the loop repeats with an elapsed time
    // near zero. Until then a change of the system clock does not show in the result;
    // NowFromSystemTime() forces a fresh reading.
    if (elapsed / kMicrosecondsPerMillisecond > kMaxMillisecondsToAvoidDrift) {
      AnchorWallClock();
      continue;
    }
    return Time(g_anchorTime + elapsed);
  }
}

Time Time::NowFromSystemTime() {
  AnchorGuard guard;
  AnchorWallClock();
  return Time(g_anchorTime);
}

void Time::MM_InitWithServerTime(const Time& serverTime) {
  AnchorGuard guard;
  // A null time stored here counts as no server time, so MM_Now() goes back to the local clock.
  g_serverTime = serverTime.us_;
  g_serverTicks = TimeTicks::Now().ToInternalValue();
}

Time Time::MM_Svr_Now() {
  AnchorGuard guard;
  if (g_serverTime == 0) return Time();
  const int64_t elapsed = TimeTicks::Now().ToInternalValue() - g_serverTicks;
  const int64_t result = g_serverTime + elapsed;
  // The anchor is moved up to the computed time, so the server clock runs on from ticks alone and
  // never picks up the local wall clock.
  if (elapsed / kMicrosecondsPerMillisecond > kMaxMillisecondsToAvoidDrift) {
    g_serverTime = result;
    g_serverTicks = TimeTicks::Now().ToInternalValue();
  }
  return Time(result);
}

Time Time::MM_Now() {
  bool serverTimeGiven = false;
  {
    // The inner block releases the lock before the calls below, which take it themselves and would
    // otherwise block forever.
    AnchorGuard guard;
    serverTimeGiven = g_serverTime != 0;
  }
  return serverTimeGiven ? MM_Svr_Now() : Now();
}

Time Time::FromTimeT(int64_t t) {
  // Zero maps to the null time and not to UnixEpoch(), and ToTimeT() turns null back into 0. The
  // millisecond and double versions follow the same rule.
  if (t == 0) return Time();
  return Time((t + kTimeTToMicrosecondsOffset / kMicrosecondsPerSecond) * kMicrosecondsPerSecond);
}
int64_t Time::ToTimeT() const {
  if (is_null()) return 0;
  return (us_ - kTimeTToMicrosecondsOffset) / kMicrosecondsPerSecond;
}
Time Time::FromTimeTInMS(int64_t ms) {
  if (ms == 0) return Time();
  return Time((ms + kTimeTToMicrosecondsOffset / kMicrosecondsPerMillisecond) * kMicrosecondsPerMillisecond);
}
int64_t Time::ToTimeTInMS() const {
  if (is_null()) return 0;
  return (us_ - kTimeTToMicrosecondsOffset) / kMicrosecondsPerMillisecond;
}
Time Time::FromDoubleT(double dt) {
  if (dt == 0.0) return Time();
  return Time(static_cast<int64_t>(dt * static_cast<double>(kMicrosecondsPerSecond) +
                                   static_cast<double>(kTimeTToMicrosecondsOffset)));
}
double Time::ToDoubleT() const {
  if (is_null()) return 0.0;
  return static_cast<double>(us_ - kTimeTToMicrosecondsOffset) / kMicrosecondsPerSecond;
}
Time Time::FromFileTime(FILETIME ft) {
  ULARGE_INTEGER value;
  value.LowPart = ft.dwLowDateTime;
  value.HighPart = ft.dwHighDateTime;
  // The last digit of the 100 ns count is lost: 19 units become 1 microsecond and convert back to
  // 10.
  return Time(static_cast<int64_t>(value.QuadPart / 10));
}
FILETIME Time::ToFileTime() const {
  ULARGE_INTEGER value;
  value.QuadPart = static_cast<ULONGLONG>(us_ * 10);
  FILETIME ft;
  ft.dwLowDateTime = value.LowPart;
  ft.dwHighDateTime = value.HighPart;
  return ft;
}

void Time::Explode(bool local, Exploded* exploded) const {
  FILETIME utc = ToFileTime();
  FILETIME ft = utc;
  SYSTEMTIME st;
  bool ok = true;
  // The system applies the present time zone and daylight saving offset, not the one in force on
  // that date. FromExploded() does the same in reverse, so the two agree while that offset stays
  // unchanged.
  if (local) ok = ::FileTimeToLocalFileTime(&utc, &ft) != FALSE;
  if (ok) ok = ::FileTimeToSystemTime(&ft, &st) != FALSE;
  if (!ok) {
    // Only year and month are cleared on failure and the other fields keep what they held, so test
    // one of these two before using the rest.
    exploded->year = 0;
    exploded->month = 0;
    return;
  }
  exploded->year = st.wYear;
  exploded->month = st.wMonth;
  exploded->day_of_week = st.wDayOfWeek;
  exploded->day_of_month = st.wDay;
  exploded->hour = st.wHour;
  exploded->minute = st.wMinute;
  exploded->second = st.wSecond;
  exploded->millisecond = st.wMilliseconds;
}

Time Time::FromExploded(bool local, const Exploded& e) {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(e.year);
  st.wMonth = static_cast<WORD>(e.month);
  st.wDayOfWeek = static_cast<WORD>(e.day_of_week);
  st.wDay = static_cast<WORD>(e.day_of_month);
  st.wHour = static_cast<WORD>(e.hour);
  st.wMinute = static_cast<WORD>(e.minute);
  st.wSecond = static_cast<WORD>(e.second);
  st.wMilliseconds = static_cast<WORD>(e.millisecond);
  FILETIME ft;
  // Fields that form no real date, such as month 0, give a null time. The day of the week is
  // ignored in this conversion.
  if (!::SystemTimeToFileTime(&st, &ft)) return Time();
  if (local) {
    FILETIME utc;
    if (!::LocalFileTimeToFileTime(&ft, &utc)) return Time();
    ft = utc;
  }
  return FromFileTime(ft);
}

Time Time::LocalMidnight() const {
  Exploded e;
  LocalExplode(&e);
  // The date fields are kept and only the time of day is cleared, so the result is the start of
  // the same local day.
  e.hour = 0;
  e.minute = 0;
  e.second = 0;
  e.millisecond = 0;
  return FromLocalExploded(e);
}

void Time::EnableHighResolutionTimer(bool enable) {
  if (g_highResThread == 0) g_highResThread = ::GetCurrentThreadId();
  g_highResEnabled = enable;
}

bool Time::ActivateHighResolutionTimer(bool activate) {
  // Each successful activation needs a matching deactivation. Keep the timer enabled until then,
  // because a disabled one returns here without reaching timeEndPeriod.
  if (!g_highResEnabled) return false;
  const MMRESULT result = activate ? ::timeBeginPeriod(1) : ::timeEndPeriod(1);
  return result == TIMERR_NOERROR;
}

// --- TimeTicks -------------------------------------------------------------------

TimeTicks TimeTicks::Now() {
  RolloverGuard guard;
  const uint32_t now = g_tickFunction();
  // A reading below the last one means that the counter wrapped: after 0xFFFFFFF0, a reading of
  // 0x10 adds 2^32 and gives 4294967312 ms. The lock keeps readings in order, or a late one from
  // another thread would look like a wrap. At least one call is needed in each wrap period, or a
  // wrap goes unnoticed.
  if (now < g_lastTicks) g_rolloverMs += 0x100000000LL;
  g_lastTicks = now;
  return TimeTicks((now + g_rolloverMs) * kMicrosecondsPerMillisecond);
}

TimeTicks TimeTicks::HighResNow() {
  if (g_qpcFrequency == 0) return Now();
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  // Counted from the performance counter's own origin, so do not subtract a Now() value from it
  // without allowing for the skew.
  return TimeTicks(QpcToMicroseconds(counter.QuadPart));
}

bool TimeTicks::IsHighResClockWorking() {
  return g_qpcFrequency != 0;
}

int64_t TimeTicks::GetQPCDriftMicroseconds() {
  if (g_qpcFrequency == 0) return 0;
  // If the counter gained 5000 microseconds since load and the tick clock 4000, the drift is 1000;
  // the sign is dropped below.
  const int64_t drift = HighResNow().ticks_ - Now().ticks_ - g_qpcSkew;
  return drift < 0 ? -drift : drift;
}

TickFunctionType TimeTicks::SetMockTickFunction(TickFunctionType ticker) {
  RolloverGuard guard;
  TickFunctionType old = g_tickFunction;
  // The last reading and the wrap sum are kept, so a new function that starts below the last
  // reading is counted as one wrap. Pass the returned function back to restore the old source.
  g_tickFunction = ticker;
  return old;
}

}  // namespace Brm

int brm_time_qpc_trusted(const char* vendor, int family) {
  // Only this vendor string together with family 15 gives 0; a null vendor gives 1.
  return !(vendor && strcmp(vendor, "AuthenticAMD") == 0 && family == 15);
}
