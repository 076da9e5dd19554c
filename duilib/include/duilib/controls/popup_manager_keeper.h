// Keeps a pop-up window's paint manager alive while one of its messages is
// being handled: a handler (an observer closing the pop-up on a click) may
// destroy the window, whose manager is then freed only when the handling
// that is under way returns.
#pragma once

#include <windows.h>

#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

class CPopupManagerKeeper {
 public:
  CPopupManagerKeeper() = default;
  ~CPopupManagerKeeper() { delete m_pRetired; }
  CPopupManagerKeeper(const CPopupManagerKeeper&) = delete;
  CPopupManagerKeeper& operator=(const CPopupManagerKeeper&) = delete;

  // The manager's own handling of one message.
  bool Dispatch(CPaintManagerUI* manager, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (manager == nullptr) return false;
    ++m_nDepth;
    const bool handled = manager->MessageHandler(message, wParam, lParam, result);
    if (--m_nDepth == 0) {
      delete m_pRetired;
      m_pRetired = nullptr;
    }
    return handled;
  }
  // Frees `manager` now, or once the handling under way returns; clears it.
  void Retire(CPaintManagerUI*& manager) {
    if (manager == nullptr) return;
    if (m_nDepth > 0) {
      delete m_pRetired;
      m_pRetired = manager;
    } else {
      delete manager;
    }
    manager = nullptr;
  }

 private:
  int m_nDepth = 0;
  CPaintManagerUI* m_pRetired = nullptr;
};

}  // namespace DuiLib
