#include "bridge/my_timer.h"

namespace bridge::detail {
namespace {
const wchar_t kClassName[] = L"MyTimerModule";
const wchar_t kWindowName[] = L"MyTimerMsgWnd";
}  // namespace

HINSTANCE ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
  return module;
}

CMyTimerWndBase::~CMyTimerWndBase() {
  // A window that outlives its object would call into freed memory. The
  // derived part is already gone here, so the window is cut loose from this
  // object first: its last messages go to DefWindowProc, not to a
  // half-destroyed handler.
  if (IsLive()) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
  }
}

WNDPROC CMyTimerWndBase::GetWindowProc() { return &CMyTimerWndBase::WindowProc; }

void CMyTimerWndBase::OnFinalMessage(HWND) {}

bool CMyTimerWndBase::IsLive() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

HWND CMyTimerWndBase::CreateTimerWindow(HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (!::GetClassInfoExW(instance, kClassName, &wc)) {
    wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &CMyTimerWndBase::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  }
  m_hWnd = ::CreateWindowExW(0, kClassName, kWindowName, WS_CAPTION, 0, 0, 0, 0, nullptr, nullptr, instance, this);
  return m_hWnd;
}

void CMyTimerWndBase::DrainAndDestroy() {
  if (!IsLive()) return;
  MSG msg;
  while (::PeekMessageW(&msg, m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
  }
  ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

LRESULT CALLBACK CMyTimerWndBase::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CMyTimerWndBase* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<CMyTimerWndBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->m_hWnd = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CMyTimerWndBase*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (self) {
    LRESULT result = 0;
    if (self->ProcessWindowMessage(hwnd, msg, wParam, lParam, result)) return result;
    if (msg == WM_NCDESTROY) {
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->m_hWnd = nullptr;
      const LRESULT r = ::DefWindowProcW(hwnd, msg, wParam, lParam);
      self->OnFinalMessage(hwnd);
      return r;
    }
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace bridge::detail
