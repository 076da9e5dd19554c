// The paint manager's DPI and high-contrast changes: the window follows the
// DPI of its monitor (or of its parent window) and the system's
// high-contrast mode.
#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/high_dpi_wnd.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

SIZE ClientSize(HWND hwnd) {
  RECT client = {};
  ::GetClientRect(hwnd, &client);
  return {client.right - client.left, client.bottom - client.top};
}

}  // namespace

void CPaintManagerUI::SendDpiNotify(LPCWSTR type, UINT oldDpi, UINT newDpi) {
  SendNotify(nullptr, type, MAKEWPARAM(oldDpi, newDpi));
}

BOOL CALLBACK CPaintManagerUI::EnumChildProc(HWND hwnd, LPARAM dpi) {
  ::SendMessageW(hwnd, WM_DUI_PARENTDPICHANGED, 0, dpi);
  return TRUE;
}

void CPaintManagerUI::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  const UINT oldDpi = m_nDpi;
  const UINT newDpi = HIWORD(wParam);
  if (CHighDpi::IsSameDpi(newDpi, oldDpi) || lParam == 0) return;
  SendDpiNotify(L"dpi_changing", oldDpi, newDpi);
  SetDpiAndScaleFactorByDpi(newDpi);
  ::EnumChildWindows(m_hWndPaint, EnumChildProc, static_cast<LPARAM>(newDpi));
  ReLayout(oldDpi, newDpi);
  AdjustWindowPosWhenDpiChanged(oldDpi, newDpi, reinterpret_cast<const RECT*>(lParam));
  SendDpiNotify(L"dpi_changed", oldDpi, newDpi);
  KeepFocusInView();
}

// Rows of another size, in a window the notification's handlers may have
// resized: the focused control is scrolled back into view, so that what is
// typed next (and the caret) is where the user sees it.
void CPaintManagerUI::KeepFocusInView() {
  if (m_pFocus != nullptr && m_pRoot != nullptr) ScrollIntoView(m_pFocus);
}

void CPaintManagerUI::OnParentDpiChanged(WPARAM, LPARAM lParam) {
  const UINT oldDpi = m_nDpi;
  const UINT newDpi = static_cast<UINT>(lParam);
  if (CHighDpi::IsSameDpi(newDpi, oldDpi)) return;
  SendDpiNotify(L"parent_dpi_changing", oldDpi, newDpi);
  SetDpiAndScaleFactorByDpi(newDpi);
  ReLayout(oldDpi, newDpi);
  SendDpiNotify(L"parent_dpi_changed", oldDpi, newDpi);
}

void CPaintManagerUI::OnParentDpiChanged(UINT dpi) {
  const UINT oldDpi = m_nDpi;
  if (CHighDpi::IsSameDpi(dpi, oldDpi)) return;
  SendDpiNotify(L"dpi_changing", oldDpi, dpi);
  SetDpiAndScaleFactorByDpi(dpi);
  ::EnumChildWindows(m_hWndPaint, EnumChildProc, static_cast<LPARAM>(dpi));
  ReLayout(oldDpi, dpi);
  RECT window = {};
  ::GetWindowRect(m_hWndPaint, &window);
  const RECT moved = CHighDpi::ConvertPixel(window, oldDpi, dpi);
  ::SetWindowPos(m_hWndPaint, nullptr, moved.left, moved.top, moved.right - moved.left,
                 moved.bottom - moved.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SendDpiNotify(L"dpi_changed", oldDpi, dpi);
  KeepFocusInView();
}

void CPaintManagerUI::ReLayout(UINT oldDpi, UINT newDpi) {
  if (CHighDpi::IsSameDpi(oldDpi, newDpi)) return;
  m_szInitWindowSize = CHighDpi::ConvertPixel(m_szInitWindowSize, oldDpi, newDpi);
  m_rcSizeBox = CHighDpi::ConvertPixel(m_rcSizeBox, oldDpi, newDpi);
  m_rcCaption = CHighDpi::ConvertPixel(m_rcCaption, oldDpi, newDpi);
  m_szRoundCorner = CHighDpi::ConvertPixel(m_szRoundCorner, oldDpi, newDpi);
  m_szMinWindow = CHighDpi::ConvertPixel(m_szMinWindow, oldDpi, newDpi);
  m_szMaxWindow = CHighDpi::ConvertPixel(m_szMaxWindow, oldDpi, newDpi);
  ConvertFonts(oldDpi, newDpi);
  RemoveSvgImages();
  if (m_pRoot == nullptr) return;
  m_pRoot->ReLayout(oldDpi, newDpi);
  // The converted rectangles are those of the old layout; a window that
  // keeps its size (maximised, a declined move, a child window) gets no
  // WM_SIZE to lay the tree out again.
  m_pRoot->NeedUpdate();
}

void CPaintManagerUI::AdjustWindowPosWhenDpiChanged(UINT oldDpi, UINT newDpi, const RECT* suggested) {
  if (!m_bRepositionFlag) {
    // The echo of this manager's own move.
    m_bRepositionFlag = true;
    return;
  }
  if (::IsZoomed(m_hWndPaint) || suggested == nullptr) return;
  RECT window = {};
  ::GetWindowRect(m_hWndPaint, &window);
  const SIZE client = ClientSize(m_hWndPaint);
  const int width = CHighDpi::ConvertPixel(window.right - window.left, oldDpi, newDpi);
  const int height = CHighDpi::ConvertPixel(window.bottom - window.top, oldDpi, newDpi);
  RECT target = *suggested;
  if (target.right - target.left != width) {
    target.left = (target.left + target.right) / 2 - static_cast<int>(static_cast<unsigned>(width) / 2);
    target.right = target.left + width;
  }
  if (target.bottom - target.top != height) {
    target.top = (target.top + target.bottom) / 2 - static_cast<int>(static_cast<unsigned>(height) / 2);
    target.bottom = target.top + height;
  }
  const UINT targetDpi = CHighDpi::GetDpiFromRect(target.left, target.top, target.right - target.left,
                                                  target.bottom - target.top);
  if (!CHighDpi::IsSameDpi(targetDpi, newDpi)) return;
  m_bRepositionFlag = false;
  ::SetWindowPos(m_hWndPaint, nullptr, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The frame need not scale as the window did (a window of the first
  // per-monitor mode keeps the system's frame): the client, where the
  // content lies, keeps its logical size, the window its centre.
  const SIZE wanted = CHighDpi::ConvertPixel(client, oldDpi, newDpi);
  const SIZE now = ClientSize(m_hWndPaint);
  const int dx = wanted.cx - now.cx;
  const int dy = wanted.cy - now.cy;
  if (dx != 0 || dy != 0) {
    ::SetWindowPos(m_hWndPaint, nullptr, target.left - dx / 2, target.top - dy / 2,
                   target.right - target.left + dx, target.bottom - target.top + dy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_bRepositionFlag = true;
}

LRESULT CPaintManagerUI::OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return 0;
  auto* size = reinterpret_cast<SIZE*>(lParam);
  const UINT newDpi = static_cast<UINT>(wParam);
  size->cx = CHighDpi::ConvertPixel(static_cast<int>(size->cx), m_nDpi, newDpi);
  size->cy = CHighDpi::ConvertPixel(static_cast<int>(size->cy), m_nDpi, newDpi);
  return 1;
}

void CPaintManagerUI::OnHighContrastModeChanged() {
  if (CHighContrast* highContrast = CHighContrast::Instance()) highContrast->ResetHighContrastMode();
  CResManager::ReloadAllImage();
  SendNotify(nullptr, L"high_contrast_mode_changed");
  if (m_pRoot != nullptr) m_pRoot->OnSysColorChanged();
  ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::SetSupportHighContrast(bool support) {
  if (CHighContrast* highContrast = CHighContrast::Instance()) highContrast->SetSupportHighContrast(support);
}

}  // namespace DuiLib
