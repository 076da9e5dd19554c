// The host's dialog watcher on message boxes of this thread: each is
// recorded once with its title and text and answered with the first chosen
// button it has; a box without any of them stays open for the user.
#include "dialog_watcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DialogWatcherTest, PressesTheChosenButtonAndRecordsWhatTheUserSaw) {
  const struct {
    std::vector<std::string> answers;
    UINT type;
    int result;
    const char* pressed;
  } cases[] = {
      {{"ok"}, MB_OK, IDOK, "ok"},
      {{"cancel"}, MB_OKCANCEL, IDCANCEL, "cancel"},
      {{"no"}, MB_YESNO | MB_ICONWARNING, IDNO, "no"},
      {{"retry"}, MB_RETRYCANCEL, IDRETRY, "retry"},
      // The first of the chosen buttons that the dialog has.
      {{"cancel", "ok"}, MB_OK, IDOK, "ok"},
      {{"yes", "cancel", "ok"}, MB_OKCANCEL, IDCANCEL, "cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressed);
    HostState state;
    state.dialogAnswers = c.answers;
    CDialogWatcher watcher(state);
    EXPECT_EQ(::MessageBoxW(nullptr, L"The meeting could not be saved.", L"ParlantenMeeting", c.type),
              c.result);
    ASSERT_EQ(state.dialogs.size(), 1u);
    EXPECT_EQ(state.dialogs[0].title, "ParlantenMeeting");
    EXPECT_EQ(state.dialogs[0].text, "The meeting could not be saved.");
    EXPECT_EQ(state.dialogs[0].answer, c.pressed);
  }
}

// The test's own hand: it cancels the dialog "Left open" when its timer fires.
void CALLBACK CancelOpenDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (HWND dialog = ::FindWindowW(L"#32770", L"Left open")) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST(DialogWatcherTest, LeavesADialogWithoutTheChosenButtonOpen) {
  for (const char* answer : {"yes", "none"}) {
    SCOPED_TRACE(answer);
    HostState state;
    state.dialogAnswers = {answer};
    CDialogWatcher watcher(state);
    ::SetTimer(nullptr, 0, 1000, &CancelOpenDialog);
    EXPECT_EQ(::MessageBoxW(nullptr, L"Still here", L"Left open", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(state.dialogs.size(), 1u) << "seen once, over many looks";
    EXPECT_EQ(state.dialogs[0].text, "Still here");
    EXPECT_EQ(state.dialogs[0].answer, "");
  }
}

// A command given for the next dialog runs while that dialog shows (a
// message box it opens meanwhile is answered too), then the dialog is
// answered; the dialog after it is answered at once.
TEST(DialogWatcherTest, RunsTheCommandGivenWhileTheNextDialogShows) {
  HostState state;
  state.dialogAnswers = {"ok"};
  std::vector<std::string> seen;  // what the command saw
  CDialogWatcher watcher(state, [&](const ScriptCommand& command) {
    seen.push_back(std::to_string(command.line) +
                   (::FindWindowW(L"#32770", L"Waiting") ? " shown" : " gone"));
    EXPECT_EQ(::MessageBoxW(nullptr, L"Meanwhile", L"Other", MB_OK), IDOK);
  });
  watcher.RunWhileNextDialog(ScriptCommand{ScriptVerb::kOpenNew, {}, 7, {}});
  EXPECT_EQ(::MessageBoxW(nullptr, L"Please wait", L"Waiting", MB_OKCANCEL), IDOK);
  EXPECT_EQ(::MessageBoxW(nullptr, L"Then", L"Next", MB_OK), IDOK);
  EXPECT_EQ(seen, std::vector<std::string>{"7 shown"});
  ASSERT_EQ(state.dialogs.size(), 3u);
  EXPECT_EQ(state.dialogs[0].title, "Waiting");
  EXPECT_EQ(state.dialogs[0].answer, "ok");
  EXPECT_EQ(state.dialogs[1].title, "Other");
  EXPECT_EQ(state.dialogs[1].answer, "ok");
  EXPECT_EQ(state.dialogs[2].title, "Next");
}

TEST(DialogWatcherTest, SeesNothingOnceGone) {
  HostState state;
  {
    CDialogWatcher watcher(state);
    EXPECT_EQ(::MessageBoxW(nullptr, L"First", L"One", MB_OK), IDOK);
  }
  // No watcher any more: the test answers this one itself.
  ::SetTimer(nullptr, 0, 300, &CancelOpenDialog);
  EXPECT_EQ(::MessageBoxW(nullptr, L"Second", L"Left open", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(state.dialogs.size(), 1u);
}

}  // namespace
