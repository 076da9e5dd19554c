// A modal dialog from a dialog template, which may live in another module
// (a resource module), with its messages routed through the class's message
// map (message_map.h).
//
//   class CWaitDialog : public platform::ModalDialog<CWaitDialog> {
//   public:
//     static platform::MessageMap<CWaitDialog> Messages();  // WM_INITDIALOG, WM_TIMER, WM_COMMAND...
//   };
//   INT_PTR result = dialog.ShowModal(resourceModule, 107, parent);
//
// The dialog procedure binds the object at WM_INITDIALOG and lets go at
// WM_NCDESTROY. A handled message answers TRUE with its result as the
// dialog's message result, except the messages whose answer is the dialog
// procedure's own return value (WM_INITDIALOG, WM_CTLCOLOR*, ...), which
// answer the result itself.
#pragma once

#include <windows.h>

#include "platform/message_map.h"
#include "platform/module_path.h"

namespace platform {

// The module that dialog templates come from when none is named: this
// module until SetResourceInstance names another (the product's resource
// module, once it is loaded). Not owned: whoever loaded that module keeps
// it loaded while dialogs may run. Set and read on the user-interface
// thread.
inline HINSTANCE& ResourceInstanceSlot() noexcept {
  static HINSTANCE instance = nullptr;
  return instance;
}
inline HINSTANCE ResourceInstance() noexcept {
  return ResourceInstanceSlot() ? ResourceInstanceSlot() : ThisModule();
}
inline void SetResourceInstance(HINSTANCE instance) noexcept {
  ResourceInstanceSlot() = instance;
}

class ModalDialogBase {
 public:
  ModalDialogBase(const ModalDialogBase&) = delete;
  ModalDialogBase& operator=(const ModalDialogBase&) = delete;

  // Runs the dialog of template `templateId` in `resources` over `parent`
  // until it ends; its end code, or -1 when it cannot be made.
  INT_PTR ShowModal(HINSTANCE resources, UINT templateId, HWND parent) noexcept {
    return ::DialogBoxParamW(resources, MAKEINTRESOURCEW(templateId), parent, &ModalDialogBase::DialogProc,
                             reinterpret_cast<LPARAM>(this));
  }

  // The same with the template from ResourceInstance().
  INT_PTR ShowModal(UINT templateId, HWND parent) noexcept {
    return ShowModal(ResourceInstance(), templateId, parent);
  }

  // Ends the dialog with `result`; false (and nothing done) while it has no
  // window.
  bool EndWith(INT_PTR result) noexcept {
    if (hwnd_ == nullptr || !::IsWindow(hwnd_)) return false;
    return ::EndDialog(hwnd_, result) != FALSE;
  }

  // The dialog window while it runs, else null.
  HWND Handle() const noexcept { return hwnd_; }

 protected:
  ModalDialogBase() = default;
  virtual ~ModalDialogBase() = default;

  virtual bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

 private:
  // Messages whose answer is the dialog procedure's return value.
  static bool AnswersDirectly(UINT message) noexcept {
    switch (message) {
      case WM_INITDIALOG:
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR:
      case WM_CTLCOLORSTATIC:
      case WM_COMPAREITEM:
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_QUERYDRAGICON:
        return true;
      default:
        return false;
    }
  }

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalDialogBase* self = nullptr;
    if (message == WM_INITDIALOG) {
      self = reinterpret_cast<ModalDialogBase*>(lParam);
      self->hwnd_ = hwnd;
      ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    } else {
      self = reinterpret_cast<ModalDialogBase*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    if (self == nullptr) return FALSE;
    LRESULT result = 0;
    const bool handled = self->ProcessMessage(message, wParam, lParam, &result);
    if (message == WM_NCDESTROY) {
      ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      self->hwnd_ = nullptr;
      return FALSE;
    }
    if (!handled) return message == WM_INITDIALOG ? TRUE : FALSE;  // TRUE: default focus
    if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
  }

  HWND hwnd_ = nullptr;
};

template <typename T>
class ModalDialog : public ModalDialogBase {
 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return T::Messages().Route(static_cast<T*>(this), message, wParam, lParam, result);
  }
};

}  // namespace platform
