// The user at the host's screen, as far as dialogs go: while the host runs, a
// thread timer looks for the dialogs of this process (message boxes and the
// add-ins' own dialogs, which run their modal loops on the host's thread and
// so dispatch the timer too), records each one's title and text once and
// presses the first of the buttons the script chose that it has. A dialog
// without any of them is left open (a wait dialog without OK ends by
// itself).
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "host_state.h"

class CDialogWatcher {
 public:
  // Starts watching on the calling thread; the choice is read from
  // `state.dialogAnswers` at each look, the dialogs go to `state.dialogs`.
  explicit CDialogWatcher(HostState& state);
  ~CDialogWatcher();
  CDialogWatcher(const CDialogWatcher&) = delete;
  CDialogWatcher& operator=(const CDialogWatcher&) = delete;

  // One look at the process's dialogs (the timer calls it).
  void Look();

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD);

  HostState& state_;
  UINT_PTR timer_ = 0;
  std::set<HWND> seen_;
};
