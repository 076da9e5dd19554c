// The message channel end to end: requests reach a running stand-in meeting
// client as WM_COPYDATA with the exact payloads, and its replies come back on
// the reply window to the sink.
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bridge/client_identity.h"
#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "bridge/product_path_helper.h"
#include "bridge/win_msg_channel.h"
#include "standin_fixture.h"

namespace {

using namespace bridge_test;
using ::testing::ElementsAre;
namespace cp = client_protocol;

constexpr char kLineHead[] =
    "Parlanten Meeting --cid= --conf.no= --kc= --pwd= --pk= --tk= --browser= --sid= --stype= --token= --uid= "
    "--uname=";

using ChannelTest = InstalledClientTest;

TEST_F(ChannelTest, ScheduleRequestArrivesAsKind4WithTheExactCommandLineAndItsReplyReachesTheSink) {
  StartStandIn(
      "reply 4 1 text Caf\xc3\xa9 7788;;\n"
      "reply 4 4 text 7788;a;b;c;d;e;f;g;h;i;j;k;l;m;QUJD\n"
      "reply 4 7 text seven\n"
      "reply 4 11 text eleven\n"
      "reply 4 1 text again\n");
  LogCapture log;

  ASSERT_EQ(RequestSchedule(L"1;;;;;;;;;;;;;{\"subject\":\"Caf\u00e9 plan\",\"pwd\":\"a b\"}"), 0);

  const std::vector<LoggedRequest> requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string expected = std::string(kLineHead) +
                               "1%3b%3b%3b%3b%3b%3b%3b%3b%3b%3b%3b%3b%3b"
                               "%7b%22subject%22%3a%22Caf%c3%a9%20plan%22%2c%22pwd%22%3a%22a%20b%22%7d"
                               " --rtoken=";
  EXPECT_EQ(requests[0].kind, 4);
  EXPECT_EQ(requests[0].text, expected);
  EXPECT_EQ(requests[0].bytes, expected.size() + 1);  // the text with its NUL
  EXPECT_EQ(requests[0].sender, 0u);

  // The create request awaits one reply of kind 1: that one is taken, the
  // replies nobody asked for (a second 1 among them) are dropped.
  ASSERT_TRUE(WaitForReplies(1));
  ASSERT_TRUE(PumpUntil([&] {
    std::size_t replies = 0;
    for (const std::string& line : standIn_.Lines()) replies += line.rfind("reply kind=", 0) == 0;
    return replies == 5;
  }));
  ASSERT_EQ(sink_.replies.size(), 1u);
  EXPECT_EQ(sink_.replies[0].kind, 1);
  EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"Caf\u00e9 7788;;");
  EXPECT_TRUE(standIn_.WaitForLine("reply kind=1 bytes=13 result=0", 0));
  for (const char* dropped : {"reply kind=4 bytes=36 result=1", "reply kind=7 bytes=6 result=1",
                              "reply kind=11 bytes=7 result=1", "reply kind=1 bytes=6 result=1"}) {
    EXPECT_TRUE(standIn_.WaitForLine(dropped, 0)) << dropped;
  }
  EXPECT_TRUE(log.Contains(L"reply of kind 7 dropped: no request awaits it"));
}

TEST_F(ChannelTest, TheStandInAnswersEachScheduleRequestByItsRequestCode) {
  // A commit: the create request and then the meeting-text request, both kind 4.
  StartStandIn("reply 4:1 1 text K42;\nreply 4:4 4 text 900;a;b;c;d;e;f;g;h;i;j;k;l;m;TUVFVA==\n");
  ASSERT_EQ(RequestSchedule(L"1;;;;;;;;;;;;;{}"), 0);
  ASSERT_TRUE(WaitForReplies(1));
  ASSERT_EQ(RequestSchedule(L"4;K42;msOutlook;0;en"), 0);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(sink_.replies[0].kind, 1);
  EXPECT_EQ(*sink_.replies[0].text, L"K42;");
  EXPECT_EQ(sink_.replies[1].kind, 4);
  EXPECT_EQ(*sink_.replies[1].text, L"900;a;b;c;d;e;f;g;h;i;j;k;l;m;TUVFVA==");
}

TEST_F(ChannelTest, RepliesSentInsideTheRequestArriveBeforeItReturns) {
  StartStandIn("inline\nreply 4 1 text K1;\n");
  ASSERT_EQ(RequestSchedule(L"1;;"), 0);
  ASSERT_EQ(sink_.replies.size(), 1u);  // no pumping needed
  EXPECT_EQ(sink_.replies[0].kind, 1);
  EXPECT_EQ(*sink_.replies[0].text, L"K1;");
}

TEST_F(ChannelTest, ProfileRequestIsSentAsKind6) {
  StartStandIn("reply 6 6 text {\"profile\":1}\n");
  ASSERT_EQ(RequestProfile(L"6;;"), 0);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, 6);
  EXPECT_EQ(requests[0].text, std::string(kLineHead) + "6%3b%3b --rtoken=");
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(sink_.replies[0].kind, 6);
}

TEST_F(ChannelTest, ARefusingClientGives999AndALogLine) {
  StartStandIn("answer 4 3\n");
  LogCapture log;
  EXPECT_EQ(RequestSchedule(L"1;;"), 999);
  EXPECT_TRUE(log.Contains(L"ERROR: Send message to Kivo client failed! result 3"));
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(ChannelTest, WindowHandleRequestsCarryTheReplyWindowInDecimal) {
  StartStandIn("reply 9 9 echo\nreply 8 8 text {\"joinUrl\":\"https://m.example/j/1\"}\n");
  const std::string handle = ChannelWindowText();
  EXPECT_EQ(handle, std::to_string(static_cast<long>(reinterpret_cast<LONG_PTR>(GetChannelWindow()))));

  ASSERT_EQ(RegisterMsgWindow(), 0);
  ASSERT_EQ(RequestJoinUrl(), 0);
  ASSERT_EQ(UnregisterMsgWindow(), 0);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].kind, 9);
  EXPECT_EQ(requests[1].kind, 8);
  EXPECT_EQ(requests[2].kind, 11);
  for (const auto& request : requests) {
    EXPECT_EQ(request.text, handle);
    EXPECT_EQ(request.bytes, handle.size() + 1);
  }
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(sink_.replies[0].kind, 9);
  EXPECT_EQ(*sink_.replies[0].text, std::wstring(handle.begin(), handle.end()));
  EXPECT_EQ(sink_.replies[1].kind, 8);
  EXPECT_EQ(*sink_.replies[1].text, L"{\"joinUrl\":\"https://m.example/j/1\"}");
}

TEST_F(ChannelTest, NotificationsTravelAsUtf8Kind7) {
  StartStandIn("answer 7 0\n");
  EXPECT_EQ(NotifyClient(L"Caf\u00e9"), 0);
  EXPECT_EQ(NotifyClient(L""), 999);  // nothing to say: nothing is sent
  EXPECT_EQ(NotifyClient(nullptr), 999);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, 7);
  EXPECT_EQ(requests[0].text, "Caf\xc3\xa9");
  EXPECT_EQ(requests[0].bytes, 6u);
}

TEST_F(ChannelTest, InstantMeetingsSendTheFixedLineAndIgnoreTheAnswer) {
  StartStandIn("answer 2 1\n");
  EXPECT_EQ(StartInstantMeeting(4), 0);
  EXPECT_EQ(StartInstantMeeting(3), 0);
  const std::string fixed =
      "Parlanten Meeting --cid= --conf.no= --kc= --pwd= --pk= --tk= --browser= --sid=fakedsid --stype= "
      "--token= "
      "--uid= --uname= --rtoken=  --from=winOutlookPlugin --launchtype=";
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, 2);
  EXPECT_EQ(requests[0].text, fixed + "groupShare");
  EXPECT_EQ(requests[1].text, fixed + "groupVideo");
}

TEST_F(ChannelTest, JoinCarriesEveryValueAsTheClientReadsIt) {
  StartStandIn("");
  EXPECT_EQ(JoinMeeting(nullptr, L"x", nullptr, nullptr, nullptr, 0), 1);
  const RequestParamPair extra[] = {{"tk", "T1"}, {nullptr, "skipped"}, {"browser", nullptr}};
  EXPECT_EQ(JoinMeeting("123", L"Ann B", "p;w", nullptr, extra, 3), 0);
  // Blanks and quotes are carried, never read as options of their own.
  EXPECT_EQ(JoinMeeting("123 456", nullptr, "a b\" --token=evil", nullptr, nullptr, 0), 0);
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, 1);
  EXPECT_EQ(requests[0].text,
            "Parlanten Meeting --cid= --conf.no=123 --kc= --pwd=p;w --pk= --tk=T1 --browser= --sid= --stype= "
            "--token= --uid= --uname=Ann%20B --rtoken=");
  const std::vector<std::string> arguments = Arguments();
  ASSERT_EQ(arguments.size(), 30u);  // "Parlanten", "Meeting" and 13 options, twice
  EXPECT_EQ(arguments[18], "--conf.no=123 456");
  EXPECT_EQ(arguments[20], "--pwd=a b\" --token=evil");
  EXPECT_EQ(arguments[26], "--token=");
}

TEST_F(ChannelTest, AValueTooLongToCarryFailsTheRequestAndIsLogged) {
  StartStandIn("");
  LogCapture log;
  const std::string longest(2047, 'p');
  const std::string tooLong(2048, 'p');
  EXPECT_EQ(JoinMeeting("123", nullptr, longest.c_str(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(JoinMeeting("123", nullptr, tooLong.c_str(), nullptr, nullptr, 0), 999);
  const RequestParamPair extra[] = {{"tk", tooLong.c_str()}};
  EXPECT_EQ(StartMeeting("123", extra, 1), 999);
  EXPECT_EQ(LaunchClient(extra, 1), 999);
  EXPECT_EQ(RequestSchedule(std::wstring(2048, L'1').c_str()), 999);
  EXPECT_EQ(Requests().size(), 1u);  // only the one that could be carried whole
  EXPECT_TRUE(log.Contains(L"ERROR: Request parameter pwd refused"));
  EXPECT_TRUE(log.Contains(L"ERROR: Request parameter tk refused"));
  EXPECT_TRUE(log.Contains(L"ERROR: Request parameter uname refused"));
}

TEST_F(ChannelTest, MalformedRepliesAreLoggedAndReachTheSinkAsTheProtocolSays) {
  // Each request awaits the reply of its own request code.
  StartStandIn(
      "reply 4:1 1 empty\n"
      "reply 4:2 2 hex 41\n"
      "reply 4:3 3 hex 616263\n"
      "reply 4:4 4 hex 00414200\n"
      "reply 4:5 5 big 2000000\n"
      "reply 4:99 99 text strange\n"
      "reply 4:-3 -3 text negative\n");
  LogCapture log;
  for (const wchar_t* request : {L"1;", L"2;", L"3;", L"4;", L"5;", L"99;", L"-3;"}) {
    ASSERT_EQ(RequestSchedule(request), 0);
  }
  ASSERT_TRUE(WaitForReplies(7));

  EXPECT_EQ(sink_.replies[0].kind, 1);
  EXPECT_FALSE(sink_.replies[0].text.has_value());  // no payload at all
  EXPECT_EQ(sink_.replies[1].kind, 2);
  EXPECT_FALSE(sink_.replies[1].text.has_value());              // one byte
  EXPECT_EQ(sink_.replies[2].text.value_or(L"<null>"), L"ab");  // no terminator: last byte dropped
  EXPECT_FALSE(sink_.replies[3].text.has_value());              // starts with NUL
  EXPECT_EQ(sink_.replies[4].kind, 5);
  EXPECT_EQ(sink_.replies[4].text.value_or(L"").size(), 2000000u);
  EXPECT_EQ(sink_.replies[5].kind, 0);
  EXPECT_EQ(*sink_.replies[5].text, L"strange");
  EXPECT_EQ(sink_.replies[6].kind, 0);

  EXPECT_TRUE(log.Contains(L"reply of kind 1 without text (0 bytes)"));
  EXPECT_TRUE(log.Contains(L"reply of kind 2 without text (1 bytes)"));
  EXPECT_TRUE(log.Contains(L"reply of kind 3 has no terminator"));
  EXPECT_TRUE(log.Contains(L"large reply of kind 5: 2000001 bytes"));
  EXPECT_TRUE(log.Contains(L"reply of unknown kind 99 delivered as kind 0"));
  EXPECT_TRUE(log.Contains(L"reply of unknown kind -3 delivered as kind 0"));
}

// A client busy past the send's time limit took the request: 8, and its
// answer, sent once it is free, is still taken.
TEST_F(ChannelTest, ARequestTheSlowClientTookIsReportedAsQueuedAndItsAnswerStillCounts) {
  StartStandIn("hang 4:1 7000\nreply 4:1 1 text K7;\n");
  LogCapture log;
  EXPECT_EQ(RequestSchedule(L"1;;"), cp::kBridgeNotAcceptedInTime);
  EXPECT_TRUE(log.Contains(L"the request stays in its queue"));
  ASSERT_TRUE(PumpUntil([&] { return !sink_.replies.empty(); }, 15000)) << "the answer never came";
  EXPECT_EQ(sink_.replies[0].kind, 1);
  EXPECT_EQ(sink_.replies[0].text.value_or(L"<null>"), L"K7;");
}

// A client that has not asked for messages for some seconds counts as hung:
// the system refuses a send to it at once and nothing reaches the client,
// however long it stays alive. That is a failure, never 8, and no answer is
// awaited for it.
TEST_F(ChannelTest, ARequestRefusedBecauseTheClientHangsIsAFailureAndNeverReachesIt) {
  StartStandIn("clock\nhang 4:1 12000\nreply 4:1 1 text K1;\nreply 4:2 2 text K1;\n");
  EXPECT_EQ(RequestSchedule(L"1;;"), cp::kBridgeNotAcceptedInTime);  // taken, then it hung
  ASSERT_TRUE(test_support::WaitUntil([&] { return ::IsHungAppWindow(standIn_.window()) != FALSE; }, 5000))
      << "the client does not count as hung";
  LogCapture log;
  const ULONGLONG before = ::GetTickCount64();
  EXPECT_EQ(RequestSchedule(L"2;K1"), cp::kBridgeOtherFailure);
  EXPECT_LT(::GetTickCount64() - before, kClientSendTimeoutMs - kSendTimeSlackMs)
      << "the send was waited out";
  EXPECT_TRUE(log.Contains(L"the client hangs or its window is gone; nothing was queued"));

  // Once free, the client handles what its queue holds before a later
  // request: the refused one is not among it.
  ASSERT_TRUE(standIn_.WaitForLine("answered at=", 20000)) << "the client never came back";
  ASSERT_EQ(RequestSchedule(L"3;K1"), cp::kBridgeDone);
  std::vector<std::string> codes;
  for (const LoggedRequest& request : Requests()) codes.push_back(RequestText(request).substr(0, 2));
  EXPECT_EQ(codes, (std::vector<std::string>{"1;", "3;"}));
  // Only the create's answer is awaited; the refused update's is not.
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(sink_.replies.size(), 1u);
  EXPECT_EQ(sink_.replies[0].kind, 1);
}

// The client dies inside a request's send: a failure (nothing will answer
// it). Right after, the client still counts as installed (its uninstall
// entry names its folder), also for a module that never judged that process
// before (the add-in's bridge is a copy of its own).
TEST_F(ChannelTest, AClientThatDiedInASendIsStillInstalledAndStartedAgain) {
  for (const bool judgedBefore : {true, false, true, false}) {
    SCOPED_TRACE(judgedBefore ? "judged before" : "judged afresh");
    StartStandIn("die 4:4\n");
    EXPECT_EQ(RequestSchedule(L"4;K1"), cp::kBridgeOtherFailure);
    if (!judgedBefore) ForgetClientIdentities();
    int state = 0;
    EXPECT_EQ(IsClientInstalled(&state), cp::kBridgeDone);
    std::uint32_t mask = 0;
    EXPECT_EQ(GetClientCapabilities(&mask), cp::kBridgeDone);
    ASSERT_TRUE(standIn_.WaitForLine("dying", 0));
  }
}

TEST_F(ChannelTest, RepliesThatNameNoSenderAreTakenWhileTheClientRuns) {
  StartStandIn("sender none\nreply 4 1 text A;\n");
  ASSERT_EQ(RequestSchedule(L"1;;"), 0);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(*sink_.replies[0].text, L"A;");
}

// Wine carries a WM_COPYDATA between processes up to 2,082,812 bytes of
// payload; a larger one fails in the sender's SendMessage at once (error
// 1400) and nothing reaches the reply window: its answer simply does not
// come, and nothing here can tell. The channel goes on: once the request
// stopped waiting for it, the next answer of its kind is the next request's.
TEST_F(ChannelTest, AReplyLargerThanWineCarriesNeverArrivesAndTheNextOneIsTaken) {
  StartStandIn("reply 4:5@1 5 big 2000000\nreply 4:5@2 5 big 2100000\nreply 4:5@3 5 text after;\n");
  ASSERT_EQ(RequestSchedule(L"5;"), 0);
  ASSERT_TRUE(WaitForReplies(1));
  EXPECT_EQ(sink_.replies[0].text.value_or(L"").size(), 2000000u);

  ASSERT_EQ(RequestSchedule(L"5;"), 0);
  ASSERT_TRUE(PumpUntil([&] { return standIn_.WaitForLine("reply kind=5 bytes=2100001", 0); }, 10000));
  EXPECT_TRUE(standIn_.WaitForLine("reply kind=5 bytes=2100001 failed", 0));
  EXPECT_FALSE(PumpUntil([&] { return sink_.replies.size() > 1; }, 500));
  CancelExpectedReply(5);  // the requester's time limit

  ASSERT_EQ(RequestSchedule(L"5;"), 0);
  ASSERT_TRUE(WaitForReplies(2));
  EXPECT_EQ(sink_.replies.size(), 2u);
  EXPECT_EQ(sink_.replies[1].text.value_or(L"<null>"), L"after;");
}

LRESULT SendReplyAsThisProcess(WPARAM sender, const char* text) {
  COPYDATASTRUCT data = {};
  data.dwData = 1;
  data.cbData = static_cast<DWORD>(std::strlen(text) + 1);
  data.lpData = const_cast<char*>(text);
  return ::SendMessageW(GetChannelWindow(), WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&data));
}

TEST_F(ChannelTest, WithoutASinkRepliesAreRefusedAndOtherMessagesGetTheDefault) {
  SetChannelSink(nullptr);
  StartStandIn("");
  EXPECT_EQ(SendReplyAsThisProcess(reinterpret_cast<WPARAM>(standIn_.window()), "x"), 1);
  EXPECT_EQ(::SendMessageW(GetChannelWindow(), WM_COPYDATA, 0, 0), 1);  // no data
  EXPECT_EQ(::SendMessageW(GetChannelWindow(), WM_NULL, 0, 0), 0);
  EXPECT_TRUE(sink_.replies.empty());
}

TEST_F(ChannelTest, WithoutAClientWindowDirectSendsFindNobody) {
  const char text[] = "x";
  EXPECT_EQ(SendCopyData(7, text, 2), 5);
  EXPECT_EQ(FindClientWindow(), nullptr);
  EXPECT_FALSE(IsClientWindowPresent());
}

}  // namespace
