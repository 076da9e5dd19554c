// CControlAliveGuard: tells whether a control still exists after a call
// that may free it. A notification handler may close the window or rebuild
// the tree, so a control that sends a notification checks this before it
// touches any of its members again.
//
// The guard listens on the control's OnDestroy event. Keep it on the stack
// for the call only; it unsubscribes itself while the control lives.
#pragma once

#include "duilib/controls/control_ui.h"

namespace DuiLib {

class CControlAliveGuard {
 public:
  explicit CControlAliveGuard(CControlUI* control) : m_pControl(control) {
    if (m_pControl != nullptr) m_pControl->OnDestroy += MakeDelegate(this, &CControlAliveGuard::OnGone);
  }
  ~CControlAliveGuard() {
    if (m_pControl != nullptr) m_pControl->OnDestroy -= MakeDelegate(this, &CControlAliveGuard::OnGone);
  }
  CControlAliveGuard(const CControlAliveGuard&) = delete;
  CControlAliveGuard& operator=(const CControlAliveGuard&) = delete;

  bool IsAlive() const { return m_pControl != nullptr; }

 private:
  bool OnGone(void*) {
    m_pControl = nullptr;
    return true;
  }

  CControlUI* m_pControl;
};

}  // namespace DuiLib
