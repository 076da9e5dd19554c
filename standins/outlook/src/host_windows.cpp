#include "host_windows.h"

namespace {

constexpr wchar_t kExplorerClass[] = L"ParlantenStandInExplorer";
constexpr wchar_t kInspectorClass[] = L"ParlantenStandInInspector";
constexpr wchar_t kEditorClass[] = L"AfxWndA";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      return 0;
    case WM_SIZE:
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
  if (::GetClassInfoExW(::GetModuleHandleW(nullptr), name, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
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

platform::UniqueWindow CreateExplorerWindow() {
  RegisterClasses();
  platform::UniqueWindow window(::CreateWindowExW(0, kExplorerClass, L"Calendar", WS_OVERLAPPEDWINDOW, 0, 0,
                                                  1024, 768, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                                  nullptr));
  if (window) ::ShowWindow(window.get(), SW_SHOW);
  return window;
}

platform::UniqueWindow CreateInspectorWindow(const wchar_t* caption, long width, long height) {
  RegisterClasses();
  platform::UniqueWindow window(::CreateWindowExW(0, kInspectorClass, caption, WS_OVERLAPPEDWINDOW, 40, 40,
                                                  width, height, nullptr, nullptr,
                                                  ::GetModuleHandleW(nullptr), nullptr));
  if (!window) return window;
  RECT client = {};
  ::GetClientRect(window.get(), &client);
  ::CreateWindowExW(0, kEditorClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, client.right,
                    client.bottom, window.get(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::ShowWindow(window.get(), SW_SHOW);
  ::SetForegroundWindow(window.get());
  return window;
}
