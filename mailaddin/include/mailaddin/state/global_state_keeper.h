// CGlobalStateKeeper: when the add-in holds its global state (CGlobalInfo:
// the scheduling component's user-profile object, and with it the request
// pump and its reply window). Every window of the host uses it, the main
// windows (explorers) and the inspectors of any kind alike: a mail window
// keeps the host running as much as an appointment's, and an appointment
// may be opened from it. So the state is let go when the last of them
// closes, and brought back whole when a window opens or a connect object
// starts after that. The host's shut-down lets it go too, so that what it
// keeps is written and a create still awaited is told; a user's unload of
// the add-in keeps it for the next connect object.
//
// One per process, made by the start-up and never freed; the host's
// user-interface thread only.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <vector>

class CExpEventsMan;
class CInspectorWatch;

class CGlobalStateKeeper {
 public:
  CGlobalStateKeeper();
  ~CGlobalStateKeeper();
  CGlobalStateKeeper(const CGlobalStateKeeper&) = delete;
  CGlobalStateKeeper& operator=(const CGlobalStateKeeper&) = delete;

  // The explorer manager whose explorers count as windows; not owned, null
  // until the start-up made it.
  void SetExplorerManager(CExpEventsMan* explorers) { explorers_ = explorers; }

  // A connect object starts: the state is brought up (again).
  void OnStartup();
  // An inspector of any kind opened: it counts until its Close, and the
  // state comes back when it was let go.
  void OnNewInspector(IDispatch* inspector);
  // An explorer opened: the state comes back when it was let go.
  void OnExplorerOpened();
  // A window closed: the state goes when none is left.
  void OnWindowClosed();
  // The host closes: the state goes, whatever is still open.
  void OnHostShutdown();

  bool IsHeld() const { return held_; }
  // The inspectors open as far as their events told.
  size_t OpenInspectors() const;

 private:
  void Hold();
  void LetGo();
  // Forgets the watches of closed inspectors (never inside their own event).
  void DropClosed();

  CExpEventsMan* explorers_ = nullptr;  // not owned
  std::vector<std::unique_ptr<CInspectorWatch>> inspectors_;
  bool held_ = false;
};
