// A real window with a paint manager for the control tests, a builder
// callback that adds a "Caption" control (a control that draws its text),
// message pumping and PNG output.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib::controlstest {

class ManagedWindow : public CWindowWnd {
 public:
  // A hidden pop-up of `width` x `height` pixels whose manager works at `dpi`.
  ManagedWindow(int width, int height, UINT dpi = 96) {
    Create(nullptr, L"controls test", WS_POPUP, 0, 0, 0, width, height, nullptr, 100, nullptr, false);
    manager.SetDpi(dpi);
    manager.SetScaleFactor(CHighDpi::CalculateScaleFactor(dpi));
  }
  ~ManagedWindow() override {
    if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
  }

  CPaintManagerUI manager;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiControlsTestWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) manager.Init(GetHWND());
    LRESULT result = 0;
    if (manager.GetPaintWindow() != nullptr && manager.MessageHandler(message, wParam, lParam, result))
      return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
};

// Draws its text in the window's default font, centred.
class CaptionControl : public CControlUI {
 public:
  LPCWSTR GetClass() const override { return L"CaptionUI"; }
  void PaintText(HDC hDC) override {
    if (m_pManager == nullptr || m_sText.IsEmpty()) return;
    RECT rc = m_rcItem;
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), 0xFF102040, -1,
                             DT_SINGLELINE | DT_VCENTER | DT_CENTER, true, false, this);
  }
};

class CaptionCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCWSTR className) override {
    if (wcscmp(className, L"Caption") == 0) return new CaptionControl();
    return nullptr;
  }
};

// Adds a solid 8x8 image of `rgb` named `name` to the window's cache.
inline bool AddSolidImage(CPaintManagerUI& manager, LPCWSTR name, uint32_t rgb) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = -8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return false;
  for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(bits)[i] = 0xFF000000 | rgb;
  return manager.AddImage(name, bitmap, 8, 8, false, static_cast<LPBYTE>(bits)) != nullptr;
}

// Handles every posted message of the thread for `ms` milliseconds.
inline void PumpMessages(DWORD ms) {
  DWORD start = ::GetTickCount();
  MSG msg;
  while (::GetTickCount() - start < ms) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(5);
  }
}

// The bottom-up 32-bit DIB as top-down 0xAARRGGBB rows.
inline std::vector<uint32_t> ReadDib(HBITMAP bitmap, int& width, int& height) {
  DIBSECTION section = {};
  ::GetObjectW(bitmap, sizeof(section), &section);
  width = section.dsBm.bmWidth;
  height = section.dsBm.bmHeight;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
  ::GdiFlush();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] = bits[(height - 1 - y) * width + x];
  }
  return pixels;
}

}  // namespace DuiLib::controlstest
