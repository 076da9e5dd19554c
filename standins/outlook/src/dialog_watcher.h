// The user at the host's screen, as far as dialogs go: while the host runs, a
// thread timer looks for the dialogs of this process (message boxes and the
// add-ins' own dialogs, which run their modal loops on the host's thread and
// so dispatch the timer too), records each one's title and text once and
// presses the first of the buttons the script chose that it has. A dialog
// without any of them is left open (a wait dialog without OK ends by
// itself). The component's warning, which draws its own controls, is read
// through its accessibility and answered as its user does from the
// keyboard: Tab until the chosen button has the focus, then Space. With
// "silence" among the answers, the user first tabs to its "don't show
// again" box and ticks it with Space. Before the settings window is
// answered, the steps the script chose are done in it as its user does
// them: a button pressed and a check box toggled through their
// accessibility, a text typed into the field after that check box once a
// click has put the focus there.
// With a picture folder, each dialog's picture is saved there as the user
// sees it before the answer. A command given to run while the next dialog
// shows (of class #32770) runs inside that dialog's loop before its answer,
// as the user or another program acts while a message waits.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host_state.h"
#include "script.h"

class CDialogWatcher {
 public:
  // Starts watching on the calling thread; the choice is read from
  // `state.dialogAnswers` at each look, the dialogs go to `state.dialogs`.
  // `run` runs a command while a dialog shows (see RunWhileNextDialog).
  explicit CDialogWatcher(HostState& state, std::function<void(const ScriptCommand&)> run = {});
  ~CDialogWatcher();
  CDialogWatcher(const CDialogWatcher&) = delete;
  CDialogWatcher& operator=(const CDialogWatcher&) = delete;

  // One look at the process's dialogs (the timer calls it).
  void Look();

  // The next dialog of class #32770 that shows stays up, unanswered, while
  // `command` runs; a later call replaces a command not yet run.
  void RunWhileNextDialog(const ScriptCommand& command) { whileNext_ = command; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD);

  // A warning being answered: its record's index, the button, whether its
  // box is to be ticked first and whether that is done.
  struct WarningAnswer {
    std::size_t record = 0;
    std::string answer;
    bool tick = false;
    bool ticked = false;
  };

  // One key towards the chosen button of a warning; true once pressed.
  bool StepWarning(HWND warning, WarningAnswer& step);

  // A settings window in hand: the user's steps, then its picture and its
  // answer.
  struct ToolkitWork {
    std::size_t record = 0;
    std::vector<SettingsStep> steps;
    std::size_t next = 0;
    std::string lastToggled;    // the name of the check box toggled last
    bool clicked = false;       // into the field of the current typing step
    int ticksWaited = 0;        // for that field to take the focus
    HWND pastedInto = nullptr;  // the field of the current paste, once Ctrl+V went to it
    HWND fieldInUse = nullptr;  // the field the last typing or paste went to
    bool pictured = false;
    std::string answer;
    WPARAM key = 0;
    int tabsToOk = 0;  // taken by Enter's answer to reach the OK button
  };
  // One step of the user's in a settings window; true once answered.
  bool StepToolkit(HWND window, ToolkitWork& work);
  // Saves the picture of `window` for its record, when pictures are asked.
  void SavePicture(HWND window, std::size_t record);
  void StepFailed(const SettingsStep& step, const std::string& why);

  // Presses the first of the chosen buttons that the dialog has; the
  // button's name, "" when none.
  std::string Answer(HWND dialog);

  HostState& state_;
  std::function<void(const ScriptCommand&)> run_;
  std::optional<ScriptCommand> whileNext_;
  UINT_PTR timer_ = 0;
  std::set<HWND> seen_;
  // The warnings still being answered.
  std::map<HWND, WarningAnswer> answering_;
  std::map<HWND, ToolkitWork> toolkit_;
};
