// 10,000 rows three ways, each built, laid out, scrolled 100 wheel steps
// and painted in one run: the list with one element per row, the virtual
// table over the same data (which binds only the rows in view), and a
// native LISTBOX with 10,000 strings. The counter "step_us" is the mean
// time of one wheel step; each runs with 1,000 and 10,000 rows to show how
// the step grows with the row count. Beside them, one wheel step alone over
// a list built and laid out once.
#include <benchmark/benchmark.h>

#include <string>

#include "controls_window_support.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_ui.h"
#include "duilib/controls/vtable_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using controlstest::ManagedWindow;

constexpr int kWidth = 300;
constexpr int kHeight = 400;
constexpr int kRowHeight = 24;
constexpr int kWheelSteps = 100;

std::wstring RowText(int row) {
  return L"Meeting room " + std::to_wstring(row);
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

TEventUI WheelDown(CControlUI* sender) {
  TEventUI event;
  event.Type = UIEVENT_SCROLLWHEEL;
  event.pSender = sender;
  event.wParam = 1;  // down
  event.dwTimestamp = ::GetTickCount();
  return event;
}

// Scrolls 100 steps, paints once; adds the mean step time.
void ScrollAndPaint(ManagedWindow& window, CControlUI* root, CControlUI* list, double& stepSeconds) {
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  ::QueryPerformanceCounter(&start);
  for (int i = 0; i < kWheelSteps; ++i) {
    TEventUI event = WheelDown(list);
    list->DoEvent(event);
  }
  ::QueryPerformanceCounter(&end);
  stepSeconds += Seconds(start, end) / kWheelSteps;
  HBITMAP picture = CRenderEngine::GenerateBitmap(&window.manager, root, RECT{0, 0, kWidth, kHeight});
  benchmark::DoNotOptimize(picture);
  ::DeleteObject(picture);
}

// A list of `rows` label rows with its header hidden, in a root attached to
// the window and laid out at the window's size.
CListUI* BuildList(ManagedWindow& window, int rows, CControlUI*& root) {
  auto* list = new CListUI();
  list->SetAttribute(L"header", L"hidden");
  list->SetAttribute(L"vscrollbar", L"true");
  for (int i = 0; i < rows; ++i) {
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kRowHeight, true);
    row->SetText(RowText(i).c_str());
    list->Add(row);
  }
  auto* layout = new CVerticalLayoutUI();
  layout->Add(list);
  window.manager.AttachDialog(layout);
  layout->SetPos(RECT{0, 0, kWidth, kHeight}, true);
  root = layout;
  return list;
}

void BM_ListOfRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  double stepSeconds = 0;
  for (auto _ : state) {
    ManagedWindow window(kWidth, kHeight);
    CControlUI* root = nullptr;
    CListUI* list = BuildList(window, rows, root);
    ScrollAndPaint(window, root, list, stepSeconds);
    if (list->GetScrollPos(true).cy == 0) state.SkipWithError("the list did not scroll");
  }
  state.counters["step_us"] = benchmark::Counter(stepSeconds * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ListOfRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The wheel steps alone, over a list built and laid out once; back at the
// top whenever the end is reached.
void BM_ListWheelStepOfRows(benchmark::State& state) {
  ManagedWindow window(kWidth, kHeight);
  CControlUI* root = nullptr;
  CListUI* list = BuildList(window, static_cast<int>(state.range(0)), root);
  for (auto _ : state) {
    TEventUI event = WheelDown(list);
    list->Event(event);
    if (list->GetScrollPos(true).cy >= list->GetScrollRange(true).cy) list->SetScrollPos(SIZE{0, 0}, true);
  }
}
BENCHMARK(BM_ListWheelStepOfRows)->Arg(10000)->Unit(benchmark::kMicrosecond);

class RowProvider : public IVTableDataProvider {
 public:
  explicit RowProvider(int count) : m_count(count) {}
  CControlUI* CreateItem(CVTableUI*, LPCWSTR) override {
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kRowHeight, true);
    return row;
  }
  LPCWSTR GetItemClass(CVTableUI*, int) override { return L"ListLabelElementUI"; }
  void FillItem(CVTableUI*, CControlUI* control, int dataIndex) override {
    control->SetText(RowText(dataIndex).c_str());
  }
  int GetDataCount(CVTableUI*) override { return m_count; }

 private:
  int m_count;
};

void BM_VTableOfRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  RowProvider provider(rows);
  double stepSeconds = 0;
  for (auto _ : state) {
    ManagedWindow window(kWidth, kHeight);
    auto* table = new CVTableUI();
    table->SetDataProvider(&provider);
    // A child, so that the manager initialises it (its scroll bar).
    auto* root = new CVerticalLayoutUI();
    root->Add(table);
    window.manager.AttachDialog(root);
    root->SetPos(RECT{0, 0, kWidth, kHeight}, true);
    ScrollAndPaint(window, root, table, stepSeconds);
    if (static_cast<CVTableBodyUI*>(table->GetList())->GetTopIndex() != kWheelSteps * 3) {
      state.SkipWithError("the table did not scroll");
    }
  }
  state.counters["step_us"] = benchmark::Counter(stepSeconds * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VTableOfRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NativeListBoxOfRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  HFONT font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  double stepSeconds = 0;
  for (auto _ : state) {
    HWND box = ::CreateWindowExW(0, L"LISTBOX", L"rows", WS_POPUP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                                 kWidth, kHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageW(box, LB_SETITEMHEIGHT, 0, kRowHeight);
    for (int i = 0; i < rows; ++i) {
      ::SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowText(i).c_str()));
    }
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    ::QueryPerformanceCounter(&start);
    for (int i = 0; i < kWheelSteps; ++i) ::SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    ::QueryPerformanceCounter(&end);
    stepSeconds += Seconds(start, end) / kWheelSteps;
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
  state.counters["step_us"] = benchmark::Counter(stepSeconds * 1e6 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NativeListBoxOfRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
