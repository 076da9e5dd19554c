// A list of 10,000 rows through the toolkit against a native list box of
// 10,000 strings, in one run: each built, laid out, scrolled 100 wheel
// steps and painted. The toolkit's list places and moves every element,
// so its cost grows with the row count; the virtual table is its answer
// for long data.
#include <benchmark/benchmark.h>

#include <string>

#include "controls_window_support.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_ui.h"

namespace DuiLib {
namespace {

using controlstest::ManagedWindow;

constexpr int kRows = 10000;
constexpr int kWheelSteps = 100;
constexpr int kWidth = 300;
constexpr int kHeight = 400;

// One wheel step down over the list, as the window hands it on.
void WheelDown(CControlUI* list) {
  TEventUI event;
  event.Type = UIEVENT_SCROLLWHEEL;
  event.pSender = list;
  event.wParam = 1;
  list->Event(event);
}

void BM_ToolkitListOf10000Rows(benchmark::State& state) {
  for (auto _ : state) {
    ManagedWindow window(kWidth, kHeight);
    auto* list = new CListUI();
    list->SetAttribute(L"header", L"hidden");
    list->SetAttribute(L"vscrollbar", L"true");
    window.manager.AttachDialog(list);
    for (int i = 0; i < kRows; ++i) {
      auto* row = new CListLabelElementUI();
      row->SetText((L"Row " + std::to_wstring(i)).c_str());
      row->SetFixedHeight(24);
      list->Add(row);
    }
    list->SetPos(RECT{0, 0, kWidth, kHeight}, true);
    for (int i = 0; i < kWheelSteps; ++i) WheelDown(list);
    HBITMAP picture = CRenderEngine::GenerateBitmap(&window.manager, list, RECT{0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(picture);
    ::DeleteObject(picture);
  }
}
BENCHMARK(BM_ToolkitListOf10000Rows)->Unit(benchmark::kMillisecond);

// The wheel steps alone, over a list built and laid out once.
void BM_ToolkitListWheelStepOf10000Rows(benchmark::State& state) {
  ManagedWindow window(kWidth, kHeight);
  auto* list = new CListUI();
  list->SetAttribute(L"header", L"hidden");
  list->SetAttribute(L"vscrollbar", L"true");
  window.manager.AttachDialog(list);
  for (int i = 0; i < kRows; ++i) {
    auto* row = new CListLabelElementUI();
    row->SetText((L"Row " + std::to_wstring(i)).c_str());
    row->SetFixedHeight(24);
    list->Add(row);
  }
  list->SetPos(RECT{0, 0, kWidth, kHeight}, true);
  for (auto _ : state) {
    WheelDown(list);
    if (list->GetScrollPos(true).cy >= list->GetScrollRange(true).cy) list->SetScrollPos(SIZE{0, 0}, true);
  }
}
BENCHMARK(BM_ToolkitListWheelStepOf10000Rows)->Unit(benchmark::kMicrosecond);

void BM_PlainListBoxOf10000Strings(benchmark::State& state) {
  HFONT font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  for (auto _ : state) {
    HWND box =
        ::CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0,
                          kWidth, kHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageW(box, LB_SETITEMHEIGHT, 0, 24);
    for (int i = 0; i < kRows; ++i) {
      const std::wstring text = L"Row " + std::to_wstring(i);
      ::SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    for (int i = 0; i < kWheelSteps; ++i) {
      ::SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(10, 10));
    }
    HDC screen = ::GetDC(box);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = ::SelectObject(memory, picture);
    ::SendMessageW(box, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                   PRF_CLIENT | PRF_ERASEBKGND | PRF_NONCLIENT);
    benchmark::DoNotOptimize(picture);
    ::SelectObject(memory, old);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    ::ReleaseDC(box, screen);
    ::DestroyWindow(box);
  }
  ::DeleteObject(font);
}
BENCHMARK(BM_PlainListBoxOf10000Strings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
