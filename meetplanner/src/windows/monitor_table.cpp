#include "meetplanner/windows/monitor_table.h"

#include <algorithm>

#include "duilib/core/high_dpi.h"
#include "platform/unique_handle.h"

namespace {

BOOL CALLBACK MonitorEnumProc(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
  MONITORINFOEXW info = {};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(monitor, &info)) {
    MonitorEntry entry;
    entry.monitor = monitor;
    entry.deviceName = info.szDevice;
    entry.monitorRect = info.rcMonitor;
    entry.workRect = info.rcWork;
    entry.isPrimary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0;
    reinterpret_cast<std::vector<MonitorEntry>*>(found)->push_back(entry);
  }
  return TRUE;
}

void EnumerateDisplayMonitors(std::vector<MonitorEntry>& monitors) {
  ::EnumDisplayMonitors(nullptr, nullptr, &MonitorEnumProc, reinterpret_cast<LPARAM>(&monitors));
}

CMonitorTable::MonitorSource monitorSource = &EnumerateDisplayMonitors;

long long Overlap(const RECT& a, const RECT& b) {
  RECT both = {};
  if (!::IntersectRect(&both, &a, &b)) return 0;
  return static_cast<long long>(both.right - both.left) * (both.bottom - both.top);
}

// Squared distance between two rectangles (0 when they touch or overlap).
long long Distance(const RECT& a, const RECT& b) {
  const long long dx = std::max({0L, b.left - a.right, a.left - b.right});
  const long long dy = std::max({0L, b.top - a.bottom, a.top - b.bottom});
  return dx * dx + dy * dy;
}

void ShiftInside(RECT* rc, const RECT& area) {
  if (rc->right > area.right) ::OffsetRect(rc, area.right - rc->right, 0);
  if (rc->bottom > area.bottom) ::OffsetRect(rc, 0, area.bottom - rc->bottom);
  if (rc->left < area.left) ::OffsetRect(rc, area.left - rc->left, 0);
  if (rc->top < area.top) ::OffsetRect(rc, 0, area.top - rc->top);
}

}  // namespace

CMonitorTable::MonitorSource CMonitorTable::SetMonitorSource(MonitorSource source) {
  const MonitorSource previous = monitorSource;
  monitorSource = source != nullptr ? source : &EnumerateDisplayMonitors;
  return previous;
}

CMonitorTable& CMonitorTable::Instance() {
  static CMonitorTable table;
  return table;
}

int CMonitorTable::Refresh() {
  Clear();
  std::vector<MonitorEntry> monitors;
  monitorSource(monitors);
  for (const MonitorEntry& monitor : monitors)
    entries_[monitor.deviceName] = std::make_unique<MonitorEntry>(monitor);
  return static_cast<int>(entries_.size());
}

void CMonitorTable::Clear() {
  entries_.clear();
}

const MonitorEntry* CMonitorTable::FindEntry(const Brm::CStringT<wchar_t>& deviceName) const {
  auto found = entries_.find(deviceName);
  return found != entries_.end() ? found->second.get() : nullptr;
}

const MonitorEntry* CMonitorTable::FirstWithPrimary(int isPrimary) const {
  for (const auto& entry : entries_) {
    if ((entry.second->isPrimary != 0) == (isPrimary != 0)) return entry.second.get();
  }
  return nullptr;
}

Brm::CStringT<wchar_t> CMonitorTable::GetPrimaryDeviceName() {
  Refresh();
  const MonitorEntry* primary = FirstWithPrimary(1);
  return primary != nullptr ? primary->deviceName : Brm::CStringT<wchar_t>();
}

RECT CMonitorTable::GetMonitorRect(const Brm::CStringT<wchar_t>& deviceName, bool pixels,
                                   DuiLib::IScalable* scale) const {
  const MonitorEntry* entry = FindEntry(deviceName);
  const RECT rc = entry != nullptr ? entry->monitorRect : RECT{};
  return pixels ? rc : DuiLib::CHighDpi::ToLogic(rc, scale);
}

RECT CMonitorTable::GetPrimaryRect(bool pixels, bool workArea, DuiLib::IScalable* scale) const {
  const MonitorEntry* entry = FirstWithPrimary(1);
  const RECT rc = entry == nullptr ? RECT{} : workArea ? entry->workRect : entry->monitorRect;
  return pixels ? rc : DuiLib::CHighDpi::ToLogic(rc, scale);
}

RECT CMonitorTable::GetSecondaryRect(bool pixels, bool workArea, DuiLib::IScalable* scale) const {
  const MonitorEntry* entry = FirstWithPrimary(0);
  const RECT rc = entry == nullptr ? RECT{} : workArea ? entry->workRect : entry->monitorRect;
  return pixels ? rc : DuiLib::CHighDpi::ToLogic(rc, scale);
}

int CMonitorTable::IsPrimary(const Brm::CStringT<wchar_t>& deviceName) const {
  const MonitorEntry* entry = FindEntry(deviceName);
  return entry != nullptr ? entry->isPrimary : 0;
}

namespace {

int CentreOn(HWND window, const RECT& area) {
  RECT rc = {};
  if (window == nullptr || !::IsWindow(window) || !::GetWindowRect(window, &rc)) return 0;
  const LONG x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  return area.left <= x && x <= area.right && area.top <= y && y <= area.bottom ? 1 : 0;
}

}  // namespace

int CMonitorTable::IsWindowOnPrimary(HWND window) const {
  return CentreOn(window, GetPrimaryRect(true, false, nullptr));
}

int CMonitorTable::IsWindowOnSecondary(HWND window) const {
  return CentreOn(window, GetSecondaryRect(true, false, nullptr));
}

int CMonitorTable::FindMonitorAt(POINT point, RECT* out) const {
  if (out != nullptr) *out = RECT{};
  for (const auto& entry : entries_) {
    if (::PtInRect(&entry.second->monitorRect, point)) {
      if (out != nullptr) *out = entry.second->monitorRect;
      return 1;
    }
  }
  return 0;
}

HBITMAP CMonitorTable::CaptureMonitor(const Brm::CStringT<wchar_t>& deviceName, int maxWidth,
                                      int maxHeight) const {
  const MonitorEntry* entry = FindEntry(deviceName);
  if (entry == nullptr) return nullptr;
  const RECT& m = entry->monitorRect;
  const long long W = m.right - m.left, H = m.bottom - m.top;
  if (W <= 0 || H <= 0 || maxWidth <= 0 || maxHeight <= 0) return nullptr;
  int width = 0, height = 0;
  if (maxWidth * H <= maxHeight * W) {
    width = maxWidth;
    height = static_cast<int>(maxWidth * H / W);
  } else {
    height = maxHeight;
    width = static_cast<int>(maxHeight * W / H);
  }
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * 4 * static_cast<DWORD>(height);
  const platform::WindowDC screen(::GetDesktopWindow());
  const platform::UniqueDC memory(::CreateCompatibleDC(screen.get()));
  void* bits = nullptr;
  platform::UniqueBitmap bitmap(
      memory ? ::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr);
  if (bitmap) {
    const HGDIOBJ previous = ::SelectObject(memory.get(), bitmap.get());
    ::SetBkMode(memory.get(), TRANSPARENT);
    ::SetStretchBltMode(memory.get(), HALFTONE);
    ::SetBrushOrgEx(memory.get(), 0, 0, nullptr);
    ::StretchBlt(memory.get(), 0, 0, width, height, screen.get(), m.left, m.top, static_cast<int>(W),
                 static_cast<int>(H), SRCCOPY);
    ::SelectObject(memory.get(), previous);
  }
  return bitmap.release();  // the caller's
}

RECT CMonitorTable::AreaNearRect(const RECT& logical, bool workArea, DuiLib::IScalable* scale) const {
  const RECT pixels = DuiLib::CHighDpi::ToPixel(logical, scale);
  const MonitorEntry* best = nullptr;
  long long bestOverlap = 0, bestDistance = 0;
  for (const auto& entry : entries_) {
    const RECT& m = entry.second->monitorRect;
    const long long overlap = Overlap(pixels, m), distance = Distance(pixels, m);
    const bool better = best == nullptr || overlap > bestOverlap ||
                        (bestOverlap == 0 && overlap == 0 && distance < bestDistance);
    if (better) {
      best = entry.second.get();
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return RECT{};
  return DuiLib::CHighDpi::ToLogic(workArea ? best->workRect : best->monitorRect, scale);
}

RECT CMonitorTable::AreaNearPoint(POINT logical, bool workArea, DuiLib::IScalable* scale) const {
  const POINT p = DuiLib::CHighDpi::ToPixel(logical, scale);
  // A point is a rectangle of one pixel: the monitor holding it, else the
  // nearest.
  return AreaNearRect(DuiLib::CHighDpi::ToLogic(RECT{p.x, p.y, p.x + 1, p.y + 1}, scale), workArea, scale);
}

RECT CMonitorTable::AreaOrPrimary(const RECT& logical, bool workArea, DuiLib::IScalable* scale) const {
  const RECT area = AreaNearRect(logical, workArea, scale);
  return ::IsRectEmpty(&area) ? GetPrimaryRect(false, false, scale) : area;
}

void CMonitorTable::KeepRectOnScreen(RECT* rect, BOOL workArea, BOOL wholeRect, DuiLib::IScalable* scale) {
  if (rect == nullptr || ::IsRectEmpty(rect)) return;
  Refresh();
  if (wholeRect) {
    ShiftInside(rect, AreaOrPrimary(*rect, workArea != FALSE, scale));
    return;
  }
  const RECT areaTL = AreaNearPoint(POINT{rect->left, rect->top}, workArea != FALSE, scale);
  const RECT areaBR = AreaNearPoint(POINT{rect->right, rect->bottom}, workArea != FALSE, scale);
  if (!::PtInRect(&areaBR, POINT{rect->right, rect->bottom})) {
    if (rect->right > areaBR.right) ::OffsetRect(rect, areaBR.right - rect->right, 0);
    if (rect->bottom > areaBR.bottom) ::OffsetRect(rect, 0, areaBR.bottom - rect->bottom);
  }
  if (::PtInRect(&areaTL, POINT{rect->left, rect->top})) return;
  if (rect->left < areaTL.left) ::OffsetRect(rect, areaTL.left - rect->left, 0);
  if (rect->top < areaTL.top) ::OffsetRect(rect, 0, areaTL.top - rect->top);
}

void CMonitorTable::FitRectInWorkArea(RECT* rect, BOOL workArea, int left, int top, int right, int bottom,
                                      DuiLib::IScalable* scale) {
  if (rect == nullptr || ::IsRectEmpty(rect)) return;
  Refresh();
  RECT area = AreaOrPrimary(*rect, workArea != FALSE, scale);
  area.left += left;
  area.top += top;
  area.right -= right;
  area.bottom -= bottom;
  ShiftInside(rect, area);
  rect->right = std::min(rect->right, area.right);
  rect->bottom = std::min(rect->bottom, area.bottom);
}
