// AlertRecorder: the screen-reader alerts of this process as a screen
// reader hears them, for the tests of windows that announce texts.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace meetplanner_test {

// Alert events of this process, as a screen reader gets them (an
// out-of-context hook: they arrive as messages of this thread).
class AlertRecorder {
 public:
  AlertRecorder() {
    events().clear();
    hook_ = ::SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &AlertRecorder::Hook,
                              ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  }
  ~AlertRecorder() { ::UnhookWinEvent(hook_); }
  AlertRecorder(const AlertRecorder&) = delete;
  AlertRecorder& operator=(const AlertRecorder&) = delete;

  // The texts heard so far, after waiting for `wanted` events in all (a
  // missing event fails the test, it does not hang it) and a little longer
  // for any extra.
  std::vector<std::wstring> Heard(size_t wanted) {
    const DWORD start = ::GetTickCount();
    while (events().size() < wanted && ::GetTickCount() - start < 3000u) Pump();
    const DWORD settle = ::GetTickCount();
    while (::GetTickCount() - settle < 100u) Pump();
    // Read as they come: the label holds the latest text only.
    while (texts_.size() < events().size()) texts_.push_back(Read(events()[texts_.size()]));
    return texts_;
  }
  bool hooked() const { return hook_ != nullptr; }

 private:
  struct Event {
    HWND hwnd;
    LONG idObject;
    LONG idChild;
  };
  static std::vector<Event>& events() {
    static std::vector<Event> seen;
    return seen;
  }
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(2);
  }
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD) {
    events().push_back({hwnd, idObject, idChild});
  }
  // The screen reader's way from the event to the object: its name, marked
  // when the object is no alert (its role) or does not say it is one (its
  // alert state).
  static std::wstring Read(const Event& event) {
    IAccessible* object = nullptr;
    VARIANT child;
    ::VariantInit(&child);
    if (FAILED(::AccessibleObjectFromEvent(event.hwnd, static_cast<DWORD>(event.idObject),
                                           static_cast<DWORD>(event.idChild), &object, &child)) ||
        object == nullptr) {
      return L"<no object>";
    }
    BSTR name = nullptr;
    std::wstring text = object->get_accName(child, &name) == S_OK && name != nullptr ? name : L"";
    ::SysFreeString(name);
    VARIANT role;
    ::VariantInit(&role);
    if (object->get_accRole(child, &role) != S_OK || role.vt != VT_I4 || role.lVal != ROLE_SYSTEM_ALERT)
      text = L"<not an alert> " + text;
    VARIANT state;
    ::VariantInit(&state);
    if (object->get_accState(child, &state) != S_OK || state.vt != VT_I4 ||
        (state.lVal & STATE_SYSTEM_ALERT_LOW) == 0)
      text = L"<no alert state> " + text;
    object->Release();
    return text;
  }
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<std::wstring> texts_;
};

}  // namespace meetplanner_test
