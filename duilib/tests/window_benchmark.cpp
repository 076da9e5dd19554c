// A window of 60 controls built from a layout, laid out and painted by the
// paint manager, against a plain Win32 window with 60 static child controls
// created and painted by the system.
#include <benchmark/benchmark.h>

#include <string>

#include "duilib/dialog_builder.h"
#include "paint_test_support.h"

namespace DuiLib {
namespace {

// This must stay a multiple of 3, since the layout has kControls / 3 rows of three. The 60
// controls make 20 rows of height 20, which fill kHeight exactly.
constexpr int kControls = 60;
constexpr int kWidth = 600, kHeight = 400;

std::wstring SixtyControlLayout() {
  std::wstring layout = L"<Window><VerticalLayout bkcolor=\"#FFF4F6FA\">";
  for (int row = 0; row < kControls / 3; ++row) {
    layout += L"<HorizontalLayout height=\"20\">";
    for (int column = 0; column < 3; ++column) {
      // The number is decimal but is read as six hex digits. It runs from 100000 to 100192 (row
      // 19, column 2), so it keeps six digits and gives each control its own colour.
      layout += L"<Control bkcolor=\"#FF" + std::to_wstring(100000 + row * 10 + column) +
                L"\" bordersize=\"1\" bordercolor=\"#FF8090A0\" name=\"c" +
                std::to_wstring(row * 3 + column) + L"\"/>";
    }
    layout += L"</HorizontalLayout>";
  }
  return layout + L"</VerticalLayout></Window>";
}

// Paints the whole window with its children into `dc`.
void PaintInto(HWND hwnd, HDC dc, UINT message) {
  ::SendMessageW(hwnd, message, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_CHILDREN | PRF_NONCLIENT);
}

struct Canvas {
  // The bitmap is made from the screen's device context because a new memory context holds a
  // monochrome bitmap. The earlier bitmap is kept because ours must be selected out before it can
  // be deleted.
  Canvas() {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    ::ReleaseDC(nullptr, screen);
    previous = ::SelectObject(dc, bitmap);
  }
  ~Canvas() {
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

void BM_ToolkitWindow(benchmark::State& state) {
  const std::wstring layout = SixtyControlLayout();
  Canvas canvas;
  // The markup string and the canvas are made outside the loop, so the timing covers window
  // creation, parsing, layout, painting and destruction.
  for (auto _ : state) {
    CManagedWindow window;
    window.CreateAt(kWidth, kHeight);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(layout.c_str(), nullptr, nullptr, &window.pm);
    window.pm.AttachDialog(root);
    Layout(window);
    PaintInto(window, canvas.dc, WM_PRINTCLIENT);
    ::DestroyWindow(window);
  }
}
BENCHMARK(BM_ToolkitWindow)->Unit(benchmark::kMillisecond);

void BM_Win32Window(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                    nullptr, nullptr, nullptr);
    for (int i = 0; i < kControls; ++i) {
      // The same three-column grid as the layout: control 59 is row 19, column 2, and lands at x
      // 400, y 380. The children need no clean-up of their own, as destroying the parent destroys
      // them.
      const int row = i / 3, column = i % 3;
      ::CreateWindowExW(0, L"STATIC", (L"c" + std::to_wstring(i)).c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER,
                        column * kWidth / 3, row * 20, kWidth / 3, 20, window, nullptr, nullptr, nullptr);
    }
    ::UpdateWindow(window);
    PaintInto(window, canvas.dc, WM_PRINT);
    ::DestroyWindow(window);
  }
}
BENCHMARK(BM_Win32Window)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
