// A window of 60 controls built from markup, laid out and painted by the
// toolkit, against a plain window with 60 native child controls created
// and painted by the system, in one run.
#include <benchmark/benchmark.h>

#include <string>

#include "window_benchmark_support.h"

namespace DuiLib {
namespace {

using controlstest::CaptionCallback;
// The markup repeats these values as text, in the window size "400,600" and the caption height
// "10", so a change here must be made there too.
constexpr int kControls = 60;
constexpr int kWidth = 400;
constexpr int kRowHeight = 10;
constexpr int kHeight = kControls * kRowHeight;

std::wstring SixtyControlLayout() {
  std::wstring xml =
      L"<Window size=\"400,600\"><Font name=\"Tahoma\" size=\"9\" default=\"true\"/>"
      L"<VerticalLayout bkcolor=\"#FFF4F6FA\">";
  // Each caption gets its own number, and the plain window uses the same texts.
  for (int i = 0; i < kControls; ++i) {
    xml +=
        L"<Caption height=\"10\" bkcolor=\"#FFC8D8F0\" bordersize=\"1\" bordercolor=\"#FF8090A0\" "
        L"text=\"Option " +
        std::to_wstring(i) + L"\"/>";
  }
  xml += L"</VerticalLayout></Window>";
  return xml;
}

void BM_ToolkitWindowOf60Controls(benchmark::State& state) {
  const std::wstring xml = SixtyControlLayout();
  CaptionCallback callback;
  // The markup is built once outside the loop, so joining the strings is not part of the measured
  // time.
  for (auto _ : state) controlstest::PaintToolkitWindow(xml, &callback, kWidth, kHeight);
}
BENCHMARK(BM_ToolkitWindowOf60Controls)->Unit(benchmark::kMillisecond);

// Adds no handling of its own, so the system's default work is what gets measured.
LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void BM_PlainWin32WindowOf60Controls(benchmark::State& state) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PlainWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"DuiBenchmarkPlainDialog";
  // Windows takes a system colour number plus one in place of a brush here.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  ::RegisterClassW(&windowClass);
  // A negative height asks for the character height in pixels. 12 pixels are 9 points at 96 dpi (9
  // * 96 / 72), the size named in the markup.
  HFONT font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  // The class and the font are made before the loop, so a pass covers only the windows and their
  // painting.
  for (auto _ : state) {
    HWND dialog = ::CreateWindowExW(0, L"DuiBenchmarkPlainDialog", L"plain", WS_POPUP, 0, 0, kWidth, kHeight,
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    for (int i = 0; i < kControls; ++i) {
      const std::wstring text = L"Option " + std::to_wstring(i);
      HWND child = ::CreateWindowExW(0, L"STATIC", text.c_str(),
                                     WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER, 0, i * kRowHeight, kWidth,
                                     kRowHeight, dialog, nullptr, ::GetModuleHandleW(nullptr), nullptr);
      ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    controlstest::PrintPlainWindow(dialog, kWidth, kHeight);
  }
  ::DeleteObject(font);
}
BENCHMARK(BM_PlainWin32WindowOf60Controls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
