// Test helpers for the paint manager: a real window served by a manager, a
// tree of floating probe controls at known places, and a log of the events
// and notifications they receive.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {

struct EventRecord {
  std::wstring control;
  int type;
  std::wstring sender;  // empty when none
  WPARAM wParam;
  POINT point;
};

// Records every event it receives; the class name, tab stop, shortcut and
// the keys it claims are chosen by the test.
class CProbeControl : public CControlUI {
 public:
  CProbeControl(std::vector<EventRecord>* log, const wchar_t* name) : m_log(log) { SetName(name); }
  ~CProbeControl() override {
    if (destroyed != nullptr) *destroyed = true;
  }
  LPCWSTR GetClass() const override { return className.c_str(); }
  UINT GetControlFlags() const override { return flags; }
  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM) override {
    return message == WM_KEYDOWN && wParam == wantsKey;
  }
  bool Activate() override {
    ++activations;
    return CControlUI::Activate();
  }
  void DoEvent(TEventUI& event) override {
    m_log->push_back({GetName().GetData(), event.Type,
                      event.pSender != nullptr ? event.pSender->GetName().GetData() : L"", event.wParam,
                      event.ptMouse});
    if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) CControlUI::DoEvent(event);
  }
  void DoPostPaint(HDC, const RECT&) override { ++postPaints; }

  std::wstring className = L"ProbeUI";
  UINT flags = 0;
  WPARAM wantsKey = 0;
  int activations = 0;
  int postPaints = 0;
  bool* destroyed = nullptr;

 private:
  std::vector<EventRecord>* m_log;
};

// A top-level window whose every message goes to its manager first.
class CManagedWindow : public CWindowWnd {
 public:
  CPaintManagerUI pm;

  HWND CreateAt(int width, int height, DWORD exStyle = 0) {
    return Create(nullptr, L"paint test", WS_POPUP | WS_VISIBLE, exStyle, 0, 0, width, height, nullptr, 100,
                  nullptr, false);
  }
  ~CManagedWindow() override {
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiPaintTestWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) pm.Init(m_hWnd);
    LRESULT result = 0;
    if (pm.GetPaintWindow() != nullptr && pm.MessageHandler(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
};

// Records the notifications of a manager.
class CNotifyLog : public INotifyUI {
 public:
  explicit CNotifyLog(std::vector<std::wstring>* order = nullptr, const wchar_t* tag = L"")
      : m_order(order), m_tag(tag) {}
  void Notify(TNotifyUI& msg) override {
    types.push_back(msg.sType.GetData());
    senders.push_back(msg.pSender);
    wParams.push_back(msg.wParam);
    if (m_order != nullptr) m_order->push_back(m_tag + L":" + msg.sType.GetData());
  }
  int Count(const wchar_t* type) const {
    int count = 0;
    for (const auto& seen : types) count += seen == type ? 1 : 0;
    return count;
  }
  std::vector<std::wstring> types;
  std::vector<CControlUI*> senders;
  std::vector<WPARAM> wParams;

 private:
  std::vector<std::wstring>* m_order;
  std::wstring m_tag;
};

// A probe floating in its parent at (x, y) with the given size (logical).
inline CProbeControl* AddProbe(CContainerUI* parent, std::vector<EventRecord>* log, const wchar_t* name,
                               int x, int y, int width, int height) {
  auto* probe = new CProbeControl(log, name);
  probe->SetFloat(true);
  probe->SetFixedXY(SIZE{x, y});
  probe->SetFixedWidth(width);
  probe->SetFixedHeight(height);
  parent->Add(probe);
  return probe;
}

// Runs the messages already queued for the thread.
inline void PumpMessages() {
  MSG msg = {};
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Lays the tree out the way a paint does.
inline void Layout(HWND hwnd) {
  ::InvalidateRect(hwnd, nullptr, FALSE);
  ::UpdateWindow(hwnd);
}

}  // namespace DuiLib
