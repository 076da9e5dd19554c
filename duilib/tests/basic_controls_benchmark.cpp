// A window of 200 of the first controls (auto-width labels, buttons, check
// boxes, texts with a link) built from markup, laid out and painted by the
// toolkit, against a plain window of 200 native STATIC and BUTTON child
// windows created and painted by the system, in one run.
#include <benchmark/benchmark.h>

#include <string>

#include "window_benchmark_support.h"

namespace DuiLib {
namespace {

// Each timed iteration of either benchmark goes from creating the controls to painting them, while
// the markup text, the window class and the font are prepared once before the loop. Both sides
// share one grid of 50 rows by 4 columns in an area of 800 by 1000. The toolkit side takes it from
// markup, the plain side computes it from these constants.
constexpr int kRows = 50;  // four controls a row
constexpr int kWidth = 800;
constexpr int kRowHeight = 20;
constexpr int kHeight = kRows * kRowHeight;
constexpr int kCell = kWidth / 4;

// The sizes in the markup are literals: 800,1000 repeats kWidth and kHeight, height 20 repeats
// kRowHeight and width 200 repeats kCell. Changing a constant means changing them here too, or the
// two windows no longer match.
std::wstring TwoHundredControlLayout() {
  std::wstring xml =
      L"<Window size=\"800,1000\"><Font name=\"Tahoma\" size=\"11\" default=\"true\"/>"
      L"<VerticalLayout bkcolor=\"#FFF4F6FA\">";
  for (int i = 0; i < kRows; ++i) {
    const std::wstring n = std::to_wstring(i);
    xml += L"<HorizontalLayout height=\"20\">";
    xml += L"<Label autowidth=\"true\" text=\"Label " + n + L"\"/>";
    xml +=
        L"<Button width=\"200\" text=\"Button " + n + L"\" bkcolor=\"#FFE0E4EA\" hotbkcolor=\"#FFC8D8F0\"/>";
    xml += L"<CheckBox width=\"200\" text=\"Check " + n + L"\"/>";
    xml += L"<Text width=\"200\" showhtml=\"true\" text=\"See {a https://example.com/" + n + L"}link " + n +
           L"{/a}\"/>";
    xml += L"</HorizontalLayout>";
  }
  xml += L"</VerticalLayout></Window>";
  return xml;
}

void BM_ToolkitWindowOf200BasicControls(benchmark::State& state) {
  // Built outside the loop, so joining the strings is not timed.
  const std::wstring xml = TwoHundredControlLayout();
  for (auto _ : state) controlstest::PaintToolkitWindow(xml, nullptr, kWidth, kHeight);
}
BENCHMARK(BM_ToolkitWindowOf200BasicControls)->Unit(benchmark::kMillisecond);

// Default handling of WM_ERASEBKGND fills the window with the class brush.
LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void BM_PlainWin32WindowOf200Controls(benchmark::State& state) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PlainWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"DuiBenchmarkPlainBasicDialog";
  // A system colour index plus one may stand in for a brush handle, so there is no brush to
  // delete.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  ::RegisterClassW(&windowClass);
  // The negative height asks for a character height of 11 rather than a cell height. WM_SETFONT
  // does not pass ownership to a control, so one font serves all the children in every iteration
  // and is deleted only after the loop.
  HFONT font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  struct Kind {
    const wchar_t* windowClass;
    const wchar_t* text;
    DWORD style;
  };
  // The order follows a markup row: label, button, check box, text. A STATIC has no link markup,
  // so the last kind shows its words as plain text.
  const Kind kinds[4] = {{L"STATIC", L"Label ", SS_LEFT},
                         {L"BUTTON", L"Button ", BS_PUSHBUTTON},
                         {L"BUTTON", L"Check ", BS_AUTOCHECKBOX},
                         {L"STATIC", L"See link ", SS_LEFT | SS_NOTIFY}};
  for (auto _ : state) {
    // The parent is created without WS_VISIBLE, so its children stay off the screen despite their
    // own visible style.
    HWND dialog = ::CreateWindowExW(0, L"DuiBenchmarkPlainBasicDialog", L"plain", WS_POPUP, 0, 0, kWidth,
                                    kHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    for (int row = 0; row < kRows; ++row) {
      // Row 7, column 2 gives "Check 7" at x = 400, y = 140.
      for (int column = 0; column < 4; ++column) {
        const std::wstring text = kinds[column].text + std::to_wstring(row);
        HWND child =
            ::CreateWindowExW(0, kinds[column].windowClass, text.c_str(),
                              WS_CHILD | WS_VISIBLE | kinds[column].style, column * kCell, row * kRowHeight,
                              kCell, kRowHeight, dialog, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      }
    }
    controlstest::PrintPlainWindow(dialog, kWidth, kHeight);
  }
  ::DeleteObject(font);
}
BENCHMARK(BM_PlainWin32WindowOf200Controls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
