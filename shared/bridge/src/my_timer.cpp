/*
 * Creates, serves and takes down the window behind a timer. CreateTimerWindow registers its
 * parameters with the platform window base, ProcessMessage passes messages on to
 * ProcessWindowMessage, and DrainAndDestroy removes waiting timer messages before the window goes.
 */
#include "bridge/my_timer.h"

namespace bridge::detail {
namespace {
const wchar_t kClassName[] = L"MyTimerModule";
const wchar_t kWindowName[] = L"MyTimerMsgWnd";
}  // namespace

// Finds the module whose code or data contains the address, without adding a reference, so the
// result does not keep that module loaded. It is null if no module contains it.
HINSTANCE ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
  return module;
}

HWND CMyTimerWndBase::CreateTimerWindow(HINSTANCE instance) {
  platform::WindowParams params;
  params.className = kClassName;
  params.title = kWindowName;
  params.style = WS_CAPTION;
  params.exStyle = 0;
  params.classStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  params.instance = instance;
  return Create(params) ? Handle() : nullptr;
}

void CMyTimerWndBase::DrainAndDestroy() {
  if (!IsLive()) return;
  MSG msg;
  while (::PeekMessageW(&msg, Handle(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
    // PeekMessage hands out WM_QUIT whatever the filter says. It is posted again so that the
    // thread's own message loop still ends, and the loop stops here because it would otherwise
    // fetch the same message over and over.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
  }
  Destroy();
}

// `result` is written only when the message was handled; false leaves it as it was.
bool CMyTimerWndBase::ProcessMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT answer = 0;
  if (!ProcessWindowMessage(Handle(), msg, wParam, lParam, answer)) return false;
  *result = answer;
  return true;
}

}  // namespace bridge::detail
