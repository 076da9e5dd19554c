#include "dialog_watcher.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <iterator>
#include <map>
#include <vector>

#include "bridge/client_text.h"
#include "script.h"

namespace {

constexpr UINT kLookIntervalMs = 50;

// The watcher of each thread's timer (one host per thread).
std::map<UINT_PTR, CDialogWatcher*>& Watchers() {
  static std::map<UINT_PTR, CDialogWatcher*> watchers;
  return watchers;
}

std::string WindowText(HWND window) {
  wchar_t text[2048] = {};
  ::GetWindowTextW(window, text, static_cast<int>(sizeof(text) / sizeof(text[0])));
  return WideToUtf8(text);
}

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t className[64] = {};
  ::GetClassNameW(window, className, 64);
  return ::lstrcmpiW(className, name) == 0;
}

// The add-ins' toolkit dialogs draw their controls themselves: the user
// answers them from the keyboard, Enter for OK and Escape for Cancel.
constexpr const wchar_t* kToolkitDialogClass = L"DUIMainFrame";

// The component's warning with its "don't show again" box.
constexpr const wchar_t* kWarningClass = L"DuiWarningWithNotShowAgain";

// The answer that ticks that box before the button is pressed.
constexpr const char* kSilence = "silence";

BOOL CALLBACK CollectProcessDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
      (IsClass(window, L"#32770") || IsClass(window, kToolkitDialogClass) || IsClass(window, kWarningClass)))
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

// The key that gives `answer` in a toolkit dialog; 0 for none.
WPARAM ToolkitDialogKey(const std::string& answer) {
  if (answer == "ok") return VK_RETURN;
  if (answer == "cancel") return VK_ESCAPE;
  return 0;
}

// The visible dialogs of this process, in window order.
std::vector<HWND> ProcessDialogs() {
  std::vector<HWND> dialogs;
  ::EnumWindows(&CollectProcessDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

// The texts of the dialog's static controls, one a line.
std::string DialogText(HWND dialog) {
  std::string text;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!IsClass(child, L"Static")) continue;
    const std::string line = WindowText(child);
    if (line.empty()) continue;
    if (!text.empty()) text += "\n";
    text += line;
  }
  return text;
}

// One visible element of a window's accessibility tree.
struct AccElement {
  LONG role = 0;
  LONG state = 0;
  std::string name;
};

void CollectAccElements(IAccessible* object, int depth, std::vector<AccElement>* out) {
  if (depth > 16) return;
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return;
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
    AccElement item;
    if (SUCCEEDED(element->get_accRole(self, &role)) && role.vt == VT_I4) item.role = role.lVal;
    if (SUCCEEDED(element->get_accState(self, &state)) && state.vt == VT_I4) item.state = state.lVal;
    ::VariantClear(&role);
    ::VariantClear(&state);
    if ((item.state & STATE_SYSTEM_INVISIBLE) != 0) continue;
    BSTR name = nullptr;
    if (SUCCEEDED(element->get_accName(self, &name)) && name != nullptr) item.name = WideToUtf8(name);
    ::SysFreeString(name);
    out->push_back(item);
    CollectAccElements(element.Get(), depth + 1, out);
  }
}

// The visible elements of `window`'s client area, in tree order.
std::vector<AccElement> AccElements(HWND window) {
  std::vector<AccElement> elements;
  Microsoft::WRL::ComPtr<IAccessible> client;
  if (SUCCEEDED(
          ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_PPV_ARGS(&client))) &&
      client)
    CollectAccElements(client.Get(), 0, &elements);
  return elements;
}

// What the warning says: its visible texts, one a line.
std::string WarningText(HWND warning) {
  std::string text;
  for (const AccElement& element : AccElements(warning)) {
    // The duration warning's text carries a link and so reads as one.
    if (element.role != ROLE_SYSTEM_STATICTEXT && element.role != ROLE_SYSTEM_TEXT &&
        element.role != ROLE_SYSTEM_LINK)
      continue;
    if (element.name.empty()) continue;
    if (!text.empty()) text += "\n";
    text += element.name;
  }
  return text;
}

void PostKey(HWND window, WPARAM key) {
  ::PostMessageW(window, WM_KEYDOWN, key, 1);
  ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

CDialogWatcher::CDialogWatcher(HostState& state) : state_(state) {
  timer_ = ::SetTimer(nullptr, 0, kLookIntervalMs, &CDialogWatcher::OnTimer);
  if (timer_ != 0) Watchers()[timer_] = this;
}

CDialogWatcher::~CDialogWatcher() {
  if (timer_ == 0) return;
  ::KillTimer(nullptr, timer_);
  Watchers().erase(timer_);
}

void CALLBACK CDialogWatcher::OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  const auto found = Watchers().find(timer);
  if (found != Watchers().end()) found->second->Look();
}

void CDialogWatcher::Look() {
  // A closed dialog's handle may come back for another one.
  for (auto it = seen_.begin(); it != seen_.end();) it = ::IsWindow(*it) ? std::next(it) : seen_.erase(it);
  for (auto it = answering_.begin(); it != answering_.end();) {
    if (!::IsWindow(it->first)) {
      it = answering_.erase(it);
    } else if (StepWarning(it->first, it->second)) {
      DialogRecord& record = state_.dialogs[it->second.record];
      record.answer = it->second.answer;
      record.ticked = it->second.ticked;
      it = answering_.erase(it);
    } else {
      ++it;
    }
  }
  for (HWND dialog : ProcessDialogs()) {
    if (!seen_.insert(dialog).second) continue;
    DialogRecord record;
    record.title = WindowText(dialog);
    if (IsClass(dialog, kWarningClass)) {
      record.text = WarningText(dialog);
      bool tick = false;
      for (const std::string& answer : state_.dialogAnswers) tick = tick || answer == kSilence;
      for (const std::string& answer : state_.dialogAnswers) {
        if (answer != "ok" && answer != "cancel") continue;
        answering_[dialog] = {state_.dialogs.size(), answer, tick, false};
        break;
      }
      state_.dialogs.push_back(record);
      continue;
    }
    record.text = DialogText(dialog);
    if (IsClass(dialog, kToolkitDialogClass)) {
      for (const std::string& answer : state_.dialogAnswers) {
        const WPARAM key = ToolkitDialogKey(answer);
        if (key == 0) continue;
        record.answer = answer;
        ::PostMessageW(dialog, WM_KEYDOWN, key, 1);
        ::PostMessageW(dialog, WM_KEYUP, key, 0xC0000001);
        break;
      }
      state_.dialogs.push_back(record);
      continue;
    }
    for (const std::string& answer : state_.dialogAnswers) {
      int id = 0;
      DialogButtonId(answer, &id);
      HWND button = id != 0 ? ::GetDlgItem(dialog, id) : nullptr;
      if (button == nullptr || !::IsWindowEnabled(button)) continue;
      record.answer = answer;
      // Posted: the dialog's own loop ends it, not this timer's call.
      ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      break;
    }
    state_.dialogs.push_back(record);
  }
}

bool CDialogWatcher::StepWarning(HWND warning, WarningAnswer& step) {
  const std::vector<AccElement> elements = AccElements(warning);
  if (step.tick && !step.ticked) {
    // The box first: Tab to it, Space, and on to the button once it reads
    // as checked. A warning without the box goes straight on.
    const AccElement* box = nullptr;
    for (const AccElement& element : elements) {
      if (element.role == ROLE_SYSTEM_CHECKBUTTON) box = &element;
    }
    if (box != nullptr && (box->state & STATE_SYSTEM_CHECKED) == 0) {
      PostKey(warning, (box->state & STATE_SYSTEM_FOCUSED) != 0 ? VK_SPACE : VK_TAB);
      return false;
    }
    step.ticked = box != nullptr;
    step.tick = false;
  }
  const std::string& answer = step.answer;
  // OK is the last button; Back, shown only with the duration limit, stands
  // before it.
  std::vector<AccElement> buttons;
  for (const AccElement& element : elements) {
    if (element.role == ROLE_SYSTEM_PUSHBUTTON) buttons.push_back(element);
  }
  const AccElement* target = nullptr;
  if (answer == "ok" && !buttons.empty()) target = &buttons.back();
  if (answer == "cancel" && buttons.size() >= 2) target = &buttons[buttons.size() - 2];
  if (target == nullptr) return false;
  if ((target->state & STATE_SYSTEM_FOCUSED) != 0) {
    PostKey(warning, VK_SPACE);
    return true;
  }
  PostKey(warning, VK_TAB);
  return false;
}
