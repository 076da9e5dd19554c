// A shown scheduler window (the window base) built from a layout given as
// text, for tests that measure and fit the layout's controls.
#pragma once

#include <windows.h>

#include <string>

#include "duilib/markup/dialog_builder.h"
#include "meetplanner/windows/window_base.h"

namespace meetplanner_test {

class LayoutWindow : public CKUIWindowBaseImpl {
 public:
  explicit LayoutWindow(std::wstring xml) : xml_(std::move(xml)) {}
  ~LayoutWindow() override {
    if (::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
  }

  // Creates and shows the window at `x`, `y`, `width` x `height` pixels.
  HWND Open(int x, int y, int width, int height) {
    HWND window = Create(nullptr, L"layout", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, x, y, width, height,
                         nullptr, 100, nullptr, false);
    Pump();
    return window;
  }
  template <typename T>
  T* Find(const wchar_t* name, const wchar_t* interfaceName) {
    DuiLib::CControlUI* control = paintManager_ != nullptr ? paintManager_->FindControl(name) : nullptr;
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
  }
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MeetPlannerTestLayout"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) {
      SetWindowIcons();
      DuiLib::CPaintManagerUI* manager = CreatePaintManager();
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* root = builder.Create(DuiLib::STRINGorID(xml_.c_str()), nullptr, this, manager);
      manager->AttachDialog(root);
      manager->AddNotifier(this);
      ApplyUIFontFace();
      return 0;
    }
    return RouteMessage(message, wParam, lParam);
  }

 private:
  std::wstring xml_;
};

}  // namespace meetplanner_test
