#include "dialog_watcher.h"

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

BOOL CALLBACK CollectProcessDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
      (IsClass(window, L"#32770") || IsClass(window, kToolkitDialogClass)))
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
  for (HWND dialog : ProcessDialogs()) {
    if (!seen_.insert(dialog).second) continue;
    DialogRecord record;
    record.title = WindowText(dialog);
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
