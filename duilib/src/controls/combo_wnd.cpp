// CComboWnd: the combo box's drop-down window and its message loop.
#include "combo_wnd.h"

#include <new>

#include "duilib/controls/combo_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

// Every queued input and posted message wakes the loop (QS_ALLEVENTS |
// QS_SENDMESSAGE, as 0xFF).
constexpr DWORD kWakeMask = 0xFF;
// Upper limit for one wait. The loop also has to notice a change of the foreground window or an
// exit flag that comes without a message, so it may not sleep indefinitely.
constexpr DWORD kIdleWaitMs = 10;

}  // namespace

bool CComboWnd::ShowDropList(CComboUI* owner, int hover) {
  // Both are stored before the window exists, because CalcDropRect and OnCreate, which runs inside
  // Create, read them.
  m_pOwner = owner;
  m_iInitialHover = hover;
  CPaintManagerUI* ownerManager = owner->GetManager();
  if (ownerManager == nullptr) return false;
  // GetDpi and GetScaleFactor of this window answer from its own manager, so the manager takes the
  // owner's values before Create.
  m_pm.SetDpi(ownerManager->GetDpi());
  m_pm.SetScaleFactor(ownerManager->GetScaleFactor());
  const RECT rc = CalcDropRect();
  Create(ownerManager->GetTopMostParent(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, rc,
         nullptr, owner->GetScaleFactor(), nullptr, false);
  if (m_hWnd == nullptr) return false;
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::UpdateWindow(m_hWnd);
  EnsureItemVisible(m_iInitialHover, true);
  // Showing and updating run message handlers that may close the window again, so the handle is
  // tested once more.
  return m_hWnd != nullptr;
}

// Works in logical units. The list gets the drop box width, or the combo's own when that is not
// positive, and sits one unit below the combo.
RECT CComboWnd::CalcDropRect() {
  const SIZE drop = m_pOwner->GetDropBoxSize(false);
  const RECT ownerRect = m_pOwner->GetPos(false);
  RECT rc = ownerRect;
  if (drop.cx > 0) rc.right = rc.left + drop.cx;

  const SIZE available = {rc.right - rc.left, drop.cy};
  int firstHeight = 0;
  int sum = 0;
  for (int i = 0; i < m_pOwner->GetCount(); ++i) {
    CControlUI* item = m_pOwner->GetItemAt(i);
    const int height = item->EstimateSize(available, false).cy;
    // Hidden items do not add to the sum, but the first one with a height is remembered, so a list
    // with nothing visible still opens one row high.
    if (firstHeight == 0 && height != 0) firstHeight = height;
    if (item->IsVisible()) sum += height;
  }
  if (sum == 0) sum = firstHeight;
  // The extra 4 covers the insets of 2 above and below that OnCreate sets. With a limit of 150,
  // five rows of 24 give 124, and ten rows (244) are cut to 150 and scroll.
  const int listHeight = (sum + 4 < drop.cy) ? sum + 4 : drop.cy;

  CPaintManagerUI* ownerManager = m_pOwner->GetManager();
  const HWND ownerWindow = ownerManager->GetPaintWindow();
  const UINT scale = m_pOwner->GetScaleFactor();
  POINT origin = {0, 0};
  ::ClientToScreen(ownerWindow, &origin);
  // ClientToScreen delivers pixels, while the rectangles here are logical.
  origin = CHighDpi::ToLogic(origin, scale);
  rc.left += origin.x;
  rc.right += origin.x;
  rc.top = origin.y + ownerRect.bottom + 1;
  rc.bottom = rc.top + listHeight;

  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(ownerWindow, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The work area is in pixels, so the bottom edge is converted for the test only. At 100 percent,
  // a combo from 1000 to 1030 with a list of 124 would end at 1155; if the work area ends at 1040,
  // the list moves up to 875 to 999.
  if (CHighDpi::ToPixel(static_cast<int>(rc.bottom), scale) > monitor.rcWork.bottom) {
    rc.bottom = origin.y + ownerRect.top - 1;
    rc.top = rc.bottom - listHeight;
  }
  return rc;
}

void CComboWnd::Reposition() {
  if (m_pOwner == nullptr || !m_pOwner->IsDropdownShowing()) return;
  const RECT rc = CalcDropRect();
  CHighDpi::SetWindowPosHdpi(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                             SWP_NOZORDER | SWP_NOACTIVATE, static_cast<IScalable*>(m_pOwner), this);
}

void CComboWnd::RequestExit() {
  // Only raises the flag; RunDropLoop destroys the window once it sees it. A request made before
  // the loop starts is lost, since the loop resets the flag.
  m_nExit = 1;
}

void CComboWnd::OwnerGone() {
  // Cleared before the window is destroyed, so that WM_DESTROY makes no call into the dying combo.
  // The orphan mark must be set by then as well, because OnFinalMessage reads it.
  m_pOwner = nullptr;
  m_bOrphan = true;
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
    // Inside this window's own WM_DESTROY the destruction is already under
    // way; OnFinalMessage follows and frees the object.
    if (!m_bDestroying) ::DestroyWindow(m_hWnd);
    // Destroying the window may already have deleted this object through OnFinalMessage, so no
    // member may be touched from here on.
    return;
  }
  if (!m_bInLoop) delete this;
}

void CComboWnd::OnFinalMessage(HWND) {
  // An orphan outside the loop has nobody left to free it; the loop's
  // runner frees one that ends inside the loop.
  if (m_bOrphan && !m_bInLoop) delete this;
}

void CComboWnd::RunDropLoop() {
  m_nExit = 0;
  m_bInLoop = true;
  // The drop-down never activates, so its owner stays the foreground window while the list is
  // open. Any other foreground window means the user went elsewhere, and the loop ends.
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  MSG msg = {};
  while (m_nExit == 0) {
    if (::GetForegroundWindow() != owner) break;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleWaitMs, kWakeMask);
      continue;
    }
    switch (msg.message) {
      case WM_MOUSEWHEEL:
        // Wheel messages go to the focused window, which is not this one, so they are redirected
        // to scroll the list.
        msg.hwnd = m_hWnd;
        break;
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
        // A press on a title bar or frame closes the list but is still dispatched, so the other
        // window can be dragged or closed with the same click.
        if (msg.hwnd != m_hWnd) {
          m_nExit = 1;
          if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        if (msg.hwnd != m_hWnd) {
          // The click that closes the drop-down is consumed.
          m_nExit = 1;
          if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
          continue;
        }
        break;
      case WM_CANCELMODE:
        m_nExit = 1;
        break;
      case WM_QUIT:
        // PeekMessage has removed the quit message, so it is posted again for the outer message
        // loop to end as well.
        m_nExit = 1;
        ::PostQuitMessage(0);
        break;
      default:
        break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  // Cleared only after the window is destroyed: OnFinalMessage must still see the loop running, or
  // an orphan would be deleted while this method is using it.
  m_bInLoop = false;
}

void CComboWnd::EnsureItemVisible(int index, bool top) {
  if (m_pLayout == nullptr || index < 0 || index >= m_pLayout->GetCount()) return;
  CControlUI* item = m_pLayout->GetItemAt(index);
  const RECT rcItem = item->GetPos(false);
  // Item positions already reflect the current scrolling, so offsets are added to the present
  // scroll position. With scroll 0, a layout top of 10, an inset of 2 and an item top of 84, the
  // new position is 72.
  SIZE pos = m_pLayout->GetScrollPos(false);
  if (top) {
    // The item's top, measured from the content's top.
    pos.cy += rcItem.top - m_pLayout->GetPos(false).top - m_pLayout->GetInset(false).top;
    m_pLayout->SetScrollPos(pos, false);
    return;
  }
  RECT rcList = m_pLayout->GetPos(false);
  CScrollBarUI* horizontal = m_pLayout->GetHorizontalScrollBar();
  if (horizontal != nullptr && horizontal->IsVisible()) rcList.bottom -= horizontal->GetFixedHeight(false);
  if (rcItem.top >= rcList.top && rcItem.bottom <= rcList.bottom) return;
  // Scrolls by the least distance that brings the row in. For a list from 0 to 100, a row at 110
  // to 130 moves it by 30, and a row at -20 to 0 by -20.
  const int dy = rcItem.top < rcList.top ? rcItem.top - rcList.top : rcItem.bottom - rcList.bottom;
  pos.cy += dy;
  m_pLayout->SetScrollPos(pos, false);
}

LRESULT CComboWnd::OnCreate() {
  m_pLayout = new (std::nothrow) CVerticalLayoutUI();
  if (m_pLayout == nullptr) return -1;
  m_pm.Init(m_hWnd);
  CPaintManagerUI* ownerManager = m_pOwner->GetManager();
  m_pm.UseParentResource(ownerManager);
  m_pm.SetDpi(ownerManager->GetDpi());
  m_pm.SetScaleFactor(ownerManager->GetScaleFactor());
  m_pLayout->SetManager(&m_pm, nullptr, true);
  // Later settings win: first the owner's defaults for the layout class, then the fixed look of
  // the drop-down, and last the combo's own drop box attributes.
  LPCWSTR defaults = ownerManager->GetDefaultAttributeList(L"VerticalLayout");
  if (defaults != nullptr) m_pLayout->ApplyAttributeList(defaults);
  m_pLayout->SetInset(RECT{2, 2, 2, 2}, false);
  m_pLayout->SetBkColor(0xFFFFFFFF);
  m_pLayout->SetBorderColor(0xFFC6C7D2);
  m_pLayout->SetBorderSize(1, false);
  // The items are only lent to this layout. It must not delete them when they are removed or when
  // it goes away itself.
  m_pLayout->SetAutoDestroy(false);
  m_pLayout->EnableScrollBar(true, false);
  m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
  for (int i = 0; i < m_pOwner->GetCount(); ++i) m_pLayout->Add(m_pOwner->GetItemAt(i));
  m_pm.AttachDialog(m_pLayout);
  m_pOwner->SetCurHover(m_iInitialHover);
  return 0;
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Returning -1 from WM_CREATE makes the window creation fail, which ShowDropList sees as a
      // null handle.
      if (OnCreate() < 0) return -1;
      break;
    case WM_DESTROY: {
      m_bDestroying = true;
      // The items go back to the combo; this window's manager forgets them
      // first, so that nothing of it points at them afterwards, and the
      // layout lets them go only once they are the combo's again.
      if (m_pLayout != nullptr) {
        for (int i = 0; i < m_pLayout->GetCount(); ++i) {
          CControlUI* item = m_pLayout->GetItemAt(i);
          m_pm.ReapObjects(item);
          if (m_pOwner != nullptr) item->SetManager(m_pOwner->GetManager(), m_pOwner, false);
        }
        m_pLayout->RemoveAll();
      }
      m_nExit = 1;
      // Called after the items are back, so the combo finds its list complete.
      if (m_pOwner != nullptr) m_pOwner->OnExitDropList();
      break;
    }
    case WM_MOUSEACTIVATE:
      // Keeps a click in the list from activating this window, which would end the loop by its
      // foreground test.
      return MA_NOACTIVATE;
    case WM_CANCELMODE:
      m_nExit = 1;
      break;
    default:
      break;
  }
  LRESULT result = 0;
  // Until OnCreate has initialised the manager it has no paint window and cannot take messages.
  if (m_pm.GetPaintWindow() != nullptr && m_pm.MessageHandler(message, wParam, lParam, result)) return result;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace DuiLib
