// A window owned by a C++ object, with its messages routed through the
// class's message map (message_map.h).
//
//   class CReplyWindow : public platform::Window<CReplyWindow> {
//   public:
//     static platform::MessageMap<CReplyWindow> Messages();
//     bool Open() { return CreateMessageOnly(L"ProductReplyWindow"); }
//   };
//
// The window procedure binds the object at WM_NCCREATE and lets go of it at
// WM_NCDESTROY (after which OnFinalMessage runs and Handle() is null).
// Messages the map does not handle go to DefWindowProc.
//
// The object owns its window: its destructor destroys a window that still
// exists, after cutting the window loose, so that the last messages of a
// window whose object is being destroyed go to DefWindowProc and never to
// the half-destroyed object. Create, use and destroy the object on one
// thread (windows belong to the thread that made them).
//
// The window class is registered once per module under the given name.
// The window base owns the window; it hands out Handle() without ownership.
#pragma once

#include <windows.h>

#include "platform/message_map.h"
#include "platform/module_path.h"

namespace platform {

// What a window is made of. The defaults make a hidden top-level window.
struct WindowParams {
  const wchar_t* className = nullptr;
  const wchar_t* title = L"";
  DWORD style = WS_POPUP;  // without WS_VISIBLE: never shown
  DWORD exStyle = WS_EX_TOOLWINDOW;
  HWND parent = nullptr;  // HWND_MESSAGE: a message-only window
  RECT bounds = {0, 0, 0, 0};
  UINT classStyle = 0;
  const wchar_t* cursor = IDC_ARROW;  // a system cursor; null: none
  HINSTANCE instance = nullptr;       // the module the class is registered for; null: this module
  // A class of that name with another window procedure is unregistered and
  // registered again (possible only while it has no window); otherwise such
  // a class makes Create fail.
  bool replaceForeignClass = false;
};

class WindowBase {
 public:
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // The window; null before it is created and after it is destroyed.
  HWND Handle() const noexcept { return hwnd_; }
  bool IsLive() const noexcept { return hwnd_ != nullptr && ::IsWindow(hwnd_); }

  // Destroys the window (its messages still reach the object); does nothing
  // without one.
  void Destroy() noexcept {
    if (IsLive()) ::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }

 protected:
  WindowBase() = default;
  virtual ~WindowBase() {
    if (IsLive()) {
      ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      ::DestroyWindow(hwnd_);
    }
  }

  // Creates the window of `params` (its class registered with this module's
  // window procedure when needed). False when it cannot be made, also when
  // a class of that name with another procedure exists; the last error says
  // why.
  bool Create(const WindowParams& params) noexcept {
    if (IsLive() || params.className == nullptr) return false;
    const HINSTANCE instance = params.instance ? params.instance : ThisModule();
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    const bool found = ::GetClassInfoExW(instance, params.className, &existing) != FALSE;
    if (found && existing.lpfnWndProc != &WindowBase::WindowProc) {
      if (!params.replaceForeignClass || !::UnregisterClassW(params.className, instance)) {
        ::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return false;
      }
    }
    if (!found || existing.lpfnWndProc != &WindowBase::WindowProc) {
      WNDCLASSEXW windowClass = {};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.style = params.classStyle;
      windowClass.lpfnWndProc = &WindowBase::WindowProc;
      windowClass.hInstance = instance;
      windowClass.hCursor = params.cursor ? ::LoadCursorW(nullptr, params.cursor) : nullptr;
      windowClass.lpszClassName = params.className;
      if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    const RECT& r = params.bounds;
    return ::CreateWindowExW(params.exStyle, params.className, params.title, params.style, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, params.parent, nullptr, instance,
                             this) != nullptr;
  }

  // A top-level window that is never shown.
  bool CreateHidden(const wchar_t* className) noexcept {
    WindowParams params;
    params.className = className;
    return Create(params);
  }

  // A message-only window: no paint, no enumeration, only messages.
  bool CreateMessageOnly(const wchar_t* className) noexcept {
    WindowParams params;
    params.className = className;
    params.style = 0;
    params.exStyle = 0;
    params.parent = HWND_MESSAGE;
    return Create(params);
  }

  // Routes one message; true when handled, with its answer in `result`.
  virtual bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
  // Runs after WM_NCDESTROY, when the window is gone.
  virtual void OnFinalMessage(HWND) {}

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowBase* self = nullptr;
    if (message == WM_NCCREATE) {
      self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->hwnd_ = hwnd;
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (message == WM_NCDESTROY) {
      self->ProcessMessage(message, wParam, lParam, &result);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
      result = ::DefWindowProcW(hwnd, message, wParam, lParam);
      self->OnFinalMessage(hwnd);
      return result;
    }
    if (self->ProcessMessage(message, wParam, lParam, &result)) return result;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
};

// The window base for class T, routing through T::Messages().
template <typename T>
class Window : public WindowBase {
 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return T::Messages().Route(static_cast<T*>(this), message, wParam, lParam, result);
  }
};

}  // namespace platform
