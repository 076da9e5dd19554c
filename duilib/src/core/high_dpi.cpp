/*
 * Keeps the DPI, scale factor and work area in one shared CHighDpi object and converts lengths
 * between logical units and pixels, with scale factors given in percent. The object is created on
 * first use and counted by InitHdpi and UnInitHdpi. In the per-monitor modes the scale comes from
 * the IScalable object passed in; otherwise the shared system-wide factor applies. The conversions
 * for points, sizes, rectangles and fonts all reduce to the int versions, which round through
 * MulDivWapper.
 */
#include "duilib/core/high_dpi.h"

#include <memory>

#include "duilib/core/system_functions.h"
#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// "Shcore.dll" and its GetDpiForMonitor, kept once looked up by the shared
// instance's initialisation until the instance is freed.
std::unique_ptr<CSystemLibrary> g_shcoreModule;
GetDpiForMonitorFn g_getDpiForMonitor = nullptr;

UINT ScreenLogPixels() {
  const platform::WindowDC screen(nullptr);
  return static_cast<UINT>(::GetDeviceCaps(screen.get(), LOGPIXELSX));
}

}  // namespace

CHighDpi* CHighDpi::_sHighDpi = nullptr;
int CHighDpi::_sActiveInstanceCounter = 0;

int CHighDpi::InitHdpi() {
  // The result is 1 only when this call creates the object and its set-up fails. The object is
  // kept and counted even then.
  int result = 0;
  if (_sHighDpi == nullptr) {
    _sHighDpi = new CHighDpi();
    result = _sHighDpi->InitInternal();
  }
  ++_sActiveInstanceCounter;
  return result;
}

CHighDpi* CHighDpi::GetSharedHdpi() {
  // Creation on demand goes through InitHdpi, so it raises the instance count as well.
  if (_sHighDpi == nullptr) InitHdpi();
  return _sHighDpi;
}

void CHighDpi::UnInitHdpi() {
  if (--_sActiveInstanceCounter <= 0 && _sHighDpi != nullptr) {
    // The function pointer is cleared before its library is let go, so no pointer into an unloaded
    // module is left behind.
    g_getDpiForMonitor = nullptr;
    g_shcoreModule.reset();
    delete _sHighDpi;
    _sHighDpi = nullptr;
    _sActiveInstanceCounter = 0;
  }
}

int CHighDpi::InitInternal() {
  // If either step fails, the awareness mode is not read and keeps its earlier value.
  if (!InitMonitorInfo() || !InitDpiInfo()) return 1;
  m_awarenessMode.InitAwarenessMode();
  return 0;
}

bool CHighDpi::InitMonitorInfo() {
  // The primary monitor has its origin at (0,0), so the point (1,1) picks that monitor.
  HMONITOR monitor = ::MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (monitor == nullptr || !::GetMonitorInfoW(monitor, &info)) return false;
  m_nHorzRes = static_cast<UINT>(info.rcMonitor.right - info.rcMonitor.left);
  m_nVertRes = static_cast<UINT>(info.rcMonitor.bottom - info.rcMonitor.top);
  m_rcWork = info.rcWork;
  return true;
}

bool CHighDpi::InitDpiInfo() {
  // GetDpiForMonitor exists from Windows 8.1 on; before that, the DPI of the screen device context
  // is used.
  if (!IsWindows8Point1OrGreater()) {
    SetDpi(ScreenLogPixels());
    return true;
  }
  if (!g_shcoreModule) g_shcoreModule = std::make_unique<CSystemLibrary>(L"Shcore.dll");
  if (g_getDpiForMonitor == nullptr)
    g_getDpiForMonitor = g_shcoreModule->Get<GetDpiForMonitorFn>("GetDpiForMonitor");
  if (g_getDpiForMonitor == nullptr) return false;
  HMONITOR monitor = ::MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONEAREST);
  UINT dpiX = 0, dpiY = 0;
  if (monitor == nullptr || g_getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY) < 0) return false;
  SetDpi(dpiX);
  return true;
}

void CHighDpi::SetDpi(UINT dpi) {
  m_nDpi = dpi;
  m_nScaleFactor = CalculateScaleFactor(dpi);
}

bool CHighDpi::SetAwarenessMode(CDpiAwarenessMode::DPIAwareMode mode) {
  CHighDpi* shared = GetSharedHdpi();
  if (!shared->m_awarenessMode.SetDpiAwareMode(mode)) return false;
  // Windows reports DPI and monitor sizes according to the awareness in force, so values read
  // before the change are read again. This also refreshes the stored mode, which SetDpiAwareMode
  // leaves alone.
  shared->InitInternal();
  return true;
}

CDpiAwarenessMode::DPIAwareMode CHighDpi::GetAwarenessMode() {
  return GetSharedHdpi()->m_awarenessMode.GetAwarenessMode();
}

bool CHighDpi::IsPerMonitorDpiAwareness() {
  const auto mode = GetAwarenessMode();
  return mode == CDpiAwarenessMode::PROCESS_PER_MONITOR_DPI_AWARE ||
         mode == CDpiAwarenessMode::PROCESS_PER_MONITOR_DPI_AWARE_V2;
}

CDuiString CHighDpi::GetAwarenessModeString() {
  return CDpiAwarenessMode::GetAwarenessModeString(GetAwarenessMode());
}

UINT CHighDpi::GetScaleFactor(IScalable* object) const {
  // In the per-monitor modes the object's own factor is the complete answer, and 100 stands in
  // when there is no object.
  if (IsPerMonitorDpiAwareness()) return object != nullptr ? object->GetScaleFactor() : 100;
  if (object == nullptr) return m_nScaleFactor;
  // The custom factor multiplies the system one: 120 percent on a 150 percent system gives 120 *
  // 150 / 100 = 180.
  return object->GetCustomScaleFactor() * m_nScaleFactor / 100;
}

UINT CHighDpi::GetInitalDpi() {
  // In the per-monitor modes the start value is an unscaled 96 DPI, which matches the 100 percent
  // given by GetInitalScaleFactor.
  return IsPerMonitorDpiAwareness() ? 96 : GetSharedHdpi()->GetDpi();
}

UINT CHighDpi::GetInitalScaleFactor() {
  return IsPerMonitorDpiAwareness() ? 100 : GetSharedHdpi()->GetScaleFactor(nullptr);
}

RECT CHighDpi::GetWorkRect(const RECT* rect, UINT scaleFactor) {
  if (IsPerMonitorDpiAwareness() && rect != nullptr) {
    // The rectangle arrives in logical units, while MonitorFromRect expects pixels.
    const RECT pixels = ToPixel(*rect, scaleFactor);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoW(::MonitorFromRect(&pixels, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  }
  // Without a rectangle, outside the per-monitor modes or when the query fails, the answer is the
  // work area stored by InitMonitorInfo.
  return GetSharedHdpi()->m_rcWork;
}

UINT CHighDpi::GetDpiFromMonitor(HMONITOR monitor) {
  // Loads its own library handle, so this works without the shared instance. A missing function or
  // a failed query falls back to the screen DPI.
  CSystemLibrary shcore(L"Shcore.dll");
  auto getDpi = shcore.Get<GetDpiForMonitorFn>("GetDpiForMonitor");
  UINT dpiX = 0, dpiY = 0;
  if (getDpi != nullptr && getDpi(monitor, kEffectiveDpi, &dpiX, &dpiY) >= 0) return dpiX;
  return ScreenLogPixels();
}

UINT CHighDpi::GetDpiFromRect(int x, int y, int width, int height) {
  const RECT rect = {x, y, x + width, y + height};
  // A rectangle that touches no monitor is given the DPI of the primary one.
  return GetDpiFromMonitor(::MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY));
}

UINT CHighDpi::GetDpiFromHwnd(HWND hwnd) {
  // If the window handle is invalid, the rectangle stays all zero, which leads to the primary
  // monitor.
  RECT rect = {};
  ::GetWindowRect(hwnd, &rect);
  return GetDpiFromRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

UINT CHighDpi::GetPrimaryScreenDpi() {
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return GetDpiFromRect(work.left, work.top, work.right - work.left, work.bottom - work.top);
}

UINT CHighDpi::CalculateScaleFactor(UINT dpi) {
  // Rounds to the nearest percent: 144 DPI gives 150, and 110 DPI gives 114.58, thus 115.
  // CalculateDpi turns that 115 back into 110.
  return static_cast<UINT>(MulDivWapper(static_cast<int>(dpi), 100, 96));
}

UINT CHighDpi::CalculateDpi(UINT scaleFactor) {
  return static_cast<UINT>(MulDivWapper(static_cast<int>(scaleFactor), 96, 100));
}

bool CHighDpi::IsIdenticalScale(IScalable* object) {
  return IsIdenticalScale(ScaleOf(object));
}

bool CHighDpi::IsSameDpi(UINT dpi1, UINT dpi2) {
  return CalculateScaleFactor(dpi1) == CalculateScaleFactor(dpi2);
}

int CHighDpi::MulDivWapper(int number, int numerator, int denominator) {
  const int result = ::MulDiv(number, numerator, denominator);
  // A non-zero length must not vanish through rounding: 1 at 25 percent is 0.25, which MulDiv
  // rounds to 0, so 1 is returned, or -1 when an odd number of the inputs is negative. The -1 that
  // MulDiv gives for overflow or a zero denominator passes through unchanged.
  if (result != 0 || number == 0 || numerator == 0) return result;
  const int negatives = (number < 0) + (numerator < 0) + (denominator < 0);
  return negatives % 2 == 1 ? -1 : 1;
}

int CHighDpi::ToPixel(int value, UINT scaleFactor) {
  return scaleFactor == 100 ? value : MulDivWapper(value, static_cast<int>(scaleFactor), 100);
}

UINT CHighDpi::ToPixel(UINT value, UINT scaleFactor) {
  return static_cast<UINT>(ToPixel(static_cast<int>(value), scaleFactor));
}

POINT CHighDpi::ToPixel(POINT value, UINT scaleFactor) {
  return POINT{ToPixel(value.x, scaleFactor), ToPixel(value.y, scaleFactor)};
}

SIZE CHighDpi::ToPixel(SIZE value, UINT scaleFactor) {
  return SIZE{ToPixel(value.cx, scaleFactor), ToPixel(value.cy, scaleFactor)};
}

RECT CHighDpi::ToPixel(const RECT& value, UINT scaleFactor) {
  return RECT{ToPixel(value.left, scaleFactor), ToPixel(value.top, scaleFactor),
              ToPixel(value.right, scaleFactor), ToPixel(value.bottom, scaleFactor)};
}

CDuiRect CHighDpi::ToPixel(const CDuiRect& value, UINT scaleFactor) {
  return CDuiRect(ToPixel(static_cast<const RECT&>(value), scaleFactor));
}

LOGFONTW CHighDpi::ToPixel(const LOGFONTW& value, UINT scaleFactor) {
  LOGFONTW font = value;
  // Only the height is scaled. Its sign, which tells character height from cell height, survives:
  // -12 at 150 becomes -18.
  font.lfHeight = ToPixel(font.lfHeight, scaleFactor);
  return font;
}

int CHighDpi::ToLogic(int value, UINT scaleFactor) {
  // Rounding means that a trip there and back is not exact: 1 pixel at 150 percent becomes 1
  // logical unit, and ToPixel turns that into 2.
  return scaleFactor == 100 ? value : MulDivWapper(value, 100, static_cast<int>(scaleFactor));
}

UINT CHighDpi::ToLogic(UINT value, UINT scaleFactor) {
  return static_cast<UINT>(ToLogic(static_cast<int>(value), scaleFactor));
}

POINT CHighDpi::ToLogic(POINT value, UINT scaleFactor) {
  return POINT{ToLogic(value.x, scaleFactor), ToLogic(value.y, scaleFactor)};
}

SIZE CHighDpi::ToLogic(SIZE value, UINT scaleFactor) {
  return SIZE{ToLogic(value.cx, scaleFactor), ToLogic(value.cy, scaleFactor)};
}

RECT CHighDpi::ToLogic(const RECT& value, UINT scaleFactor) {
  return RECT{ToLogic(value.left, scaleFactor), ToLogic(value.top, scaleFactor),
              ToLogic(value.right, scaleFactor), ToLogic(value.bottom, scaleFactor)};
}

CDuiRect CHighDpi::ToLogic(const CDuiRect& value, UINT scaleFactor) {
  return CDuiRect(ToLogic(static_cast<const RECT&>(value), scaleFactor));
}

float CHighDpi::ToPixel(float value, IScalable* object) {
  const UINT scale = ScaleOf(object);
  // The scaled result stays a float with 0.5 added, so 3.0 at 150 gives 5.0, while a scale of 100
  // returns the value untouched.
  return scale == 100 ? value : value * static_cast<float>(scale) / 100.0f + 0.5f;
}

int CHighDpi::ConvertPixel(int value, UINT fromDpi, UINT toDpi) {
  // The conversion goes through whole percentages: 10 pixels from 96 to 144 DPI is 10 * 150 / 100
  // = 15. Equal factors skip the arithmetic.
  const UINT from = CalculateScaleFactor(fromDpi);
  const UINT to = CalculateScaleFactor(toDpi);
  return from == to ? value : MulDivWapper(value, static_cast<int>(to), static_cast<int>(from));
}

SIZE CHighDpi::ConvertPixel(SIZE value, UINT fromDpi, UINT toDpi) {
  return SIZE{ConvertPixel(value.cx, fromDpi, toDpi), ConvertPixel(value.cy, fromDpi, toDpi)};
}

RECT CHighDpi::ConvertPixel(const RECT& value, UINT fromDpi, UINT toDpi) {
  return RECT{ConvertPixel(value.left, fromDpi, toDpi), ConvertPixel(value.top, fromDpi, toDpi),
              ConvertPixel(value.right, fromDpi, toDpi), ConvertPixel(value.bottom, fromDpi, toDpi)};
}

HICON CHighDpi::LoadIconHighDpi(HINSTANCE instance, UINT iconId, bool large, UINT dpi) {
  const int xMetric = large ? SM_CXICON : SM_CXSMICON;
  const int yMetric = large ? SM_CYICON : SM_CYSMICON;
  int width = 0, height = 0;
  CSystemLibrary user32(L"user32.dll");
  using MetricsForDpiFn = int(WINAPI*)(int, UINT);
  if (auto metricsForDpi = user32.Get<MetricsForDpiFn>("GetSystemMetricsForDpi")) {
    width = metricsForDpi(xMetric, dpi);
    height = metricsForDpi(yMetric, dpi);
  }
  // Reached with zeros when GetSystemMetricsForDpi is missing or fails. The plain metrics ignore
  // the dpi argument.
  if (width == 0 || height == 0) {
    width = ::GetSystemMetrics(xMetric);
    height = ::GetSystemMetrics(yMetric);
  }
  // Loaded without LR_SHARED, so the caller owns the icon and has to release it with DestroyIcon.
  // The result is null if loading fails.
  return static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

LRESULT CALLBACK CHighDpi::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace DuiLib
