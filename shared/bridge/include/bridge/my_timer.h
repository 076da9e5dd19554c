// Timer mix-in: deferred and periodic work on window timers.
//
//   class CPump : public CMyTimer<CPump> {
//   public:
//     CPump() : CMyTimer<CPump>(this) {}
//     LRESULT OnTimer(UINT msg, WPARAM id, LPARAM lParam, BOOL& handled) override;
//   };
//
// Each CMyTimer owns one hidden top-level window (class "MyTimerModule",
// title "MyTimerMsgWnd", style WS_CAPTION, never shown), created by the first
// SetTimer on the calling thread. Its WM_TIMER messages call the owner's
// OnTimer, on that thread and only while it pumps messages.
//
// Re-entrancy: while an OnTimer of an owner of type T runs, WM_TIMER messages
// of every timer window whose owner has type T are dropped (not deferred), so
// a handler that shows a modal dialog is never entered again by a timer of
// its own kind.
//
// Destruction drains the window's pending WM_TIMER messages, so no OnTimer
// call arrives afterwards; a WM_QUIT that comes out of the queue while
// draining is posted again with its exit code, so the thread's loop still
// ends. Then the window is destroyed.
#pragma once

#include <windows.h>

#include "platform/window.h"

namespace bridge::detail {

// The non-template part of every timer window: the module's window class,
// on the platform window base (which binds the object at WM_NCCREATE, and
// whose destructor cuts the window loose before destroying it), forwarding
// each message to ProcessWindowMessage.
class CMyTimerWndBase : public platform::WindowBase {
 public:
  CMyTimerWndBase() = default;

  virtual BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  ~CMyTimerWndBase() override = default;

 protected:
  // Registers "MyTimerModule" for `instance` when needed and creates the
  // window. Null when the window cannot be created.
  HWND CreateTimerWindow(HINSTANCE instance);

  // Drains the window's pending WM_TIMER messages (re-posting a WM_QUIT met on
  // the way) and destroys the window.
  void DrainAndDestroy();

 private:
  bool ProcessMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The module that contains the calling code (the timer window's class is
// registered per module).
HINSTANCE ModuleOfAddress(const void* address);

}  // namespace bridge::detail

template <typename TTimer>
class CMyTimerWnd : public bridge::detail::CMyTimerWndBase {
 public:
  CMyTimerWnd() = default;

  BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_TIMER) {
      result = 0;
      if (InTimer()) return TRUE;  // dropped: an OnTimer of this owner type runs
      // Cleared on every way out, an exception included: a flag left set
      // would drop every later tick of this owner type for good.
      BusyScope busy(InTimer());
      BOOL handled = TRUE;
      if (m_pTimer) m_pTimer->OnTimer(WM_TIMER, wParam, lParam, handled);
      return TRUE;
    }
    return FALSE;  // WM_DESTROY and the rest: default processing
  }

  ~CMyTimerWnd() override = default;

  HWND Create(TTimer* timer) {
    m_pTimer = timer;
    return CreateTimerWindow(bridge::detail::ModuleOfAddress(reinterpret_cast<const void*>(&InTimer)));
  }

  void Destroy() { DrainAndDestroy(); }

 private:
  // One flag per owner type, shared by all its timer windows.
  static bool& InTimer() {
    static bool busy = false;
    return busy;
  }

  // Sets the flag for its own lifetime.
  class BusyScope {
   public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    bool& flag_;
  };

  TTimer* m_pTimer = nullptr;  // not owned
};

template <typename T>
class CMyTimer {
 public:
  explicit CMyTimer(T* owner) : m_pOwner(owner) {}
  virtual ~CMyTimer() { m_wnd.Destroy(); }
  CMyTimer(const CMyTimer&) = delete;
  CMyTimer& operator=(const CMyTimer&) = delete;

  // Called on WM_TIMER with the timer id in `id`.
  virtual LRESULT OnTimer(UINT msg, WPARAM id, LPARAM lParam, BOOL& handled) = 0;

  // Starts (or restarts with the new period) timer `id`, creating the window
  // first when needed; does nothing when the window cannot be created.
  void SetTimer(UINT_PTR id, UINT elapseMs) {
    if (!m_wnd.IsLive()) m_wnd.Create(this);
    if (m_wnd.IsLive()) ::SetTimer(m_wnd.Handle(), id, elapseMs, nullptr);
  }

  // Stops timer `id`; does nothing (and creates nothing) without a window.
  void KillTimer(UINT_PTR id) {
    if (m_wnd.IsLive()) ::KillTimer(m_wnd.Handle(), id);
  }

  // The timer window, null before the first SetTimer.
  HWND TimerWindow() const { return m_wnd.IsLive() ? m_wnd.Handle() : nullptr; }

 protected:
  T* m_pOwner;  // the derived object itself; not owned

 private:
  CMyTimerWnd<CMyTimer<T>> m_wnd;
};
