/*
 * Sets and reads the DPI awareness of the process through whichever Windows interface is present,
 * looked up at run time so that the program still starts where a function is missing. Setting and
 * reading both try the Windows 10 functions first, then those of 8.1, then those of Vista, and
 * stop at the first helper that returns true. Setting does not touch m_mode, so InitAwarenessMode
 * has to run afterwards for the stored mode to match.
 */
#include "duilib/core/dpi_awareness_mode.h"

#include "duilib/core/system_functions.h"

namespace DuiLib {

bool CDpiAwarenessMode::SetDpiAwareMode(DPIAwareMode mode) {
  // Per-monitor v2 has no fallback: both older setters refuse it, so where the Windows 10 call is
  // missing or fails the result is false, not a silent step down to v1.
  return SetDpiAwareModeWin10(mode) || SetDpiAwareModeWin8_1(mode) || SetDpiAwareModeVista(mode);
}

bool CDpiAwarenessMode::InitAwarenessMode() {
  // This preset is what gets stored when a getter succeeds but meets a value it does not know,
  // since it then leaves mode alone.
  DPIAwareMode mode = PROCESS_DPI_UNAWARE;
  if (GetDpiAwareModeWin10(mode) || GetDpiAwareModeWin8_1(mode) || GetDpiAwareModeVista(mode)) {
    m_mode = mode;
    return true;
  }
  return false;
}

CDuiString CDpiAwarenessMode::GetAwarenessModeString(int mode) {
  switch (mode) {
    case PROCESS_DPI_UNAWARE:
      return L"unware";
    case PROCESS_SYSTEM_DPI_AWARE:
      return L"system_aware";
    case PROCESS_PER_MONITOR_DPI_AWARE:
      return L"permonitor_v1";
    case PROCESS_PER_MONITOR_DPI_AWARE_V2:
      return L"permonitor_v2";
    default:
      return L"unkonwn";
  }
}

bool CDpiAwarenessMode::SetDpiAwareModeWin10(DPIAwareMode mode) {
  if (mode < PROCESS_DPI_UNAWARE || mode > PROCESS_PER_MONITOR_DPI_AWARE_V2) return false;
  CSystemLibrary user32(L"user32.dll");
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  auto setContext = user32.Get<SetContextFn>("SetProcessDpiAwarenessContext");
  if (setContext == nullptr) return false;
  // Modes 0..3 map to the contexts -1 (unaware) .. -4 (per-monitor v2).
  const auto context = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1 - static_cast<int>(mode)));
  return setContext(context) != FALSE;
}

bool CDpiAwarenessMode::SetDpiAwareModeWin8_1(DPIAwareMode mode) {
  // SetProcessDpiAwareness takes just the values 0 to 2, so v2 is turned away before the library
  // is loaded.
  if (mode < PROCESS_DPI_UNAWARE || mode > PROCESS_PER_MONITOR_DPI_AWARE) return false;
  CSystemLibrary shcore(L"Shcore.dll");
  using SetAwarenessFn = HRESULT(WINAPI*)(int);
  auto setAwareness = shcore.Get<SetAwarenessFn>("SetProcessDpiAwareness");
  if (setAwareness == nullptr) return false;
  // An HRESULT of zero or above means success.
  return setAwareness(mode) >= 0;
}

bool CDpiAwarenessMode::SetDpiAwareModeVista(DPIAwareMode mode) {
  CSystemLibrary user32(L"user32.dll");
  using SetAwareFn = BOOL(WINAPI*)();
  auto setAware = user32.Get<SetAwareFn>("SetProcessDPIAware");
  if (setAware == nullptr) return false;
  // SetProcessDPIAware can turn awareness on but not off, so a request for unaware is answered
  // without a call, and the per-monitor modes fall through to false.
  if (mode == PROCESS_DPI_UNAWARE) return true;
  if (mode == PROCESS_SYSTEM_DPI_AWARE) return setAware() != FALSE;
  return false;
}

bool CDpiAwarenessMode::GetDpiAwareModeWin10(DPIAwareMode& mode) {
  CSystemLibrary user32(L"user32.dll");
  using GetContextFn = HANDLE(WINAPI*)();
  using GetAwarenessFn = int(WINAPI*)(HANDLE);
  auto getContext = user32.Get<GetContextFn>("GetThreadDpiAwarenessContext");
  auto getAwareness = user32.Get<GetAwarenessFn>("GetAwarenessFromDpiAwarenessContext");
  if (getContext == nullptr || getAwareness == nullptr) return false;
  // The context asked about is that of the calling thread, which may differ from the process
  // default.
  switch (getAwareness(getContext())) {
    case 0:
      mode = PROCESS_DPI_UNAWARE;
      break;
    case 1:
      mode = PROCESS_SYSTEM_DPI_AWARE;
      break;
    case 2:  // per-monitor, of either version
      mode = PROCESS_PER_MONITOR_DPI_AWARE_V2;
      break;
    default:
      break;
  }
  return true;
}

bool CDpiAwarenessMode::GetDpiAwareModeWin8_1(DPIAwareMode& mode) {
  CSystemLibrary shcore(L"Shcore.dll");
  using GetAwarenessFn = HRESULT(WINAPI*)(HANDLE, int*);
  auto getAwareness = shcore.Get<GetAwarenessFn>("GetProcessDpiAwareness");
  if (getAwareness == nullptr) return false;
  int value = 0;
  // A failed call returns false, so InitAwarenessMode moves on to the Vista getter.
  if (getAwareness(::GetCurrentProcess(), &value) < 0) return false;
  if (value >= PROCESS_DPI_UNAWARE && value <= PROCESS_PER_MONITOR_DPI_AWARE) {
    mode = static_cast<DPIAwareMode>(value);
  }
  return true;
}

bool CDpiAwarenessMode::GetDpiAwareModeVista(DPIAwareMode& mode) {
  CSystemLibrary user32(L"user32.dll");
  using IsAwareFn = BOOL(WINAPI*)();
  auto isAware = user32.Get<IsAwareFn>("IsProcessDPIAware");
  if (isAware == nullptr) return false;
  // IsProcessDPIAware gives a plain yes or no, so a per-monitor mode cannot be told from system
  // awareness here.
  mode = isAware() ? PROCESS_SYSTEM_DPI_AWARE : PROCESS_DPI_UNAWARE;
  return true;
}

}  // namespace DuiLib
