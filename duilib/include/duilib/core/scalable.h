// The scale-source interfaces: every window, paint manager and control tells
// its DPI and scale factor (percent, 100 = 96 DPI) through IScalable, and a
// window tells through IWindowPositionFlag whether the toolkit itself is
// moving it onto a monitor of another DPI.
#pragma once

#include <windows.h>

namespace DuiLib {

class IHtmlTextHost;

class IScalable {
 public:
  virtual UINT GetScaleFactor() = 0;
  virtual UINT GetDpi() = 0;
  virtual void SetScaleFactor(UINT scaleFactor) = 0;
  virtual void SetDpi(UINT dpi) = 0;
  virtual UINT GetCustomScaleFactor() = 0;

 protected:
  ~IScalable() = default;
};

class IWindowPositionFlag {
 public:
  virtual bool GetRepositionFlag() = 0;
  virtual void SetRepositionFlag(bool flag) = 0;

 protected:
  ~IWindowPositionFlag() = default;
};

// IScalable with the DPI-scaled system calls of CHighDpi as members that use
// this object's scale. Derived classes hold the DPI and the scale factor.
class CScalable : public IScalable {
 public:
  UINT GetCustomScaleFactor() override { return 100; }
  virtual ~CScalable() = default;

  // Copies the other object's DPI, then its scale factor; null changes nothing.
  void SetDpiAndScaleFactor(IScalable* other);
  void SetDpiAndScaleFactor(UINT dpi, UINT scaleFactor);
  void SetDpiAndScaleFactorByDpi(UINT dpi);
  void SetDpiAndScaleFactorByScaleFactor(UINT scaleFactor);
  bool IsIdenticalScale();

  BOOL GetCursorPosHdpi(POINT* point);
  BOOL GetWindowRectHdpi(HWND hwnd, RECT* rect);
  BOOL GetClientRectHdpi(HWND hwnd, RECT* rect);
  BOOL InvalidateRectHdpi(HWND hwnd, const RECT* rect, BOOL erase);
  HWND WindowFromPointHdpi(POINT point);
  HRGN CreateRectRgnHdpi(int left, int top, int right, int bottom);
  HRGN CreateRectRgnIndirectHdpi(const RECT* rect);
  HRGN CreateRoundRectRgnHdpi(int left, int top, int right, int bottom, int width, int height);
  BOOL ClientToScreenHdpi(HWND hwnd, POINT* point);
  BOOL ScreenToClientHdpi(HWND hwnd, POINT* point);
  HFONT CreateFontIndirectHdpi(const LOGFONTW* font);
  RECT GetNearScreenRectHdpi(HWND hwnd, bool workArea);
  RECT GetNearScreenRectByRectHdpi(const RECT& rect, bool workArea);
  RECT GetNearScreenRectByPointHdpi(POINT point, bool workArea);
  RECT FitWindowRectHdpi(int x, int y, int width, int height);
  RECT FitWindowRectHdpi(const RECT& rect);
  BOOL AdjustWindowRectExHdpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

  // The extent of `text` laid out with GDI in `rc` at this object's scale
  // (CRenderEngine::GetTextSizeGDI).
  SIZE GetTextSizeGDI(HDC hdc, IHtmlTextHost* host, LPCWSTR text, int font, UINT format, const RECT& rc,
                      bool pixels);
};

class CWindowScalable : public CScalable, public IWindowPositionFlag {
 public:
  bool GetRepositionFlag() override { return m_bRepositionFlag; }
  void SetRepositionFlag(bool flag) override { m_bRepositionFlag = flag; }

 private:
  bool m_bRepositionFlag = true;
};

}  // namespace DuiLib
