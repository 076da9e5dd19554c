// What the bar, slider and tab tests add to the shown test window: a fresh
// layout pass, dragging, the wheel, Ctrl with a key, sent presses that no
// timer tick can come between, pumping until a condition holds, and
// pictures of the window's controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "controls_window_support.h"
#include "duilib/drawing/high_contrast.h"
#include "shown_window_support.h"

namespace DuiLib::barstest {

using shown::NotifyLog;

// Handles the thread's messages one at a time until `done` answers true
// after one of them; false when `timeoutMs` passed first. Asked after each
// message, so it stops at the timer tick that made it true: on a busy
// machine a pump of some milliseconds may take many ticks.
template <class Predicate>
bool PumpUntil(Predicate done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      continue;
    }
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return true;
}

// The system in high-contrast mode, as the toolkit sees it, for the life
// of the object; the system's own setting is left alone.
class HighContrastOn {
 public:
  HighContrastOn() : m_previous(CHighContrast::SetModeQuery(&On)) {
    CHighContrast::Instance()->SetSupportHighContrast(true);
    CHighContrast::Instance()->ResetHighContrastMode();
  }
  ~HighContrastOn() {
    CHighContrast::SetModeQuery(m_previous);
    CHighContrast::Release();
  }
  HighContrastOn(const HighContrastOn&) = delete;
  HighContrastOn& operator=(const HighContrastOn&) = delete;

 private:
  static bool On() { return true; }
  CHighContrast::ModeQuery m_previous;
};

class BarsWindow : public shown::ShownWindow {
 public:
  BarsWindow(int width, int height, UINT dpi = 96) : ShownWindow(width, height, dpi) {}

  // Attaches the tree, shows the window in front and lays it out.
  bool Attach(CControlUI* root) {
    if (!ShownWindow::Attach(root)) return false;
    Layout();
    return true;
  }
  // Lays the tree out again over the whole window and paints it.
  void Layout() {
    RECT client = {};
    ::GetClientRect(GetHWND(), &client);
    manager.GetRoot()->SetPos(client, true);
    Repaint();
  }
  void Pump(DWORD ms = 0) { shown::Pump(ms); }

  // A move with the left button held.
  void Drag(POINT pt) {
    PointerTo(pt);
    ::PostMessageW(GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    Pump();
  }
  // A click quicker than a timer tick, as a user's click is: the press and
  // the release are posted together, and a tick is only handled once no
  // posted message waits, so none comes between them however long the
  // pumping takes.
  void QuickClick(POINT pt) {
    MoveTo(pt);
    ::PostMessageW(GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    Pump();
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
  // A key pressed while Ctrl is held: the key state is the thread's, so
  // Ctrl is set in it around the posted key.
  void PressWithControl(WPARAM key) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(keys);
    Press(key);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0;
    ::SetKeyboardState(keys);
  }

  // The tree painted into a bitmap, as top-down 0xAARRGGBB rows.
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

}  // namespace DuiLib::barstest
