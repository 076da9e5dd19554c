// A program that is not the meeting client sends replies into the host
// while a commit waits for the client's answer: none of them reaches the
// item, and the client's own answer still completes the commit.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bridge/client_protocol.h"
#include "host_flow_fixture.h"
#include "meeting.pb.h"
#include "test_support/files.h"
#include "test_support/process.h"

namespace {

namespace proto = com::quorvex::webapp::proto;

using client_replies::Base64;
using client_replies::kJoinUrl;
using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using host_flow::HostFlowTest;
using host_flow::NamedValue;
using host_flow::RequestCodes;

constexpr DWORD kForgerTimeoutMs = 20000;

// A meeting record of another meeting whose invitation carries script.
std::string HostileRecord() {
  proto::MeetingProto meeting;
  meeting.set_meeting_key(666);
  meeting.set_subject("Forged");
  meeting.set_join_url("https://evil.example.com/j/666");
  meeting.set_invitation_email("<script>alert(1)</script>https://evil.example.com/j/666");
  std::string bytes;
  meeting.SerializeToString(&bytes);
  return Base64(bytes);
}

// The process of the host's reply window (the scheduling component's in
// the host).
DWORD HostProcess() {
  const std::wstring host(host_flow::kHostProgram,
                          host_flow::kHostProgram + std::strlen(host_flow::kHostProgram));
  const HWND window = test_support::WindowOfProgram(host.c_str(), client_protocol::kReplyWindowClass);
  DWORD process = 0;
  if (window != nullptr) ::GetWindowThreadProcessId(window, &process);
  return process;
}

// Runs the forger against process `target`: 0 taken, 1 refused, 2 no reply
// window, 3 the send failed, -1 not run.
int Forge(DWORD target, int kind, const std::string& text, bool namingTheClient) {
  return host_test::RunProgram(L"\"" + test_support::ProgramFolder() + L"\\bridge_reply_forger.exe\" " +
                                   std::to_wstring(kind) + L" \"" + std::wstring(text.begin(), text.end()) +
                                   L"\" " + (namingTheClient ? L"client" : L"none") + L" " +
                                   std::to_wstring(target),
                               kForgerTimeoutMs);
}

TEST_F(HostFlowTest, RepliesForgedWhileACommitWaitsNeverReachTheItem) {
  // The client holds its create answer until the test has sent every
  // forgery: the commit waits as long as the forging takes.
  const std::string release = File("forgeries-sent");
  StartClient("hold 4:1 " + release + "\nreply 4:1 1 text 900111;\n" +
              MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan")));
  const std::string hostileText = "666;a;b;c;d;e;f;g;h;i;j;k;l;m;" + HostileRecord();
  const struct {
    const char* what;
    int kind;
    std::string text;
  } kForgeries[] = {
      {"the meeting text of another meeting, with script", 4, hostileText},
      {"an update of another meeting", 2, "666;"},
      {"a delete", 3, "666;"},
      {"a profile", 6, "{\"proto\":\"\"}"},
      {"a kind the client never sends", 7, "666;"},
      {"an oversized reply", 4, std::string(20000, 'x')},
      {"a malformed reply", 5, ";;;;;;;;;;;;;;;;;;%%%"},
  };
  // The commit waits while the forgers run: the host may take as long as
  // they may, and a usual run besides.
  host_test::HostOptions options;
  options.timeoutMs += static_cast<DWORD>(std::size(kForgeries) * 2) * kForgerTimeoutMs;
  host_test::HostRun run;
  std::atomic<bool> hostEnded{false};
  std::thread host([&] {
    run = RunHost(
        "start\nopen new\nset Subject Plan\nset Location Building 5\nset Body Agenda: budget\n"
        "click kopAppt_Add\nsave\n",
        options);
    hostEnded = true;
  });
  // The create request went out; its answer is held back. However slowly
  // the host starts, the request comes unless the host's run ends first.
  bool waiting = false;
  while (!waiting && !hostEnded) waiting = client_.WaitForLine("request kind=4", 1000);
  const DWORD target = waiting ? HostProcess() : 0;

  if (waiting && target != 0) {
    for (const auto& forgery : kForgeries) {
      for (bool naming : {false, true}) {
        EXPECT_EQ(Forge(target, forgery.kind, forgery.text, naming), 1)
            << forgery.what << (naming ? ", naming the client's window" : ", naming no sender");
      }
    }
  }
  // Nothing has answered the create request yet.
  for (const std::string& line : client_.Lines()) EXPECT_NE(line.rfind("reply kind=1 ", 0), 0u) << line;
  host_test::WriteTextFile(release, "");
  host.join();
  ASSERT_TRUE(waiting) << "the create request never reached the client";
  ASSERT_NE(target, 0u) << "no reply window in the host";
  ASSERT_EQ(run.exitCode, 0) << run.dump["errors"].toStyledString();

  // The client's own answer completed the commit; nothing forged is on the
  // item, and no forged reply made the component ask for more.
  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "4"}));
  const Json::Value* item = host_flow::Item(run.dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), kJoinUrl);
  EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
  const std::string body = (*item)["body"].asString();
  EXPECT_NE(body.find("Meeting number: 900 111"), std::string::npos) << body;
  EXPECT_EQ(body.find("evil"), std::string::npos) << body;
  EXPECT_EQ(body.find("script"), std::string::npos) << body;
}

}  // namespace
