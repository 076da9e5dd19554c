/*
 * Creates, resizes and measures the host's real Win32 windows, with one window procedure serving
 * both top-level classes. The constructor registers the classes before it creates a window, and
 * the Explorer and Inspector factories then show it, the inspector after gaining its editor child.
 * A resize goes through Windows, which sends WM_SIZE back to HostWindowProc, and that refits the
 * editor to the new client area.
 */
#include "host_windows.h"

namespace {

constexpr wchar_t kExplorerClass[] = L"ParlantenStandInExplorer";
constexpr wchar_t kInspectorClass[] = L"ParlantenStandInInspector";
constexpr wchar_t kEditorClass[] = L"AfxWndA";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // DefWindowProcW would destroy the window here. Close still works, because destroying a
      // window directly sends no WM_CLOSE.
      return 0;
    case WM_SIZE:
      // An explorer has no editor, and neither has an inspector while it is still being created,
      // so finding none is normal. Otherwise lParam carries the new client width and height.
      if (HWND editor = ::FindWindowExW(window, nullptr, kEditorClass, nullptr)) {
        ::MoveWindow(editor, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      }
      return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void RegisterOnce(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // Every window made runs the registration again; a class this module already has is left as it
  // is.
  if (::GetClassInfoExW(::GetModuleHandleW(nullptr), name, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one in place of a brush, so that index 0 differs from
  // a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = name;
  ::RegisterClassExW(&windowClass);
}

void RegisterClasses() {
  RegisterOnce(kExplorerClass, HostWindowProc);
  RegisterOnce(kInspectorClass, HostWindowProc);
  RegisterOnce(kEditorClass, ::DefWindowProcW);
}

}  // namespace

CTopLevelWindow::CTopLevelWindow(const wchar_t* className, const wchar_t* caption, int left, int top,
                                 long width, long height) {
  RegisterClasses();
  window_.reset(::CreateWindowExW(0, className, caption, WS_OVERLAPPEDWINDOW, left, top, width, height,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
}

CTopLevelWindow CTopLevelWindow::Explorer() {
  CTopLevelWindow explorer(kExplorerClass, L"Calendar", 0, 0, 1024, 768);
  if (explorer) ::ShowWindow(explorer.get(), SW_SHOW);
  return explorer;
}

CTopLevelWindow CTopLevelWindow::Inspector(const wchar_t* caption, long width, long height) {
  CTopLevelWindow inspector(kInspectorClass, caption, 40, 40, width, height);
  if (!inspector) return inspector;
  // The requested size is the outer one, so the editor takes its size from the client area, which
  // is smaller by the borders and caption.
  RECT client = {};
  ::GetClientRect(inspector.get(), &client);
  ::CreateWindowExW(0, kEditorClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, client.right,
                    client.bottom, inspector.get(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::ShowWindow(inspector.get(), SW_SHOW);
  ::SetForegroundWindow(inspector.get());
  return inspector;
}

void CTopLevelWindow::Resize(long width, long height) {
  if (!window_) return;
  ::SetWindowPos(window_.get(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CTopLevelWindow::OuterSize(long* width, long* height) const {
  RECT bounds = {};
  if (!window_ || !::GetWindowRect(window_.get(), &bounds)) return false;
  *width = bounds.right - bounds.left;
  *height = bounds.bottom - bounds.top;
  return true;
}
