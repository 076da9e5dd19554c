// A shown toolkit window for the bar, slider and tab tests, driven by
// posted mouse and keyboard input, with a notification log and pictures
// of its controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls_window_support.h"
#include "duilib/control_ui.h"
#include "duilib/notify_ui.h"
#include "duilib/paint_manager_ui.h"

namespace DuiLib::barstest {

// Handles the thread's queued messages as the toolkit's loop does (its
// pre-translation first, so that Tab and Ctrl+Tab reach the manager), for
// at least `ms` milliseconds and until the queue is empty.
inline void Pump(DWORD ms = 20) {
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

// Pumps until `done` answers true; false when `timeoutMs` passed first.
template <class Predicate>
bool PumpUntil(Predicate done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > timeoutMs) return false;
    Pump(5);
  }
  return true;
}

class BarsWindow : public controlstest::ManagedWindow {
 public:
  BarsWindow(int width, int height, UINT dpi = 96) : ManagedWindow(width, height, dpi) {}
  ~BarsWindow() override {
    if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
    barstest::Pump(0);
  }

  // Attaches the tree, shows the window in front, lays it out and paints it.
  bool Attach(CControlUI* root) {
    if (!manager.AttachDialog(root)) return false;
    ::ShowWindow(GetHWND(), SW_SHOW);
    ::SetForegroundWindow(GetHWND());
    Layout();
    return true;
  }
  // Lays the tree out again over the whole window and paints it.
  void Layout() {
    RECT client = {};
    ::GetClientRect(GetHWND(), &client);
    manager.GetRoot()->SetPos(client, true);
    ::InvalidateRect(GetHWND(), nullptr, FALSE);
    ::UpdateWindow(GetHWND());
    Pump();
  }
  void Pump(DWORD ms = 20) { barstest::Pump(ms); }

  // Posted input, then pumped. Points are client pixels; the system's
  // pointer follows, for controls that read it.
  void MoveTo(POINT pt) {
    PointerTo(pt);
    ::PostMessageW(GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  void Drag(POINT pt) {
    PointerTo(pt);
    ::PostMessageW(GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  void Down(POINT pt) {
    MoveTo(pt);
    ::PostMessageW(GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  void Up(POINT pt) {
    PointerTo(pt);
    ::PostMessageW(GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  void Click(POINT pt) {
    Down(pt);
    Up(pt);
  }
  // Sent, not posted, and nothing pumped: no timer tick comes between.
  void SendDown(POINT pt) {
    ::SendMessageW(GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  }
  void SendUp(POINT pt) { ::SendMessageW(GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }
  // A notch of the wheel over `pt`: up (away from the user) or down.
  void Wheel(POINT pt, bool up) {
    PointerTo(pt);
    POINT screen = pt;
    ::ClientToScreen(GetHWND(), &screen);
    ::PostMessageW(GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, up ? WHEEL_DELTA : -WHEEL_DELTA),
                   MAKELPARAM(screen.x, screen.y));
    Pump();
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
  // Tab with Ctrl held, as the keyboard gives it: the key state is the
  // thread's, so Ctrl is set in it around the posted key.
  void PressWithControl(WPARAM key) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(keys);
    Press(key);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0;
    ::SetKeyboardState(keys);
  }

  // The window's tree painted into a bitmap, as top-down 0xAARRGGBB rows.
  std::vector<uint32_t> Picture(CControlUI* root) {
    RECT client = {};
    ::GetClientRect(GetHWND(), &client);
    HBITMAP bitmap = CRenderEngine::GenerateBitmap(&manager, root, client);
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels = controlstest::ReadDib(bitmap, width, height);
    ::DeleteObject(bitmap);
    m_pictureWidth = width;
    return pixels;
  }
  uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const {
    return pixels[static_cast<size_t>(y) * m_pictureWidth + x];
  }

 private:
  void PointerTo(POINT pt) {
    POINT screen = pt;
    ::ClientToScreen(GetHWND(), &screen);
    ::SetCursorPos(screen.x, screen.y);
  }

  int m_pictureWidth = 0;
};

// Every notification with a sender as "type:sender name:wParam".
class NotifyLog : public INotifyUI {
 public:
  explicit NotifyLog(CPaintManagerUI& manager) : m_manager(manager) { manager.AddNotifier(this); }
  ~NotifyLog() { m_manager.RemoveNotifier(this); }
  void Notify(TNotifyUI& msg) override {
    if (msg.pSender == nullptr) return;
    entries.push_back(std::wstring(msg.sType.GetData()) + L":" + msg.pSender->GetName().GetData() + L":" +
                      std::to_wstring(msg.wParam));
  }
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

}  // namespace DuiLib::barstest
