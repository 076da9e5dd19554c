#include "bridge/client_requests.h"

#include <windows.h>

#include <cstring>

#include "bridge/awaited_replies.h"
#include "bridge/client_protocol.h"
#include "bridge/client_text.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/win_msg_channel.h"
#include "brm/text/cstring.h"
#include "platform/unique_handle.h"
#include "wlog/wlog.h"

namespace cp = client_protocol;

namespace {

CPluginImpHelper& Helper() {
  return CPluginImpHelper::Instance();
}

// The common opening of a request: an empty list, then whether the client is
// installed at all.
bool OpenRequest() {
  Helper().ResetRequestState();
  return Helper().HasKivoBinary();
}

// Sets the pairs whose name and value are both given; false when one of them
// was refused (logged by SetRequestParam).
bool SetExtraPairs(const RequestParamPair* extra, int count) {
  if (extra == nullptr) return true;
  bool allSet = true;
  for (int i = 0; i < count; ++i) {
    if (extra[i].name != nullptr && extra[i].value != nullptr)
      allSet = Helper().SetRequestParam(extra[i].name, extra[i].value) && allSet;
  }
  return allSet;
}

constexpr int kNoReplyAwaited = -1;

// The window when the client runs, else a start through the URL scheme.
// `awaitedKind` is the reply the request asks for, awaited from before it
// goes out (the client may answer inside the send) until it proves
// undelivered.
int SendOrLaunch(int awaitedKind = kNoReplyAwaited) {
  if (awaitedKind != kNoReplyAwaited) ExpectReply(awaitedKind);
  int result =
      IsClientWindowPresent() ? Helper().SendCommandLine() : LaunchResultToCode(Helper().LaunchPTApp());
  // A request the client did not take in time is still in its queue: its
  // answer stays awaited. One that awaits none simply failed.
  if (result == cp::kBridgeNotAcceptedInTime && awaitedKind == kNoReplyAwaited)
    result = cp::kBridgeOtherFailure;
  if (result != cp::kBridgeDone && result != cp::kBridgeNotAcceptedInTime && awaitedKind != kNoReplyAwaited)
    CancelExpectedReply(awaitedKind);
  return result;
}

// Sends `text` with its NUL as `kind`; false when the send timed out, else
// the client's answer in `answer`.
bool SendText(HWND client, int kind, const std::string& text, LRESULT* answer) {
  COPYDATASTRUCT copy = {};
  copy.dwData = static_cast<ULONG_PTR>(kind);
  copy.cbData = static_cast<DWORD>(text.size() + 1);
  copy.lpData = const_cast<char*>(text.c_str());
  return SendToClient(client, copy, answer);
}

// Kinds whose payload is this process's reply-window handle; the client
// answers with the same kind. Any answer counts as sent; a client that does
// not take the message in time is a failed send.
int SendWindowHandle(int kind) {
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  const HWND client = FindClientWindow();
  if (client == nullptr) return cp::kBridgeNoClientWindow;
  ExpectReply(kind);
  LRESULT answer = 0;
  if (!SendText(client, kind, ChannelWindowText(), &answer)) {
    CancelExpectedReply(kind);
    return cp::kBridgeOtherFailure;
  }
  if (answer != 0) CancelExpectedReply(kind);  // refused: no answer will come
  return cp::kBridgeDone;
}

int SendTextRequest(const char* action, const wchar_t* requestText, int awaitedKind) {
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  Helper().SetRequestParam("action", action);
  const std::string text = WideToUtf8(requestText);
  if (!text.empty() && !Helper().SetRequestParam("uname", text.c_str())) return cp::kBridgeOtherFailure;
  return SendOrLaunch(awaitedKind);
}

}  // namespace

int LaunchResultToCode(int launch) {
  switch (launch) {
    case CPluginImpHelper::kLaunchStarted:
      return cp::kBridgeDone;
    case CPluginImpHelper::kLaunchNotFound:
      return cp::kBridgeExecutableMissing;
    case CPluginImpHelper::kLaunchUntrusted:
      return cp::kBridgeSignatureFailed;
    default:
      return cp::kBridgeOtherFailure;
  }
}

int JoinMeeting(const char* confNo, const wchar_t* userName, const char* password, const char* pk,
                const RequestParamPair* extra, int extraCount) {
  if (confNo == nullptr) return cp::kBridgeNoConferenceNumber;
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  Helper().SetRequestParam("action", "join");
  // A value that cannot be carried fails the request: a join without its
  // password or name would go to the wrong meeting or fail there.
  bool allSet = Helper().SetRequestParam("confno", confNo);
  if (password != nullptr) allSet = Helper().SetRequestParam("pwd", password) && allSet;
  if (pk != nullptr) allSet = Helper().SetRequestParam("pk", pk) && allSet;
  const std::string name = WideToUtf8(userName);
  if (!name.empty()) allSet = Helper().SetRequestParam("uname", name.c_str()) && allSet;
  allSet = SetExtraPairs(extra, extraCount) && allSet;
  return allSet ? SendOrLaunch() : cp::kBridgeOtherFailure;
}

int StartMeeting(const char* confNo, const RequestParamPair* extra, int extraCount) {
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  Helper().SetRequestParam("action", "start");
  bool allSet = true;
  if (confNo != nullptr && *confNo != '\0') allSet = Helper().SetRequestParam("confno", confNo);
  Helper().SetRequestParam("sid", "fakedsid");
  allSet = SetExtraPairs(extra, extraCount) && allSet;
  return allSet ? SendOrLaunch() : cp::kBridgeOtherFailure;
}

int StartInstantMeeting(int type) {
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  const char* launchType = type == 4 ? "groupShare" : "groupVideo";
  Helper().SetRequestParam("action", "start");
  Helper().SetRequestParam("sid", "fakedsid");
  Helper().SetRequestParam("launchtype", launchType);
  Helper().SetRequestParam("from", "winOutlookPlugin");
  if (const HWND client = FindClientWindow(); client != nullptr) {
    std::string line = cp::kCommandLinePrefix;
    line +=
        " --cid= --conf.no= --kc= --pwd= --pk= --tk= --browser= --sid=fakedsid --stype= --token= --uid= "
        "--uname= --rtoken=  --from=winOutlookPlugin --launchtype=";
    line += launchType;
    // The client's answer is not looked at; only a send that timed out fails.
    LRESULT ignored = 0;
    return SendText(client, cp::kRequestStart, line, &ignored) ? cp::kBridgeDone : cp::kBridgeOtherFailure;
  }
  return LaunchResultToCode(Helper().LaunchPTApp());
}

int LaunchClient(const RequestParamPair* extra, int extraCount) {
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  Helper().SetRequestParam("action", "launch");
  return SetExtraPairs(extra, extraCount) ? SendOrLaunch() : cp::kBridgeOtherFailure;
}

int RequestSchedule(const wchar_t* requestText) {
  return SendTextRequest("schedule", requestText, AwaitedKindOfScheduleText(WideToUtf8(requestText).c_str()));
}

int RequestProfile(const wchar_t* requestText) {
  return SendTextRequest("profile", requestText, cp::kRequestProfile);
}

int NotifyClient(const wchar_t* text) {
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  if (!IsClientWindowPresent()) return cp::kBridgeNoClientWindow;
  const std::string utf8 = WideToUtf8(text);
  if (utf8.empty()) {
    WLOG(0) << L"NotifyClient: no text to send";
    return cp::kBridgeOtherFailure;
  }
  return SendCopyData(cp::kRequestNotify, utf8.c_str(), static_cast<DWORD>(utf8.size() + 1));
}

int RequestJoinUrl() {
  return SendWindowHandle(cp::kRequestJoinUrl);
}
int RegisterMsgWindow() {
  return SendWindowHandle(cp::kRequestRegisterWindow);
}
int UnregisterMsgWindow() {
  return SendWindowHandle(cp::kRequestUnregisterWindow);
}

int IsClientRunning(bool* running) {
  if (running != nullptr) *running = false;
  if (!OpenRequest()) return cp::kBridgeNotInstalled;
  if (running != nullptr) *running = IsClientWindowPresent();
  return cp::kBridgeDone;
}

int IsClientInstalled(int* state) {
  const bool installed = Helper().HasKivoBinary();
  if (state != nullptr) *state = installed ? 2 : 0;
  return installed ? cp::kBridgeDone : cp::kBridgeNotInstalled;
}

int ProbeClientInstall() {
  Helper().HasKivoBinary();
  return cp::kBridgeDone;
}

int GetClientVersion(std::uint16_t* major, std::uint16_t* minor, std::uint16_t* build,
                     std::uint16_t* revision) {
  Helper().ResetRequestState();
  if (!Helper().HasKivoBinary()) return cp::kBridgeNotInstalled;
  char folder[1024] = {};
  if (!Helper().GetInstallPath(folder)) return cp::kBridgeOtherFailure;
  ClientVersion version;
  if (major != nullptr) version.major = *major;
  if (minor != nullptr) version.minor = *minor;
  if (build != nullptr) version.build = *build;
  if (revision != nullptr) version.revision = *revision;
  const std::string module = std::string(folder) + "\\" + cp::kVideoModule;
  Helper().GetFileVersion(module.c_str(), &version);
  if (major != nullptr) *major = version.major;
  if (minor != nullptr) *minor = version.minor;
  if (build != nullptr) *build = version.build;
  if (revision != nullptr) *revision = version.revision;
  return cp::kBridgeDone;
}

int GetClientCapabilities(std::uint32_t* mask) {
  if (mask == nullptr) return cp::kBridgeOtherFailure;
  if (!Helper().HasKivoBinary()) {
    *mask = 0;
    return cp::kBridgeNotInstalled;
  }
  *mask |= kCapsInstalled;
  ClientVersion version;
  const int result = GetClientVersion(&version.major, &version.minor, &version.build, &version.revision);
  if (result != cp::kBridgeDone) return result;
  *mask |= CapabilitiesForVersion(version);
  return cp::kBridgeDone;
}

int GetClientInstallPath(std::string* folder) {
  Helper().ResetRequestState();
  if (!Helper().HasKivoBinary()) return cp::kBridgeNotInstalled;
  char buffer[1024] = {};
  if (!Helper().GetInstallPath(buffer)) return cp::kBridgeOtherFailure;
  if (folder != nullptr) *folder = buffer;
  return cp::kBridgeDone;
}

namespace {

// Reads a string value (REG_SZ or REG_EXPAND_SZ) of the uninstall entry of
// at most `capacity` - 1 bytes, as narrow text; `view` may name a registry
// view of the machine-wide hive. `expandable` tells a REG_EXPAND_SZ.
bool ReadStringValue(HKEY root, const wchar_t* valueName, char* buffer, DWORD capacity, bool* subKeyMissing,
                     REGSAM view = 0, bool* expandable = nullptr) {
  const std::wstring path = std::wstring(cp::kUninstallKey) + L"\\" + cp::kUninstallSubKey;
  platform::UniqueRegKey key;
  const LSTATUS opened = ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put());
  if (opened != ERROR_SUCCESS) {
    if (subKeyMissing != nullptr) {
      platform::UniqueRegKey parent;
      *subKeyMissing =
          ::RegOpenKeyExW(root, cp::kUninstallKey, 0, KEY_READ | view, parent.put()) == ERROR_SUCCESS;
    }
    return false;
  }
  DWORD type = 0;
  DWORD size = capacity - 1;
  std::memset(buffer, 0, capacity);
  if (::RegQueryValueExA(key.get(), WideToAnsi(valueName).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
    buffer[0] = '\0';
    return false;
  }
  buffer[capacity - 1] = '\0';
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    buffer[0] = '\0';  // a value of another type is no text at all
    return false;
  }
  if (expandable != nullptr) *expandable = type == REG_EXPAND_SZ;
  return true;
}

// The folder an InstallLocation names, read as Windows reads such a value:
// installers write it in quotes, with a blank after it, or as an expandable
// string (REG_EXPAND_SZ, %ProgramFiles%\..., expanded with this process's
// environment; a REG_SZ never is). Blanks around the text and a pair of
// quotes around the whole are dropped. False, with an empty buffer, when no
// folder is left or it does not fit the 1024 bytes of `buffer`.
bool ReadInstallLocationFrom(HKEY root, REGSAM view, char* buffer) {
  constexpr DWORD kCapacity = 1024;
  bool expandable = false;
  if (!ReadStringValue(root, L"InstallLocation", buffer, kCapacity, nullptr, view, &expandable)) return false;
  char expanded[kCapacity] = {};
  if (expandable) {
    const DWORD length = ::ExpandEnvironmentStringsA(buffer, expanded, kCapacity);
    if (length == 0 || length > kCapacity) {
      buffer[0] = '\0';
      return false;
    }
  }
  constexpr char kBlanks[] = " \t";
  Brm::CStringT<char> folder(expandable ? expanded : buffer);
  folder.Trim(kBlanks);
  const std::size_t length = folder.GetLength();
  if (length >= 2 && *folder.c_str() == '"' && *folder.c_str(length - 1) == '"') {
    folder = folder.Mid(1, length - 2);
    folder.Trim(kBlanks);
  }
  if (folder.IsEmpty() || folder.GetLength() >= kCapacity) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, folder.c_str(), folder.GetLength() + 1);
  return true;
}

}  // namespace

bool ReadInstallLocation(char* buffer) {
  if (buffer == nullptr) return false;
  return ReadInstallLocationFrom(HKEY_CURRENT_USER, 0, buffer);
}

std::vector<std::string> ReadMachineInstallLocations() {
  std::vector<std::string> locations;
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    char buffer[1024] = {};
    if (ReadInstallLocationFrom(HKEY_LOCAL_MACHINE, view, buffer)) locations.push_back(buffer);
  }
  return locations;
}

int GetInstalledClientGrade(int* grade) {
  char text[260] = {};
  bool subKeyMissing = false;
  if (!ReadStringValue(HKEY_CURRENT_USER, L"DisplayVersion", text, sizeof text, &subKeyMissing) &&
      subKeyMissing) {
    ReadStringValue(HKEY_LOCAL_MACHINE, L"DisplayVersion", text, sizeof text, nullptr);
  }
  return GradeFromDisplayVersion(text, grade);
}
