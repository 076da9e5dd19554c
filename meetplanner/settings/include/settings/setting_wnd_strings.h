// The resource module's string ids of the meeting-settings window (layout
// 101), and the characters its password edit takes.
//
// Four texts of the window moved to ids of their own, because the ids that
// the layout contract names already carry texts that ship with the commit's
// messages and the launcher: the "new meeting ID" caption (not 238, the
// error's default contact), that caption with a meeting number (not 241,
// the contact naming a personal meeting ID), the password error (not 266,
// the unavailable room) and Cancel (not 232, the update window's "Not now").
// koprc/src/settings_window.rc lists the same moves.
#pragma once

#include <windows.h>

namespace setting_wnd_string {

constexpr UINT kTitleNew = 101;
constexpr UINT kTitleExisting = 244;
constexpr UINT kSignedInUsers = 123;
constexpr UINT kAutoRecord = 126;
constexpr UINT kLocalRecord = 129;
constexpr UINT kCloudRecord = 130;
constexpr UINT kAlternateHostPrompt = 139;
constexpr UINT kAlternateHostsTitle = 140;
constexpr UINT kCountrySelect = 141;
constexpr UINT kUpgrade = 151;
constexpr UINT kWarningNotShow = 157;
constexpr UINT kTspFirst = 161;      // short provider name + this, the first account
constexpr UINT kTspSecond = 162;     // ... the second account
constexpr UINT kTspFirstLong = 163;  // a name cut to 13 characters + this
constexpr UINT kTspSecondLong = 164;
constexpr UINT kTspHybridBoth = 165;  // "both" with the provider's hybrid audio
constexpr UINT kPublicEvent = 166;
constexpr UINT kPublicEventLink = 168;
constexpr UINT kMoreLess = 169;
constexpr UINT kShowMoreName = 170;  // what screen readers hear for btn_more
constexpr UINT kShowLessName = 171;  // and for btn_less
constexpr UINT kAudioWatermark = 172;
constexpr UINT kTspTelephony = 173;
constexpr UINT kInvitationTop = 174;
constexpr UINT kPasswordPrompt = 179;
constexpr UINT kInviteLanguage = 188;
constexpr UINT kPasswordLocked = 190;
constexpr UINT kLoadSetting = 196;
constexpr UINT kWaitingRoom = 197;
constexpr UINT kVideoGroup = 211;
constexpr UINT kHostVideo = 212;
constexpr UINT kAttendeeVideo = 213;
constexpr UINT kVideoOn = 214;
constexpr UINT kVideoOff = 215;
constexpr UINT kAudioGroup = 216;
constexpr UINT kAudioTelephony = 217;
constexpr UINT kAudioComputer = 218;
constexpr UINT kAudioBoth = 219;
constexpr UINT kAudioThirdParty = 220;
constexpr UINT kPassword = 222;
constexpr UINT kJoinBeforeHost = 223;
constexpr UINT kMuteOnEntry = 224;
constexpr UINT kUrlInLocation = 227;
constexpr UINT kScheduleFor = 228;
constexpr UINT kSaveAndNotShowAgain = 230;
constexpr UINT kContinue = 231;
constexpr UINT kMeetingIdGroup = 237;
constexpr UINT kPersonalMeetingId = 239;
constexpr UINT kPasswordGroup = 240;
constexpr UINT kPasswordHelp = 242;
constexpr UINT kJbhMinutes = 245;  // "%d " + this
constexpr UINT kJbhAnyTime = 246;
constexpr UINT kJbhBeforeStart = 247;
constexpr UINT kCheckRegionNote = 269;
constexpr UINT kAdditionalRegions = 279;
// Moved (see above).
constexpr UINT kNewMeetingId = 300;
constexpr UINT kNewMeetingIdNumber = 301;  // with the meeting number for "%s"
constexpr UINT kPasswordError = 302;
constexpr UINT kCancel = 303;
// Where the password's error shows, when the account asks for a minimum
// longer than any password.
constexpr UINT kPasswordRuleUnmeetable = 340;
// Under the alternate hosts, when a text that is no address was left there.
constexpr UINT kAlternateHostRefused = 343;

}  // namespace setting_wnd_string

// The characters the password edit takes when the meeting client accepts
// the extended set, and otherwise (without '+' and ';').
constexpr const wchar_t* kPasswordCharacters =
    L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!@#$%^&*.?_-+=<>()[]{},'\"/\\|:;~`";
constexpr const wchar_t* kPasswordCharactersNarrow =
    L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!@#$%^&*.?_-=<>()[]{},'\"/\\|:~`";
