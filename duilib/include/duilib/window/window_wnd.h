// CWindowWnd: one native window bound to an object. It registers the window
// class (or a superclass of an existing class), creates the window at the
// right DPI, routes every message to the virtual HandleMessage, runs modal
// loops and centres windows across monitors of different DPI.
//
// The object outlives its window: destroying the window clears the handle
// and calls OnFinalMessage, the last call for it (a class may delete itself
// there). The destructor does not destroy the window. Not copyable.
#pragma once

#include <windows.h>

#include "duilib/core/high_dpi.h"
#include "duilib/core/scalable.h"
#include "duilib/window/high_dpi_wnd.h"

namespace DuiLib {

class CWindowWnd : public CWindowScalable, public CHighDpiWnd {
 public:
  // Offers a queued message to the paint managers before it is translated
  // and dispatched; true when one of them took it.
  using PreTranslateFn = bool (*)(MSG* msg);

  CWindowWnd();
  ~CWindowWnd() override = default;

  UINT GetScaleFactor() override { return m_nScaleFactor; }
  UINT GetDpi() override { return m_nDpi; }
  void SetScaleFactor(UINT scaleFactor) override { m_nScaleFactor = scaleFactor; }
  void SetDpi(UINT dpi) override { m_nDpi = dpi; }

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The object bound to `hwnd`, or null for a window of no object of this
  // toolkit.
  static CWindowWnd* FromHandle(HWND hwnd);

  bool RegisterWindowClass();
  bool RegisterSuperclass();

  // x, y, width and height are logical units; `initialScale` is a percentage
  // or -1 for the DPI of the monitor under the rectangle. Null on failure.
  virtual HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int width,
                      int height, HMENU menu, UINT initialScale, HWND dpiParent, bool flag);
  virtual HWND Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc,
                      HMENU menu, UINT initialScale, HWND dpiParent, bool flag);
  virtual HWND CreateDuiWindow(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle,
                               UINT initialScale, HWND dpiParent, bool flag);

  HWND Subclass(HWND hwnd);
  void Unsubclass();
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Runs a modal loop with the owner disabled; returns the code of the last
  // Close of this window. A WM_QUIT ends the loop and is posted again.
  UINT ShowModal();
  void Close(UINT ret = IDOK);
  void CenterWindow();
  bool CenterWindowFromParent(HWND hwnd, HWND parent);
  void SetIcon(UINT resourceId);

  LRESULT SendMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void ResizeClient(int cx = -1, int cy = -1);

  HWND GetHwnd() override { return m_hWnd; }
  void OnParentDpiChanged(UINT) override {}

  // Switch the calling thread to per-monitor awareness and back; one saved
  // context for the whole process, so pairs must not overlap.
  static void DisableDpiAware();
  static void EnableDpiAware();

  // Installed by the paint manager; ShowModal offers each message to it.
  static void SetModalPreTranslate(PreTranslateFn preTranslate);

 protected:
  virtual const wchar_t* GetWindowClassName() const = 0;
  virtual const wchar_t* GetSuperClassName() const { return nullptr; }
  virtual UINT GetClassStyle() const { return 0; }
  // Default: the previous window procedure.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hwnd);

  static LRESULT CALLBACK __WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK __ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  WNDPROC m_OldWndProc;
  bool m_bSubclassed = false;
  UINT m_nScaleFactor;
  UINT m_nDpi;
};

}  // namespace DuiLib
