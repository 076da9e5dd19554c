// The dial-in country picker from Open to the end of its first paint, with
// every country of the resource module's list (about 200 rows), against a
// plain Win32 window holding a list view with check boxes of the same rows,
// timed the same way. The end of a paint is the first message the loop
// takes after the window's WM_PAINT (a marker posted when the WM_PAINT is
// taken); each window is then closed. Both run in the toolkit's loop.
#include <benchmark/benchmark.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <memory>

#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/state/global_info.h"
#include "paint_watch.h"
#include "settings/country_names.h"
#include "settings/select_countries.h"

namespace {

using namespace paint_watch;

// The toolkit's loop until the watched window has painted once (at most
// five seconds).
void RunUntilPainted() {
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
  MSG msg = {};
  while (!g_painted && Clock::now() < limit) {
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

struct NoSink : ICountrySelectionDoneSink {
  void OnCountrySelectionDone(const std::vector<Brm::CStringT<wchar_t>>&, bool) override {}
};

struct Countries {
  std::unique_ptr<CGlobalInfo> info = std::make_unique<CGlobalInfo>();
  CountryNameMap names;
  DialinCountryInfo dialin;
  Countries() {
    DuiLib::CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourceDll(info->GetResourceModule());
    names = ReadCountryNames(info->LoadTextResource(207, "JSON"), L"Taiwan").names;
    for (const auto& entry : names) dialin.allCountries.push_back(entry.first);
    dialin.selectedCountries = {L"DE", L"FR"};
    dialin.enableIncludeTollFree = true;
  }
};

void BM_CountryPickerFirstPaint(benchmark::State& state) {
  Countries countries;
  NoSink sink;
  g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &WatchMessages, nullptr, ::GetCurrentThreadId());
  for (auto _ : state) {
    CSelectCountries picker(&countries.names, &sink);
    g_painted = false;
    g_watched = nullptr;
    const Clock::time_point start = Clock::now();
    if (!picker.Open(nullptr, countries.dialin)) {
      state.SkipWithError("the picker was not made");
      break;
    }
    g_watched = picker.GetHWND();
    RunUntilPainted();
    if (!g_painted) {
      state.SkipWithError("the picker was not painted");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_paintEnd - start).count());
    ::DestroyWindow(picker.GetHWND());
  }
  state.counters["rows"] = static_cast<double>(countries.names.size());
  ::UnhookWindowsHookEx(g_hook);
}

// A plain window of the picker's size with a report list view of the same
// names, each row with a check box.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* names =
        static_cast<const CountryNameMap*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    HWND list = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                  WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL, 16,
                                  90, 348, 280, window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 320;
    ListView_InsertColumn(list, 0, &column);
    int row = 0;
    for (const auto& entry : *names) {
      LVITEMW item = {};
      item.mask = LVIF_TEXT;
      item.iItem = row++;
      item.pszText = const_cast<wchar_t*>(entry.second.c_str());
      ListView_InsertItem(list, &item);
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void BM_PlainListViewFirstPaint(benchmark::State& state) {
  Countries countries;
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &PlainProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"PlainCountryList";
  ::RegisterClassW(&windowClass);
  g_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &WatchMessages, nullptr, ::GetCurrentThreadId());
  for (auto _ : state) {
    g_painted = false;
    const Clock::time_point start = Clock::now();
    g_watched = ::CreateWindowExW(
        WS_EX_WINDOWEDGE, L"PlainCountryList", L"Plain",
        WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, 100, 100, 380,
        520, nullptr, nullptr, ::GetModuleHandleW(nullptr), &countries.names);
    RunUntilPainted();
    if (!g_painted) {
      state.SkipWithError("the window was not painted");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(g_paintEnd - start).count());
    ::DestroyWindow(g_watched);
  }
  state.counters["rows"] = static_cast<double>(countries.names.size());
  ::UnhookWindowsHookEx(g_hook);
}

// A second of warm-up each, so that neither pays for loading its classes
// and libraries (the list view's common controls, the toolkit's fonts).
BENCHMARK(BM_CountryPickerFirstPaint)->UseManualTime()->MinWarmUpTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListViewFirstPaint)->UseManualTime()->MinWarmUpTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace
