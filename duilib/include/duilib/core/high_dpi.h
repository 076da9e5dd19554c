// CHighDpi: the process's DPI state (one shared instance, made on first use),
// the conversions between logical units (pixels at 96 DPI) and device pixels,
// and the system calls in scaled form.
//
// A scale factor is a percentage: 100 = 96 DPI. In the per-monitor awareness
// modes every IScalable object carries its own factor; otherwise one process
// factor (times an object's custom factor / 100) applies. Conversions round
// to nearest and never turn a nonzero length into 0.
#pragma once

#include <windows.h>

#include "duilib/core/dpi_awareness_mode.h"
#include "duilib/core/dui_string.h"
#include "duilib/core/geometry.h"
#include "duilib/core/scalable.h"

namespace DuiLib {

class CHighDpi {
 public:
  CHighDpi(const CHighDpi&) = delete;
  CHighDpi& operator=(const CHighDpi&) = delete;

  // Shared instance: InitHdpi makes it (0 on success, 1 when reading the
  // monitor or its DPI failed) and counts one more user; UnInitHdpi counts
  // one less and frees it at 0. GetSharedHdpi makes it on first use.
  static int InitHdpi();
  static CHighDpi* GetSharedHdpi();
  static void UnInitHdpi();

  static bool SetAwarenessMode(CDpiAwarenessMode::DPIAwareMode mode);
  static CDpiAwarenessMode::DPIAwareMode GetAwarenessMode();
  static bool IsPerMonitorDpiAwareness();
  static CDuiString GetAwarenessModeString();

  UINT GetDpi() const { return m_nDpi; }
  UINT GetHorzRes() const { return m_nHorzRes; }
  UINT GetVertRes() const { return m_nVertRes; }
  // Stores the process factor only; the DPI stays.
  void SetScaleFactor(UINT scaleFactor) { m_nScaleFactor = scaleFactor; }
  // The factor conversions for `object` use (the process factor for null).
  UINT GetScaleFactor(IScalable* object = nullptr) const;

  static UINT GetInitalDpi();
  static UINT GetInitalScaleFactor();
  // In the per-monitor modes with a rectangle (logical at `scaleFactor`): the
  // work area of its nearest monitor; otherwise the main monitor's. Pixels.
  static RECT GetWorkRect(const RECT* rect, UINT scaleFactor);

  static UINT GetDpiFromMonitor(HMONITOR monitor);
  static UINT GetDpiFromRect(int x, int y, int width, int height);
  static UINT GetDpiFromHwnd(HWND hwnd);
  static UINT GetPrimaryScreenDpi();

  static UINT CalculateScaleFactor(UINT dpi);
  static UINT CalculateDpi(UINT scaleFactor);
  static bool IsIdenticalScale(UINT scaleFactor) { return scaleFactor == 100; }
  static bool IsIdenticalScale(IScalable* object);
  static bool IsSameDpi(UINT dpi1, UINT dpi2);
  // MulDiv, except that nonzero operands never give 0: then 1 or -1 by sign.
  static int MulDivWapper(int number, int numerator, int denominator);

  static int ToPixel(int value, UINT scaleFactor);
  static long ToPixel(long value, UINT scaleFactor) { return ToPixel(static_cast<int>(value), scaleFactor); }
  static UINT ToPixel(UINT value, UINT scaleFactor);
  static POINT ToPixel(POINT value, UINT scaleFactor);
  static SIZE ToPixel(SIZE value, UINT scaleFactor);
  static RECT ToPixel(const RECT& value, UINT scaleFactor);
  static CDuiRect ToPixel(const CDuiRect& value, UINT scaleFactor);
  static LOGFONTW ToPixel(const LOGFONTW& value, UINT scaleFactor);
  static int ToLogic(int value, UINT scaleFactor);
  static long ToLogic(long value, UINT scaleFactor) { return ToLogic(static_cast<int>(value), scaleFactor); }
  static UINT ToLogic(UINT value, UINT scaleFactor);
  static POINT ToLogic(POINT value, UINT scaleFactor);
  static SIZE ToLogic(SIZE value, UINT scaleFactor);
  static RECT ToLogic(const RECT& value, UINT scaleFactor);
  static CDuiRect ToLogic(const CDuiRect& value, UINT scaleFactor);

  template <typename T>
  static T ToPixel(const T& value, IScalable* object) {
    return ToPixel(value, ScaleOf(object));
  }
  template <typename T>
  static T ToLogic(const T& value, IScalable* object) {
    return ToLogic(value, ScaleOf(object));
  }
  // Unrounded: value * scale / 100 + 0.5 (the caller truncates).
  static float ToPixel(float value, IScalable* object);

  static int ConvertPixel(int value, UINT fromDpi, UINT toDpi);
  static SIZE ConvertPixel(SIZE value, UINT fromDpi, UINT toDpi);
  static RECT ConvertPixel(const RECT& value, UINT fromDpi, UINT toDpi);

  // DPI-scaled system calls; `scaleFactor` 100 converts nothing.
  static BOOL GetCursorPosHdpi(POINT* point, UINT scaleFactor);
  static BOOL GetWindowRectHdpi(HWND hwnd, RECT* rect, UINT scaleFactor);
  static BOOL GetClientRectHdpi(HWND hwnd, RECT* rect, UINT scaleFactor);
  // `rect` must be given (a whole-window invalidation needs no scaling).
  static BOOL InvalidateRectHdpi(HWND hwnd, const RECT* rect, BOOL erase, UINT scaleFactor);
  static HWND WindowFromPointHdpi(POINT point, UINT scaleFactor);
  static HRGN CreateRectRgnHdpi(int left, int top, int right, int bottom, UINT scaleFactor);
  static HRGN CreateRectRgnIndirectHdpi(const RECT* rect, UINT scaleFactor);
  static HRGN CreateRoundRectRgnHdpi(int left, int top, int right, int bottom, int width, int height,
                                     UINT scaleFactor);
  static BOOL ClientToScreenHdpi(HWND hwnd, POINT* point, UINT scaleFactor);
  // The point is taken as device pixels; only the result is converted.
  static BOOL ScreenToClientHdpi(HWND hwnd, POINT* point, UINT scaleFactor);
  static HFONT CreateFontIndirectHdpi(const LOGFONTW* font, UINT scaleFactor);
  static RECT GetNearScreenRectHdpi(HWND hwnd, bool workArea, UINT scaleFactor);
  static RECT GetNearScreenRectByRectHdpi(const RECT& rect, bool workArea, UINT scaleFactor);
  static RECT GetNearScreenRectByPointHdpi(POINT point, bool workArea, UINT scaleFactor);
  static RECT GetPrimaryScreenRectHdpi(bool workArea);
  // Keeps a logical rectangle inside the work area of its monitor.
  static RECT FitWindowRectHdpi(int x, int y, int width, int height, UINT scaleFactor);
  static RECT FitWindowRectHdpi(const RECT& rect, UINT scaleFactor);
  static BOOL AdjustWindowRectExHdpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT scaleFactor);
  // `rect` in pixels; per-monitor modes use the DPI form, false when it is missing.
  static BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT scaleFactor);

  static BOOL GetCursorPosHdpi(POINT* point, IScalable* object) {
    return GetCursorPosHdpi(point, ScaleOf(object));
  }
  static BOOL GetWindowRectHdpi(HWND hwnd, RECT* rect, IScalable* object) {
    return GetWindowRectHdpi(hwnd, rect, ScaleOf(object));
  }
  static BOOL GetClientRectHdpi(HWND hwnd, RECT* rect, IScalable* object) {
    return GetClientRectHdpi(hwnd, rect, ScaleOf(object));
  }
  static BOOL ClientToScreenHdpi(HWND hwnd, POINT* point, IScalable* object) {
    return ClientToScreenHdpi(hwnd, point, ScaleOf(object));
  }
  static BOOL ScreenToClientHdpi(HWND hwnd, POINT* point, IScalable* object) {
    return ScreenToClientHdpi(hwnd, point, ScaleOf(object));
  }
  static BOOL AdjustWindowRectExHdpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, IScalable* object) {
    return AdjustWindowRectExHdpi(rect, style, menu, exStyle, ScaleOf(object));
  }
  static RECT FitWindowRectHdpi(const RECT& rect, IScalable* object) {
    return FitWindowRectHdpi(rect, ScaleOf(object));
  }

  // Creates a window at logical coordinates. In the per-monitor modes the
  // object first gets the DPI of the monitor under the rectangle (initial
  // scale -1) or of `initialScale`.
  static HWND CreateWindowExHdpi(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                                 int x, int y, int width, int height, HWND parent, HMENU menu,
                                 HINSTANCE instance, void* param, IScalable* object, UINT initialScale);
  static HWND CreateWindowHdpi(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               void* param, IScalable* object, UINT initialScale) {
    return CreateWindowExHdpi(0, className, title, style, x, y, width, height, parent, menu, instance, param,
                              object, initialScale);
  }
  static BOOL MoveWindowHdpi(HWND hwnd, int x, int y, int width, int height, BOOL repaint, UINT scaleFactor,
                             IWindowPositionFlag* flag);
  static BOOL SetWindowPosHdpi(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags,
                               UINT scaleFactor, IWindowPositionFlag* flag);
  static BOOL MoveWindowHdpi(HWND hwnd, int x, int y, int width, int height, BOOL repaint, IScalable* object,
                             IWindowPositionFlag* flag) {
    return MoveWindowHdpi(hwnd, x, y, width, height, repaint, ScaleOf(object), flag);
  }
  static BOOL SetWindowPosHdpi(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags,
                               IScalable* object, IWindowPositionFlag* flag) {
    return SetWindowPosHdpi(hwnd, insertAfter, x, y, width, height, flags, ScaleOf(object), flag);
  }
  // Marks a move (pixels) that crosses to another DPI as the program's own.
  static void SetPositionFlag(HWND hwnd, int x, int y, int width, int height, UINT flags,
                              IWindowPositionFlag* flag);
  static void RestorePositionFlag(IWindowPositionFlag* flag);

  static HICON LoadIconHighDpi(HINSTANCE instance, UINT iconId, bool large, UINT dpi);
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static void AlertInvalideParam(IScalable*) {}

 protected:
  void SetDpi(UINT dpi);

 private:
  CHighDpi() = default;
  static UINT ScaleOf(IScalable* object) { return GetSharedHdpi()->GetScaleFactor(object); }
  int InitInternal();
  bool InitMonitorInfo();
  bool InitDpiInfo();

  UINT m_nDpi = 96;
  UINT m_nScaleFactor = 100;
  UINT m_nHorzRes = 800;
  UINT m_nVertRes = 600;
  RECT m_rcWork = {0, 0, 800, 600};
  CDpiAwarenessMode m_awarenessMode;

  static CHighDpi* _sHighDpi;
  static int _sActiveInstanceCounter;
};

}  // namespace DuiLib
