#include "test_support/keyboard_walk.h"

#include <oleacc.h>

#include <algorithm>
#include <memory>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/control_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "test_support/window_checks.h"

namespace test_support {

namespace {

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// In the client area, and inside every box round it (a box clips what lies
// past it, as a scrolled list does its rows out of view).
bool InView(DuiLib::CControlUI* control, HWND window) {
  const RECT own = control->GetPos(true);
  if (own.right <= own.left || own.bottom <= own.top) return false;
  RECT client = {};
  ::GetClientRect(window, &client);
  if (!Inside(own, client)) return false;
  for (DuiLib::CControlUI* box = control->GetParent(); box != nullptr; box = box->GetParent()) {
    if (!box->IsVisible() || !Inside(own, box->GetPos(true))) return false;
  }
  return control->IsVisible();
}

bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A role that says nothing of what the control does: a screen reader hears
// "pane" or "client".
bool BareRole(LONG role) {
  return role == 0 || role == ROLE_SYSTEM_PANE || role == ROLE_SYSTEM_CLIENT || role == ROLE_SYSTEM_WINDOW;
}

// Whether `later` comes after `earlier` in reading order. The two are
// compared where they part: the children of their nearest common box that
// hold them lie in one frame, however that box is scrolled. Along a line
// (their heights overlap) left to right, else top to bottom.
bool ReadsAfter(DuiLib::CControlUI* earlier, DuiLib::CControlUI* later) {
  std::vector<DuiLib::CControlUI*> up;
  for (DuiLib::CControlUI* at = earlier; at != nullptr; at = at->GetParent()) up.push_back(at);
  DuiLib::CControlUI* a = earlier;
  DuiLib::CControlUI* b = later;
  for (DuiLib::CControlUI* at = later; at != nullptr; b = at, at = at->GetParent()) {
    const auto common = std::find(up.begin(), up.end(), at);
    if (common == up.end()) continue;
    if (common == up.begin() || at == later) return at == earlier;  // one holds the other
    a = *(common - 1);
    break;
  }
  const RECT ra = a->GetPos(true);
  const RECT rb = b->GetPos(true);
  if (ra.top < rb.bottom && rb.top < ra.bottom) return rb.left >= ra.left;
  return rb.top >= ra.bottom;
}

void HoldShift(bool down) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  keys[VK_LSHIFT] = down ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

}  // namespace

std::string Utf8(const wchar_t* text) {
  if (text == nullptr || *text == 0) return std::string();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
  return out;
}

bool operator==(const FocusStop& a, const FocusStop& b) {
  return a.control == b.control;
}

bool ReadFocus(DuiLib::CPaintManagerUI& manager, FocusStop* stop) {
  DuiLib::CControlUI* focus = manager.GetFocus();
  if (focus == nullptr) return false;
  *stop = FocusStop();
  stop->control = focus;
  stop->name = Utf8(focus->GetName().GetData());
  stop->inView = InView(focus, manager.GetPaintWindow());
  DuiLib::CAccProxyObject* proxy = focus->GetAccProxyObject();
  if (proxy == nullptr) return true;
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (proxy->get_accName(self, &name) == S_OK && name != nullptr) stop->accName = Utf8(name);
  ::SysFreeString(name);
  VARIANT role;
  ::VariantInit(&role);
  if (proxy->get_accRole(self, &role) == S_OK && role.vt == VT_I4) stop->role = role.lVal;
  return true;
}

std::string Describe(const FocusStop& stop) {
  wchar_t role[64] = {};
  ::GetRoleTextW(static_cast<DWORD>(stop.role), role, 64);
  return (stop.name.empty() ? std::string("<unnamed control>") : stop.name) + " '" + stop.accName + "' " +
         Utf8(role);
}

void PostKeyPress(HWND window, UINT key, bool shift) {
  HoldShift(shift);
  const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16 | 1;
  ::PostMessageW(window, WM_KEYDOWN, key, scan);
  ::PostMessageW(window, WM_KEYUP, key, scan | 0xC0000000);
}

void AppendKeyWalk(std::vector<GalleryWalk::Step>* steps, std::function<HWND()> window, KeyWalk* walk,
                   int limit) {
  const auto manager = [window]() -> DuiLib::CPaintManagerUI* {
    const HWND shown = window();
    return shown != nullptr ? ManagerOf(shown) : nullptr;
  };
  steps->push_back([manager, walk] {
    DuiLib::CPaintManagerUI* pm = manager();
    if (pm == nullptr) return false;
    pm->RunPendingLayout();
    walk->opened = ReadFocus(*pm, &walk->first);
    return true;
  });
  // A step a direction: at each tick it reads where the last key took the
  // focus and presses the next, until the focus is back where it started
  // (or `limit` presses).
  for (const bool shift : {false, true}) {
    std::vector<FocusStop>* stops = shift ? &walk->backward : &walk->forward;
    bool* round = shift ? &walk->backwardRound : &walk->forwardRound;
    auto presses = std::make_shared<int>(0);
    steps->push_back([manager, window, walk, stops, round, shift, limit, presses] {
      if (*round || !walk->opened) return true;
      DuiLib::CPaintManagerUI* pm = manager();
      if (pm == nullptr) return false;
      if (*presses > 0) {
        pm->RunPendingLayout();
        FocusStop stop;
        if (ReadFocus(*pm, &stop)) stops->push_back(stop);
        if (stop == walk->first) {
          *round = true;
          HoldShift(false);
          return true;
        }
      }
      if (++*presses > limit + 1) return true;
      PostKeyPress(window(), VK_TAB, shift);
      return false;
    });
  }
  steps->push_back([manager, walk] {
    HoldShift(false);
    DuiLib::CPaintManagerUI* pm = manager();
    if (pm == nullptr || !walk->forwardRound || walk->forward.empty()) return true;
    pm->RunPendingLayout();
    // One round: the first stop, then each Tab's until the last before it.
    std::vector<const void*> round = {walk->first.control};
    for (std::size_t i = 0; i + 1 < walk->forward.size(); ++i) round.push_back(walk->forward[i].control);
    walk->readsOn.clear();
    for (std::size_t i = 0; i < round.size(); ++i) {
      auto* from = static_cast<DuiLib::CControlUI*>(const_cast<void*>(round[i]));
      auto* to = static_cast<DuiLib::CControlUI*>(const_cast<void*>(round[(i + 1) % round.size()]));
      walk->readsOn.push_back(ReadsAfter(from, to));
    }
    return true;
  });
}

std::vector<std::string> ReadingOrderFaults(const KeyWalk& walk, bool opened,
                                            const std::string& defaultStop) {
  std::vector<std::string> faults;
  if (!walk.forwardRound || walk.readsOn.size() < 2) return faults;  // KeyWalkFaults tells
  std::vector<FocusStop> round = {walk.first};
  round.insert(round.end(), walk.forward.begin(), walk.forward.end() - 1);
  const std::size_t n = round.size();
  std::vector<std::size_t> upward;
  for (std::size_t i = 0; i < n; ++i) {
    if (!walk.readsOn[i]) upward.push_back(i);
  }
  if (upward.size() != 1) {
    std::string steps;
    for (std::size_t i : upward) steps += "; " + Describe(round[i]) + " to " + Describe(round[(i + 1) % n]);
    faults.push_back("Tab goes back up " + std::to_string(upward.size()) + " times a round" + steps);
    return faults;
  }
  // Once a round: from the last stop to the first, or, where the window
  // opens on its default button at the bottom, from it to the top.
  const bool onDefault = !defaultStop.empty() && walk.first.name == defaultStop;
  if (opened && upward.front() != (onDefault ? 0 : n - 1))
    faults.push_back("the window opens on " + Describe(walk.first) + ", not on its first stop " +
                     Describe(round[(upward.front() + 1) % n]));
  return faults;
}

HWND KeyTarget(HWND window) {
  const HWND focus = ::GetFocus();
  return focus != nullptr && (focus == window || ::IsChild(window, focus)) ? focus : window;
}

std::vector<std::string> KeyWalkFaults(const KeyWalk& walk) {
  std::vector<std::string> faults;
  if (!walk.opened) {
    faults.push_back("the window opens with the focus on no control");
    return faults;
  }
  if (walk.first.name.empty() || Blank(walk.first.accName) || BareRole(walk.first.role))
    faults.push_back("the window opens with the focus on an unnamed control: " + Describe(walk.first));
  const auto look = [&faults](const std::vector<FocusStop>& stops, const char* key) {
    for (const FocusStop& stop : stops) {
      if (Blank(stop.accName))
        faults.push_back(std::string(key) + " reaches a stop without a name: " + Describe(stop));
      if (BareRole(stop.role))
        faults.push_back(std::string(key) + " reaches a stop a screen reader cannot tell: " + Describe(stop));
      if (!stop.inView) faults.push_back(std::string(key) + " reaches a stop out of view: " + Describe(stop));
    }
  };
  look(walk.forward, "Tab");
  look(walk.backward, "Shift+Tab");
  if (!walk.forwardRound) faults.push_back("Tab never comes back to " + Describe(walk.first));
  if (!walk.backwardRound) faults.push_back("Shift+Tab never comes back to " + Describe(walk.first));
  if (walk.forwardRound && walk.backwardRound) {
    // Tab: F1 .. Fn-1, F0; Shift+Tab must give Fn-1 .. F1, F0.
    std::vector<FocusStop> expected(walk.forward.rbegin() + 1, walk.forward.rend());
    expected.push_back(walk.first);
    if (!(expected == walk.backward)) {
      std::string tab, back;
      for (const FocusStop& stop : walk.forward) tab += " " + stop.name;
      for (const FocusStop& stop : walk.backward) back += " " + stop.name;
      faults.push_back("Shift+Tab does not go back the way Tab came: Tab" + tab + "; Shift+Tab" + back);
    }
  }
  return faults;
}

}  // namespace test_support
