// What the toolkit-against-native benchmarks do with each window: the whole
// window painted into a bitmap, the same output from both kinds.
#pragma once

#include <windows.h>

#include <string>

#include <benchmark/benchmark.h>

#include "controls_window_support.h"
#include "duilib/markup/dialog_builder.h"

namespace DuiLib::controlstest {

// Builds `xml` into a fresh managed window, lays it out and paints it.
inline void PaintToolkitWindow(const std::wstring& xml, IDialogBuilderCallback* callback, int width,
                               int height) {
  ManagedWindow window(width, height);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(STRINGorID(xml.c_str()), nullptr, callback, &window.manager);
  window.manager.AttachDialog(root);
  root->SetPos(RECT{0, 0, width, height}, true);
  HBITMAP picture = CRenderEngine::GenerateBitmap(&window.manager, root, RECT{0, 0, width, height});
  benchmark::DoNotOptimize(picture);
  ::DeleteObject(picture);
}

// Has the system paint `window` with its child controls, then destroys it.
inline void PrintPlainWindow(HWND window, int width, int height) {
  HDC screen = ::GetDC(window);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP picture = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(memory, picture);
  ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                 PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND | PRF_NONCLIENT);
  benchmark::DoNotOptimize(picture);
  ::SelectObject(memory, old);
  ::DeleteObject(picture);
  ::DeleteDC(memory);
  ::ReleaseDC(window, screen);
  ::DestroyWindow(window);
}

}  // namespace DuiLib::controlstest
