/*
 * Works out which of the settings window's options show and how high their groups are, from plain
 * inputs and without touching a control. For the audio choices, AudioChoiceColumns picks the
 * layout, AudioTileRows turns it into rows and AudioGroupHeight into a height; 0 columns stands
 * for a single row throughout.
 */
#include "settings/more_options.h"

MoreOptionsVisibility ComputeMoreOptions(bool e, const MoreOptionsInputs& in) {
  MoreOptionsVisibility v;
  v.waitingRoom = e && in.waitingRoomOffered;
  v.joinBeforeHost = e;
  // Does not depend on e, unlike the other values set here; jbhTime adds that condition.
  v.jbhTimeText = in.jbhTimeOffered && !in.personalMeetingId && !in.recurring;
  v.jbhTime = e && v.jbhTimeText;
  v.muteOnEntry = e && in.muteOnEntryOffered;
  v.signedInUsers = e && in.signedInUsersOffered && in.authOptionCount > 0;
  // When unchecked, these three keep the defaults of MoreOptionsVisibility. The list needs two
  // options, while the check box needs one, whose name UpdateDataToUI puts in the box's text.
  if (in.signedInUsersChecked) {
    v.authList = e && in.authOptionCount > 1 && in.signedInUsersOffered;
    v.domainEditor = in.domainOptionSelected && e && in.signedInUsersOffered;
    v.authDeletedError = in.loadedAuthOptionReplaced && e && in.signedInUsersOffered;
  }
  v.publicEvent = e && in.publicEventOffered;
  v.inviteLanguage = e && in.inviteLanguageOffered;
  v.audioWatermark = e && in.signedInUsersChecked && in.signedInUsersOffered && in.authOptionCount > 0 &&
                     in.audioWatermarkOffered;
  const bool local = in.localRecordingOffered;
  const bool cloud = in.cloudRecordingOffered;
  v.autoRecord = e && (local || cloud);
  // The panel needs both kinds of recording; with one kind the check box stands alone.
  v.autoRecordPanel = e && local && cloud && in.autoRecordChecked;
  v.urlInLocation = e && !in.hostIsNotes;
  v.invitationTop = e && !in.hostIsNotes && !in.existingMeeting;
  v.scheduleFor = e && in.hasScheduleForHosts && !(in.existingMeeting && in.scheduleForEmailEmpty);
  v.alternateHosts = e && in.alternateHostOffered;
  v.optionalTrackingRows = e;
  v.lessButton = e;
  v.moreButton = !e;
  v.reminderHolder = e;
  v.regionCheckBox = e && !in.personalMeetingId;
  v.regionList = v.regionCheckBox && in.regionCustomizationChecked;
  v.regionNote = e && in.regionNoteVisible;
  return v;
}

// Adds up the visible parts: a reminder and three check rows with nothing else give 57 + 90 + 30 =
// 177.
int MeetingOptionGroupHeight(const MeetingOptionRows& rows) {
  int h = 0;
  if (rows.anyReminderVisible) h += 57;
  h += 30 * rows.visibleCheckRows;
  h += rows.authListHeight + rows.domainEditorHeight;
  // A negative height means no error is shown; 0 still adds the 10 of spacing.
  if (rows.authDeletedErrorHeight >= 0) h += rows.authDeletedErrorHeight + 10;
  if (rows.scheduleForVisible) h += 56;
  h += rows.regionPanelHeight;
  if (rows.alternateHostVisible) h += rows.alternateHostBoxHeight + 32 + rows.alternateHostErrorHeight;
  h += rows.trackingHeight;
  return h + 30;
}

bool UsesAudioTiles(std::uint64_t visibleChoices) {
  return visibleChoices > 3;
}

// Up to three choices stay in one row if it fits. Otherwise the widest choice must fit half the
// room left inside the tile: room 400 less sides 20 leaves 380, so 190 gives two columns and 191
// gives one.
int AudioChoiceColumns(const AudioChoiceWidths& widths, int room) {
  if (!UsesAudioTiles(widths.visible) && widths.row <= room) return 0;
  const int cells = room - widths.tileSides;
  return widths.widest <= cells / 2 ? 2 : 1;
}

int AudioTileRows(std::uint64_t visibleChoices, int columns) {
  if (columns <= 0) return 0;
  // Four or more choices in two columns: the tile is two rows high.
  if (columns == 2 && UsesAudioTiles(visibleChoices)) return 2;
  // Rounds up: three choices in two columns take (3 + 2 - 1) / 2 = 2 rows.
  return static_cast<int>((visibleChoices + columns - 1) / columns);
}

int AudioGroupHeight(std::uint64_t visibleChoices, int columns, bool thirdPartyTextVisible,
                     bool countrySelectorVisible, bool providerComboVisible) {
  int h = 41;
  if (thirdPartyTextVisible) h += 90;
  if (countrySelectorVisible) h += 30;
  const int rows = AudioTileRows(visibleChoices, columns);
  // The base height already holds the first row, so four choices in one column add 30 * 3 = 90.
  if (rows > 1) h += 30 * (rows - 1);
  if (providerComboVisible) h += 30;
  return h;
}
