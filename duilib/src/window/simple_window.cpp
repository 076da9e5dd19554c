/*
 * Runs a window that owns its paint manager and moves it with or without DPI scaling. The Org
 * calls go straight to the system, setting a position flag before the move and restoring it
 * afterwards; the plain calls hand the work to CHighDpi with a scale source. In both families the
 * rectangle overload turns edges into position and size and calls the coordinate one. The manager
 * is freed by OnFinalMessage or the destructor, whichever comes first.
 */
#include "duilib/window/simple_window.h"

#include "duilib/core/high_dpi.h"

namespace DuiLib {

CDuiSimpleWindow::~CDuiSimpleWindow() {
  delete m_pm;
  m_pm = nullptr;
}

void CDuiSimpleWindow::OnFinalMessage(HWND) {
  delete m_pm;
  // Cleared so that the destructor's later delete finds null and does nothing.
  m_pm = nullptr;
}

LRESULT CDuiSimpleWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ProcessWindowMessage(m_hWnd, message, wParam, lParam, result)) return result;
  return 0;
}

BOOL CDuiSimpleWindow::SetWindowPosOrg(HWND insertAfter, LPCRECT rect, UINT flags) {
  if (rect == nullptr) return FALSE;
  return SetWindowPosOrg(insertAfter, rect->left, rect->top, rect->right - rect->left,
                         rect->bottom - rect->top, flags);
}

BOOL CDuiSimpleWindow::SetWindowPosOrg(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  CHighDpi::SetPositionFlag(m_hWnd, x, y, cx, cy, flags, this);
  // The result is kept so that RestorePositionFlag runs whether or not the move worked.
  const BOOL moved = ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
  CHighDpi::RestorePositionFlag(this);
  return moved;
}

BOOL CDuiSimpleWindow::MoveWindowOrg(int x, int y, int width, int height, BOOL repaint) {
  CHighDpi::SetPositionFlag(m_hWnd, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE, this);
  const BOOL moved = ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  CHighDpi::RestorePositionFlag(this);
  return moved;
}

BOOL CDuiSimpleWindow::MoveWindowOrg(LPCRECT rect, BOOL repaint) {
  // A null rectangle means nothing to move and returns TRUE, unlike SetWindowPosOrg, which returns
  // FALSE.
  if (rect == nullptr) return TRUE;
  return MoveWindowOrg(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

namespace {
// In per-monitor mode a move without a scale source scales for the window.
IScalable* ScaleSource(IScalable* given, IScalable* window) {
  // A scale source given by the caller wins; outside per-monitor mode a null one stays null.
  if (given == nullptr && CHighDpi::IsPerMonitorDpiAwareness()) return window;
  return given;
}
}  // namespace

BOOL CDuiSimpleWindow::SetWindowPos(HWND insertAfter, LPCRECT rect, UINT flags, IScalable* scale) {
  if (rect == nullptr) return FALSE;
  return SetWindowPos(insertAfter, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                      flags, scale);
}

BOOL CDuiSimpleWindow::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                                    IScalable* scale) {
  return CHighDpi::SetWindowPosHdpi(m_hWnd, insertAfter, x, y, cx, cy, flags, ScaleSource(scale, this), this);
}

BOOL CDuiSimpleWindow::MoveWindow(int x, int y, int width, int height, BOOL repaint, IScalable* scale) {
  return CHighDpi::MoveWindowHdpi(m_hWnd, x, y, width, height, repaint, ScaleSource(scale, this), this);
}

BOOL CDuiSimpleWindow::MoveWindow(LPCRECT rect, BOOL repaint, IScalable* scale) {
  if (rect == nullptr) return TRUE;
  return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint,
                    scale);
}

}  // namespace DuiLib
