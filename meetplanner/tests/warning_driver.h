// Drives the warning window from inside its modal loop (a timer of the
// test's thread), one step per tick so that each is handled before the
// next: the window is found by its class, its controls by name in its paint
// manager; controls are activated as a click or Space activates them, keys
// are posted to the window as the keyboard sends them, and what a screen
// reader meets is read through the window's accessibility.
#pragma once

#include <windows.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/windows/warning_dialog.h"

namespace warning_test {

// One control as the user saw it.
struct Item {
  std::wstring name;
  std::wstring text;
  bool visible = false;
  bool checked = false;
  bool focused = false;
};

// One visible element of the window's accessibility tree.
struct AccItem {
  LONG role = 0;
  LONG state = 0;
  std::wstring name;
};

// What the user saw of one warning window.
struct Seen {
  std::wstring title;
  std::vector<Item> items;
  std::vector<AccItem> acc;
  // The visible control of that name, else null.
  const Item* Visible(const std::wstring& name) const {
    for (const Item& item : items) {
      if (item.name == name && item.visible) return &item;
    }
    return nullptr;
  }
  // The accessible element of that role, else null.
  const AccItem* Acc(LONG role) const {
    for (const AccItem& item : acc) {
      if (item.role == role) return &item;
    }
    return nullptr;
  }
};

// One thing the user does.
struct Step {
  enum Kind { kClick, kKey, kTabTo, kClose, kLook, kDo } kind;
  std::wstring name;                                                     // the control (kClick, kTabTo)
  WPARAM key = 0;                                                        // kKey
  std::function<void(HWND, DuiLib::CPaintManagerUI*)> action = nullptr;  // kDo
};
inline Step Click(std::wstring name) {
  return {Step::kClick, std::move(name), 0, nullptr};
}
inline Step Key(WPARAM key) {
  return {Step::kKey, std::wstring(), key, nullptr};
}
// Tab until the control of that name has the focus.
inline Step TabTo(std::wstring name) {
  return {Step::kTabTo, std::move(name), 0, nullptr};
}
// The caption's close box.
inline Step CloseBox() {
  return {Step::kClose, std::wstring(), 0, nullptr};
}
// What the window shows now, added to seen().
inline Step Look() {
  return {Step::kLook, std::wstring(), 0, nullptr};
}
// Anything else, with the window and its paint manager.
inline Step Do(std::function<void(HWND, DuiLib::CPaintManagerUI*)> action) {
  return {Step::kDo, std::wstring(), 0, std::move(action)};
}

class WarningDriver {
 public:
  // Posts `keys` (key down and up), clicks the control named `boxName` when
  // it is not empty, then the control named `buttonName`; an empty button
  // name closes the window with its caption's close box.
  explicit WarningDriver(const std::wstring& buttonName, const std::wstring& boxName = std::wstring(),
                         const std::vector<WPARAM>& keys = {}) {
    for (WPARAM key : keys) steps_.push_back(Key(key));
    if (!boxName.empty()) steps_.push_back(Click(boxName));
    steps_.push_back(buttonName.empty() ? CloseBox() : Click(buttonName));
    Start();
  }
  // Takes `steps` in turn once the window is laid out; the window's first
  // look is recorded before them.
  explicit WarningDriver(std::vector<Step> steps) : steps_(std::move(steps)) { Start(); }
  ~WarningDriver() {
    ::KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  WarningDriver(const WarningDriver&) = delete;
  WarningDriver& operator=(const WarningDriver&) = delete;

  // Every warning window met, in order, and each later look.
  const std::vector<Seen>& seen() const { return seen_; }
  // False when a step could not be taken (no such control, or Tab never
  // reached it).
  bool stepsTaken() const { return failed_.empty(); }
  const std::wstring& failure() const { return failed_; }

 private:
  void Start() {
    Current() = this;
    // The shortest period: a tick comes only once no other message waits,
    // so each step still finds the window idle.
    timer_ = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &WarningDriver::Tick);
  }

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

  static void CollectAcc(IAccessible* object, int depth, std::vector<AccItem>* out) {
    LONG count = 0;
    if (depth > 8 || FAILED(object->get_accChildCount(&count)) || count <= 0) return;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    if (FAILED(::AccessibleChildren(object, 0, count, children.data(), &got))) return;
    for (LONG i = 0; i < got; ++i) {
      VARIANT& child = children[static_cast<std::size_t>(i)];
      Microsoft::WRL::ComPtr<IAccessible> element;
      if (child.vt == VT_DISPATCH && child.pdispVal != nullptr)
        child.pdispVal->QueryInterface(IID_PPV_ARGS(&element));
      ::VariantClear(&child);
      if (!element) continue;
      VARIANT self;
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      VARIANT role;
      VARIANT state;
      ::VariantInit(&role);
      ::VariantInit(&state);
      AccItem item;
      if (SUCCEEDED(element->get_accRole(self, &role)) && role.vt == VT_I4) item.role = role.lVal;
      if (SUCCEEDED(element->get_accState(self, &state)) && state.vt == VT_I4) item.state = state.lVal;
      ::VariantClear(&role);
      ::VariantClear(&state);
      BSTR name = nullptr;
      if (SUCCEEDED(element->get_accName(self, &name)) && name != nullptr) item.name = name;
      ::SysFreeString(name);
      if ((item.state & STATE_SYSTEM_INVISIBLE) == 0) out->push_back(item);
      CollectAcc(element.Get(), depth + 1, out);
    }
  }

  static Seen Read(HWND window, DuiLib::CPaintManagerUI* manager) {
    Seen seen;
    wchar_t title[128] = {};
    ::GetWindowTextW(window, title, 128);
    seen.title = title;
    for (const wchar_t* name :
         {L"lb_warning", L"lb_durationWarning", L"chk_notshowagain", L"btn_back", L"btn_ok"}) {
      DuiLib::CControlUI* control = manager != nullptr ? manager->FindControl(name) : nullptr;
      if (control == nullptr) continue;
      const RECT rc = control->GetPos();
      Item item;
      item.name = name;
      item.text = control->GetText().GetData();
      // Shown whole: a control the window's client area cuts off is not.
      RECT client = {};
      ::GetClientRect(window, &client);
      item.visible = control->IsVisible() && rc.bottom > rc.top && rc.right > rc.left && rc.left >= 0 &&
                     rc.top >= 0 && rc.right <= client.right && rc.bottom <= client.bottom;
      item.focused = control->IsFocused();
      if (auto* option = static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")))
        item.checked = option->IsSelected();
      seen.items.push_back(item);
    }
    Microsoft::WRL::ComPtr<IAccessible> client;
    if (SUCCEEDED(
            ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_PPV_ARGS(&client))) &&
        client)
      CollectAcc(client.Get(), 0, &seen.acc);
    return seen;
  }

  static DuiLib::CControlUI* Shown(DuiLib::CPaintManagerUI* manager, const std::wstring& name) {
    DuiLib::CControlUI* control = manager != nullptr ? manager->FindControl(name.c_str()) : nullptr;
    if (control == nullptr || !control->IsVisible()) return nullptr;
    const RECT rc = control->GetPos();
    return rc.bottom > rc.top && rc.right > rc.left ? control : nullptr;
  }

  static void PostKey(HWND window, WPARAM key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
  }

  static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WarningDriver* driver = Current();
    if (driver == nullptr) return;
    HWND window = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindWarning, reinterpret_cast<LPARAM>(&window));
    if (window == nullptr) return;
    // The toolkit keeps the window's object beside the handle.
    auto* warning = static_cast<CDuiWarningWithNotShowAgain*>(
        static_cast<DuiLib::CWindowWnd*>(::GetPropW(window, L"Kivo_WndPropThis")));
    DuiLib::CPaintManagerUI* manager = warning != nullptr ? warning->GetPaintManager() : nullptr;
    if (window != driver->handled_) {
      // A new window: wait until it is laid out, then look at it.
      if (Shown(manager, L"btn_ok") == nullptr && ++driver->tries_ < 20) return;
      driver->handled_ = window;
      driver->tries_ = 0;
      driver->next_ = 0;
      driver->seen_.push_back(Read(window, manager));
      return;
    }
    if (driver->next_ >= driver->steps_.size()) {
      // Nothing left to do and still open: the close box, so that the test ends.
      if (driver->failed_.empty()) driver->failed_ = L"the window stayed open after the last step";
      ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    const Step& step = driver->steps_[driver->next_];
    DuiLib::CControlUI* control = step.name.empty() ? nullptr : Shown(manager, step.name);
    switch (step.kind) {
      case Step::kClick:
        ++driver->next_;
        if (control != nullptr) {
          control->Activate();
        } else {
          driver->Fail(L"no control " + step.name, window);
        }
        return;
      case Step::kKey:
        ++driver->next_;
        PostKey(window, step.key);
        return;
      case Step::kTabTo:
        if (control != nullptr && control->IsFocused()) {
          driver->tries_ = 0;
          ++driver->next_;
        } else if (++driver->tries_ > 10) {
          driver->Fail(L"Tab never reached " + step.name, window);
        } else {
          PostKey(window, VK_TAB);
        }
        return;
      case Step::kClose:
        ++driver->next_;
        ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
      case Step::kLook:
        ++driver->next_;
        driver->seen_.push_back(Read(window, manager));
        return;
      case Step::kDo:
        ++driver->next_;
        step.action(window, manager);
        return;
    }
  }

  void Fail(const std::wstring& why, HWND window) {
    if (failed_.empty()) failed_ = why;
    next_ = steps_.size();
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  UINT_PTR timer_ = 0;
  HWND handled_ = nullptr;
  int tries_ = 0;
  std::wstring failed_;
  std::vector<Seen> seen_;
};

}  // namespace warning_test
