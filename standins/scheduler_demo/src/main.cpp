// Stand-in for the scheduling component's side of the meeting-client bridge,
// used by the demo; never shipped.
//
//   scheduler_demo.exe
//
// Waits for the meeting client to run (at most 10 s), reports the installed
// client (install state, version and capabilities), opens the reply channel
// and commits one meeting the way the scheduling component does: a create
// request (request code 1) answered by reply 1 with the new meeting's key,
// then the meeting-text request (request code 4) for that key, answered by
// reply 4 whose field 14 is the meeting record as base64. Every reply is
// printed as it arrives. Each wait is bounded (10 s). Exit code 0 only when
// both replies arrived and neither is the client's failure answer ("0;...").
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bridge/client_requests.h"
#include "bridge/client_text.h"
#include "bridge/plugin_imp_helper.h"
#include "bridge/win_msg_channel.h"
#include "brm/base64.h"
#include "meeting.pb.h"
#include "test_support/wait.h"

namespace {

using test_support::PumpUntil;

constexpr DWORD kReplyTimeoutMs = 10000;
constexpr int kReplyCreated = 1;
constexpr int kReplyMeetingText = 4;
constexpr char kClientWord[] = "msOutlook";
constexpr char kLanguage[] = "en";

// Fields of a ';'-separated text, numbered from 0; empty fields count.
std::vector<std::wstring> Fields(const std::wstring& text) {
  std::vector<std::wstring> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L';', start);
    fields.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return fields;
}

// Prints every reply and keeps the latest of each awaited kind.
class PrintingSink : public IKivoOutlookPluginIPCSink {
 public:
  void IPCActionReceived(int kind, const wchar_t* text) override {
    std::printf("  <- reply %d: %s\n", kind, text == nullptr ? "(no text)" : WideToUtf8(text).c_str());
    std::fflush(stdout);
    if (kind == kReplyCreated) created = text == nullptr ? L"" : text;
    if (kind == kReplyMeetingText) meetingText = text == nullptr ? L"" : text;
  }
  std::optional<std::wstring> created;
  std::optional<std::wstring> meetingText;
};

bool AcceptStandInClient(const wchar_t*, HANDLE) {
  return true;  // the bridge has already found it to be the installed client's program
}

// Waits (bounded) until the client runs: a request reaches only a running
// client's window.
bool WaitForClient() {
  bool running = false;
  PumpUntil([&] { return IsClientRunning(&running) == 0 && running; }, kReplyTimeoutMs);
  std::printf("  running: %s\n", running ? "yes" : "no");
  return running;
}

void ReportClient() {
  int state = 0;
  const int installed = IsClientInstalled(&state);
  std::printf("  installed: %s (state %d)\n", installed == 0 ? "yes" : "no", state);
  std::uint16_t v[4] = {0, 0, 0, 0};
  if (GetClientVersion(&v[0], &v[1], &v[2], &v[3]) == 0) {
    std::printf("  version: %u.%u.%u.%u\n", v[0], v[1], v[2], v[3]);
  }
  std::uint32_t caps = 0;
  if (GetClientCapabilities(&caps) == 0)
    std::printf("  capabilities: 0x%lx\n", static_cast<unsigned long>(caps));
  std::string folder;
  if (GetClientInstallPath(&folder) == 0) std::printf("  folder: %s\n", folder.c_str());
}

// The meeting record of field 14 of a meeting-text reply, printed in short.
void PrintMeetingRecord(const std::wstring& reply) {
  const std::vector<std::wstring> fields = Fields(reply);
  if (fields.size() < 15 || fields[14].empty()) {
    std::printf("  the reply carries no meeting record\n");
    return;
  }
  std::uint32_t length = 0;
  unsigned char* bytes = Brm::base64Decode(Brm::CStringT<wchar_t>(fields[14].c_str()), length);
  if (bytes == nullptr) {
    std::printf("  field 14 is not base64\n");
    return;
  }
  com::quorvex::webapp::proto::MeetingProto meeting;
  const bool parsed = meeting.ParseFromArray(bytes, static_cast<int>(length));
  Brm::base64FreeDecodeBuffer(bytes);
  if (!parsed) {
    std::printf("  field 14 is not a meeting record\n");
    return;
  }
  std::printf("  meeting record: subject \"%s\", number %lld, start %lld, %d min, join %s\n",
              meeting.subject().c_str(), static_cast<long long>(meeting.meeting_key()),
              static_cast<long long>(meeting.start_time()), meeting.duration(), meeting.join_url().c_str());
}

int Fail(const char* what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The stand-in client is not signed (no signed client can be had under
  // Wine): the demo accepts the program that the install left in the
  // uninstall entry's folder in place of the publisher's signature.
  CPluginImpHelper::SetExecutableVerifier(&AcceptStandInClient);
  std::printf("== the meeting client, as the bridge sees it\n");
  if (!WaitForClient()) return Fail("the meeting client is not running");
  ReportClient();

  PrintingSink sink;
  if (InitMsgChannel(&sink, ::GetModuleHandleW(nullptr)) != 0)
    return Fail("the reply channel cannot be opened");

  std::printf("== commit: create request\n");
  const std::string create =
      std::string("1;;;;;;;;;;;;;") +
      "{\"apptInfo\":{\"duration\":\"45\",\"recurrence\":\"\",\"startTime\":\"1797242400\","
      "\"subject\":\"Quarterly planning\",\"timezone\":\"UTC\"},"
      "\"setting\":{\"enableHostVideo\":true,\"meetingPassword\":\"\",\"kmSrc\":\"msOutlook\","
      "\"language\":\"en\"}}\n";
  std::printf("  -> request: %s", create.c_str());
  const int sent = RequestSchedule(Utf8ToWide(create.c_str()).c_str());
  std::printf("  bridge result: %d\n", sent);
  if (sent != 0) return Fail("the create request was not taken");
  if (!PumpUntil([&] { return sink.created.has_value(); }, kReplyTimeoutMs))
    return Fail("no reply 1 within 10 s");

  const std::wstring key = Fields(*sink.created)[0];
  if (key.empty() || key == L"0") return Fail("the client did not create the meeting");
  std::printf("  meeting key: %s\n", WideToUtf8(key.c_str()).c_str());

  std::printf("== commit: meeting-text request\n");
  const std::string meetingText = "4;" + WideToUtf8(key.c_str()) + ";" + kClientWord + ";0;" + kLanguage;
  std::printf("  -> request: %s\n", meetingText.c_str());
  const int asked = RequestSchedule(Utf8ToWide(meetingText.c_str()).c_str());
  std::printf("  bridge result: %d\n", asked);
  if (asked != 0) return Fail("the meeting-text request was not taken");
  if (!PumpUntil([&] { return sink.meetingText.has_value(); }, kReplyTimeoutMs)) {
    return Fail("no reply 4 within 10 s");
  }
  if (sink.meetingText->rfind(L"0;", 0) == 0)
    return Fail("the client reported an error for the meeting text");
  PrintMeetingRecord(*sink.meetingText);

  UninitMsgChannel();
  std::printf("== done: the meeting was scheduled\n");
  return 0;
}
