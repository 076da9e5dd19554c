// Enter and Space pressed on every stop of a shown toolkit window, as a
// keyboard user who tabbed there presses them, each read for what it did:
// whether the window closed (and its answer), what it opened (a window of
// the thread, a web link handed to the browser), whether the stop's check
// changed, and where the focus went. The keys are posted to the window that
// has the keyboard's focus (a native edit inside the toolkit window takes
// its own), through the loop that shows the window, as a user's are.
//
// A key's work is taken back before the next stop's: a window it opened is
// closed by Escape, a check or a typed character by the same key again or
// Backspace. Where that does not bring the window back as it was, or the
// key closed it, the session ends; the next session (the test opens the
// window again) goes on with the next press.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support/keyboard_walk.h"
#include "test_support/window_gallery.h"

namespace test_support {

struct KeyAnswer {
  FocusStop stop;                   // the stop the key was pressed on
  UINT key = 0;                     // VK_RETURN or VK_SPACE
  bool reached = true;              // Tab reached the stop in its session
  bool closed = false;              // the window closed
  INT_PTR answer = 0;               // what the closed window answered, as the test read it
  std::vector<std::string> opened;  // the classes of the thread's windows it opened
  std::string launched;             // the web link it handed to the browser
  bool toggled = false;             // the stop's check changed
  FocusStop focus;                  // where the focus went while the window stayed
  bool focused = false;             // a control had the focus then
  bool focusOnStop = false;         // a visible, enabled Tab stop
};

// One line for an answer: "Enter on <stop>: closed with 1", "... opened
// ScheduleCEditDomains", "... focus on <stop>".
std::string Describe(const KeyAnswer& answer);

class KeyPresses {
 public:
  // Enter, then Space, on each of `stops` in turn (a stop is found again by
  // its name, or by its accessible name when it has none).
  explicit KeyPresses(const std::vector<FocusStop>& stops);
  ~KeyPresses();
  KeyPresses(const KeyPresses&) = delete;
  KeyPresses& operator=(const KeyPresses&) = delete;

  bool Done() const { return next_ >= answers_.size(); }
  // Appends the steps of one session, from the next press on, over the
  // window `window()` (null once it closed); `end` closes it when a press
  // left it changed for good. The steps after the window closed pass.
  void AppendSession(std::vector<GalleryWalk::Step>* steps, std::function<HWND()> window,
                     std::function<void()> end);
  // The session's window is gone, with `answer` where the test read one:
  // the press that closed it takes it.
  void SessionEnded(INT_PTR answer);
  const std::vector<KeyAnswer>& Answers() const { return answers_; }

 private:
  struct Before;
  bool Press(std::size_t i, Before& press, const std::function<HWND()>& window,
             const std::function<void()>& end);
  // How many Tabs take the focus from `from` to the stop of press `press`.
  int TabsTo(const FocusStop& from, std::size_t press) const;
  std::vector<KeyAnswer> answers_;
  std::size_t next_ = 0;
  bool over_ = false;   // the session's window closed or was given up
  int closedBy_ = -1;   // the press that closed it
  int keyPosted_ = -1;  // the press whose key went last
  std::vector<std::string> launches_;
};

// The answers' faults, a line each:
// - a key that leaves the window open with no control focused, or with the
//   focus on one that is no visible, enabled Tab stop;
// - Enter that does not do on a stop what Space does (closes, opens,
//   launches or checks alike), except on a stop that takes text or a choice
//   (an edit, a list, a combo box), where Enter may confirm the window;
// - Enter that confirms the window (closes it with `confirm`) from a stop
//   that is neither such a stop nor `defaultStop`.
std::vector<std::string> KeyAnswerFaults(const std::vector<KeyAnswer>& answers, INT_PTR confirm,
                                         const std::string& defaultStop);

}  // namespace test_support
