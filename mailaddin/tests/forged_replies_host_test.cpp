// A program that is not the meeting client sends replies into the host
// while a commit waits for the client's answer, or after the user stopped
// waiting for it: none of them reaches the item, and the client's own answer
// still completes the commit.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/client_protocol.h"
#include "bridge/client_text.h"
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

// Runs one forger against process `target` that sends `forgeries` in turn
// (each "<kind> <none|client> <text>"): one program start for them all. The
// forger's exit code (0 ran, 2 no reply window, -1 not run) and each
// forgery's answer (0 taken, 1 refused, 3 the send failed) in `answers`.
int Forge(DWORD target, const std::string& file, const std::vector<std::string>& forgeries,
          std::vector<int>* answers) {
  std::string lines;
  for (const std::string& forgery : forgeries) lines += forgery + "\n";
  host_test::WriteTextFile(file, lines);
  const int code =
      host_test::RunProgram(L"\"" + test_support::ProgramFolder() + L"\\bridge_reply_forger.exe\" batch \"" +
                                Utf8ToWide(file.c_str()) + L"\" " + std::to_wstring(target),
                            kForgerTimeoutMs);
  std::istringstream text(host_test::ReadTextFile(file + ".answers"));
  for (int answer = 0; text >> answer;) answers->push_back(answer);
  return code;
}

struct Forgery {
  const char* what;
  int kind;
  std::string text;
};

// Replies of every kind but the create's, and of no kind the client sends.
std::vector<Forgery> Forgeries() {
  return {
      {"the meeting text of another meeting, with script", 4,
       "666;a;b;c;d;e;f;g;h;i;j;k;l;m;" + HostileRecord()},
      {"an update of another meeting", 2, "666;"},
      {"a delete", 3, "666;"},
      {"a profile", 6, "{\"proto\":\"\"}"},
      {"a kind the client never sends", 7, "666;"},
      {"an oversized reply", 4, std::string(20000, 'x')},
      {"a malformed reply", 5, ";;;;;;;;;;;;;;;;;;%%%"},
  };
}

// Sends each forgery into process `target`, naming no sender and naming the
// client's window: each must be refused.
void ExpectAllRefused(DWORD target, const std::string& file) {
  const std::vector<Forgery> forgeries = Forgeries();
  std::vector<std::string> lines;
  for (const Forgery& forgery : forgeries) {
    for (const char* naming : {"none", "client"})
      lines.push_back(std::to_string(forgery.kind) + " " + naming + " " + forgery.text);
  }
  std::vector<int> answers;
  EXPECT_EQ(Forge(target, file, lines, &answers), 0);
  // No ASSERT while the host's thread runs: it is joined by the caller.
  EXPECT_EQ(answers.size(), lines.size()) << "an answer for every forgery";
  for (std::size_t i = 0; i < answers.size() && i < lines.size(); ++i) {
    EXPECT_EQ(answers[i], 1) << forgeries[i / 2].what
                             << (i % 2 == 1 ? ", naming the client's window" : ", naming no sender");
  }
}

// Expects the item of `dump` to hold meeting 900111 and nothing forged.
void ExpectTheClientsMeetingOnly(const Json::Value& dump) {
  const Json::Value* item = host_flow::Item(dump, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NamedValue(*item, "pmMeetingKey"), "900111");
  EXPECT_EQ(NamedValue(*item, "pmMeeingLink"), kJoinUrl);
  EXPECT_EQ((*item)["location"].asString(), std::string("Building 5; ") + kJoinUrl);
  const std::string body = (*item)["body"].asString();
  EXPECT_NE(body.find("Meeting number: 900 111"), std::string::npos) << body;
  EXPECT_EQ(body.find("evil"), std::string::npos) << body;
  EXPECT_EQ(body.find("script"), std::string::npos) << body;
}

TEST_F(HostFlowTest, RepliesForgedWhileACommitWaitsNeverReachTheItem) {
  // The client holds its create answer until the test has sent every
  // forgery: the commit waits as long as the forging takes.
  const std::string release = File("forgeries-sent");
  StartClient("hold 4:1 " + release + "\nreply 4:1 1 text 900111;\n" +
              MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan")));
  // The commit waits while the forgers run: the host may take as long as
  // they may, and a usual run besides.
  host_test::HostOptions options;
  options.timeoutMs += kForgerTimeoutMs;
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

  if (waiting && target != 0) ExpectAllRefused(target, File("forgeries.txt"));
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
  ExpectTheClientsMeetingOnly(run.dump);
}

// After the user stopped waiting, the create's answer is still awaited a
// while from the client that was asked (what a process that can forge the
// create's own kind could do then, it could during the wait). Every other
// reply is still refused; the client's own late answer is kept on the item,
// and the save writes that meeting.
TEST_F(HostFlowTest, RepliesForgedAfterTheUserStoppedWaitingNeverReachTheItem) {
  StartClient(HoldCreateAnswer() + "reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\n" +
              MeetingTextReply(MeetingRecord(host_flow::MeetingStartTime("2026-12-14 10:00"), 30, "Plan")));
  const std::string kept = host_flow::ProductString(350);
  host_test::HostOptions options;
  options.timeoutMs += kForgerTimeoutMs;
  bool forged = false;
  const HostFlowTest::LateAnswerRun late = RunHostAnsweringLate(
      "start\nopen new\nset Subject Plan\nset Location Building 5\nset Body Agenda: budget\n"
      "click kopAppt_Add\ndump " +
          File("stopped.json") + "\nwait-for 50000 Dialog " + kept + "\nsave\n",
      File("stopped.json"),
      [&] {
        const DWORD target = HostProcess();
        forged = target != 0;
        if (forged) ExpectAllRefused(target, File("forgeries.txt"));
      },
      options);
  ASSERT_TRUE(late.cancelled) << "no wait dialog with Cancel in the host";
  ASSERT_TRUE(forged) << "no reply window in the host";
  ASSERT_EQ(late.run.exitCode, 0) << late.run.dump["errors"].toStyledString();

  EXPECT_EQ(RequestCodes(ScheduleTexts()), (std::vector<std::string>{"1", "2", "4"}));
  ExpectTheClientsMeetingOnly(late.run.dump);
  EXPECT_EQ(host_flow::ConfirmedMessages(late.run.dump), std::vector<std::string>{kept})
      << late.run.dump["dialogs"].toStyledString();
}

}  // namespace
