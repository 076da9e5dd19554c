// A thread's message loop with message filters and idle handlers, under the
// names the common library's interfaces use for it.
//
// Run pumps until WM_QUIT. Whenever the queue runs empty after a message that
// is not a mouse move, a paint or the system timer (0x0118), the loop's idle
// step runs with a count that starts at 0 and grows while it answers non-zero;
// the base step calls every idle handler once, first added first, and answers
// 0; a handler may add or remove handlers (one removed during the pass is not
// called, one added waits for the next pass). Before a message is translated and dispatched, the filters are
// asked, last added first; the first that takes it ends the offer.
//
// The loop neither owns nor deletes its filters and handlers. It is used by
// the thread that runs it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace WTL {

class CMessageFilter {
 public:
  virtual BOOL PreTranslateMessage(MSG* message) = 0;

 protected:
  ~CMessageFilter() = default;
};

class CIdleHandler {
 public:
  virtual BOOL OnIdle() = 0;

 protected:
  ~CIdleHandler() = default;
};

class CMessageLoop {
 public:
  CMessageLoop() : m_msg() {}
  virtual ~CMessageLoop() = default;

  BOOL AddMessageFilter(CMessageFilter* filter) { return Add(m_aMsgFilter, filter); }
  BOOL RemoveMessageFilter(CMessageFilter* filter) { return Remove(m_aMsgFilter, filter); }
  BOOL AddIdleHandler(CIdleHandler* handler) { return Add(m_aIdleHandler, handler); }
  BOOL RemoveIdleHandler(CIdleHandler* handler) { return Remove(m_aIdleHandler, handler); }

  // Pumps until WM_QUIT; its exit code.
  int Run() {
    bool idle = true;
    int idleCount = 0;
    for (;;) {
      while (idle && !::PeekMessageW(&m_msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!OnIdle(idleCount++)) idle = false;
      }
      const BOOL got = ::GetMessageW(&m_msg, nullptr, 0, 0);
      if (got == -1) continue;
      if (!got) break;
      if (!PreTranslateMessage(&m_msg)) {
        ::TranslateMessage(&m_msg);
        ::DispatchMessageW(&m_msg);
      }
      if (IsIdleMessage(&m_msg)) {
        idle = true;
        idleCount = 0;
      }
    }
    return static_cast<int>(m_msg.wParam);
  }

  // False for the messages that come in streams and must not restart idle
  // processing each time.
  static BOOL IsIdleMessage(const MSG* message) {
    switch (message->message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
      case WM_PAINT:
      case 0x0118:  // the system timer (caret blink)
        return FALSE;
      default:
        return TRUE;
    }
  }

  // The filters, last added first.
  virtual BOOL PreTranslateMessage(MSG* message) {
    for (size_t i = m_aMsgFilter.size(); i-- > 0;) {
      if (m_aMsgFilter[i] && m_aMsgFilter[i]->PreTranslateMessage(message)) return TRUE;
    }
    return FALSE;
  }

  // Every idle handler once, first added first; 0 ends idle processing
  // until the next message that restarts it.
  virtual BOOL OnIdle(int /*idleCount*/) {
    // A copy, so that a handler may add or remove handlers: one added waits
    // for the next pass, one removed is not called (it may be gone).
    const std::vector<CIdleHandler*> handlers = m_aIdleHandler;
    for (CIdleHandler* handler : handlers) {
      if (handler && std::find(m_aIdleHandler.begin(), m_aIdleHandler.end(), handler) != m_aIdleHandler.end())
        handler->OnIdle();
    }
    return FALSE;
  }

  std::vector<CMessageFilter*> m_aMsgFilter;
  std::vector<CIdleHandler*> m_aIdleHandler;
  MSG m_msg;

 private:
  template <typename T>
  static BOOL Add(std::vector<T*>& list, T* item) {
    if (!item) return FALSE;
    list.push_back(item);
    return TRUE;
  }
  template <typename T>
  static BOOL Remove(std::vector<T*>& list, T* item) {
    typename std::vector<T*>::iterator found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return FALSE;
    list.erase(found);
    return TRUE;
  }
};

}  // namespace WTL
