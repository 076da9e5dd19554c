// CGlobalStateKeeper: when the add-in holds its global state (CGlobalInfo:
// the scheduling component's user-profile object, and with it the request
// pump and its reply window). Every window of the host uses it, the main
// windows (explorers) and the inspectors of any kind alike: a mail window
// keeps the host running as much as an appointment's, and an appointment
// may be opened from it. So the state is let go when the last of them
// closes, and brought back whole when a window opens or a connect object
// starts after that, also while it is being let go (a window opened while
// the pump's last message shows). The host's end lets it go too, so that
// what it keeps is written and a create still awaited is told: heard from
// the application itself, so that it comes also after a user's unload of
// the add-in, which keeps the state for the next connect object.
//
// One per process, made by the start-up and never freed; the host's
// user-interface thread only.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <vector>

#include "office/outlook_interfaces.h"
#include "platform/event_sink.h"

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

  // The host's application, whose Quit ends the state; heard from the
  // first call on for the life of the process, connect object or not.
  void WatchHost(IDispatch* application);

  // A connect object starts: the state is brought up (again).
  void OnStartup();
  // An inspector of any kind opened (or found open at a load): it counts
  // until its Close, once however often it is told, and the state comes
  // back when it was let go.
  void OnNewInspector(IDispatch* inspector);
  // An explorer opened: the state comes back when it was let go.
  void OnExplorerOpened();
  // A window closed: the state goes when none is left.
  void OnWindowClosed();
  // The host closes: the state goes, whatever is still open.
  void OnHostShutdown();
  HRESULT OnHostQuit(const platform::EventArgs& args);

  bool IsHeld() const { return held_; }
  // The inspectors open as far as their events told.
  size_t OpenInspectors() const;

 private:
  void Hold();
  void LetGo();
  // Forgets the watches of closed inspectors, never inside their own
  // event: not while the state is let go, which a Close may run.
  void DropClosed();
  bool IsWatched(IDispatch* inspector) const;

  static const platform::EventHandler<CGlobalStateKeeper> kApplicationHandlers[1];

  CExpEventsMan* explorers_ = nullptr;  // not owned
  std::vector<std::unique_ptr<CInspectorWatch>> inspectors_;
  bool held_ = false;
  int lettingGo_ = 0;  // LetGo calls under way (a window's Close may nest in one)
  platform::EventSubscription<CGlobalStateKeeper, outlook::ApplicationEvents> application_{
      this, kApplicationHandlers};
};
