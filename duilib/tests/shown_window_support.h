// A shown, foreground toolkit window driven by posted mouse and keyboard
// input, a notification log, and controls whose memory becomes unreadable
// once freed (so that a use after free ends the test at once).
#pragma once

#include <windows.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "controls_window_support.h"
#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib::shown {

// Handles the thread's queued messages as the toolkit's message loop does
// (pre-translation first, so that Tab moves the focus) until the queue is
// empty, and on for at least `ms` milliseconds when a test waits for timer
// ticks. The input below only empties the queue: what a test expects of a
// timer it waits for itself.
inline void Pump(DWORD ms = 0) {
  const DWORD start = ::GetTickCount();
  MSG msg;
  for (;;) {
    bool any = false;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (!CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    if (!any && ::GetTickCount() - start >= ms) return;
    ::Sleep(2);
  }
}

class ShownWindow : public controlstest::ManagedWindow {
 public:
  // A pop-up of `width` x `height` pixels at the screen's top left, its
  // manager working at `dpi`; shown by Build, Attach or Show.
  ShownWindow(int width, int height, UINT dpi = 96) : ManagedWindow(width, height, dpi) {}
  ~ShownWindow() override {
    if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
    Pump(0);
  }

  // Builds `xml` (with `callback` for extra classes), attaches it, shows
  // the window, lays it out and paints it; the root, or null.
  CControlUI* Build(LPCWSTR xml, IDialogBuilderCallback* callback = nullptr) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(xml), nullptr, callback, &manager);
    if (root == nullptr || !manager.AttachDialog(root)) return nullptr;
    Show();
    return root;
  }
  bool Attach(CControlUI* root) {
    if (!manager.AttachDialog(root)) return false;
    Show();
    return true;
  }
  void Show() {
    ::ShowWindow(GetHWND(), SW_SHOW);
    ::SetForegroundWindow(GetHWND());
    Repaint();
  }

  // Posted input, then pumped. Points are client pixels.
  void MoveTo(POINT pt) {
    POINT screen = pt;
    ::ClientToScreen(GetHWND(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::PostMessageW(GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  void Down(POINT pt) {
    MoveTo(pt);
    ::PostMessageW(GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  void Up(POINT pt) {
    MoveTo(pt);
    ::PostMessageW(GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  void Click(POINT pt) {
    Down(pt);
    Up(pt);
  }
  void KeyDown(WPARAM key) {
    ::PostMessageW(GetHWND(), WM_KEYDOWN, key, 1);
    Pump();
  }
  void KeyUp(WPARAM key) {
    ::PostMessageW(GetHWND(), WM_KEYUP, key, 0xC0000001);
    Pump();
  }
  void Press(WPARAM key) {
    KeyDown(key);
    KeyUp(key);
  }
  // Repaints the whole window now.
  void Repaint() {
    ::InvalidateRect(GetHWND(), nullptr, FALSE);
    ::UpdateWindow(GetHWND());
    Pump();
  }
};

inline POINT Centre(CControlUI* control) {
  const RECT rc = control->GetPos(true);
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Every notification of a window as "type:sender name:wParam", except the
// ones the window sends without a sender.
class NotifyLog : public INotifyUI {
 public:
  explicit NotifyLog(CPaintManagerUI& manager) : m_manager(manager) { manager.AddNotifier(this); }
  ~NotifyLog() { m_manager.RemoveNotifier(this); }
  void Notify(TNotifyUI& msg) override {
    if (msg.pSender == nullptr) return;
    entries.push_back(std::wstring(msg.sType.GetData()) + L":" + msg.pSender->GetName().GetData() + L":" +
                      std::to_wstring(msg.wParam));
  }
  // The entries of one type.
  std::vector<std::wstring> Of(const wchar_t* type) const {
    std::vector<std::wstring> found;
    const std::wstring prefix = std::wstring(type) + L":";
    for (const std::wstring& entry : entries) {
      if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
    }
    return found;
  }
  std::vector<std::wstring> entries;

 private:
  CPaintManagerUI& m_manager;
};

// The window's toolkit rendering (GenerateBitmap) as 0xRRGGBB pixels.
class Picture {
 public:
  Picture(ShownWindow& window, CControlUI* root, int width, int height) : width_(width), height_(height) {
    bitmap_ = CRenderEngine::GenerateBitmap(&window.manager, root, RECT{0, 0, width, height});
    ::GetObjectW(bitmap_, sizeof(section_), &section_);
    ::GdiFlush();
  }
  ~Picture() { ::DeleteObject(bitmap_); }
  uint32_t At(int x, int y) const {
    const auto* bits = static_cast<const uint32_t*>(section_.dsBm.bmBits);
    return bits[(height_ - 1 - y) * width_ + x] & 0xFFFFFF;
  }

 private:
  int width_;
  int height_;
  HBITMAP bitmap_ = nullptr;
  DIBSECTION section_ = {};
};

// A control whose pages are decommitted when it is freed: any later read or
// write through a stale pointer faults instead of passing unnoticed.
template <class T>
class Guarded : public T {
 public:
  using T::T;
  static void* operator new(size_t size) {
    void* memory = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
  }
  // The pages stay reserved, so no later allocation reuses the address.
  static void operator delete(void* memory) { ::VirtualFree(memory, 0, MEM_DECOMMIT); }
};

}  // namespace DuiLib::shown
