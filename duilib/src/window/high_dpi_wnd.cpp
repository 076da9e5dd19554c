/*
 * Passes DPI changes down a tree of windows that need not be real parent and child windows. Each
 * object stores its DPI parent's handle and a list of DPI children, and the links are changed by
 * sending messages between the windows. A window with a live DPI parent leaves its own DPI message
 * alone and waits for the parent's notification, which it hands on to its children. Creation
 * registers the window with its parent; destruction dissolves the links both ways.
 */
#include "duilib/window/high_dpi_wnd.h"

#include <algorithm>

namespace DuiLib {
namespace {

// Stored handles can outlive their windows, so each one is checked before sending.
void SendToLiveWindow(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  if (target != nullptr && ::IsWindow(target)) ::SendMessageW(target, message, wParam, lParam);
}

}  // namespace

CHighDpiWnd::~CHighDpiWnd() {
  Detach();
  NotifyChilds(96);
  DetachChilds();
}

BOOL CHighDpiWnd::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                       DWORD mapId) {
  if (mapId != 0) return FALSE;
  BOOL handled = TRUE;
  switch (message) {
    case WM_CREATE:
      // Left unhandled so that other handlers still see the creation; the same holds for
      // WM_DESTROY.
      handled = FALSE;
      Attach(m_hDpiParentWnd);
      break;
    case WM_DESTROY:
      handled = FALSE;
      Detach();
      DetachChilds();
      break;
    case WM_DPICHANGED:
      // The high word holds the vertical DPI, which Windows sets equal to the horizontal one:
      // 0x00900090 gives 144.
      OnDpiChanged(HIWORD(wParam), handled);
      break;
    case WM_DUI_PARENTDPICHANGED:
      OnDpiChanged(static_cast<UINT>(lParam), handled);
      break;
    case WM_DUI_ADDDPICHILD:
      AddDpiChildWnd(reinterpret_cast<HWND>(wParam));
      break;
    case WM_DUI_REMOVEDPICHILD:
      RemoveDpiChildWnd(reinterpret_cast<HWND>(wParam));
      break;
    case WM_DUI_CHANGEDPIPARENT:
      ChangeDpiParent(reinterpret_cast<HWND>(wParam), static_cast<UINT>(lParam));
      break;
    case WM_DUI_DPIPARENTDPICHANGED:
      OnParentDpiChanged(static_cast<UINT>(wParam));
      break;
    default:
      return FALSE;
  }
  result = 0;
  return handled;
}

// Only the top of the tree passes the change on from here and leaves the message unhandled for
// further processing.
LRESULT CHighDpiWnd::OnDpiChanged(UINT dpi, BOOL& handled) {
  // A child of a live DPI parent follows the parent's notification instead.
  if (m_hDpiParentWnd != nullptr && ::IsWindow(m_hDpiParentWnd)) {
    handled = TRUE;
    return 0;
  }
  handled = FALSE;
  NotifyChilds(dpi);
  return 0;
}

void CHighDpiWnd::OnParentDpiChanged(UINT dpi) {
  NotifyChilds(dpi);
}

void CHighDpiWnd::Attach(HWND parent) {
  // Removing first means that attaching again to the same parent, as WM_CREATE does with a stored
  // one, leaves a single entry.
  SendToLiveWindow(m_hDpiParentWnd, WM_DUI_REMOVEDPICHILD, reinterpret_cast<WPARAM>(GetHwnd()), 0);
  SendToLiveWindow(parent, WM_DUI_ADDDPICHILD, reinterpret_cast<WPARAM>(GetHwnd()), 0);
  m_hDpiParentWnd = parent;
}

void CHighDpiWnd::Detach() {
  SendToLiveWindow(m_hDpiParentWnd, WM_DUI_REMOVEDPICHILD, reinterpret_cast<WPARAM>(GetHwnd()), 0);
  m_hDpiParentWnd = nullptr;
}

// Once linked, the window's own children are told the new parent's DPI at once.
void CHighDpiWnd::ChangeDpiParent(HWND parent, UINT dpi) {
  Attach(parent);
  OnParentDpiChanged(dpi);
}

void CHighDpiWnd::AddDpiChildWnd(HWND child) {
  if (child != nullptr && ::IsWindow(child)) m_dpiChildWnds.push_back(child);
}

void CHighDpiWnd::RemoveDpiChildWnd(HWND child) {
  m_dpiChildWnds.erase(std::remove(m_dpiChildWnds.begin(), m_dpiChildWnds.end(), child),
                       m_dpiChildWnds.end());
}

void CHighDpiWnd::NotifyChilds(UINT dpi) {
  const std::vector<HWND> children = m_dpiChildWnds;  // handlers may change the list
  for (HWND child : children) SendToLiveWindow(child, WM_DUI_DPIPARENTDPICHANGED, dpi, 0);
}

void CHighDpiWnd::DetachChilds() {
  const std::vector<HWND> children = m_dpiChildWnds;
  // Each child drops its link and falls back to 96 DPI. While doing so it sends a removal back to
  // this window, which changes the list; hence the loop over a copy.
  for (HWND child : children) SendToLiveWindow(child, WM_DUI_CHANGEDPIPARENT, 0, 96);
}

}  // namespace DuiLib
