// The DPI-scaled forms of the system calls.
#include <climits>

#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"

namespace DuiLib {
namespace {

// a + b, or 0 when the sum overflows.
int CheckedSum(int a, int b) {
  // Widening to 64 bits keeps the addition exact, so the range test sees the true sum: INT_MAX + 1
  // gives 0 instead of wrapping.
  long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX || sum < INT_MIN ? 0 : static_cast<int>(sum);
}

// Gives an all-zero rect when the monitor is null or the query fails; there is no separate error
// result.
RECT MonitorRect(HMONITOR monitor, bool workArea) {
  MONITORINFO info = {};
  // GetMonitorInfoW reads cbSize to learn which structure it was given and fails if it is not set.
  info.cbSize = sizeof(info);
  if (monitor == nullptr || !::GetMonitorInfoW(monitor, &info)) return RECT{0, 0, 0, 0};
  return workArea ? info.rcWork : info.rcMonitor;
}

}  // namespace

// Converts only after the system call succeeds, so callers must check the result before using the
// point.
BOOL CHighDpi::GetCursorPosHdpi(POINT* point, UINT scaleFactor) {
  const BOOL result = ::GetCursorPos(point);
  if (result) *point = ToLogic(*point, scaleFactor);
  return result;
}

BOOL CHighDpi::GetWindowRectHdpi(HWND hwnd, RECT* rect, UINT scaleFactor) {
  const BOOL result = ::GetWindowRect(hwnd, rect);
  if (result) *rect = ToLogic(*rect, scaleFactor);
  return result;
}

BOOL CHighDpi::GetClientRectHdpi(HWND hwnd, RECT* rect, UINT scaleFactor) {
  const BOOL result = ::GetClientRect(hwnd, rect);
  if (result) *rect = ToLogic(*rect, scaleFactor);
  return result;
}

BOOL CHighDpi::InvalidateRectHdpi(HWND hwnd, const RECT* rect, BOOL erase, UINT scaleFactor) {
  // To Win32 a null rect means the whole client area, so it is passed on before ToPixel would
  // dereference it.
  if (rect == nullptr) return ::InvalidateRect(hwnd, nullptr, erase);
  const RECT pixels = ToPixel(*rect, scaleFactor);
  return ::InvalidateRect(hwnd, &pixels, erase);
}

HWND CHighDpi::WindowFromPointHdpi(POINT point, UINT scaleFactor) {
  return ::WindowFromPoint(ToPixel(point, scaleFactor));
}

// Takes logical edges and scales each one by itself. The caller owns the returned region and must
// delete it, unless SetWindowRgn takes it over.
HRGN CHighDpi::CreateRectRgnHdpi(int left, int top, int right, int bottom, UINT scaleFactor) {
  return ::CreateRectRgn(ToPixel(left, scaleFactor), ToPixel(top, scaleFactor), ToPixel(right, scaleFactor),
                         ToPixel(bottom, scaleFactor));
}

HRGN CHighDpi::CreateRectRgnIndirectHdpi(const RECT* rect, UINT scaleFactor) {
  const RECT pixels = ToPixel(*rect, scaleFactor);
  return ::CreateRectRgnIndirect(&pixels);
}

// The corner ellipse is scaled along with the edges, so the rounding keeps its proportion to the
// region.
HRGN CHighDpi::CreateRoundRectRgnHdpi(int left, int top, int right, int bottom, int width, int height,
                                      UINT scaleFactor) {
  return ::CreateRoundRectRgn(ToPixel(left, scaleFactor), ToPixel(top, scaleFactor),
                              ToPixel(right, scaleFactor), ToPixel(bottom, scaleFactor),
                              ToPixel(width, scaleFactor), ToPixel(height, scaleFactor));
}

// Goes from logical client units to pixels, lets the system add the window's origin, then converts
// back. The conversion back runs even when the call fails, so only the result tells whether the
// point was translated.
BOOL CHighDpi::ClientToScreenHdpi(HWND hwnd, POINT* point, UINT scaleFactor) {
  *point = ToPixel(*point, scaleFactor);
  const BOOL result = ::ClientToScreen(hwnd, point);
  *point = ToLogic(*point, scaleFactor);
  return result;
}

BOOL CHighDpi::ScreenToClientHdpi(HWND hwnd, POINT* point, UINT scaleFactor) {
  const BOOL result = ::ScreenToClient(hwnd, point);
  *point = ToLogic(*point, scaleFactor);
  return result;
}

// Scaling works on a copy, so the caller's LOGFONTW keeps its logical size and can be reused at
// another scale. The caller owns the font and releases it with DeleteObject.
HFONT CHighDpi::CreateFontIndirectHdpi(const LOGFONTW* font, UINT scaleFactor) {
  const LOGFONTW scaled = ToPixel(*font, scaleFactor);
  return ::CreateFontIndirectW(&scaled);
}

// MONITOR_DEFAULTTONEAREST yields the closest monitor even for a window that lies off every
// screen. The result is expressed in the scale passed in, not in one taken from the monitor found.
RECT CHighDpi::GetNearScreenRectHdpi(HWND hwnd, bool workArea, UINT scaleFactor) {
  return ToLogic(MonitorRect(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), workArea), scaleFactor);
}

RECT CHighDpi::GetNearScreenRectByRectHdpi(const RECT& rect, bool workArea, UINT scaleFactor) {
  // MonitorFromRect picks the monitor by overlap in pixel coordinates, so the logical rect has to
  // be converted first.
  const RECT pixels = ToPixel(rect, scaleFactor);
  return ToLogic(MonitorRect(::MonitorFromRect(&pixels, MONITOR_DEFAULTTONEAREST), workArea), scaleFactor);
}

RECT CHighDpi::GetNearScreenRectByPointHdpi(POINT point, bool workArea, UINT scaleFactor) {
  return ToLogic(
      MonitorRect(::MonitorFromPoint(ToPixel(point, scaleFactor), MONITOR_DEFAULTTONEAREST), workArea),
      scaleFactor);
}

// Takes no scale because it derives one itself: SPI_GETWORKAREA reports the primary monitor's work
// area, and that rect both selects the monitor and supplies the DPI used for the conversion.
RECT CHighDpi::GetPrimaryScreenRectHdpi(bool workArea) {
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT pixels = MonitorRect(::MonitorFromRect(&work, MONITOR_DEFAULTTOPRIMARY), workArea);
  const UINT dpi = GetDpiFromRect(work.left, work.top, work.right - work.left, work.bottom - work.top);
  return ToLogic(pixels, CalculateScaleFactor(dpi));
}

// Builds a logical rect and, at scales other than 100, pulls it back when its right or bottom edge
// passes the work area. Comparisons are made in pixels and corrections are written in logical
// units, one axis at a time.
RECT CHighDpi::FitWindowRectHdpi(int x, int y, int width, int height, UINT scaleFactor) {
  // A right or bottom edge that would overflow becomes 0: x = INT_MAX with width 10 gives right =
  // 0.
  RECT rect = {x, y, CheckedSum(x, width), CheckedSum(y, height)};
  const RECT work = GetWorkRect(&rect, scaleFactor);
  if (scaleFactor == 100) return rect;
  const RECT pixels = ToPixel(rect, scaleFactor);
  // A negative dx is the overhang in pixels. With a work area from 0 to 1920 at scale 150, logical
  // 1000 to 1400 is 1500 to 2100 in pixels, so dx is -180. The left edge would land on 1320, still
  // inside, and the logical shift of -120 gives 880 to 1280.
  const int dx = work.right - pixels.right;
  if (dx < 0) {
    // True only when the rect is wider than the work area: no shift can fit it, so it is cut to
    // the full work width.
    if (pixels.left + dx < work.left) {
      rect.left = ToLogic(static_cast<int>(work.left), scaleFactor);
      rect.right = ToLogic(static_cast<int>(work.right), scaleFactor);
    } else {
      const int shift = ToLogic(dx, scaleFactor);
      rect.left += shift;
      rect.right += shift;
    }
  }
  const int dy = work.bottom - pixels.bottom;
  if (dy < 0) {
    // The same choice for the height: a rect taller than the work area is cut to its top and
    // bottom, a shorter one is moved up.
    if (pixels.top + dy < work.top) {
      rect.top = ToLogic(static_cast<int>(work.top), scaleFactor);
      rect.bottom = ToLogic(static_cast<int>(work.bottom), scaleFactor);
    } else {
      const int shift = ToLogic(dy, scaleFactor);
      rect.top += shift;
      rect.bottom += shift;
    }
  }
  return rect;
}

RECT CHighDpi::FitWindowRectHdpi(const RECT& rect, UINT scaleFactor) {
  return FitWindowRectHdpi(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, scaleFactor);
}

// Works on a rect in pixels. In a per-monitor aware process the frame must match the DPI of the
// given scale, which the plain system call has no parameter for.
BOOL CHighDpi::AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT scaleFactor) {
  if (!IsPerMonitorDpiAwareness()) return ::AdjustWindowRectEx(rect, style, menu, exStyle);
  CSystemLibrary user32(L"user32.dll");
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // Looked up at run time because user32 on older Windows lacks this export, and a static import
  // would keep the program from loading there.
  auto adjustForDpi = user32.Get<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  // The rect is still unchanged here, so a caller that sees FALSE has no frame added.
  if (adjustForDpi == nullptr) return FALSE;
  return adjustForDpi(rect, style, menu, exStyle, CalculateDpi(scaleFactor));
}

// The frame is added between the two conversions because the system measures borders and captions
// in pixels. The rect is written back even on failure.
BOOL CHighDpi::AdjustWindowRectExHdpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT scaleFactor) {
  RECT pixels = ToPixel(*rect, scaleFactor);
  const BOOL result = AdjustWindowRectEx(&pixels, style, menu, exStyle, scaleFactor);
  *rect = ToLogic(pixels, scaleFactor);
  return result;
}

HWND CHighDpi::CreateWindowExHdpi(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, void* param, IScalable* object, UINT initialScale) {
  if (IsPerMonitorDpiAwareness() && object != nullptr) {
    UINT dpi = 0, scale = 0;
    // An initialScale of -1 asks for the scale to be derived from the DPI at the window's
    // position; any other value is taken as the scale itself.
    if (initialScale == static_cast<UINT>(-1)) {
      dpi = GetDpiFromRect(x, y, width, height);
      scale = CalculateScaleFactor(dpi);
    } else {
      dpi = CalculateDpi(initialScale);
      scale = initialScale;
    }
    // The object must know its DPI and scale before CreateWindowExW, which sends messages such as
    // WM_CREATE before it returns. The scale read below for the position and size also depends on
    // it.
    object->SetDpi(dpi);
    object->SetScaleFactor(scale);
  }
  const UINT scale = ScaleOf(object);
  if (scale != 100) {
    x = ToPixel(x, scale);
    y = ToPixel(y, scale);
    width = ToPixel(width, scale);
    height = ToPixel(height, scale);
  }
  return ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu, instance,
                           param);
}

// Expects pixel coordinates and lowers the flag only when the target rect has another DPI than the
// window's present one. Calls that keep the size, or whose window rect cannot be read, leave the
// flag alone.
void CHighDpi::SetPositionFlag(HWND hwnd, int x, int y, int width, int height, UINT flags,
                               IWindowPositionFlag* flag) {
  if (!IsPerMonitorDpiAwareness() || flag == nullptr || (flags & SWP_NOSIZE) != 0) return;
  RECT current = {};
  if (!::GetWindowRect(hwnd, &current)) return;
  // SWP_NOMOVE makes SetWindowPos ignore x and y, so the window's present corner replaces them in
  // the DPI lookup.
  if ((flags & SWP_NOMOVE) != 0) {
    x = current.left;
    y = current.top;
  }
  const UINT currentDpi =
      GetDpiFromRect(current.left, current.top, current.right - current.left, current.bottom - current.top);
  if (!IsSameDpi(currentDpi, GetDpiFromRect(x, y, width, height))) flag->SetRepositionFlag(false);
}

// Raises the flag whatever its value was before, so it has to come after the move and not between
// SetPositionFlag and the system call.
void CHighDpi::RestorePositionFlag(IWindowPositionFlag* flag) {
  if (IsPerMonitorDpiAwareness() && flag != nullptr) flag->SetRepositionFlag(true);
}

BOOL CHighDpi::MoveWindowHdpi(HWND hwnd, int x, int y, int width, int height, BOOL repaint, UINT scaleFactor,
                              IWindowPositionFlag* flag) {
  x = ToPixel(x, scaleFactor);
  y = ToPixel(y, scaleFactor);
  width = ToPixel(width, scaleFactor);
  height = ToPixel(height, scaleFactor);
  // The flag must be set before MoveWindow because the messages that call sends are handled before
  // it returns. Flags of 0 say that both position and size change.
  SetPositionFlag(hwnd, x, y, width, height, 0, flag);
  const BOOL result = ::MoveWindow(hwnd, x, y, width, height, repaint);
  RestorePositionFlag(flag);
  return result;
}

BOOL CHighDpi::SetWindowPosHdpi(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags,
                                UINT scaleFactor, IWindowPositionFlag* flag) {
  x = ToPixel(x, scaleFactor);
  y = ToPixel(y, scaleFactor);
  width = ToPixel(width, scaleFactor);
  height = ToPixel(height, scaleFactor);
  // Gets the same flags as the system call, so both agree on whether x, y and the size count.
  SetPositionFlag(hwnd, x, y, width, height, flags, flag);
  const BOOL result = ::SetWindowPos(hwnd, insertAfter, x, y, width, height, flags);
  RestorePositionFlag(flag);
  return result;
}

// CScalable: the same calls at this object's scale.

void CScalable::SetDpiAndScaleFactor(IScalable* other) {
  // With no source object the present DPI and scale stay as they are.
  if (other == nullptr) return;
  SetDpi(other->GetDpi());
  SetScaleFactor(other->GetScaleFactor());
}

void CScalable::SetDpiAndScaleFactor(UINT dpi, UINT scaleFactor) {
  SetDpi(dpi);
  SetScaleFactor(scaleFactor);
}

// Derives the scale from the DPI so that the two stored values agree; the overload by scale factor
// does the reverse.
void CScalable::SetDpiAndScaleFactorByDpi(UINT dpi) {
  SetDpiAndScaleFactor(dpi, CHighDpi::CalculateScaleFactor(dpi));
}

void CScalable::SetDpiAndScaleFactorByScaleFactor(UINT scaleFactor) {
  SetDpiAndScaleFactor(CHighDpi::CalculateDpi(scaleFactor), scaleFactor);
}

namespace {
// Goes through the shared CHighDpi instance, which decides the scale for the object.
UINT ScaleOf(IScalable* object) {
  return CHighDpi::GetSharedHdpi()->GetScaleFactor(object);
}
}  // namespace

bool CScalable::IsIdenticalScale() {
  return CHighDpi::IsIdenticalScale(this);
}
// This and the following members forward to the static CHighDpi calls with ScaleOf(this). The
// scale is looked up on each call, so a changed scale applies from the next call and earlier
// results are not updated.
BOOL CScalable::GetCursorPosHdpi(POINT* point) {
  return CHighDpi::GetCursorPosHdpi(point, ScaleOf(this));
}
BOOL CScalable::GetWindowRectHdpi(HWND hwnd, RECT* rect) {
  return CHighDpi::GetWindowRectHdpi(hwnd, rect, ScaleOf(this));
}
BOOL CScalable::GetClientRectHdpi(HWND hwnd, RECT* rect) {
  return CHighDpi::GetClientRectHdpi(hwnd, rect, ScaleOf(this));
}
BOOL CScalable::InvalidateRectHdpi(HWND hwnd, const RECT* rect, BOOL erase) {
  return CHighDpi::InvalidateRectHdpi(hwnd, rect, erase, ScaleOf(this));
}
HWND CScalable::WindowFromPointHdpi(POINT point) {
  return CHighDpi::WindowFromPointHdpi(point, ScaleOf(this));
}
HRGN CScalable::CreateRectRgnHdpi(int left, int top, int right, int bottom) {
  return CHighDpi::CreateRectRgnHdpi(left, top, right, bottom, ScaleOf(this));
}
HRGN CScalable::CreateRectRgnIndirectHdpi(const RECT* rect) {
  return CHighDpi::CreateRectRgnIndirectHdpi(rect, ScaleOf(this));
}
HRGN CScalable::CreateRoundRectRgnHdpi(int left, int top, int right, int bottom, int width, int height) {
  return CHighDpi::CreateRoundRectRgnHdpi(left, top, right, bottom, width, height, ScaleOf(this));
}
BOOL CScalable::ClientToScreenHdpi(HWND hwnd, POINT* point) {
  return CHighDpi::ClientToScreenHdpi(hwnd, point, ScaleOf(this));
}
BOOL CScalable::ScreenToClientHdpi(HWND hwnd, POINT* point) {
  return CHighDpi::ScreenToClientHdpi(hwnd, point, ScaleOf(this));
}
HFONT CScalable::CreateFontIndirectHdpi(const LOGFONTW* font) {
  return CHighDpi::CreateFontIndirectHdpi(font, ScaleOf(this));
}
RECT CScalable::GetNearScreenRectHdpi(HWND hwnd, bool workArea) {
  return CHighDpi::GetNearScreenRectHdpi(hwnd, workArea, ScaleOf(this));
}
RECT CScalable::GetNearScreenRectByRectHdpi(const RECT& rect, bool workArea) {
  return CHighDpi::GetNearScreenRectByRectHdpi(rect, workArea, ScaleOf(this));
}
RECT CScalable::GetNearScreenRectByPointHdpi(POINT point, bool workArea) {
  return CHighDpi::GetNearScreenRectByPointHdpi(point, workArea, ScaleOf(this));
}
RECT CScalable::FitWindowRectHdpi(int x, int y, int width, int height) {
  return CHighDpi::FitWindowRectHdpi(x, y, width, height, ScaleOf(this));
}
RECT CScalable::FitWindowRectHdpi(const RECT& rect) {
  return CHighDpi::FitWindowRectHdpi(rect, ScaleOf(this));
}
BOOL CScalable::AdjustWindowRectExHdpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  return CHighDpi::AdjustWindowRectExHdpi(rect, style, menu, exStyle, ScaleOf(this));
}

}  // namespace DuiLib
