#include "test_support/key_presses.h"

#include <oleacc.h>

#include <algorithm>
#include <cwchar>
#include <memory>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/link_opener.h"
#include "duilib/controls/option_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "test_support/window_checks.h"

namespace test_support {

namespace {

std::string KeyName(UINT key) {
  return key == VK_RETURN ? "Enter" : key == VK_SPACE ? "Space" : "key " + std::to_string(key);
}

// How long a press waits for the windows it opened to close.
constexpr int kCloseTicks = 60;

struct OtherWindowsFound {
  HWND walked;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectOtherWindow(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<OtherWindowsFound*>(data);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (window != found->walked && ::IsWindowVisible(window) && std::wcscmp(name, L"tooltips_class32") != 0)
    found->windows.push_back(window);
  return TRUE;
}

// The visible windows of this thread other than `walked`, but for the
// tooltips a focused control may show.
std::vector<HWND> OtherWindows(HWND walked) {
  OtherWindowsFound found = {walked, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectOtherWindow, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return Utf8(name);
}

// A Tab stop as the window shows it: which control, its check and its text.
struct StopState {
  DuiLib::CControlUI* control;
  bool checked;
  std::wstring text;
  bool operator==(const StopState& other) const {
    return control == other.control && checked == other.checked && text == other.text;
  }
};

bool IsStop(DuiLib::CControlUI* control) {
  return control != nullptr && control->IsVisible() && control->IsEnabled() &&
         (control->GetControlFlags() & DuiLib::UIFLAG_TABSTOP) != 0;
}

DuiLib::CControlUI* CALLBACK CollectStop(DuiLib::CControlUI* control, LPVOID data) {
  if (!IsStop(control)) return nullptr;
  auto* option = static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option"));
  static_cast<std::vector<StopState>*>(data)->push_back(
      {control, option != nullptr && option->IsSelected(), control->GetText().GetData()});
  return nullptr;
}

// Every visible, enabled Tab stop of the window, in the tree's order.
std::vector<StopState> StopsOf(DuiLib::CPaintManagerUI& manager) {
  std::vector<StopState> stops;
  if (DuiLib::CControlUI* root = manager.GetRoot())
    root->FindControl(&CollectStop, &stops,
                      DuiLib::UIFIND_VISIBLE | DuiLib::UIFIND_ENABLED | DuiLib::UIFIND_ME_FIRST);
  return stops;
}

const StopState* StateOf(const std::vector<StopState>& stops, const void* control) {
  for (const StopState& stop : stops) {
    if (stop.control == control) return &stop;
  }
  return nullptr;
}

bool SameStop(const FocusStop& a, const FocusStop& b) {
  return a.name == b.name && (!a.name.empty() || a.accName == b.accName);
}

// The stop's role lets it take text or a choice: Enter there may confirm.
bool TakesText(LONG role) {
  return role == ROLE_SYSTEM_TEXT || role == ROLE_SYSTEM_LIST || role == ROLE_SYSTEM_COMBOBOX ||
         role == ROLE_SYSTEM_DROPLIST || role == ROLE_SYSTEM_OUTLINE;
}

// The launches of the presses under way.
std::vector<std::string>* g_launches = nullptr;

bool RecordLaunch(LPCWSTR url) {
  if (g_launches != nullptr) g_launches->push_back(Utf8(url));
  return true;
}

}  // namespace

// One press under way: where it is, and what the window showed before it.
struct KeyPresses::Before {
  enum class Phase { kAim, kRead, kClose, kSettle } phase = Phase::kAim;
  int aimTicks = 0;
  std::vector<HWND> windows;
  std::vector<StopState> stops;
  const void* pressed = nullptr;  // compared only: the key may free it
  std::size_t launches = 0;
  std::vector<HWND> opened;  // the windows it opened, closed again by Escape
  int closeTicks = 0;
};

std::string Describe(const KeyAnswer& answer) {
  std::string line = KeyName(answer.key) + " on " + Describe(answer.stop) + ":";
  if (!answer.reached) return line + " never reached";
  if (answer.closed) line += " closed with " + std::to_string(answer.answer);
  for (const std::string& opened : answer.opened) line += " opened " + opened;
  if (!answer.launched.empty()) line += " launched " + answer.launched;
  if (answer.toggled) line += " checked or cleared it";
  if (!answer.closed)
    line += answer.focused ? " focus on " + Describe(answer.focus) : std::string(" focus on nothing");
  return line;
}

KeyPresses::KeyPresses(const std::vector<FocusStop>& stops) {
  for (const FocusStop& stop : stops) {
    for (UINT key : {VK_RETURN, VK_SPACE}) {
      KeyAnswer answer;
      answer.stop = stop;
      answer.key = key;
      answers_.push_back(answer);
    }
  }
  g_launches = &launches_;
  DuiLib::SetLinkLaunchFunction(&RecordLaunch);
}

KeyPresses::~KeyPresses() {
  DuiLib::SetLinkLaunchFunction(nullptr);
  g_launches = nullptr;
}

void KeyPresses::SessionEnded(INT_PTR answer) {
  // A modal window's loop ends with the window, before the press that
  // closed it is read.
  if (closedBy_ < 0 && !over_ && keyPosted_ == static_cast<int>(next_)) {
    answers_[next_].closed = true;
    closedBy_ = static_cast<int>(next_++);
  }
  if (closedBy_ >= 0) answers_[static_cast<std::size_t>(closedBy_)].answer = answer;
  closedBy_ = -1;
  keyPosted_ = -1;
  over_ = false;
}

void KeyPresses::AppendSession(std::vector<GalleryWalk::Step>* steps, std::function<HWND()> window,
                               std::function<void()> end) {
  for (std::size_t i = next_; i < answers_.size(); ++i) {
    auto press = std::make_shared<Before>();
    steps->push_back([this, i, press, window, end] { return Press(i, *press, window, end); });
  }
}

int KeyPresses::TabsTo(const FocusStop& from, std::size_t press) const {
  // The round's stops, one per pair of presses.
  const std::size_t stops = answers_.size() / 2;
  const std::size_t to = press / 2;
  for (std::size_t at = 0; at < stops; ++at) {
    if (SameStop(answers_[2 * at].stop, from)) return static_cast<int>((to + stops - at) % stops);
  }
  return 1;
}

// One press, a phase a tick (a step the walk asks again while it answers
// false): Tab to the stop, the key; what it did; the windows it opened
// closed again; the window as it was, or the session ends.
bool KeyPresses::Press(std::size_t i, Before& press, const std::function<HWND()>& window,
                       const std::function<void()>& end) {
  if (over_ || next_ != i) return true;
  const HWND shown = window();
  KeyAnswer& answer = answers_[i];
  if (shown == nullptr) {
    // Gone: by this key, or (after it) by what took it back.
    if (press.phase == Before::Phase::kRead) {
      answer.closed = true;
      closedBy_ = static_cast<int>(i);
    }
    if (press.phase != Before::Phase::kAim) {
      over_ = true;
      next_ = i + 1;
      return true;
    }
    return false;  // the session's window is not shown yet
  }
  DuiLib::CPaintManagerUI* pm = ManagerOf(shown);
  if (pm == nullptr) return false;
  pm->RunPendingLayout();
  switch (press.phase) {
    case Before::Phase::kAim: {
      FocusStop now;
      const bool focused = ReadFocus(*pm, &now);
      if (!focused || !SameStop(now, answer.stop)) {
        // The Tabs from here to the stop along the round, all at once; one
        // a tick where the window holds stops the round did not.
        if (++press.aimTicks > static_cast<int>(answers_.size()) + 4) {
          answer.reached = false;
          ++next_;
          return true;
        }
        const int tabs = focused && press.aimTicks <= 2 ? TabsTo(now, i) : 1;
        for (int tab = 0; tab < tabs; ++tab) PostKeyPress(KeyTarget(shown), VK_TAB);
        return false;
      }
      press.windows = OtherWindows(shown);
      press.stops = StopsOf(*pm);
      press.pressed = pm->GetFocus();
      press.launches = launches_.size();
      keyPosted_ = static_cast<int>(i);
      PostKeyPress(KeyTarget(shown), answer.key);
      press.phase = Before::Phase::kRead;
      return false;
    }
    case Before::Phase::kRead: {
      for (HWND other : OtherWindows(shown)) {
        if (std::find(press.windows.begin(), press.windows.end(), other) != press.windows.end()) continue;
        press.opened.push_back(other);
        answer.opened.push_back(ClassOf(other));
      }
      for (std::size_t l = press.launches; l < launches_.size(); ++l) answer.launched += launches_[l];
      const std::vector<StopState> now = StopsOf(*pm);
      const StopState* was = StateOf(press.stops, press.pressed);
      const StopState* is = StateOf(now, press.pressed);
      answer.toggled = was != nullptr && is != nullptr && was->checked != is->checked;
      if (!press.opened.empty()) {
        for (HWND opened : press.opened) PostKeyPress(KeyTarget(opened), VK_ESCAPE);
        press.phase = Before::Phase::kClose;
        return false;
      }
      answer.focused = ReadFocus(*pm, &answer.focus);
      answer.focusOnStop = IsStop(pm->GetFocus());
      if (now == press.stops) break;
      // Taken back: a check by the same key, a typed character or line by
      // Backspace; where the stop hid itself, the one that took its place
      // and the focus (Less for More) may take the change back by the key.
      DuiLib::CControlUI* focus = pm->GetFocus();
      if (was != nullptr && is != nullptr && focus == press.pressed) {
        PostKeyPress(KeyTarget(shown), was->checked != is->checked ? answer.key : VK_BACK);
      } else if (was != nullptr && is == nullptr && IsStop(focus)) {
        PostKeyPress(KeyTarget(shown), answer.key);
      }
      press.phase = Before::Phase::kSettle;
      return false;
    }
    case Before::Phase::kClose: {
      bool open = false;
      for (HWND opened : press.opened) open = open || (::IsWindow(opened) && ::IsWindowVisible(opened));
      if (open && ++press.closeTicks < 2 * kCloseTicks) {
        if (press.closeTicks == kCloseTicks) {
          for (HWND opened : press.opened) ::PostMessageW(opened, WM_CLOSE, 0, 0);
        }
        return false;
      }
      // Back from what it opened: where the focus is now.
      answer.focused = ReadFocus(*pm, &answer.focus);
      answer.focusOnStop = IsStop(pm->GetFocus());
      break;
    }
    case Before::Phase::kSettle:
      break;
  }
  ++next_;
  if (!(StopsOf(*pm) == press.stops)) {
    over_ = true;
    end();
  }
  return true;
}

std::vector<std::string> KeyAnswerFaults(const std::vector<KeyAnswer>& answers, INT_PTR confirm,
                                         const std::string& defaultStop) {
  std::vector<std::string> faults;
  for (const KeyAnswer& answer : answers) {
    if (!answer.reached) {
      faults.push_back(Describe(answer));
      continue;
    }
    if (!answer.closed && !answer.focusOnStop) faults.push_back(Describe(answer) + " (the focus is lost)");
    if (answer.key != VK_RETURN || TakesText(answer.stop.role)) continue;
    if (answer.closed && answer.answer == confirm && answer.stop.name != defaultStop)
      faults.push_back(Describe(answer) +
                       " (Enter confirms the window from a stop that is no edit, list or " +
                       "combo box, nor the default button)");
    const auto space = std::find_if(answers.begin(), answers.end(), [&answer](const KeyAnswer& other) {
      return other.key == VK_SPACE && SameStop(other.stop, answer.stop);
    });
    if (space == answers.end() || !space->reached) continue;
    if (answer.closed != space->closed || answer.answer != space->answer || answer.opened != space->opened ||
        answer.launched != space->launched || answer.toggled != space->toggled)
      faults.push_back("Enter does not do what Space does: " + Describe(answer) + "; " + Describe(*space));
  }
  return faults;
}

}  // namespace test_support
