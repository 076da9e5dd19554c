/*
 * Binds a C++ object to a Win32 window, whether the window is created here, derived from an
 * existing class or taken over by Subclass. The object's pointer is stored as a window property at
 * WM_NCCREATE or in Subclass; the static window procedures read it back for each message and
 * forward to HandleMessage, which falls back to the previous procedure. At WM_NCDESTROY the link
 * is cut and OnFinalMessage is the last call on the object. The rest covers the modal loop,
 * placement across monitors with different DPI, and icons.
 */
#include "duilib/window/window_wnd.h"

#include "duilib/core/system_functions.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Property names that hold the object's pointer: the first for windows run by __WndProc, the
// second for those run by __ControlProc. FromHandle tries both.
constexpr wchar_t kWndProp[] = L"Kivo_WndPropThis";
constexpr wchar_t kControlProp[] = L"WndX";

// One hook for the process, consulted by each ShowModal loop before a message is dispatched.
CWindowWnd::PreTranslateFn g_modalPreTranslate = nullptr;

// The module that registers the toolkit's window classes: the program
// while the toolkit's instance is not set.
HINSTANCE ModuleInstance() {
  HINSTANCE instance = CPaintManagerUI::GetInstance();
  return instance != nullptr ? instance : ::GetModuleHandleW(nullptr);
}

using SetThreadContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
// A single slot filled by DisableDpiAware and read by EnableDpiAware, so the two must be called as
// a pair, in that order and on the same thread.
DPI_AWARENESS_CONTEXT g_savedDpiContext = nullptr;

// Looked up at run time because older Windows doesn't export it. The lookup happens once; when it
// gives null, the callers change nothing.
SetThreadContextFn SetThreadContextFunction() {
  static const SetThreadContextFn function =
      CSystemLibrary(L"user32.dll").Get<SetThreadContextFn>("SetThreadDpiAwarenessContext");
  return function;
}

// Gives an all-zero rectangle when the window no longer exists.
RECT ScreenRect(HWND hwnd) {
  RECT rect = {};
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

UINT DpiOfRect(const RECT& rect) {
  return CHighDpi::GetDpiFromRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

// Starting with DefWindowProcW means HandleMessage has a procedure to call even for a window that
// replaces none.
CWindowWnd::CWindowWnd()
    : m_OldWndProc(::DefWindowProcW),
      m_nScaleFactor(CHighDpi::GetInitalScaleFactor()),
      m_nDpi(CHighDpi::GetInitalDpi()) {}

void CWindowWnd::SetModalPreTranslate(PreTranslateFn preTranslate) {
  g_modalPreTranslate = preTranslate;
}

bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSW wc = {};
  wc.style = GetClassStyle();
  wc.lpfnWndProc = CWindowWnd::__WndProc;
  wc.hInstance = ModuleInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWindowClassName();
  // Each Create registers the class again, so an existing class counts as success.
  return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Builds a new class from an existing one, such as a system control: it copies the description,
// remembers the original procedure and puts __ControlProc in its place. System classes are
// searched before the module's own.
bool CWindowWnd::RegisterSuperclass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
      !::GetClassInfoExW(ModuleInstance(), GetSuperClassName(), &wc)) {
    return false;
  }
  // Set on each call, even if the class is already registered, because each object needs the
  // original procedure for its own HandleMessage.
  m_OldWndProc = wc.lpfnWndProc;
  wc.lpfnWndProc = CWindowWnd::__ControlProc;
  wc.hInstance = ModuleInstance();
  wc.lpszClassName = GetWindowClassName();
  return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int width,
                        int height, HMENU menu, UINT initialScale, HWND dpiParent, bool) {
  // A superclass name selects the derived class, null the plain one. The final bool parameter has
  // no effect here.
  if (GetSuperClassName() != nullptr) {
    if (!RegisterSuperclass()) return nullptr;
  } else if (!RegisterWindowClass()) {
    return nullptr;
  }
  SetDpiParentWnd(dpiParent);
  // The object's pointer goes along with the call, and the WM_NCCREATE branch takes it from
  // lpCreateParams. Messages therefore reach HandleMessage before this call returns, and m_hWnd is
  // already set by then.
  m_hWnd = CHighDpi::CreateWindowExHdpi(exStyle, GetWindowClassName(), name, style, x, y, width, height,
                                        parent, menu, ModuleInstance(), this, this, initialScale);
  return m_hWnd;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc,
                        HMENU menu, UINT initialScale, HWND dpiParent, bool flag) {
  // Turns corners into a size: 10,20 to 410,320 becomes position 10,20 with 400 by 300.
  return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, menu,
                initialScale, dpiParent, flag);
}

HWND CWindowWnd::CreateDuiWindow(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle,
                                 UINT initialScale, HWND dpiParent, bool flag) {
  // The window starts at 0,0 with no size, so the caller has to size it before it can be seen.
  return Create(parent, name, style, exStyle, 0, 0, 0, 0, nullptr, initialScale, dpiParent, flag);
}

// Takes over a window that already exists and keeps its procedure for HandleMessage to call. If
// the procedure can't be replaced, the object stays unchanged and null is returned.
HWND CWindowWnd::Subclass(HWND hwnd) {
  auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CWindowWnd::__WndProc)));
  if (old == nullptr) return nullptr;
  m_OldWndProc = old;
  m_bSubclassed = true;
  m_hWnd = hwnd;
  ::SetPropW(hwnd, kWndProp, this);
  return m_hWnd;
}

void CWindowWnd::Unsubclass() {
  // A second call ends here because the flag has been cleared, as does a call after the window is
  // gone.
  if (!::IsWindow(m_hWnd) || !m_bSubclassed) return;
  ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
  m_OldWndProc = ::DefWindowProcW;
  m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (!::IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Runs its own message loop until the window is destroyed, with the owner disabled meanwhile. The
// result is the wParam of a WM_CLOSE taken from the queue, so it stays 0 when the window ends in
// another way.
UINT CWindowWnd::ShowModal() {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  if (owner != nullptr) ::EnableWindow(owner, FALSE);
  UINT result = 0;
  MSG msg = {};
  bool quit = false;
  while (::IsWindow(m_hWnd)) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // 0 means WM_QUIT and is posted again below; -1 is an error and just ends this loop.
      quit = got == 0;
      break;
    }
    // The owner is enabled before the close is dispatched. If it were still disabled when the
    // window disappears, Windows would activate some other window instead.
    if (msg.message == WM_CLOSE && msg.hwnd == m_hWnd) {
      result = static_cast<UINT>(msg.wParam);
      if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
        ::SetFocus(owner);
      }
    }
    // A hook that returns true has consumed the message.
    if (g_modalPreTranslate == nullptr || !g_modalPreTranslate(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // Repeated for the ways out that didn't pass through a queued WM_CLOSE.
  if (owner != nullptr) {
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
  }
  // The outer message loop must end too.
  if (quit) ::PostQuitMessage(static_cast<int>(msg.wParam));
  return result;
}

// Posted, not sent: ShowModal sees just queued messages, and the caller's handler can finish
// before the window is destroyed.
void CWindowWnd::Close(UINT ret) {
  if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, ret, 0);
}

void CWindowWnd::CenterWindow() {
  RECT dialog = ScreenRect(m_hWnd);
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST),
                    &monitor);
  const RECT work = monitor.rcWork;
  // Without an owner the window is centred in the work area of its own monitor.
  const RECT center = owner != nullptr ? ScreenRect(owner) : work;

  // The target may have another DPI, so the centring uses the size the window will have there.
  const RECT converted = CHighDpi::ConvertPixel(dialog, DpiOfRect(dialog), DpiOfRect(center));
  const int width = converted.right - converted.left;
  const int height = converted.bottom - converted.top;

  // With an owner from 100 to 900 and a width of 400, x is 500 - 200 = 300. The checks below then
  // push the window back into the work area: with a right edge of 1920, an x of 1700 becomes 1520.
  int x = (center.left + center.right) / 2 - width / 2;
  int y = (center.top + center.bottom) / 2 - height / 2;
  if (x < work.left) {
    x = work.left;
  } else if (x + width > work.right) {
    x = work.right - width;
  }
  if (y < work.top) {
    y = work.top;
  } else if (y + height > work.bottom) {
    y = work.bottom - height;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centres in the work area of the parent's monitor, not over the parent window itself. An invalid
// parent is replaced by the desktop window.
bool CWindowWnd::CenterWindowFromParent(HWND hwnd, HWND parent) {
  if (!::IsWindow(hwnd)) return false;
  if (!::IsWindow(parent)) parent = ::GetDesktopWindow();
  HMONITOR parentMonitor = ::MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (parentMonitor == nullptr || !::GetMonitorInfoW(parentMonitor, &monitor)) return false;
  const RECT work = monitor.rcWork;

  const RECT window = ScreenRect(hwnd);
  const RECT converted =
      CHighDpi::ConvertPixel(window, DpiOfRect(window), CHighDpi::GetDpiFromMonitor(parentMonitor));
  const int width = converted.right - converted.left;
  const int height = converted.bottom - converted.top;

  int x = work.left + (work.right - work.left - width) / 2;
  int y = work.top + (work.bottom - work.top - height) / 2;
  // Both far edges are taken before any clamping. A width of 2400 in a work area from 0 to 1920
  // gives -240 to 2160, which is then cut to 0 and 1920.
  int right = x + width;
  int bottom = y + height;
  // A window larger than the work area is placed at its corner and cut to it.
  if (x <= work.left) x = work.left;
  if (y <= work.top) y = work.top;
  if (right >= work.right) right = work.right;
  if (bottom >= work.bottom) bottom = work.bottom;

  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // Announces the planned rectangle for the duration of the move; RestorePositionFlag must follow
  // it.
  CHighDpi::SetPositionFlag(hwnd, x, y, right - x, bottom - y, flags, this);
  ::SetWindowPos(hwnd, nullptr, x, y, right - x, bottom - y, flags);
  CHighDpi::RestorePositionFlag(this);
  // Moving onto another DPI may have resized the window: ask once more.
  const RECT placed = ScreenRect(hwnd);
  if (placed.right - placed.left != right - x || placed.bottom - placed.top != bottom - y) {
    ::SetWindowPos(hwnd, nullptr, x, y, right - x, bottom - y, flags);
  }
  return true;
}

void CWindowWnd::SetIcon(UINT resourceId) {
  // Rounds up to a multiple of 16: 32 stays 32, and 40 becomes 48.
  const int width = (::GetSystemMetrics(SM_CXICON) + 15) / 16 * 16;
  const int height = (::GetSystemMetrics(SM_CYICON) + 15) / 16 * 16;
  HINSTANCE instance = ModuleInstance();
  auto big = static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  // If the image can't be loaded, the window keeps the icon it has.
  if (big != nullptr) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  auto small = static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  if (small != nullptr) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

LRESULT CWindowWnd::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
  // The leading :: picks the Win32 function; without it the method would be looked up instead.
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWindowWnd::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
  // The result is the success flag of posting, not an answer from the window.
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

// A value of -1 keeps the client size in that direction.
void CWindowWnd::ResizeClient(int cx, int cy) {
  RECT client = {};
  RECT window = {};
  if (!::GetClientRect(m_hWnd, &client) || !::GetWindowRect(m_hWnd, &window)) return;
  // The frame the window has, not one computed for its DPI: in the first
  // per-monitor mode the frame keeps the system's size at every DPI.
  const int width = (cx != -1 ? cx : client.right) + (window.right - window.left) - client.right;
  // With a window 340 high and a client area of 300, the frame takes 40, so a cy of 500 asks for a
  // window of 540.
  const int height = (cy != -1 ? cy : client.bottom) + (window.bottom - window.top) - client.bottom;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Switches the calling thread to per-monitor awareness and keeps the context it had, for
// EnableDpiAware to put back.
void CWindowWnd::DisableDpiAware() {
  if (SetThreadContextFn setContext = SetThreadContextFunction()) {
    g_savedDpiContext = setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  }
}

void CWindowWnd::EnableDpiAware() {
  if (SetThreadContextFn setContext = SetThreadContextFunction()) setContext(g_savedDpiContext);
}

// The end of the line for messages that no override has claimed: they go to the procedure this
// object replaced, or to DefWindowProcW.
LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

// Gives null for a window that carries neither property.
CWindowWnd* CWindowWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  if (auto* self = static_cast<CWindowWnd*>(::GetPropW(hwnd, kWndProp))) return self;
  return static_cast<CWindowWnd*>(::GetPropW(hwnd, kControlProp));
}

// Windows can send messages before WM_NCCREATE. No object is attached then, and they go to
// DefWindowProcW.
LRESULT CALLBACK CWindowWnd::__WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    self = static_cast<CWindowWnd*>(create->lpCreateParams);
    self->m_hWnd = hwnd;
    ::SetPropW(hwnd, kWndProp, self);
  } else {
    self = static_cast<CWindowWnd*>(::GetPropW(hwnd, kWndProp));
    // The last message of a window, which never reaches HandleMessage. The order matters: the old
    // procedure runs first, Unsubclass still needs m_hWnd, and OnFinalMessage comes last because
    // an override may delete the object. The result is held in a local for that reason, and self
    // must not be touched afterwards.
    if (message == WM_NCDESTROY && self != nullptr) {
      const LRESULT result = ::CallWindowProcW(self->m_OldWndProc, hwnd, message, wParam, lParam);
      ::RemovePropW(hwnd, kWndProp);
      if (self->m_bSubclassed) self->Unsubclass();
      self->m_hWnd = nullptr;
      self->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (self != nullptr) return self->HandleMessage(message, wParam, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The counterpart of __WndProc for classes made by RegisterSuperclass. It keeps the pointer under
// the other property name.
LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    self = static_cast<CWindowWnd*>(create->lpCreateParams);
    self->m_hWnd = hwnd;
    ::SetPropW(hwnd, kControlProp, self);
  } else {
    self = static_cast<CWindowWnd*>(::GetPropW(hwnd, kControlProp));
    // As in __WndProc, OnFinalMessage must stay the last use of self.
    if (message == WM_NCDESTROY && self != nullptr) {
      const LRESULT result = ::CallWindowProcW(self->m_OldWndProc, hwnd, message, wParam, lParam);
      if (self->m_bSubclassed) self->Unsubclass();
      ::SetPropW(hwnd, kControlProp, nullptr);
      self->m_hWnd = nullptr;
      self->OnFinalMessage(hwnd);
      return result;
    }
  }
  if (self != nullptr) return self->HandleMessage(message, wParam, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace DuiLib
