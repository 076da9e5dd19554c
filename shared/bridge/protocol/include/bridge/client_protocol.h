// The window-message protocol spoken with the meeting client: window classes,
// request kinds, the reply kinds that the reply window passes on, the result
// codes shared by every bridge operation, and the names of the client's files.
//
// Both sides of the wire use these values: the bridge, and the stand-in client
// that tests run. Nothing here needs windows.h.
#pragma once

#include <cstdint>

namespace client_protocol {

// Top-level window of the running client; requests go to it.
inline constexpr wchar_t kHostWindowClass[] = L"ParlantenMeeting_HostWindow";
// The bridge's hidden reply window; the client's answers come to it.
inline constexpr wchar_t kReplyWindowClass[] = L"ParlantenMeetingOutLookPlugin_HostWindow";

// Command-line and URL forms of a request.
inline constexpr char kCommandLinePrefix[] = "Parlanten Meeting";
inline constexpr char kUrlScheme[] = "parlantenmeeting";
inline constexpr char kLaunchUrlPrefix[] = "parlantenmeeting://win.launch?";
inline constexpr char kUrlArgument[] = "  --url=";

// The client's uninstall entry under HKEY_CURRENT_USER.
inline constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr wchar_t kUninstallSubKey[] = L"parlantenmeeting";

// Files of an installation. The marker set tells a client folder from any
// other folder; the video module is the one whose product version is read.
inline constexpr char kClientExecutable[] = "parlantenmeeting.exe";
inline constexpr char kChatModule[] = "kChatApp.dll";
inline constexpr char kVideoModule[] = "kVideoApp.dll";
inline constexpr char kCommonLibrary[] = "Brmlib.dll";
inline constexpr const char* kClientMarkerFiles[] = {kClientExecutable, kChatModule, kVideoModule,
                                                     kCommonLibrary};

// Request kinds (dwData of the WM_COPYDATA sent to the host window).
enum RequestKind : int {
  kRequestJoin = 1,
  kRequestStart = 2,
  kRequestLaunch = 3,
  kRequestSchedule = 4,
  kRequestProfile = 6,
  kRequestNotify = 7,
  kRequestJoinUrl = 8,
  kRequestRegisterWindow = 9,
  kRequestUnregisterWindow = 11,
};

// Action codes of the request parameter list ("action" parameter).
enum ActionCode : int {
  kActionNone = 0,
  kActionJoin = 1,
  kActionStart = 2,
  kActionLaunch = 3,
  kActionSchedule = 4,
  kActionProfile = 5,
};

// Result codes shared by every operation of the bridge.
enum BridgeResult : int {
  kBridgeDone = 0,
  kBridgeNoConferenceNumber = 1,
  kBridgeNotInstalled = 2,
  kBridgeExecutableMissing = 4,
  kBridgeNoClientWindow = 5,
  kBridgeVersionNotGradable = 6,
  kBridgeSignatureFailed = 7,
  // The client did not take a request that awaits an answer within the
  // send's time limit: it is still in the client's queue, and the answer is
  // still awaited. Only a send that reached the client's queue gives 8.
  kBridgeNotAcceptedInTime = 8,
  // Anything else, among it a send refused because the client hangs or its
  // window went away: nothing reached the client, no answer will come.
  kBridgeOtherFailure = 999,
};

// The message kind with which a command line is sent for an action code;
// 0 for an action that is never sent as a command line.
constexpr int RequestKindForAction(int action) {
  switch (action) {
    case kActionJoin:
      return kRequestJoin;
    case kActionStart:
      return kRequestStart;
    case kActionLaunch:
      return kRequestLaunch;
    case kActionSchedule:
      return kRequestSchedule;
    case kActionProfile:
      return kRequestProfile;  // a profile goes as 6, never 5
    default:
      return 0;
  }
}

// The kind under which a reply reaches the sink: the kinds the client answers
// with pass unchanged, anything else (7, 10, 0, 12 and above, negative) is 0.
constexpr int ReplyKindFromData(std::int64_t data) {
  switch (data) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
      return static_cast<int>(data);
    default:
      return 0;
  }
}

}  // namespace client_protocol
