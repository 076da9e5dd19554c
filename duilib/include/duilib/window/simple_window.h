// CDuiSimpleWindow: the thin window base for windows that build and own
// their paint manager themselves. Notifications go to one overridable
// handler; the manager is deleted with the window (or with the object when
// that comes first). Moves come in raw pixels (the ...Org forms) or in
// logical units scaled for the window's DPI.
#pragma once

#include <windows.h>

#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {

class CDuiSimpleWindow : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback {
 public:
  CDuiSimpleWindow() = default;
  ~CDuiSimpleWindow() override;

  void Notify(TNotifyUI& msg) override { OnNotify(msg); }
  virtual void OnNotify(TNotifyUI&) {}
  CControlUI* CreateControl(LPCWSTR) override { return nullptr; }

  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  HWND SetActiveWindow() { return ::SetActiveWindow(m_hWnd); }
  BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }

  // Raw pixels; the move is marked as the program's own for the DPI tree.
  BOOL SetWindowPosOrg(HWND insertAfter, LPCRECT rect, UINT flags);
  BOOL SetWindowPosOrg(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  BOOL MoveWindowOrg(int x, int y, int width, int height, BOOL repaint = TRUE);
  BOOL MoveWindowOrg(LPCRECT rect, BOOL repaint = TRUE);
  // Logical units scaled by `scale`, by the window itself when null in
  // per-monitor DPI mode.
  BOOL SetWindowPos(HWND insertAfter, LPCRECT rect, UINT flags, IScalable* scale = nullptr);
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags, IScalable* scale = nullptr);
  BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE, IScalable* scale = nullptr);
  BOOL MoveWindow(LPCRECT rect, BOOL repaint = TRUE, IScalable* scale = nullptr);

  CPaintManagerUI* GetPaintManager() const { return m_pm; }

 protected:
  // Only the DPI tree's messages; 0 for any other.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;

  CPaintManagerUI* m_pm = nullptr;  // owned
};

}  // namespace DuiLib
