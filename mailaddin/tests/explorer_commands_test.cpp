// The explorer ribbon's control ids: which command each names, when its
// control shows, and the facts each rule reads.
#include "mailaddin/explorer/explorer_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mailaddin::CommandOfControl;
using mailaddin::ExplorerCommand;
using mailaddin::ExplorerVisibility;
using mailaddin::VisibilityOfControl;

// The lookup drops the first eight characters whatever they are and compares the whole remainder,
// ignoring case. "ScheduleMeeting" therefore loses "Schedule", leaves "Meeting" and names no
// command. Ids of eight characters or fewer give kNone, and so does a name that merely starts with
// a known one, such as ScheduleMeetingNow.
TEST(ExplorerCommandsTest, TheIdAfterItsEightCharacterPrefixNamesTheCommand) {
  struct Case {
    const wchar_t* id;
    ExplorerCommand command;
  } cases[] = {
      {L"kopExpl_ScheduleMeeting", ExplorerCommand::kScheduleMeeting},
      {L"xxxxxxxxScheduleOnlineMeeting", ExplorerCommand::kScheduleMeeting},
      {L"kopExpl_StartVideoMeeting", ExplorerCommand::kStartVideoMeeting},
      {L"kopExpl_STARTINSTANTMEETING", ExplorerCommand::kStartVideoMeeting},
      {L"kopExpl_StartGroupSharing", ExplorerCommand::kStartGroupSharing},
      {L"kopExpl_checkforupdate", ExplorerCommand::kCheckForUpdate},
      {L"kopExpl_OpenLogFolder", ExplorerCommand::kOpenLogFolder},
      {L"kopExpl_SchedulePAC", ExplorerCommand::kSchedulePac1},
      {L"kopExpl_SchedulePAC1", ExplorerCommand::kSchedulePac1},
      {L"kopExpl_SchedulePAC2", ExplorerCommand::kSchedulePac2},
      {L"kopExpl_InstantMeetingGallery", ExplorerCommand::kNone},
      {L"ScheduleMeeting", ExplorerCommand::kNone},  // the prefix is cut off whatever it is
      {L"kopExpl_", ExplorerCommand::kNone},
      {L"Schedule", ExplorerCommand::kNone},
      {L"", ExplorerCommand::kNone},
      {L"kopExpl_ScheduleMeetingNow", ExplorerCommand::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandOfControl(c.id), c.command) << c.id;
  }
}

// An id that matches no rule stays visible, so a group or an empty id gives kAlways. This table is
// separate from the command lookup: InstantMeetingGallery has a visibility rule but no command,
// and OpenLogFolder has a command but is never shown.
TEST(ExplorerCommandsTest, ShortIdsAreTakenWholeForVisibility) {
  struct Case {
    const wchar_t* id;
    ExplorerVisibility rule;
  } cases[] = {
      {L"kopExpl_OpenLogFolder", ExplorerVisibility::kNever},
      {L"kopExpl_StartInstantMeeting", ExplorerVisibility::kInstantMeeting},
      {L"kopExpl_StartVideoMeeting", ExplorerVisibility::kInstantMeeting},
      {L"kopExpl_InstantMeetingGallery", ExplorerVisibility::kInstantMeeting},
      {L"kopExpl_StartGroupSharing", ExplorerVisibility::kGroupSharing},
      {L"kopExpl_CheckForUpdate", ExplorerVisibility::kCheckForUpdate},
      {L"kopExpl_schedulepac", ExplorerVisibility::kOnePac},
      {L"kopExpl_SchedulePAC1", ExplorerVisibility::kTwoPacs},
      {L"kopExpl_SchedulePAC2", ExplorerVisibility::kTwoPacs},
      {L"kopExpl_ScheduleMeeting", ExplorerVisibility::kAlways},
      {L"kopExpl_Group", ExplorerVisibility::kAlways},
      {L"kopExpl_", ExplorerVisibility::kAlways},
      {L"", ExplorerVisibility::kAlways},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibilityOfControl(c.id), c.rule) << c.id;
  }
}

// Answers the facts it is given and counts how often each was read.
class Facts : public mailaddin::IExplorerVisibilityFacts {
 public:
  Facts(bool disabled, bool sharing, bool update, bool pac0, bool pac1)
      : disabled_(disabled), sharing_(sharing), update_(update), pac_{pac0, pac1} {}
  // The comma operator counts the read first and then yields the flag, so reads is the total over
  // all four questions.
  bool InstantMeetingDisabled() override { return ++reads, disabled_; }
  bool CanShareScreen() override { return ++reads, sharing_; }
  bool MayCheckForUpdate() override { return ++reads, update_; }
  // The index goes straight into a two-element array, so only 0 and 1 are valid.
  bool HasPac(int index) override { return ++reads, pac_[index]; }
  int reads = 0;

 private:
  bool disabled_, sharing_, update_;
  bool pac_[2];
};

TEST(ExplorerCommandsTest, DisablingTheInstantMeetingHidesItsFiveControlsWhateverTheClientCan) {
  const ExplorerVisibility instantRules[] = {ExplorerVisibility::kInstantMeeting,
                                             ExplorerVisibility::kGroupSharing,
                                             ExplorerVisibility::kCheckForUpdate};
  for (ExplorerVisibility rule : instantRules) {
    // Every other fact is true here, so only the disabling flag can hide the control.
    Facts disabled(true, true, true, true, true);
    EXPECT_FALSE(mailaddin::IsExplorerControlVisible(rule, disabled));
    Facts enabled(false, true, true, false, false);
    EXPECT_TRUE(mailaddin::IsExplorerControlVisible(rule, enabled));
  }
  // The instant meeting stays enabled and only the fact that the rule needs is off, so the hiding
  // has a single cause.
  Facts noSharing(false, false, true, false, false);
  EXPECT_FALSE(mailaddin::IsExplorerControlVisible(ExplorerVisibility::kGroupSharing, noSharing));
  Facts noUpdate(false, true, false, false, false);
  EXPECT_FALSE(mailaddin::IsExplorerControlVisible(ExplorerVisibility::kCheckForUpdate, noUpdate));

  // Controls outside the instant meeting never ask.
  Facts never(true, false, false, false, false);
  EXPECT_FALSE(mailaddin::IsExplorerControlVisible(ExplorerVisibility::kNever, never));
  EXPECT_TRUE(mailaddin::IsExplorerControlVisible(ExplorerVisibility::kAlways, never));
  // One counter covers both calls above, so zero means that neither rule read a single fact.
  EXPECT_EQ(never.reads, 0);
}

// The first conference alone shows the single control, and with the second it shows the pair
// instead, so the two rules are never both true. A second conference without the first shows
// neither.
TEST(ExplorerCommandsTest, AudioConferenceControlsFollowTheConferencesTheUserHas) {
  struct Case {
    bool pac0, pac1;
    bool single, pair;
  } cases[] = {
      {false, false, false, false},
      {true, false, true, false},
      {true, true, false, true},
      {false, true, false, false},
  };
  for (const Case& c : cases) {
    // The instant meeting is disabled on purpose: the conference controls must show regardless of
    // it.
    Facts facts(true, false, false, c.pac0, c.pac1);
    EXPECT_EQ(mailaddin::IsExplorerControlVisible(ExplorerVisibility::kOnePac, facts), c.single)
        << c.pac0 << c.pac1;
    EXPECT_EQ(mailaddin::IsExplorerControlVisible(ExplorerVisibility::kTwoPacs, facts), c.pair)
        << c.pac0 << c.pac1;
  }
}

TEST(ExplorerCommandsTest, TheLogFileIsNamedAfterTheDayWithoutLeadingZeros) {
  // Month and day are unpadded, so the names do not sort by date as text: KOP-2024-10-1 comes
  // before KOP-2024-3-7.
  EXPECT_EQ(mailaddin::LogFileName(2024, 3, 7), L"KOP-2024-3-7.log");
  EXPECT_EQ(mailaddin::LogFileName(2026, 12, 13), L"KOP-2026-12-13.log");
}

TEST(ExplorerCommandsTest, FrenchUserInterfacesOnly) {
  // A Windows language id keeps the primary language in its low ten bits, 0x0C for French, and the
  // region above them. A failure prints the id in decimal, so 0x040C appears as 1036.
  for (unsigned long id : {0x100CUL, 0x0C0CUL, 0x080CUL, 0x040CUL, 0x1C0CUL, 0x240CUL, 0x280CUL, 0x2C0CUL,
                           0x300CUL, 0x340CUL, 0x380CUL, 0x180CUL, 0x140CUL})
    EXPECT_TRUE(mailaddin::IsFrenchUiLanguage(id)) << id;
  // The French primary language is not enough by itself: 0x000C (region 0) and 0x3C0C (region 15)
  // are refused.
  for (unsigned long id : {0x0409UL, 0x0407UL, 0x000CUL, 0x3C0CUL, 0UL})
    EXPECT_FALSE(mailaddin::IsFrenchUiLanguage(id)) << id;
}

}  // namespace
