#include "dialog_watcher.h"

#include <iterator>
#include <map>
#include <vector>

#include "bridge/client_text.h"
#include "script.h"
#include "test_support/acc_elements.h"
#include "test_support/window_picture.h"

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
// answers them from the keyboard, Enter on the last button for OK and
// Escape for Cancel.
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

using test_support::AccElement;
using test_support::AccElements;
using test_support::AccSelf;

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

// A left click at the middle of `element`, posted to `window` as the mouse
// gives it.
bool ClickElement(HWND window, const AccElement& element) {
  LONG left = 0, top = 0, width = 0, height = 0;
  if (FAILED(element.object->accLocation(&left, &top, &width, &height, AccSelf())) || width <= 0 ||
      height <= 0)
    return false;
  POINT point = {left + width / 2, top + height / 2};
  ::ScreenToClient(window, &point);
  const LPARAM at = MAKELPARAM(point.x, point.y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, at);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(window, WM_LBUTTONUP, 0, at);
  return true;
}

// A keyboard user answers a toolkit dialog OK from its last push button
// (Continue, OK): the stop the window opens on may be an option, a check box
// or a link, each of which takes Enter as its own. True once that button has
// the focus, or where there is none to move to; otherwise one Tab on.
bool OnOkButton(HWND window) {
  const std::vector<AccElement> elements = AccElements(window);
  const AccElement* last = nullptr;
  for (const AccElement& element : elements) {
    if (element.role == ROLE_SYSTEM_PUSHBUTTON) last = &element;
  }
  if (last == nullptr || (last->state & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_UNAVAILABLE)) != 0) return true;
  PostKey(window, VK_TAB);
  return false;
}

// Tabs that OnOkButton may take before Enter goes where the focus is.
constexpr int kTabsToOk = 64;

// Settings-window steps that wait this many looks for a field to take the
// focus before they fail.
constexpr int kFocusLooks = 40;

// The character that Ctrl+V gives: an edit pastes on it.
constexpr wchar_t kPasteCharacter = 0x16;

// `count` characters of digits, which every field's rule for valid
// characters lets through, put on the clipboard; false when it is taken.
bool PutDigitsOnClipboard(HWND owner, std::size_t count) {
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (count + 1) * sizeof(wchar_t));
  if (memory == nullptr) return false;
  auto* text = static_cast<wchar_t*>(::GlobalLock(memory));
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<wchar_t>(L'0' + i % 10);
  text[count] = L'\0';
  ::GlobalUnlock(memory);
  if (!::OpenClipboard(owner)) {
    ::GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  const bool placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  ::CloseClipboard();
  if (!placed) ::GlobalFree(memory);
  return placed;
}

}  // namespace

CDialogWatcher::CDialogWatcher(HostState& state, std::function<void(const ScriptCommand&)> run)
    : state_(state), run_(std::move(run)) {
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
  for (auto it = toolkit_.begin(); it != toolkit_.end();) {
    it = !::IsWindow(it->first) || StepToolkit(it->first, it->second) ? toolkit_.erase(it) : std::next(it);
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
      SavePicture(dialog, state_.dialogs.size() - 1);
      continue;
    }
    record.text = DialogText(dialog);
    if (IsClass(dialog, kToolkitDialogClass)) {
      ToolkitWork work;
      work.record = state_.dialogs.size();
      work.steps.swap(state_.settingsSteps);
      for (const std::string& answer : state_.dialogAnswers) {
        const WPARAM key = ToolkitDialogKey(answer);
        if (key == 0) continue;
        work.answer = answer;
        work.key = key;
        break;
      }
      state_.dialogs.push_back(record);
      // The steps and the picture wait for the looks to come; the window
      // is painted by then.
      if (!StepToolkit(dialog, work)) toolkit_[dialog] = std::move(work);
      continue;
    }
    if (whileNext_ && run_) {
      // Recorded before the command runs, which may show dialogs of its own.
      const ScriptCommand command = std::move(*whileNext_);
      whileNext_.reset();
      const std::size_t index = state_.dialogs.size();
      state_.dialogs.push_back(record);
      SavePicture(dialog, index);
      run_(command);
      if (::IsWindow(dialog)) state_.dialogs[index].answer = Answer(dialog);
      continue;
    }
    record.answer = Answer(dialog);
    state_.dialogs.push_back(record);
    SavePicture(dialog, state_.dialogs.size() - 1);
  }
}

std::string CDialogWatcher::Answer(HWND dialog) {
  for (const std::string& answer : state_.dialogAnswers) {
    int id = 0;
    DialogButtonId(answer, &id);
    HWND button = id != 0 ? ::GetDlgItem(dialog, id) : nullptr;
    if (button == nullptr || !::IsWindowEnabled(button)) continue;
    // Posted: the dialog's own loop ends it, not this timer's call.
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return answer;
  }
  return std::string();
}

void CDialogWatcher::SavePicture(HWND window, std::size_t record) {
  if (state_.pictureFolder.empty()) return;
  const std::string name = "dialog-" + std::to_string(record + 1) + ".png";
  if (test_support::SaveWindowPicture(window, state_.pictureFolder, name))
    state_.dialogs[record].picture = state_.pictureFolder + "\\" + name;
}

void CDialogWatcher::StepFailed(const SettingsStep& step, const std::string& why) {
  state_.errors.push_back("line " + std::to_string(step.line) + ": " + why);
}

bool CDialogWatcher::StepToolkit(HWND window, ToolkitWork& work) {
  if (work.next < work.steps.size()) {
    const SettingsStep& step = work.steps[work.next];
    std::vector<AccElement> elements = AccElements(window);
    if (step.kind == SettingsStep::kPress) {
      ++work.next;
      for (AccElement& element : elements) {
        if (element.role != ROLE_SYSTEM_PUSHBUTTON || element.name != step.text) continue;
        element.object->accDoDefaultAction(AccSelf());
        state_.dialogs[work.record].steps.push_back("pressed \"" + step.text + "\"");
        return false;
      }
      StepFailed(step, "the settings window has no button \"" + step.text + "\"");
      return false;
    }
    if (step.kind == SettingsStep::kToggle) {
      ++work.next;
      for (AccElement& element : elements) {
        if (element.role != ROLE_SYSTEM_CHECKBUTTON || element.name != step.text) continue;
        element.object->accDoDefaultAction(AccSelf());
        const bool on = (test_support::AccStateOf(element.object.Get()) & STATE_SYSTEM_CHECKED) != 0;
        state_.dialogs[work.record].steps.push_back("toggled \"" + step.text + "\": " + (on ? "on" : "off"));
        work.lastToggled = step.text;
        work.fieldInUse = nullptr;
        return false;
      }
      StepFailed(step, "the settings window has no check box \"" + step.text + "\"");
      return false;
    }
    if (!work.clicked && work.fieldInUse != nullptr && ::GetFocus() == work.fieldInUse) {
      // The field of the step before still has the focus: the user goes on
      // in it, and selects its whole text first (as Ctrl+A does in an edit
      // that knows it) so that the new one replaces it.
      ::PostMessageW(work.fieldInUse, EM_SETSEL, 0, -1);
      work.clicked = true;
    }
    if (!work.clicked) {
      // The first text field after the check box toggled last.
      const AccElement* field = nullptr;
      bool after = false;
      for (const AccElement& element : elements) {
        if (after && element.role == ROLE_SYSTEM_TEXT) {
          field = &element;
          break;
        }
        if (element.role == ROLE_SYSTEM_CHECKBUTTON && element.name == work.lastToggled) after = true;
      }
      if (field == nullptr || !ClickElement(window, *field)) {
        ++work.next;
        StepFailed(step, "the settings window has no text field after \"" + work.lastToggled + "\"");
        return false;
      }
      work.clicked = true;
      work.ticksWaited = 0;
      return false;
    }
    if (work.pastedInto != nullptr) {
      // One look after Ctrl+V, which the field handled before this timer
      // came: what it holds of the text.
      const LRESULT holds =
          ::IsWindow(work.pastedInto) ? ::SendMessageW(work.pastedInto, WM_GETTEXTLENGTH, 0, 0) : 0;
      state_.dialogs[work.record].steps.push_back("pasted " + step.text +
                                                  " characters into the field after \"" + work.lastToggled +
                                                  "\", which holds " + std::to_string(holds));
      work.pastedInto = nullptr;
      ++work.next;
      work.clicked = false;
      return false;
    }
    HWND focus = ::GetFocus();
    if (focus == nullptr || !::IsChild(window, focus)) {
      if (++work.ticksWaited < kFocusLooks) return false;
      ++work.next;
      work.clicked = false;
      StepFailed(step, "the text field after \"" + work.lastToggled + "\" did not take the focus");
      return false;
    }
    work.fieldInUse = focus;
    if (step.kind == SettingsStep::kPaste) {
      if (!PutDigitsOnClipboard(window, std::stoul(step.text))) {
        ++work.next;
        work.clicked = false;
        StepFailed(step, "the clipboard did not take the text to paste");
        return false;
      }
      ::PostMessageW(focus, WM_CHAR, kPasteCharacter, 1);
      work.pastedInto = focus;
      return false;
    }
    // The field selects its text when it takes the focus: the typing
    // replaces it. Only the length is recorded: it may be a password.
    const std::wstring text = Utf8ToWide(step.text.c_str());
    for (wchar_t c : text) ::PostMessageW(focus, WM_CHAR, c, 1);
    state_.dialogs[work.record].steps.push_back("typed " + std::to_string(text.size()) +
                                                " characters into the field after \"" + work.lastToggled +
                                                "\"");
    ++work.next;
    work.clicked = false;
    return false;
  }
  if (!work.pictured && !state_.pictureFolder.empty()) {
    // Taken one look after the last step, whose effect is painted by then.
    work.pictured = true;
    SavePicture(window, work.record);
    return false;
  }
  if (work.key == VK_RETURN && work.tabsToOk < kTabsToOk && !OnOkButton(window)) {
    ++work.tabsToOk;
    return false;
  }
  if (work.key != 0) {
    PostKey(window, work.key);
    state_.dialogs[work.record].answer = work.answer;
  }
  return true;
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
