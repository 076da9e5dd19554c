// The DPI that every monitor answers the UI toolkit with, for tests that
// move a window of the toolkit to a monitor of another DPI: the system's
// WM_DPICHANGED, after which the toolkit places the window on the rectangle
// the system suggests, as on such a monitor. Every other system function
// the toolkit looks up is the system's own.
#pragma once

#include <windows.h>

#include "duilib/core/system_functions.h"

namespace test_support {

class MonitorDpi {
 public:
  // Installed for the object's life; the toolkit's DPI state is read again.
  explicit MonitorDpi(UINT dpi);
  ~MonitorDpi();
  MonitorDpi(const MonitorDpi&) = delete;
  MonitorDpi& operator=(const MonitorDpi&) = delete;

  // The monitor of `window` becomes one of `dpi`, and the window hears of
  // it with the rectangle the system suggests (its own, scaled from the
  // DPI it had). Nothing when the DPI does not change.
  void MoveTo(HWND window, UINT dpi);

 private:
  UINT dpi_;
  DuiLib::SystemFunctionOverride previous_ = nullptr;
};

}  // namespace test_support
