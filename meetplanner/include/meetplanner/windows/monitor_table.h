// CMonitorTable: the process's table of display monitors, keyed by device
// name, with queries in device pixels or in the logical units of a toolkit
// object, and the two placement rules that keep a window rectangle on a
// screen.
//
// The table is filled only by Refresh (GetPrimaryDeviceName and the
// placement operations run it first, so that they see the monitors as they
// are now); the other queries read it as it stands and answer as for an
// empty table before the first Refresh. The monitors come from
// EnumDisplayMonitors unless a test sets another source. User-interface
// thread only; no lock.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "brm/text/cstring.h"

namespace DuiLib {
class IScalable;
}

struct MonitorEntry {
  HMONITOR monitor = nullptr;
  Brm::CStringT<wchar_t> deviceName;
  RECT monitorRect = {};  // virtual-screen pixels
  RECT workRect = {};     // pixels
  int isPrimary = 0;
};

class CMonitorTable {
 public:
  // Fills `monitors` with the display's monitors.
  using MonitorSource = void (*)(std::vector<MonitorEntry>& monitors);
  // The source Refresh reads; null restores EnumDisplayMonitors. Answers the
  // source used before.
  static MonitorSource SetMonitorSource(MonitorSource source);

  static CMonitorTable& Instance();
  CMonitorTable(const CMonitorTable&) = delete;
  CMonitorTable& operator=(const CMonitorTable&) = delete;

  // Reads the monitors again; the number of entries.
  int Refresh();
  void Clear();
  // After a Refresh: the primary monitor's device name, or empty.
  Brm::CStringT<wchar_t> GetPrimaryDeviceName();
  // The monitor rectangle of that name (empty for an unknown name), as
  // stored when `pixels`, else in the object's logical units.
  RECT GetMonitorRect(const Brm::CStringT<wchar_t>& deviceName, bool pixels, DuiLib::IScalable* scale) const;
  // The work area or monitor rectangle of the first primary (or first
  // other) monitor; empty when there is none.
  RECT GetPrimaryRect(bool pixels, bool workArea, DuiLib::IScalable* scale) const;
  RECT GetSecondaryRect(bool pixels, bool workArea, DuiLib::IScalable* scale) const;
  int IsPrimary(const Brm::CStringT<wchar_t>& deviceName) const;
  // 1 when the centre of the window's rectangle lies on the primary (or
  // first other) monitor rectangle, edges included.
  int IsWindowOnPrimary(HWND window) const;
  int IsWindowOnSecondary(HWND window) const;
  // The monitor rectangle holding the point (right and bottom edges
  // excluded) and 1; an empty rectangle and 0 when none holds it.
  int FindMonitorAt(POINT point, RECT* out) const;
  // The monitor's picture scaled into maxWidth x maxHeight keeping its
  // aspect, as a new 32-bit DIB section the caller deletes; null for an
  // unknown name or a box without area.
  HBITMAP CaptureMonitor(const Brm::CStringT<wchar_t>& deviceName, int maxWidth, int maxHeight) const;

  // Moves `rect` (logical units of `scale`) without resizing it onto the
  // screen area (work area or monitor) nearest it. Whole-rectangle mode
  // keeps it inside one area, its top-left corner winning when it is too
  // large; corner mode only brings each corner back onto the area nearest
  // it, so a rectangle spanning two monitors stays. An empty rectangle is
  // left alone.
  void KeepRectOnScreen(RECT* rect, BOOL workArea, BOOL wholeRect, DuiLib::IScalable* scale);
  // Moves `rect` into the nearest screen area shrunk by the margins and
  // clips its right and bottom edges there.
  void FitRectInWorkArea(RECT* rect, BOOL workArea, int left, int top, int right, int bottom,
                         DuiLib::IScalable* scale);

 private:
  CMonitorTable() = default;
  const MonitorEntry* FindEntry(const Brm::CStringT<wchar_t>& deviceName) const;
  const MonitorEntry* FirstWithPrimary(int isPrimary) const;
  // The area of the monitor nearest the rectangle or point (pixels) as
  // MonitorFromRect and MonitorFromPoint choose it, in logical units;
  // empty without monitors.
  RECT AreaNearRect(const RECT& logical, bool workArea, DuiLib::IScalable* scale) const;
  RECT AreaNearPoint(POINT logical, bool workArea, DuiLib::IScalable* scale) const;
  // The nearest area, or the primary monitor's rectangle when it is empty.
  RECT AreaOrPrimary(const RECT& logical, bool workArea, DuiLib::IScalable* scale) const;

  std::map<Brm::CStringT<wchar_t>, std::unique_ptr<MonitorEntry>> entries_;
};
