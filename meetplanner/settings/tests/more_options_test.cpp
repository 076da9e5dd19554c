// More and Less: which options show for what the client and the account
// offer and for the meeting itself, and the option groups' heights.
#include "settings/more_options.h"

#include <gtest/gtest.h>

namespace {

// Fills in the offers and the choices they depend on, so each test can take one away and see its
// effect. The recurring, personal ID, existing meeting and Notes flags keep their defaults,
// because setting one of them hides an option. A new input that an option needs should be turned
// on here too, or the tests built on this would fail.
MoreOptionsInputs Everything() {
  MoreOptionsInputs in;
  in.waitingRoomOffered = in.jbhTimeOffered = in.muteOnEntryOffered = true;
  in.signedInUsersOffered = true;
  in.authOptionCount = 2;
  in.signedInUsersChecked = true;
  in.domainOptionSelected = true;
  in.loadedAuthOptionReplaced = true;
  in.publicEventOffered = in.inviteLanguageOffered = in.audioWatermarkOffered = true;
  in.localRecordingOffered = in.cloudRecordingOffered = in.autoRecordChecked = true;
  in.hasScheduleForHosts = true;
  in.scheduleForEmailEmpty = false;
  in.alternateHostOffered = true;
  in.regionCustomizationChecked = true;
  in.regionNoteVisible = true;
  return in;
}

// Passes false for expanded together with every offer, so a flag that comes back false is hidden
// by the collapsed state and not for want of an offer.
TEST(MoreOptions, CollapsedShowsOnlyTheMoreButton) {
  const MoreOptionsVisibility v = ComputeMoreOptions(false, Everything());
  const bool shown[] = {v.waitingRoom,     v.joinBeforeHost,   v.jbhTime,
                        v.muteOnEntry,     v.signedInUsers,    v.authList,
                        v.domainEditor,    v.authDeletedError, v.publicEvent,
                        v.inviteLanguage,  v.audioWatermark,   v.autoRecord,
                        v.autoRecordPanel, v.urlInLocation,    v.invitationTop,
                        v.scheduleFor,     v.alternateHosts,   v.optionalTrackingRows,
                        v.lessButton,      v.reminderHolder,   v.regionCheckBox,
                        v.regionList,      v.regionNote};
  // The index is the only clue a failure gives, so it has to be counted off in the array above: 4
  // is signedInUsers, 18 is lessButton. A new visibility flag is not covered until it is added to
  // that array.
  for (size_t i = 0; i < sizeof(shown) / sizeof(shown[0]); ++i) EXPECT_FALSE(shown[i]) << i;
  EXPECT_TRUE(v.moreButton);
  // The label of the join-before-host box follows the time choice whether shown or not.
  EXPECT_TRUE(v.jbhTimeText);
}

TEST(MoreOptions, ExpandedShowsOnlyWhatIsOffered) {
  const MoreOptionsVisibility all = ComputeMoreOptions(true, Everything());
  // These flags are also the starting point for the table in TheMeetingItselfHidesSomeOptions:
  // each control listed there is shown here first, so its hiding can only come from the change
  // that row makes.
  EXPECT_TRUE(all.waitingRoom && all.jbhTime && all.muteOnEntry && all.signedInUsers && all.authList &&
              all.domainEditor && all.authDeletedError && all.publicEvent && all.inviteLanguage &&
              all.audioWatermark && all.autoRecord && all.autoRecordPanel && all.urlInLocation &&
              all.invitationTop && all.scheduleFor && all.alternateHosts && all.regionCheckBox &&
              all.regionList && all.regionNote && all.lessButton);
  EXPECT_FALSE(all.moreButton);

  // A client that is not installed offers nothing that needs a capability.
  const MoreOptionsVisibility none = ComputeMoreOptions(true, MoreOptionsInputs());
  EXPECT_FALSE(none.waitingRoom || none.jbhTime || none.muteOnEntry || none.signedInUsers ||
               none.publicEvent || none.inviteLanguage || none.audioWatermark || none.autoRecord ||
               none.scheduleFor || none.alternateHosts);
  // These four need no offer, so they show even for default inputs.
  EXPECT_TRUE(none.joinBeforeHost && none.urlInLocation && none.invitationTop && none.lessButton);
}

TEST(MoreOptions, TheMeetingItselfHidesSomeOptions) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; a row whose lambda
    // captured a variable would not compile.
    void (*change)(MoreOptionsInputs&);
    // A pointer to member lets each row name the one flag it checks; the loop reads it from the
    // result with .* after applying the change.
    bool MoreOptionsVisibility::*control;
  } const cases[] = {
      {"no waiting room", [](MoreOptionsInputs& in) { in.waitingRoomOffered = false; },
       &MoreOptionsVisibility::waitingRoom},
      {"recurring", [](MoreOptionsInputs& in) { in.recurring = true; }, &MoreOptionsVisibility::jbhTime},
      {"personal ID", [](MoreOptionsInputs& in) { in.personalMeetingId = true; },
       &MoreOptionsVisibility::jbhTime},
      {"local only", [](MoreOptionsInputs& in) { in.cloudRecordingOffered = false; },
       &MoreOptionsVisibility::autoRecordPanel},
      {"recording off", [](MoreOptionsInputs& in) { in.autoRecordChecked = false; },
       &MoreOptionsVisibility::autoRecordPanel},
      {"existing, no host",
       [](MoreOptionsInputs& in) {
         // Both changes are needed to hide the controls: Everything() sets scheduleForEmailEmpty
         // to false, and an existing meeting with that value keeps them, as the end of this test
         // checks.
         in.existingMeeting = true;
         in.scheduleForEmailEmpty = true;
       },
       &MoreOptionsVisibility::scheduleFor},
      {"existing", [](MoreOptionsInputs& in) { in.existingMeeting = true; },
       &MoreOptionsVisibility::invitationTop},
      {"notes", [](MoreOptionsInputs& in) { in.hostIsNotes = true; }, &MoreOptionsVisibility::urlInLocation},
      {"one auth", [](MoreOptionsInputs& in) { in.authOptionCount = 1; }, &MoreOptionsVisibility::authList},
      {"signed-in off", [](MoreOptionsInputs& in) { in.signedInUsersChecked = false; },
       &MoreOptionsVisibility::audioWatermark},
      {"signed-in off", [](MoreOptionsInputs& in) { in.signedInUsersChecked = false; },
       &MoreOptionsVisibility::domainEditor},
      {"no auths", [](MoreOptionsInputs& in) { in.authOptionCount = 0; },
       &MoreOptionsVisibility::signedInUsers},
      {"personal ID", [](MoreOptionsInputs& in) { in.personalMeetingId = true; },
       &MoreOptionsVisibility::regionCheckBox},
      {"regions off", [](MoreOptionsInputs& in) { in.regionCustomizationChecked = false; },
       &MoreOptionsVisibility::regionList},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one change from leaking into the next.
    MoreOptionsInputs in = Everything();
    c.change(in);
    EXPECT_FALSE(ComputeMoreOptions(true, in).*c.control) << c.what;
  }
  // Local recording alone still offers the check box, without the choice.
  MoreOptionsInputs local = Everything();
  local.cloudRecordingOffered = false;
  EXPECT_TRUE(ComputeMoreOptions(true, local).autoRecord);
  // An existing meeting scheduled for a host keeps the schedule-for controls.
  MoreOptionsInputs existing = Everything();
  existing.existingMeeting = true;
  EXPECT_TRUE(ComputeMoreOptions(true, existing).scheduleFor);
}

// An empty group still takes 30. The full group adds 57 for the reminder, 4 x 30 for the check
// rows, 28 for the list, 20 + 10 for the deleted error, 56 for schedule-for, 114 for regions, 40 +
// 32 for the alternate host box and 105 for tracking: 612 in all.
TEST(MoreOptions, MeetingOptionGroupHeight) {
  MeetingOptionRows empty;
  EXPECT_EQ(MeetingOptionGroupHeight(empty), 30);
  MeetingOptionRows rows;
  rows.anyReminderVisible = true;
  rows.visibleCheckRows = 4;
  rows.authListHeight = 28;
  rows.authDeletedErrorHeight = 20;
  rows.scheduleForVisible = true;
  rows.regionPanelHeight = 84 + 30;
  rows.alternateHostVisible = true;
  rows.alternateHostBoxHeight = 40;
  rows.trackingHeight = 48 + 57;
  EXPECT_EQ(MeetingOptionGroupHeight(rows), 57 + 120 + 28 + 30 + 56 + 114 + 72 + 105 + 30);
  // The line that says why a typed host was refused stands under the box.
  rows.alternateHostErrorHeight = 20;
  // The refusal line adds just its own 20, giving 632, with no gap of 10 like the one the deleted
  // error brings.
  EXPECT_EQ(MeetingOptionGroupHeight(rows), 57 + 120 + 28 + 30 + 56 + 114 + 72 + 20 + 105 + 30);
  // Hiding the alternate hosts drops the box's 72 and also the error's 20, although
  // alternateHostErrorHeight is still set.
  rows.alternateHostVisible = false;
  // A negative height counts as no line at all: neither the -1 nor the gap of 10 enters the sum,
  // which leaves 510.
  rows.authDeletedErrorHeight = -1;
  EXPECT_EQ(MeetingOptionGroupHeight(rows), 57 + 120 + 28 + 56 + 114 + 105 + 30);
}

// The base is 41 and a second tile row adds 30, so four choices give 71, and five are expected at
// the same height. The third flag adds 90, as 2 choices at 131 show; country and combo together
// add 60.
TEST(MoreOptions, AudioGroupTakesTwoColumnsFromFourChoices) {
  struct Case {
    std::uint64_t choices;
    bool third, country, combo;
    bool tiles;
    int height;
  } const cases[] = {
      {3, false, false, false, false, 41}, {4, false, false, false, true, 71},
      {5, false, false, false, true, 71},  {5, true, true, true, true, 41 + 90 + 30 + 30 + 30},
      {2, true, false, false, false, 131},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsesAudioTiles(c.choices), c.tiles) << c.choices;
    // Zero columns stands for the usual single row, so only the tiled cases pass 2.
    EXPECT_EQ(AudioGroupHeight(c.choices, c.tiles ? 2 : 0, c.third, c.country, c.combo), c.height)
        << c.choices;
  }
}

// Where the group is too narrow for the choices' usual arrangement, they
// take the columns their widest text leaves room for, and the group grows
// by a row of 30 for each row of the tile past the first.
TEST(MoreOptions, AudioChoicesTakeTheColumnsTheirRoomAllows) {
  struct Case {
    const char* what;
    // In order: the number of visible choices, the width they need in one row, the widest choice,
    // and the tile's own sides. Limits are inclusive: 900 fits a room of 900, and two columns of
    // 450 fit it too, while 451 needs 902 and falls back to one column.
    AudioChoiceWidths widths;
    int room;
    // 0 means the usual row, not a failure. A single choice too wide for the room still gets 1,
    // never less.
    int columns;
    int height;  // of the group, with nothing else in it
  } const cases[] = {
      {"three in a row that fits", {3, 900, 410, 0}, 900, 0, 41},
      {"three in a row one pixel too wide", {3, 901, 410, 0}, 900, 2, 71},
      {"three, the widest just half the room", {3, 950, 450, 0}, 900, 2, 71},
      {"three, the widest a pixel over half", {3, 950, 451, 0}, 900, 1, 101},
      {"the tile's own sides count", {3, 950, 449, 4}, 900, 1, 101},
      {"four in two columns that fit", {4, 1400, 450, 0}, 900, 2, 71},
      {"four, even where one row would fit", {4, 800, 200, 0}, 900, 2, 71},
      {"four in one column", {4, 1400, 451, 0}, 900, 1, 131},
      {"one that fits no room at all", {1, 300, 300, 0}, 200, 1, 41},
      {"none", {0, 0, 0, 0}, 900, 0, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int columns = AudioChoiceColumns(c.widths, c.room);
    EXPECT_EQ(columns, c.columns);
    // The computed columns feed the height, so both functions are checked as a pair: 3 choices in
    // 2 columns make 2 rows, 41 + 30 = 71, and 4 in 1 column make 4 rows, 41 + 90 = 131.
    EXPECT_EQ(AudioGroupHeight(c.widths.visible, columns, false, false, false), c.height);
  }
}

}  // namespace
