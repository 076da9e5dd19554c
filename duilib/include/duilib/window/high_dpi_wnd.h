// CHighDpiWnd: the DPI-tree node of one window. A window may name another
// window of the process as its DPI parent; the parent keeps its DPI children
// and tells them when its DPI changes, and a child whose DPI parent is alive
// leaves its own WM_DPICHANGED to that notification. The tree messages are
// sent (never posted) to live windows of this process only.
#pragma once

#include <windows.h>

#include <vector>

namespace DuiLib {

enum : UINT {
  WM_DUI_PARENTDPICHANGED = 0xBA9D,     // lParam: the native parent's new DPI
  WM_DUI_ADDDPICHILD = 0xBA9E,          // wParam: the child window
  WM_DUI_REMOVEDPICHILD = 0xBA9F,       // wParam: the child window
  WM_DUI_CHANGEDPIPARENT = 0xBAA0,      // wParam: new DPI parent or null, lParam: DPI
  WM_DUI_DPIPARENTDPICHANGED = 0xBAA1,  // wParam: the DPI parent's new DPI
};

class CHighDpiWnd {
 public:
  CHighDpiWnd() = default;
  // Unregisters from the DPI parent and releases the children.
  virtual ~CHighDpiWnd();
  CHighDpiWnd(const CHighDpiWnd&) = delete;
  CHighDpiWnd& operator=(const CHighDpiWnd&) = delete;

  virtual void OnParentDpiChanged(UINT dpi);
  virtual void SetDpiParentWnd(HWND parent) { m_hDpiParentWnd = parent; }
  virtual void ChangeDpiParent(HWND parent, UINT dpi);
  virtual void AddDpiChildWnd(HWND child);
  virtual void RemoveDpiChildWnd(HWND child);
  virtual HWND GetHwnd() { return nullptr; }

  // The node's message map: true when it handled the message (then `result`
  // holds the answer). Window classes pass every message through it.
  BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                            DWORD mapId = 0);

  HWND GetDpiParentWnd() const { return m_hDpiParentWnd; }
  const std::vector<HWND>& GetDpiChildWnds() const { return m_dpiChildWnds; }

  void Attach(HWND parent);
  void Detach();
  void NotifyChilds(UINT dpi);
  void DetachChilds();

 private:
  LRESULT OnDpiChanged(UINT dpi, BOOL& handled);

  std::vector<HWND> m_dpiChildWnds;  // registration order, duplicates kept; not owned
  HWND m_hDpiParentWnd = nullptr;    // not owned
};

}  // namespace DuiLib
