// Test helpers for accessibility: a recorder of the accessibility events of
// this process (an out-of-context win-event hook, as a screen reader uses)
// and the screen reader's way back from an event to its object.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace DuiLib::acctest {

struct AccEvent {
  DWORD event;
  HWND hwnd;
  LONG idObject;
  LONG idChild;
};

// Records the events between `first` and `last` that this process raises for
// toolkit controls (positive object ids; the system's own events for whole
// windows are left out) while it lives. Out-of-context events arrive as
// messages of this thread: Collect pumps them.
class CAccEventRecorder {
 public:
  CAccEventRecorder(DWORD first, DWORD last) {
    s_events.clear();
    m_hook = ::SetWinEventHook(first, last, nullptr, &CAccEventRecorder::Hook, ::GetCurrentProcessId(), 0,
                               WINEVENT_OUTOFCONTEXT);
  }
  ~CAccEventRecorder() {
    if (m_hook != nullptr) ::UnhookWinEvent(m_hook);
  }
  CAccEventRecorder(const CAccEventRecorder&) = delete;
  CAccEventRecorder& operator=(const CAccEventRecorder&) = delete;

  bool IsHooked() const { return m_hook != nullptr; }

  // The events seen so far, after pumping the thread's messages until
  // `done`(events) holds or a generous time ran out (a missing event fails
  // the test that expects it, it does not hang it); without `done`, a short
  // while.
  template <class Done>
  const std::vector<AccEvent>& CollectUntil(Done done) {
    const DWORD start = ::GetTickCount();
    while (!done(s_events) && ::GetTickCount() - start < 3000u) Pump();
    return s_events;
  }
  const std::vector<AccEvent>& Collect() {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 50u) Pump();
    return s_events;
  }
  // The events naming object `id`, after waiting until there are `wanted`.
  // Other events of the window (the focus coming back to its focused
  // control when the window is activated again) are left aside.
  std::vector<AccEvent> EventsOf(LONG id, size_t wanted) {
    auto of = [id](const std::vector<AccEvent>& events) {
      std::vector<AccEvent> found;
      for (const AccEvent& event : events) {
        if (event.idObject == id) found.push_back(event);
      }
      return found;
    };
    CollectUntil([&](const std::vector<AccEvent>& events) { return of(events).size() >= wanted; });
    Collect();  // and any that should not have come
    return of(s_events);
  }
  void Clear() {
    Collect();
    s_events.clear();
  }

 private:
  static void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(1);
  }

  static void CALLBACK Hook(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                            DWORD) {
    if (idObject > 0) s_events.push_back({event, hwnd, idObject, idChild});
  }
  static inline std::vector<AccEvent> s_events;
  HWINEVENTHOOK m_hook = nullptr;
};

// The object an event names, fetched as a screen reader does (WM_GETOBJECT
// to the event's window with its object id); null when it does not resolve.
inline IAccessible* ObjectOfEvent(const AccEvent& event) {
  IAccessible* object = nullptr;
  VARIANT child;
  ::VariantInit(&child);
  if (FAILED(::AccessibleObjectFromEvent(event.hwnd, static_cast<DWORD>(event.idObject),
                                         static_cast<DWORD>(event.idChild), &object, &child))) {
    return nullptr;
  }
  ::VariantClear(&child);
  return object;
}

inline VARIANT Self() {
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

inline VARIANT ChildId(LONG id) {
  VARIANT child = Self();
  child.lVal = id;
  return child;
}

// The object's name for CHILDID_SELF; "<error>" when it fails.
inline std::wstring NameOf(IAccessible* object, VARIANT child = Self()) {
  BSTR name = nullptr;
  if (object == nullptr || FAILED(object->get_accName(child, &name))) return L"<error>";
  std::wstring result = name != nullptr ? name : L"";
  ::SysFreeString(name);
  return result;
}

inline LONG RoleOf(IAccessible* object, VARIANT child = Self()) {
  VARIANT role;
  ::VariantInit(&role);
  if (object == nullptr || FAILED(object->get_accRole(child, &role)) || role.vt != VT_I4) return -1;
  return role.lVal;
}

inline LONG StateOf(IAccessible* object, VARIANT child = Self()) {
  VARIANT state;
  ::VariantInit(&state);
  if (object == nullptr || FAILED(object->get_accState(child, &state)) || state.vt != VT_I4) return -1;
  return state.lVal;
}

}  // namespace DuiLib::acctest
