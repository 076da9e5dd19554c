// Control timers: system thread timers without a window, routed back to
// their control as timer events through one process-wide callback.
#include <map>

#include "duilib/controls/control_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

namespace {

// System timer id to its record (owned by its manager).
std::map<UINT_PTR, void*>& TimerMap() {
  static std::map<UINT_PTR, void*> timers;
  return timers;
}

}  // namespace

struct CPaintManagerUI::TimerInfo {
  // Stops the system timer unless the callback stopped it already.
  void Stop() {
    if (uWinTimer == 0) return;
    ::KillTimer(nullptr, uWinTimer);
    TimerMap().erase(uWinTimer);
    uWinTimer = 0;
  }

  CControlUI* pSender;
  UINT nLocalID;
  HWND hWnd;
  UINT_PTR uWinTimer;
  UINT uElapse;
};

void CALLBACK CPaintManagerUI::TimerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
  auto found = TimerMap().find(timerId);
  if (found == TimerMap().end() || found->second == nullptr) return;
  auto* timer = static_cast<TimerInfo*>(found->second);
  if (!::IsWindow(timer->hWnd)) {
    // The record stays with its manager; forgetting the id keeps that
    // manager from later stopping a timer that reuses it.
    ::KillTimer(nullptr, timerId);
    TimerMap().erase(found);
    timer->uWinTimer = 0;
    return;
  }
  TEventUI event = {};
  event.Type = UIEVENT_TIMER;
  event.pSender = timer->pSender;
  event.wParam = timer->nLocalID;
  event.dwTimestamp = ::GetTickCount();
  timer->pSender->Event(event);
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapse) {
  if (control == nullptr) return false;
  while (elapse != 0) {
    if (m_hWndPaint == nullptr || !::IsWindow(m_hWndPaint)) return false;
    TimerInfo* existing = nullptr;
    for (TimerInfo* timer : m_aTimers) {
      if (timer->pSender == control && timer->nLocalID == timerId) {
        existing = timer;
        break;
      }
    }
    if (existing == nullptr) {
      const UINT_PTR systemId = ::SetTimer(nullptr, 0, elapse, TimerProc);
      if (systemId == 0) return false;
      auto* timer = new (std::nothrow) TimerInfo{control, timerId, m_hWndPaint, systemId, elapse};
      if (timer == nullptr) {
        ::KillTimer(nullptr, systemId);
        return false;
      }
      m_aTimers.push_back(timer);
      TimerMap()[systemId] = timer;
      return true;
    }
    if (existing->uElapse == elapse) return true;
    KillTimer(control, timerId);
  }
  return false;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
  for (auto it = m_aTimers.begin(); it != m_aTimers.end(); ++it) {
    TimerInfo* timer = *it;
    if (timer->pSender != control || timer->nLocalID != timerId) continue;
    timer->Stop();
    m_aTimers.erase(it);
    delete timer;
    return true;
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
  for (auto it = m_aTimers.begin(); it != m_aTimers.end();) {
    TimerInfo* timer = *it;
    if (timer->pSender != control) {
      ++it;
      continue;
    }
    timer->Stop();
    it = m_aTimers.erase(it);
    delete timer;
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  for (TimerInfo* timer : m_aTimers) {
    timer->Stop();
    delete timer;
  }
  m_aTimers.clear();
}

}  // namespace DuiLib
