// CDpiAwarenessMode: reads and sets the process's DPI awareness through the
// newest system function that exists, falling back to older ones.
#pragma once

#include "duilib/core/dui_string.h"

namespace DuiLib {

class CDpiAwarenessMode {
 public:
  enum DPIAwareMode {
    PROCESS_DPI_UNAWARE = 0,
    PROCESS_SYSTEM_DPI_AWARE = 1,
    PROCESS_PER_MONITOR_DPI_AWARE = 2,
    PROCESS_PER_MONITOR_DPI_AWARE_V2 = 3,
  };

  DPIAwareMode GetAwarenessMode() const { return m_mode; }
  // Sets the process's awareness (Windows 10, 8.1, Vista calls in turn);
  // true when one succeeded. The stored mode is not changed.
  bool SetDpiAwareMode(DPIAwareMode mode);
  // Reads the current awareness into the stored mode; false (mode unchanged)
  // when no system function answered.
  bool InitAwarenessMode();
  static CDuiString GetAwarenessModeString(int mode);

  static bool SetDpiAwareModeWin10(DPIAwareMode mode);
  static bool SetDpiAwareModeWin8_1(DPIAwareMode mode);
  static bool SetDpiAwareModeVista(DPIAwareMode mode);
  static bool GetDpiAwareModeWin10(DPIAwareMode& mode);
  static bool GetDpiAwareModeWin8_1(DPIAwareMode& mode);
  static bool GetDpiAwareModeVista(DPIAwareMode& mode);

 private:
  DPIAwareMode m_mode = PROCESS_DPI_UNAWARE;
};

}  // namespace DuiLib
