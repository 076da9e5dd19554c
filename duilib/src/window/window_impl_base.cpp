/*
 * Runs a frameless window whose controls are built from a layout and driven by the paint manager.
 * HandleMessage offers a message to the handlers here, then to HandleCustomMessage, then to the
 * paint manager and last to the base class; the first one to claim it ends the path. OnCreate
 * prepares the manager and the resources before it builds the controls, and OnFinalMessage undoes
 * its registrations. The non-client handlers replace the missing system frame with sizing edges, a
 * draggable caption and a maximised size that respects the work area.
 */
#include <windowsx.h>

#include "duilib/window/window_impl_base.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "duilib/controls/control_ui.h"
#include "duilib/window/window_helpers.h"
#include "platform/unique_handle.h"

namespace DuiLib {

// One buffer for all windows of the process. LoadZipResource fills it on first use and later calls
// keep the bytes that are there.
LPBYTE WindowImplBase::m_lpResourceZIPBuffer = nullptr;

// Notify hands each notification to the pump, which uses this map to bring "click" to OnClick.
DUI_BEGIN_MESSAGE_MAP(WindowImplBase, CNotifyPump)
DUI_ON_MSGTYPE(L"click", WindowImplBase::OnClick)
DUI_END_MESSAGE_MAP()

void WindowImplBase::OnFinalMessage(HWND) {
  // Takes back what OnCreate registered, so the manager keeps no pointer to this object once the
  // window is gone. The base window procedure calls this at WM_NCDESTROY, when m_hWnd is already
  // null.
  m_PaintManager.RemovePreMessageFilter(this);
  m_PaintManager.RemoveNotifier(this);
  m_PaintManager.ReapObjects(m_PaintManager.GetRoot());
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  NotifyPump(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  // The caption buttons are recognised by the name the layout gives them; a click from a control
  // with another name falls through without effect.
  const CDuiString name = msg.pSender->GetName();
  if (name == L"closebtn") {
    // The 1 travels as the wParam of the posted WM_CLOSE, and ShowModal returns it as its result.
    Close(1);
  } else if (name == L"minbtn") {
    // Sent to the window itself, so it comes back through HandleMessage and OnSysCommand like a
    // command from the system menu.
    SendMessageW(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    SendMessageW(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == L"restorebtn") {
    SendMessageW(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

// OnCreate registers this object as a pre-message filter, and this is the filter's entry. Keys
// other than Return and Escape give 0 at once.
LRESULT WindowImplBase::MessageHandler(UINT message, WPARAM wParam, LPARAM, bool&) {
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
    return ResponseDefaultKeyEvent(wParam);
  return 0;
}

// Escape closes the window with result 1 and reports 1. Return also arrives here but gives 0 and
// closes nothing.
LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
  if (wParam != VK_ESCAPE) return 0;
  Close(1);
  return 1;
}

// Reads the style from the live window, so m_hWnd must be valid. WS_CAPTION is made of two bits,
// WS_BORDER and WS_DLGFRAME, and both are cleared.
LONG WindowImplBase::GetStyle() {
  return ::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_CAPTION;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Starts as TRUE, so a handler that says nothing has claimed the message. To pass a message on,
  // a handler must set it to FALSE; its return value is then dropped.
  BOOL handled = TRUE;
  switch (message) {
    case WM_CREATE:
      result = OnCreate(message, wParam, lParam, handled);
      break;
    case WM_DESTROY:
      result = OnDestroy(message, wParam, lParam, handled);
      break;
    case WM_SIZE:
      result = OnSize(message, wParam, lParam, handled);
      break;
    case WM_SETFOCUS:
      result = OnSetFocus(message, wParam, lParam, handled);
      break;
    case WM_KILLFOCUS:
      result = OnKillFocus(message, wParam, lParam, handled);
      break;
    case WM_CLOSE:
      result = OnClose(message, wParam, lParam, handled);
      break;
    case WM_GETMINMAXINFO:
      result = OnGetMinMaxInfo(message, wParam, lParam, handled);
      break;
    case WM_NCCALCSIZE:
      result = OnNcCalcSize(message, wParam, lParam, handled);
      break;
    case WM_NCHITTEST:
      result = OnNcHitTest(message, wParam, lParam, handled);
      break;
    case WM_NCPAINT:
      result = OnNcPaint(message, wParam, lParam, handled);
      break;
    case WM_NCACTIVATE:
      result = OnNcActivate(message, wParam, lParam, handled);
      break;
    case WM_KEYDOWN:
      result = OnKeyDown(message, wParam, lParam, handled);
      break;
    case WM_CHAR:
      result = OnChar(message, wParam, lParam, handled);
      break;
    case WM_SYSCOMMAND:
      result = OnSysCommand(message, wParam, lParam, handled);
      break;
    case WM_MOUSEMOVE:
      result = OnMouseMove(message, wParam, lParam, handled);
      break;
    case WM_LBUTTONDOWN:
      result = OnLButtonDown(message, wParam, lParam, handled);
      break;
    case WM_LBUTTONUP:
      result = OnLButtonUp(message, wParam, lParam, handled);
      break;
    case WM_MOUSEWHEEL:
      result = OnMouseWheel(message, wParam, lParam, handled);
      break;
    case WM_MOUSEHOVER:
      result = OnMouseHover(message, wParam, lParam, handled);
      break;
    default:
      handled = FALSE;
      break;
  }
  if (handled) return result;
  // Reached with handled at FALSE, either from the default case or from a handler that declined.
  result = HandleCustomMessage(message, wParam, lParam, handled);
  if (handled) return result;
  // The manager writes its answer into result, which counts only when it returns true.
  if (m_PaintManager.MessageHandler(message, wParam, lParam, result)) return result;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  return 0;
}

// The handlers that only let the message reach the paint manager.
#define DUI_PASS_TO_MANAGER(Handler)                                     \
  LRESULT WindowImplBase::Handler(UINT, WPARAM, LPARAM, BOOL& handled) { \
    handled = FALSE;                                                     \
    return 0;                                                            \
  }
// Messages handled this way still run through the rest of HandleMessage. An unclaimed WM_CLOSE,
// for example, ends in the default window procedure, which destroys the window.
DUI_PASS_TO_MANAGER(OnClose)
DUI_PASS_TO_MANAGER(OnDestroy)
DUI_PASS_TO_MANAGER(OnSetFocus)
DUI_PASS_TO_MANAGER(OnKillFocus)
DUI_PASS_TO_MANAGER(OnKeyDown)
DUI_PASS_TO_MANAGER(OnChar)
DUI_PASS_TO_MANAGER(OnMouseMove)
DUI_PASS_TO_MANAGER(OnLButtonDown)
DUI_PASS_TO_MANAGER(OnLButtonUp)
DUI_PASS_TO_MANAGER(OnMouseWheel)
DUI_PASS_TO_MANAGER(OnMouseHover)
#undef DUI_PASS_TO_MANAGER

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  // A minimised window leaves the message to the later stages, and the value returned below is
  // then ignored.
  if (::IsIconic(m_hWnd)) handled = FALSE;
  // Windows needs TRUE to let a deactivation (wParam 0) proceed. Because the message stops here,
  // the default procedure doesn't paint a system caption over the controls.
  return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // Returning 0 with the rectangle untouched makes the client area as large as the whole window,
  // which removes the frame.
  if (!::IsZoomed(m_hWnd)) return 0;
  // The cast fits both forms of the message: lParam points to a RECT, or to a NCCALCSIZE_PARAMS
  // that begins with one.
  auto* rect = reinterpret_cast<LPRECT>(lParam);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // A maximised window keeps its corner but gets the size of the work area. With a work area from
  // 0,0 to 1920,1040 and a corner at 0,0, it ends at 1920,1040 and leaves the taskbar visible.
  rect->right = rect->left + (work.right - work.left);
  rect->bottom = rect->top + (work.bottom - work.top);
  return WVR_REDRAW;
}

// Claims the message without drawing, so the system paints no frame.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) {
  return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // These macros keep the sign. On a monitor left of or above the primary one, screen coordinates
  // are negative.
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  // A maximised window has no sizing edges, so its top edge goes straight to the caption test.
  if (!::IsZoomed(m_hWnd)) {
    // The size box gives the edge widths. With 4 on each side and a client area of 400 by 300, the
    // point 2,2 is the top left corner, 200,2 the top edge and 398,150 the right edge. Corners are
    // tested before the plain edges, or they could never be hit.
    const RECT& box = m_PaintManager.GetSizeBox();
    if (pt.y < client.top + box.top) {
      if (pt.x < client.left + box.left) return HTTOPLEFT;
      if (pt.x > client.right - box.right) return HTTOPRIGHT;
      return HTTOP;
    }
    if (pt.y > client.bottom - box.bottom) {
      if (pt.x < client.left + box.left) return HTBOTTOMLEFT;
      if (pt.x > client.right - box.right) return HTBOTTOMRIGHT;
      return HTBOTTOM;
    }
    if (pt.x < client.left + box.left) return HTLEFT;
    if (pt.x > client.right - box.right) return HTRIGHT;
  }
  // The caption's left and right are distances from the window's sides, while its top and bottom
  // are plain y positions.
  const RECT& caption = m_PaintManager.GetCaptionRect();
  if (pt.x < client.left + caption.left || pt.x >= client.right - caption.right) return HTCLIENT;
  if (pt.y >= caption.top && pt.y < caption.bottom) {
    CControlUI* control = m_PaintManager.FindControl(pt);
    // Buttons, options and texts in the caption stay clickable. Another control found at the point
    // drags the window, and a point without a control counts as client area.
    if (control != nullptr && _wcsicmp(control->GetClass(), L"ButtonUI") != 0 &&
        _wcsicmp(control->GetClass(), L"OptionUI") != 0 && _wcsicmp(control->GetClass(), L"TextUI") != 0) {
      return HTCAPTION;
    }
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  const RECT& screen = monitor.rcMonitor;
  // The position is relative to the monitor, not to the desktop. With a monitor starting at 1920
  // and a work area starting at 1980, x becomes 60.
  info->ptMaxPosition.x = work.left - screen.left;
  info->ptMaxPosition.y = work.top - screen.top;
  info->ptMaxTrackSize.x = work.right - work.left;
  info->ptMaxTrackSize.y = work.bottom - work.top;
  const SIZE minimum = m_PaintManager.GetMinInfo();
  info->ptMinTrackSize.x = minimum.cx;
  info->ptMinTrackSize.y = minimum.cy;
  // The filled structure goes on to the manager and the default procedure, which may still change
  // it.
  handled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
  const SIZE round = m_PaintManager.GetRoundCorner();
  if (!::IsIconic(m_hWnd) && (round.cx != 0 || round.cy != 0)) {
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    // The region is in window coordinates, so just the size matters. The added 1 makes up for the
    // right and bottom edge that the region leaves out.
    platform::UniqueRegion region(::CreateRoundRectRgn(0, 0, window.right - window.left + 1,
                                                       window.bottom - window.top + 1, round.cx, round.cy));
    // The window owns the region once it has taken it.
    if (::SetWindowRgn(m_hWnd, region.get(), TRUE) != 0) region.release();
  }
  handled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
  // Closing from the system menu takes the same path as any other WM_CLOSE. Other commands go
  // directly to the base class, past the paint manager.
  if (wParam == SC_CLOSE) {
    SendMessageW(WM_CLOSE);
    return 0;
  }
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

// Looks in the window's private resource module first and in the shared resource module if there
// is none. On false, OnCreate stops early but still reports success.
bool WindowImplBase::LoadZipResource() {
  HINSTANCE module = m_PaintManager.GetPrivateResInstance();
  if (module == nullptr) module = CPaintManagerUI::GetResourceDll();
  HRSRC resource = ::FindResourceW(module, GetResourceID(), L"ZIPRES");
  if (resource == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(module, resource);
  const DWORD size = ::SizeofResource(module, resource);
  if (loaded == nullptr || size == 0) return false;
  const void* bytes = ::LockResource(loaded);
  if (bytes == nullptr) return false;
  // Kept for the process: the in-memory archive reads from it.
  if (m_lpResourceZIPBuffer == nullptr) {
    m_lpResourceZIPBuffer = new (std::nothrow) BYTE[size];
    if (m_lpResourceZIPBuffer == nullptr) return false;
    memcpy(m_lpResourceZIPBuffer, bytes, size);
  }
  CPaintManagerUI::SetResourceZip(m_lpResourceZIPBuffer, size);
  return true;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  // The changed frame takes effect through SWP_FRAMECHANGED below, which makes Windows send
  // WM_NCCALCSIZE again. The clip styles keep painting off child and sibling windows.
  const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  ::SetWindowLongW(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  ::SetWindowPos(m_hWnd, nullptr, client.left, client.top, client.right - client.left,
                 client.bottom - client.top, SWP_FRAMECHANGED);

  m_PaintManager.Init(m_hWnd);
  m_PaintManager.AddPreMessageFilter(this);
  // The path is shared by all windows: the first one sets it, and later ones leave it as it is.
  if (CPaintManagerUI::GetResourcePath().IsEmpty()) {
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + GetSkinFolder());
  }
  const UILIB_RESOURCETYPE type = GetResourceType();
  if (type == UILIB_ZIP) {
    CPaintManagerUI::SetResourceZip(GetZIPFileName().GetData(), true);
  } else if (type == UILIB_ZIPRESOURCE && !LoadZipResource()) {
    return 0;  // the window stays empty
  }

  CDialogBuilder builder;
  CControlUI* root = nullptr;
  const CDuiString skinFile = GetSkinFile();
  if (type == UILIB_RESOURCE) {
    // For this type the skin file is a resource number in decimal text: "101" loads resource 101,
    // and text that doesn't start with a number gives 0.
    root = builder.Create(static_cast<UINT>(wcstoul(skinFile.GetData(), nullptr, 10)), L"xml", this,
                          &m_PaintManager);
  } else {
    root = builder.Create(skinFile.GetData(), nullptr, this, &m_PaintManager);
  }
  if (root == nullptr) {
    // The window may live in another program's process (the mail program
    // hosts the add-in): a layout that cannot be built fails the creation
    // of this window only, never the process.
    DUI__Trace(L"WindowImplBase: the layout '%s' could not be built", skinFile.GetData());
    // Windows answers -1 by destroying the window, so OnFinalMessage still runs and removes the
    // filter added above.
    return -1;
  }
  // The tree is attached before the notifier is added, and InitWindow comes last, so it finds the
  // finished controls.
  m_PaintManager.AttachDialog(root);
  m_PaintManager.AddNotifier(this);
  m_PaintManager.SetBackgroundTransparent(true);
  InitWindow();
  return 0;
}

}  // namespace DuiLib
