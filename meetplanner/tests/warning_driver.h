// Drives the warning window from inside its modal loop (a timer of the
// test's thread): the window is found by its class, its controls by name in
// its paint manager, and the box and buttons are activated as a click or
// Space activates them (one action per tick, so that each is handled
// before the next).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "duilib/control_ui.h"
#include "duilib/paint_manager_ui.h"
#include "meetplanner/warning_dialog.h"

namespace warning_test {

// One control as the user saw it.
struct Item {
  std::wstring name;
  std::wstring text;
  bool visible = false;
  bool checked = false;
};

// What the user saw of one warning window.
struct Seen {
  std::wstring title;
  std::vector<Item> items;
  // The visible control of that name, else null.
  const Item* Visible(const std::wstring& name) const {
    for (const Item& item : items) {
      if (item.name == name && item.visible) return &item;
    }
    return nullptr;
  }
};

class WarningDriver {
 public:
  // Presses `keys` (posted key down and up), clicks the control named
  // `boxName` when it is not empty, then the control named `buttonName`; an
  // empty button name closes the window with its caption's close box.
  explicit WarningDriver(std::wstring buttonName, std::wstring boxName = std::wstring(),
                         std::vector<WPARAM> keys = {})
      : button_(std::move(buttonName)), box_(std::move(boxName)), keys_(std::move(keys)) {
    Current() = this;
    timer_ = ::SetTimer(nullptr, 0, 30, &WarningDriver::Tick);
  }
  ~WarningDriver() {
    ::KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  WarningDriver(const WarningDriver&) = delete;
  WarningDriver& operator=(const WarningDriver&) = delete;

  // Every warning window met, in order.
  const std::vector<Seen>& seen() const { return seen_; }

 private:
  static WarningDriver*& Current() {
    static WarningDriver* driver = nullptr;
    return driver;
  }

  static BOOL CALLBACK FindWarning(HWND window, LPARAM found) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (std::wstring(name) != L"DuiWarningWithNotShowAgain" || !::IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }

  static void Click(HWND, DuiLib::CControlUI* control) { control->Activate(); }

  static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WarningDriver* driver = Current();
    if (driver == nullptr) return;
    HWND window = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindWarning, reinterpret_cast<LPARAM>(&window));
    if (window == nullptr) return;
    if (window == driver->handled_) {
      // The box was clicked on the tick before: now the button.
      if (driver->pending_ != nullptr) {
        Click(window, driver->pending_);
        driver->pending_ = nullptr;
      }
      return;
    }
    // The toolkit keeps the window's object beside the handle.
    auto* warning = static_cast<CDuiWarningWithNotShowAgain*>(
        static_cast<DuiLib::CWindowWnd*>(::GetPropW(window, L"Kivo_WndPropThis")));
    DuiLib::CPaintManagerUI* manager = warning != nullptr ? warning->GetPaintManager() : nullptr;
    Seen seen;
    wchar_t title[128] = {};
    ::GetWindowTextW(window, title, 128);
    seen.title = title;
    DuiLib::CControlUI* button = nullptr;
    DuiLib::CControlUI* box = nullptr;
    for (const wchar_t* name :
         {L"lb_warning", L"lb_durationWarning", L"chk_notshowagain", L"btn_back", L"btn_ok"}) {
      DuiLib::CControlUI* control = manager != nullptr ? manager->FindControl(name) : nullptr;
      if (control == nullptr) continue;
      const RECT rc = control->GetPos();
      Item item;
      item.name = name;
      item.text = control->GetText().GetData();
      item.visible = control->IsVisible() && rc.bottom > rc.top && rc.right > rc.left;
      if (auto* check = static_cast<CNotShowAgainBoxUI*>(control->GetInterface(L"NotShowAgainBox")))
        item.checked = check->IsChecked();
      seen.items.push_back(item);
      if (item.visible && name == driver->button_) button = control;
      if (item.visible && name == driver->box_) box = control;
    }
    if (!driver->button_.empty() && button == nullptr && ++driver->tries_ < 20) return;  // not laid out yet
    driver->handled_ = window;
    driver->tries_ = 0;
    driver->seen_.push_back(seen);
    for (WPARAM key : driver->keys_) {
      ::PostMessageW(window, WM_KEYDOWN, key, 1);
      ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }
    if (box != nullptr && button != nullptr) {
      Click(window, box);
      driver->pending_ = button;
    } else if (button != nullptr) {
      Click(window, button);
    } else {
      // No such button: the caption's close box, so that the test ends.
      ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }

  std::wstring button_;
  std::wstring box_;
  std::vector<WPARAM> keys_;
  UINT_PTR timer_ = 0;
  HWND handled_ = nullptr;
  DuiLib::CControlUI* pending_ = nullptr;
  int tries_ = 0;
  std::vector<Seen> seen_;
};

}  // namespace warning_test
