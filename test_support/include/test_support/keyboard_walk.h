// The keyboard walk of a shown toolkit window, as its user who cannot use a
// mouse meets it: where the focus is when the window opens, Tab and
// Shift+Tab through every stop, and what a screen reader reads of each stop
// through the accessibility object the toolkit gives it (its name, its
// role) and whether the stop is in view. The keys are posted to the window
// as the keyboard gives them, so they take the path a user's keys take: the
// loop that runs, the toolkit's pre-translation, the window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support/window_gallery.h"

namespace DuiLib {
class CPaintManagerUI;
}  // namespace DuiLib

namespace test_support {

struct FocusStop {
  const void* control = nullptr;  // which control, to tell stops apart
  std::string name;               // the control's name in its layout (UTF-8)
  std::string accName;            // what a screen reader reads (UTF-8)
  LONG role = 0;                  // ROLE_SYSTEM_*
  bool inView = false;            // inside the window and every box round it
};
bool operator==(const FocusStop& a, const FocusStop& b);

// The stop that has the focus of `manager`'s window; false when no control
// has it.
bool ReadFocus(DuiLib::CPaintManagerUI& manager, FocusStop* stop);

// `text` in UTF-8, for the walks' lines.
std::string Utf8(const wchar_t* text);

// One line for a stop: "name 'accessible name' role".
std::string Describe(const FocusStop& stop);

// A key pressed and released, with Shift held or not, posted to `window`.
void PostKeyPress(HWND window, UINT key, bool shift = false);

struct KeyWalk {
  bool opened = false;              // the first focus was read
  FocusStop first;                  // where the focus is as the window opens
  std::vector<FocusStop> forward;   // each Tab's stop, until it comes round
  std::vector<FocusStop> backward;  // each Shift+Tab's stop, likewise
  bool forwardRound = false;        // Tab came back to the first stop
  bool backwardRound = false;
  // Along one round of Tab from the first stop, each stop against the one
  // Tab takes it to (the last against the first): whether that one comes
  // after it in reading order, from top to bottom and along a line from
  // left to right. Read at the end of the walk, when every stop lies where
  // the window shows it.
  std::vector<bool> readsOn;
};

// The steps of a walk of the toolkit window `window()`, appended to
// `steps`: the first focus, then Tab until the focus is back on it (at
// most `limit` presses), then Shift+Tab the same way.
void AppendKeyWalk(std::vector<GalleryWalk::Step>* steps, std::function<HWND()> window, KeyWalk* walk,
                   int limit = 60);

// The walk's stops out of reading order, a line each: Tab does not follow
// the stops' places (it goes back up more than once a round); for a walk
// from the window as it `opened`, the window opens on another stop than
// its first in that order or `defaultStop` (the name of a default button
// at the bottom that a window may open on).
std::vector<std::string> ReadingOrderFaults(const KeyWalk& walk, bool opened,
                                            const std::string& defaultStop = "");

// Where a key for `window` goes: the window of the thread's keyboard focus
// when it lies inside `window` (a native edit), else `window` itself.
HWND KeyTarget(HWND window);

// The walk's faults, a line each: the first focus on no control or on one
// without a name; a stop without a name, with the role of a bare pane or
// window, or out of view; Tab or Shift+Tab never coming round; Shift+Tab
// not going back the way Tab came.
std::vector<std::string> KeyWalkFaults(const KeyWalk& walk);

}  // namespace test_support
