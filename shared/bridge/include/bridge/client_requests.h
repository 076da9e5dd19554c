// The requests that the rest of the system makes of the meeting client, and
// the client's install state, version and capabilities.
//
// Results are the bridge's codes (client_protocol.h): 0 done, 1 join without
// a conference number, 2 client not installed, 4 client executable missing,
// 5 no client window, 6 version not gradable, 7 client executable failed its
// signature check, 8 not taken in time (see below), 999 any other failure.
//
// A request goes to the client's host window as WM_COPYDATA when the window
// exists; otherwise those that may start the client do so through its URL
// scheme. Each request begins from an empty parameter list. A value that
// cannot be carried (over 2047 characters) fails the request with 999 and a
// log line; nothing is sent without it. A send that times out is 999, but
// 8 for a request that awaits an answer (schedule, profile): the client may
// still take it from its queue, and its answer stays awaited.
//
// Requests that the client answers (schedule: the reply of its request code;
// profile 6; join link 8; register 9; unregister 11) make the reply window
// await that answer (win_msg_channel.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bridge code for a CPluginImpHelper::LaunchPTApp result: started 0,
// executable not found 4, executable untrusted 7, anything else 999.
int LaunchResultToCode(int launchResult);

struct RequestParamPair {
  const char* name;
  const char* value;
};

int JoinMeeting(const char* confNo, const wchar_t* userName, const char* password, const char* pk,
                const RequestParamPair* extra, int extraCount);
int StartMeeting(const char* confNo, const RequestParamPair* extra, int extraCount);
// type 4: a sharing meeting ("groupShare"); any other type: a video meeting.
// With the client running: 0 whatever it answers, 999 when the send timed out.
int StartInstantMeeting(int type);
int LaunchClient(const RequestParamPair* extra, int extraCount);
// The request text travels UTF-8 and percent-encoded in the "uname" option.
int RequestSchedule(const wchar_t* requestText);
int RequestProfile(const wchar_t* requestText);
// A null or empty text is not sent (999).
int NotifyClient(const wchar_t* text);
int RequestJoinUrl();
int RegisterMsgWindow();
int UnregisterMsgWindow();

int IsClientRunning(bool* running);
int IsClientInstalled(int* state);
int ProbeClientInstall();
int GetClientVersion(std::uint16_t* major, std::uint16_t* minor, std::uint16_t* build,
                     std::uint16_t* revision);
// Adds bits to `mask`; sets it to 0 when the client is not installed.
int GetClientCapabilities(std::uint32_t* mask);
int GetClientInstallPath(std::string* folder);
int GetInstalledClientGrade(int* grade);

// The uninstall entry's InstallLocation (HKEY_CURRENT_USER only), at most
// 1023 characters, into `buffer` (1024 bytes). Read as Windows reads such a
// value: an expandable string (REG_EXPAND_SZ) expanded, then the blanks
// around it and a pair of quotes around the whole dropped, so that the
// forms installers write name their folder.
bool ReadInstallLocation(char* buffer);
// The machine-wide uninstall entry's InstallLocation in each registry view
// where it is a text (the 64-bit view, then the 32-bit one, where a 32-bit
// client on 64-bit Windows is registered), each at most 1023 characters and
// read as ReadInstallLocation reads it.
// Only an administrator writes these entries (install_folders.h reads both
// kinds).
std::vector<std::string> ReadMachineInstallLocations();
