// A pop-up menu of 40 items from showing to its first paint: the toolkit's
// menu (its window created, filled through the provider, laid out and
// painted) against a system pop-up menu of 40 items (from TrackPopupMenuEx
// until the menu loop is idle, that is shown and painted, when the owner
// gets WM_ENTERIDLE and ends it), in one run.
#include <benchmark/benchmark.h>

#include <string>

#include "duilib/controls/modeless_menu.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

constexpr int kItems = 40;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU) ::EndMenu();
  if (message == WM_TIMER) ::EndMenu();  // never left waiting
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateOwner() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = OwnerProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"DuiBenchmarkMenuOwner";
  ::RegisterClassW(&windowClass);
  HWND owner = ::CreateWindowExW(0, L"DuiBenchmarkMenuOwner", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SetForegroundWindow(owner);
  return owner;
}

void PumpAll() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

class FortyItems : public IModelessWindowUIProvider, public UIMenu::IMenuObserver {
 public:
  void OnUIInit(CModelessWindow*, CVerticalLayoutUI* root, CDuiString&) override {
    root->SetBkColor(0xFFFFFFFF);
  }
  void OnUIInitContent(CModelessWindow* window) override {
    auto* menu = static_cast<CModelessMenu*>(window);
    for (int i = 0; i < kItems; ++i) {
      const std::wstring caption = L"Menu item " + std::to_wstring(i + 1);
      menu->AddItemIconString(static_cast<unsigned>(i + 1), L"", caption.c_str(), L"Ctrl+K", true);
    }
  }
  void OnMenuBeforeShow() override {}
  void OnMenuItemClick(UIMenu::CMenuBase*, unsigned) override {}
  void OnMenuShown(UIMenu::CMenuBase*) override {}
  void OnMenuHidden(UIMenu::CMenuBase*) override {}
};

void BM_ToolkitMenuOf40ItemsShowToFirstPaint(benchmark::State& state) {
  HWND owner = CreateOwner();
  FortyItems content;
  CModelessMenu menu;
  // Items of 20 logical units, so that all 40 fit below the height limit
  // as the system menu shows them.
  menu.GetDefaultProperty()->nItemHeight = 20;
  menu.MenuInit(owner, &content, &content);
  for (auto _ : state) {
    menu.MenuShow(10, 10, false, false);
    ::UpdateWindow(menu.GetHWND());
    state.PauseTiming();
    menu.MenuClose();
    PumpAll();
    state.ResumeTiming();
  }
  ::DestroyWindow(owner);
}
BENCHMARK(BM_ToolkitMenuOf40ItemsShowToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_SystemPopupMenuOf40ItemsShowToFirstPaint(benchmark::State& state) {
  HWND owner = CreateOwner();
  HMENU popup = ::CreatePopupMenu();
  for (int i = 0; i < kItems; ++i) {
    const std::wstring caption = L"Menu item " + std::to_wstring(i + 1) + L"\tCtrl+K";
    ::AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(i + 1), caption.c_str());
  }
  for (auto _ : state) {
    ::SetTimer(owner, 1, 2000, nullptr);
    ::TrackPopupMenuEx(popup, TPM_RETURNCMD, 10, 10, owner, nullptr);
    state.PauseTiming();
    ::KillTimer(owner, 1);
    PumpAll();
    state.ResumeTiming();
  }
  ::DestroyMenu(popup);
  ::DestroyWindow(owner);
}
BENCHMARK(BM_SystemPopupMenuOf40ItemsShowToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
