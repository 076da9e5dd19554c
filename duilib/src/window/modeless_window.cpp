/*
 * Shows popup windows that do not take activation and disappear when their owner or parent is
 * moved, clicked, deactivated or destroyed. To notice this, a popup subclasses those windows
 * through two CModelessWindowSuperior helpers, which call its HideOverall. One static pointer
 * tracks the popup currently shown this way. Popups shown with `keep` neither subclass nor
 * register there, so they stay until hidden explicitly.
 */
#include "duilib/window/modeless_window.h"

#include "duilib/core/high_dpi.h"

namespace DuiLib {
namespace {

constexpr wchar_t kSuperiorProp[] = L"Kivo_ModelessSuperior";

}  // namespace

CModelessWindow* CModelessWindow::s_pShowingInstance = nullptr;

// Hooks the window after releasing any earlier one. The window property leads SuperiorProc back to
// this object and also refuses a second helper on the same window.
bool CModelessWindowSuperior::Subclass(HWND hwnd) {
  Unsubclass();
  if (!::IsWindow(hwnd) || ::GetPropW(hwnd, kSuperiorProp) != nullptr) return false;
  ::SetPropW(hwnd, kSuperiorProp, this);
  m_pfnPrevProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SuperiorProc)));
  if (m_pfnPrevProc == nullptr) {
    ::RemovePropW(hwnd, kSuperiorProp);
    return false;
  }
  m_hWnd = hwnd;
  return true;
}

void CModelessWindowSuperior::Unsubclass() {
  if (m_hWnd == nullptr) return;
  // The old procedure is put back only while SuperiorProc is still the current one; otherwise a
  // later subclass would be cut out of the chain.
  if (::IsWindow(m_hWnd) &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == SuperiorProc) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevProc));
  }
  // The property is removed only if it refers to this object, so another helper's entry survives.
  if (::IsWindow(m_hWnd) && ::GetPropW(m_hWnd, kSuperiorProp) == this) ::RemovePropW(m_hWnd, kSuperiorProp);
  m_hWnd = nullptr;
  m_pfnPrevProc = nullptr;
}

LRESULT CALLBACK CModelessWindowSuperior::SuperiorProc(HWND hwnd, UINT message, WPARAM wParam,
                                                       LPARAM lParam) {
  auto* self = static_cast<CModelessWindowSuperior*>(::GetPropW(hwnd, kSuperiorProp));
  // Without the property there is no helper and so no saved procedure to call.
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT CModelessWindowSuperior::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied first because Unsubclass clears both members, and hiding the popup can lead there
  // before the message is passed on.
  const HWND hwnd = m_hWnd;
  const WNDPROC previous = m_pfnPrevProc;
  switch (message) {
    case WM_DESTROY:
      // The owner still gets its own WM_DESTROY: its cleanup (a quit
      // message, its resources) must not be skipped.
      m_pModeless->HideOverall();
      Unsubclass();
      return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The window handles its deactivation before the popup is hidden; an activation is just
        // passed on.
        const LRESULT result = ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
        m_pModeless->HideOverall();
        return result;
      }
      break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_KILLFOCUS:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const LRESULT result = ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
      m_pModeless->HideOverall();
      return result;
    }
    default:
      // The popup does not take activation, so keys arrive at the subclassed window. While the
      // popup is visible it gets them first, and the window sees only those it declines.
      if (message >= WM_KEYFIRST && message <= WM_KEYLAST && m_pModeless->IsVisible() &&
          m_pModeless->ForwardKeyMessage(message, wParam, lParam)) {
        return 0;
      }
      break;
  }
  return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

CModelessWindow::CModelessWindow()
    : m_pParentSuperior(new CModelessWindowSuperior(this)),
      m_pOwnerSuperior(new CModelessWindowSuperior(this)) {}

CModelessWindow::~CModelessWindow() {
  // Keeps HideShowingInstance from calling into a destroyed object.
  if (s_pShowingInstance == this) s_pShowingInstance = nullptr;
  delete m_pParentSuperior;
  delete m_pOwnerSuperior;
}

// The window starts with zero size; ShowModeless measures and places it. The scale comes from the
// parent's DPI.
HWND CModelessWindow::Create(HWND parent) {
  m_hParent = parent;
  const UINT scale = CHighDpi::CalculateScaleFactor(CHighDpi::GetDpiFromHwnd(parent));
  return CWindowWnd::Create(parent, nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr,
                            scale, parent, false);
}

void CModelessWindow::UnsubclassSuperiors() {
  m_pOwnerSuperior->Unsubclass();
  m_pParentSuperior->Unsubclass();
}

// Shows the popup at a screen point, creating the window if needed. With `above`, y is the popup's
// bottom edge, otherwise its top.
void CModelessWindow::ShowModeless(int x, int y, bool above, bool keep) {
  if (m_hWnd == nullptr) Create(m_hParent);
  if (m_hWnd == nullptr) return;
  m_bKeep = keep;
  if (!keep) {
    UnsubclassSuperiors();
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner != nullptr) m_pOwnerSuperior->Subclass(owner);
    // If parent and owner are the same window, the owner's helper already covers it.
    if (m_hParent != nullptr && m_hParent != owner) m_pParentSuperior->Subclass(m_hParent);
    if (s_pShowingInstance != nullptr) s_pShowingInstance->HideOverall();
  }
  const SIZE size = CHighDpi::ToPixel(EstimateSize(), GetScaleFactor());
  // With y 300 and a height of 120 the top becomes 180.
  if (above) y -= size.cy;
  MONITORINFO monitor = {};
  // GetMonitorInfoW fails unless the structure size is filled in beforehand.
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  if (above) {
    if (y < work.top) y = work.top;
  } else if (y + size.cy > work.bottom) {
    // Near the bottom the popup slides up into the work area: y 1000, height 120 and a bottom of
    // 1040 give 920.
    y = work.bottom - size.cy;
  }
  if (x + size.cx > work.right) x = work.right - size.cx;
  SetWindowPosOrg(nullptr, x, y, size.cx, size.cy,
                  SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
  if (!keep) s_pShowingInstance = this;
}

// Replaces the paint manager, handing the previous one to m_keeper. The new one is initialised
// with m_hWnd, so the window has to exist by then, and its DPI is the parent's.
void CModelessWindow::MakePopupManager(INotifyUI* notifier, CPaintManagerUI* parentResources) {
  m_keeper.Retire(m_pm);
  m_pm = new CPaintManagerUI();
  m_pm->Init(m_hWnd);
  if (notifier != nullptr) m_pm->AddNotifier(notifier);
  if (parentResources != nullptr) m_pm->UseParentResource(parentResources);
  const UINT dpi = CHighDpi::GetDpiFromHwnd(m_hParent);
  m_pm->SetDpi(dpi);
  m_pm->SetScaleFactor(CHighDpi::CalculateScaleFactor(dpi));
  m_pm->SetBackgroundTransparent(true);
}

LRESULT CModelessWindow::DispatchPopupMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  const HWND self = m_hWnd;
  if (m_keeper.Dispatch(m_pm, message, wParam, lParam, result)) return result;
  // Handling a message can destroy or replace the window; the base class is then not called for
  // the old one.
  if (m_hWnd == nullptr || m_hWnd != self) return 0;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CModelessWindow::HideModeless() {
  if (IsVisible()) ::ShowWindow(m_hWnd, SW_HIDE);
  // A kept popup set no hooks and no shared pointer, so there is nothing to undo.
  if (m_bKeep) return;
  s_pShowingInstance = nullptr;
  UnsubclassSuperiors();
}

bool CModelessWindow::IsVisible() const {
  return m_hWnd != nullptr && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

bool CModelessWindow::IsMouseOver() const {
  if (!IsVisible()) return false;
  POINT cursor = {};
  RECT window = {};
  ::GetCursorPos(&cursor);
  ::GetWindowRect(m_hWnd, &window);
  return ::PtInRect(&window, cursor) != FALSE;
}

void CModelessWindow::HideShowingInstance() {
  CModelessWindow* showing = s_pShowingInstance;
  if (showing != nullptr) showing->HideOverall();
  // Cleared here as well, so it ends up null whatever HideOverall did.
  s_pShowingInstance = nullptr;
}

}  // namespace DuiLib
