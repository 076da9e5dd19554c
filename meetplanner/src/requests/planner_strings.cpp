/*
 * Loads planner texts and shows them in message boxes, at once or through a queue that a timer
 * empties from the message loop. Queued boxes open one after another, and a message queued while
 * one is open is shown by the loop already running. The module is locked while the timer is
 * pending and until its callback has shown the queue. Both ways of showing go through one
 * replaceable function.
 */
#include "meetplanner/requests/planner_strings.h"

#include <deque>
#include <utility>

#include "meetplanner/state/global_info.h"
#include "platform/com_module.h"

namespace {

void SystemMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption) {
  ::MessageBoxW(owner != nullptr ? owner : ::GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}

PlannerMessageBoxFn g_messageBox = &SystemMessageBox;

struct QueuedMessage {
  HWND owner;
  std::wstring text;
  std::wstring caption;  // read when queued: the resource module may be gone when shown
};
std::deque<QueuedMessage> g_queued;
UINT_PTR g_showTimer = 0;
bool g_showing = false;

void CALLBACK ShowQueuedOnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  // Only the pending timer has a module lock to give back, so another id must not reach the
  // Unlock.
  if (id != g_showTimer) return;
  g_showTimer = 0;
  ShowQueuedPlannerMessages();
  // Comes last, since the boxes shown above still run this module's code.
  platform::ComModule::Unlock();
}

}  // namespace

std::wstring LoadPlannerString(UINT id) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return std::wstring();
  global->GetResourceModule();
  return std::wstring(global->LoadStringById(id).c_str());
}

void ShowPlannerMessage(HWND owner, const std::wstring& text) {
  g_messageBox(owner, text, LoadPlannerString(planner_string::kCaption));
}

void ShowPlannerMessageLater(HWND owner, const std::wstring& text) {
  g_queued.push_back({owner, text, LoadPlannerString(planner_string::kCaption)});
  // The pending timer or the running loop will reach the new message as well.
  if (g_showTimer != 0 || g_showing) return;
  g_showTimer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &ShowQueuedOnTimer);
  // If no timer could be set, no lock is taken and the message stays queued until a later call.
  if (g_showTimer != 0) platform::ComModule::Lock();
}

void ShowQueuedPlannerMessages() {
  // One at a time: each box runs a message loop in which more are queued
  // and this is entered again.
  if (g_showing) return;
  g_showing = true;
  while (!g_queued.empty()) {
    QueuedMessage message = std::move(g_queued.front());
    // Removed before its box opens, because the box's message loop may push more messages onto the
    // deque.
    g_queued.pop_front();
    // The owner window may have been destroyed since the message was queued.
    g_messageBox(::IsWindow(message.owner) ? message.owner : nullptr, message.text, message.caption);
  }
  g_showing = false;
}

std::size_t QueuedPlannerMessages() {
  return g_queued.size();
}

PlannerMessageBoxFn SetPlannerMessageBox(PlannerMessageBoxFn fn) {
  PlannerMessageBoxFn previous = g_messageBox;
  // Null brings back the system box, so g_messageBox can be called without a check.
  g_messageBox = fn != nullptr ? fn : &SystemMessageBox;
  return previous;
}

std::wstring FormatPlannerString(const std::wstring& pattern, const std::wstring& first,
                                 const std::wstring& second) {
  // Only "%s" is substituted: a translated text can never make the
  // formatting read arguments that are not there.
  std::wstring out;
  int used = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // With A and B, "%s to %s, %s" becomes "A to B, %s"; inserted text is not scanned again.
    if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] == L's' && used < 2) {
      out += used++ == 0 ? first : second;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
