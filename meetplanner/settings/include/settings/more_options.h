// Which options of the meeting-settings window show when the user expands
// them with More or collapses them with Less, and the heights of the option
// groups that follow from what shows. Plain decisions: the window gathers
// the inputs from its gates and controls and applies the answer.
#pragma once

#include <cstdint>

// What decides the options' visibility besides the More/Less state.
struct MoreOptionsInputs {
  bool waitingRoomOffered = false;
  bool jbhTimeOffered = false;
  bool muteOnEntryOffered = false;
  bool signedInUsersOffered = false;
  std::size_t authOptionCount = 0;
  bool signedInUsersChecked = false;
  bool domainOptionSelected = false;      // the chosen authentication is a domain one
  bool loadedAuthOptionReplaced = false;  // the meeting's option is gone from the account
  bool publicEventOffered = false;
  bool inviteLanguageOffered = false;
  bool audioWatermarkOffered = false;
  bool localRecordingOffered = false;
  bool cloudRecordingOffered = false;
  bool autoRecordChecked = false;
  bool hostIsNotes = false;
  bool existingMeeting = false;
  bool hasScheduleForHosts = false;
  bool scheduleForEmailEmpty = true;
  bool alternateHostOffered = false;
  bool personalMeetingId = false;
  bool recurring = false;
  bool regionCustomizationChecked = false;
  bool regionNoteVisible = false;  // before the change
};

struct MoreOptionsVisibility {
  bool waitingRoom = false;
  bool joinBeforeHost = false;  // its panel and check box
  bool jbhTime = false;         // the time choice and its label
  bool jbhTimeText = false;     // the check box reads as the one with a time choice
  bool muteOnEntry = false;
  bool signedInUsers = false;
  bool authList = false;
  bool domainEditor = false;  // panel, digest and link
  bool authDeletedError = false;
  bool publicEvent = false;
  bool inviteLanguage = false;
  bool audioWatermark = false;
  bool autoRecord = false;       // the check box
  bool autoRecordPanel = false;  // the local/cloud choice
  bool urlInLocation = false;
  bool invitationTop = false;
  bool scheduleFor = false;  // the four schedule-for controls
  bool alternateHosts = false;
  bool optionalTrackingRows = false;
  bool lessButton = false;
  bool moreButton = false;
  bool reminderHolder = false;
  bool regionCheckBox = false;
  bool regionList = false;
  bool regionNote = false;
};

MoreOptionsVisibility ComputeMoreOptions(bool expanded, const MoreOptionsInputs& in);

// The height of the meeting-option group from its visible rows, in the
// toolkit's logical units.
struct MeetingOptionRows {
  bool anyReminderVisible = false;  // one reminder bar of 57
  int visibleCheckRows = 0;         // rows of 30
  int authListHeight = 0;           // each 0 when hidden
  int domainEditorHeight = 0;
  int authDeletedErrorHeight = -1;  // -1 when hidden; else its height, plus 10 of space
  bool scheduleForVisible = false;  // a row of 56
  int regionPanelHeight = 0;
  bool alternateHostVisible = false;
  int alternateHostBoxHeight = 0;    // the box, plus 32 of title and space
  int alternateHostErrorHeight = 0;  // the line under the box; 0 when hidden
  int trackingHeight = 0;
};
int MeetingOptionGroupHeight(const MeetingOptionRows& rows);

// Audio: two columns of 60 once four or more choices show.
bool UsesAudioTiles(std::uint64_t visibleChoices);

// What the audio choices need across, in pixels, and what their tile's
// own insets and paddings take.
struct AudioChoiceWidths {
  std::uint64_t visible = 0;  // the choices shown
  int row = 0;                // all of them in one row, with the row's other controls
  int widest = 0;             // the widest one alone
  int tileSides = 0;
};
// How the audio choices are laid out in `room` pixels: 0 for one row, else
// the columns of their tile. Fewer than four choices sit in one row and four
// or more in two columns while that arrangement fits; where it does not,
// as many columns as the widest choice leaves room for (two at most, one at
// least), so that each choice's text stays whole wherever it can.
int AudioChoiceColumns(const AudioChoiceWidths& widths, int room);
// The rows of the choices' tile in `columns` (0: none, the one row).
int AudioTileRows(std::uint64_t visibleChoices, int columns);
int AudioGroupHeight(std::uint64_t visibleChoices, int columns, bool thirdPartyTextVisible,
                     bool countrySelectorVisible, bool providerComboVisible);
