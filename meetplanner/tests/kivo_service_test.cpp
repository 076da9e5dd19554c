// The request pump driven tick by tick: what goes to the bridge on which
// tick, which queued request takes a reply, failures as feedback 753, the
// timer's life and what the log may show of a reply.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/client_protocol.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/state/global_info.h"
#include "test_support/log_capture.h"

namespace {

struct BridgeCall {
  std::string channel;
  std::wstring text;
};
std::vector<BridgeCall> g_calls;
int g_result = 0;
// A reply the fake client gives inside the send, like a client that
// answers before its window procedure returns.
int g_replyInsideKind = 0;
std::wstring g_replyInsideText;
// The client process the next send starts through its link, found at once
// (none: the send starts nothing).
ClientProcessKey g_startedBySend;

int Answer() {
  if (g_replyInsideKind != 0)
    CKivoService::Get()->IPCActionReceived(g_replyInsideKind, g_replyInsideText.c_str());
  return g_result;
}
ClientProcessKey g_process = {40, 1000};
// The client process ends inside the next send, having taken the request.
bool g_endsInSend = false;
bool g_processEnded = false;
int FakeSchedule(const wchar_t* text) {
  g_calls.push_back({"schedule", text});
  if (g_startedBySend.known()) g_process = std::exchange(g_startedBySend, ClientProcessKey{});
  if (std::exchange(g_endsInSend, false)) {
    g_processEnded = true;
    g_process = {};
  }
  return Answer();
}
int FakeProfile(const wchar_t* text) {
  g_calls.push_back({"profile", text});
  return Answer();
}
int FakeRegister() {
  g_calls.push_back({"register", L""});
  return Answer();
}
int FakeUnregister() {
  g_calls.push_back({"unregister", L""});
  return Answer();
}

// The client process and the pump's clock, where a test moves them.
ULONGLONG g_now = 1000000;
std::vector<int> g_withdrawn;
ClientProcessKey Process() {
  return g_process;
}
bool Ended(const ClientProcessKey& process) {
  return g_processEnded && process == ClientProcessKey{40, 1000};
}
ULONGLONG Now() {
  return g_now;
}
void Withdraw(int kind, const ClientProcessKey&) {
  g_withdrawn.push_back(kind);
}

struct Feedback {
  int type;
  std::wstring text;
};

class Recorder : public IKivoServiceCallback {
 public:
  void KivoFeedback(int type, const wchar_t* text) override {
    feedback.push_back({type, text});
    if (onFeedback) onFeedback();
  }
  std::vector<Feedback> feedback;
  std::function<void()> onFeedback;
};

// The messages shown, where a test puts KeepTold in place of the message box.
std::vector<std::wstring> g_told;
void KeepTold(HWND, const std::wstring& text, const std::wstring&) {
  g_told.push_back(text);
}

class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_result = 0;
    g_replyInsideKind = 0;
    g_startedBySend = {};
    previous_ = CKivoService::SetBridgeCalls({&FakeSchedule, &FakeProfile, &FakeRegister, &FakeUnregister});
    CKivoService::SetInstance(&service_);
  }
  void TearDown() override {
    CKivoService::SetBridgeCalls(previous_);
    CKivoService::SetInstance(nullptr);
  }
  void Tick() {
    BOOL handled = FALSE;
    service_.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
  }

  CKivoService service_;
  CKivoService::BridgeCalls previous_{};
};

TEST_F(PumpTest, RequestIsSentOnTheNextTickAndItsReplyDeliveredOnTheTickAfterItArrived) {
  Recorder requester;
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &requester);
  EXPECT_TRUE(service_.TimerRunning());
  EXPECT_TRUE(g_calls.empty());  // nothing is sent from SendRequest itself

  Tick();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].channel, "schedule");
  EXPECT_EQ(g_calls[0].text, L"1;;;;;;;;;;;;;{}");

  service_.IPCActionReceived(1, L"K42;");
  EXPECT_TRUE(requester.feedback.empty());
  Tick();
  ASSERT_EQ(requester.feedback.size(), 1u);
  EXPECT_EQ(requester.feedback[0].type, 1);
  EXPECT_EQ(requester.feedback[0].text, L"K42;");

  Tick();  // deleted
  EXPECT_EQ(service_.QueueLength(), 0u);
  EXPECT_TRUE(service_.TimerRunning());
  Tick();  // the first empty tick stops the timer
  EXPECT_FALSE(service_.TimerRunning());
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(requester.feedback.size(), 1u);
}

TEST_F(PumpTest, EachChannelUsesItsBridgeCallAndAwaitsItsReplyType) {
  const struct {
    int channel;
    std::wstring text;
    const char* call;
    int replyType;
  } cases[] = {
      {kChannelSchedule, L"4;K1;msOutlook;0;en", "schedule", 4},
      {kChannelSchedule, L"3;K1", "schedule", 3},
      {kChannelProfile, L"6;;", "profile", 6},
      {kChannelPac, L"9;;", "register", 9},
      {kChannelScheduleFor, L"11;;", "unregister", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    g_calls.clear();
    Recorder requester;
    service_.SendRequest(c.channel, c.text, &requester);
    Tick();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].channel, c.call);
    // A meeting's answer names the meeting asked about.
    const std::wstring answer = c.channel == kChannelSchedule ? L"K1;answer" : L"answer";
    service_.IPCActionReceived(c.replyType + 100, L"other kind");
    service_.IPCActionReceived(c.replyType, answer.c_str());
    Tick();
    ASSERT_EQ(requester.feedback.size(), 1u);
    EXPECT_EQ(requester.feedback[0].type, c.replyType);
    EXPECT_EQ(requester.feedback[0].text, answer);
    service_.RemoveRequest(&requester);
  }
}

TEST_F(PumpTest, ARepliesGoesToTheFirstAwaitingRequestAndToLaterOnesOnlyWithAnEqualText) {
  // Profile requests name no meeting: an answer is read for the oldest, and
  // for those that asked the same.
  Recorder first, second, same;
  service_.SendRequest(kChannelProfile, L"6;a", &first);
  service_.SendRequest(kChannelProfile, L"6;b", &second);
  service_.SendRequest(kChannelProfile, L"6;a", &same);
  Tick();
  service_.IPCActionReceived(6, L"A's profile");
  Tick();
  ASSERT_EQ(first.feedback.size(), 1u);
  ASSERT_EQ(same.feedback.size(), 1u);
  EXPECT_EQ(same.feedback[0].text, L"A's profile");
  EXPECT_TRUE(second.feedback.empty());

  Tick();  // the delivered ones leave the queue
  service_.IPCActionReceived(6, L"B's profile");
  Tick();
  ASSERT_EQ(second.feedback.size(), 1u);
  EXPECT_EQ(second.feedback[0].text, L"B's profile");
  EXPECT_EQ(first.feedback.size(), 1u);
}

// A request takes an answer only once it went out: one that comes before
// its send is nobody's, and the request is sent all the same.
TEST_F(PumpTest, AReplyThatNoRequestAwaitsIsDroppedAndAReplyBeforeTheSendIsNobodys) {
  Recorder requester;
  service_.IPCActionReceived(6, L"nobody asked");
  EXPECT_EQ(service_.QueueLength(), 0u);

  service_.SendRequest(kChannelProfile, L"6;;", &requester);
  service_.IPCActionReceived(6, L"early");  // still to be sent
  Tick();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_TRUE(requester.feedback.empty());
  service_.IPCActionReceived(6, L"answer");
  Tick();
  ASSERT_EQ(requester.feedback.size(), 1u);
  EXPECT_EQ(requester.feedback[0].text, L"answer");
}

// One answer for each request that went out (the bridge lets in no more):
// a second one, before or after the first was delivered, is nobody's.
TEST_F(PumpTest, ARequestTakesOneAnswerAndASecondIsNobodys) {
  Recorder requester;
  service_.SendRequest(kChannelProfile, L"6;;", &requester);
  Tick();
  service_.IPCActionReceived(6, L"one");
  service_.IPCActionReceived(6, L"two");
  Tick();
  service_.IPCActionReceived(6, L"three");
  Tick();
  ASSERT_EQ(requester.feedback.size(), 1u);
  EXPECT_EQ(requester.feedback[0].text, L"one");
}

TEST_F(PumpTest, ABridgeFailureBecomesFeedback753WithTheCodeOnTheNextTickAndIsNotSentAgain) {
  for (int code : {2, 4, 5, 999}) {
    SCOPED_TRACE(code);
    g_calls.clear();
    g_result = code;
    Recorder requester;
    service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &requester);
    Tick();
    EXPECT_TRUE(requester.feedback.empty());
    Tick();
    ASSERT_EQ(requester.feedback.size(), 1u);
    EXPECT_EQ(requester.feedback[0].type, kFeedbackSendFailed);
    EXPECT_EQ(requester.feedback[0].text, std::to_wstring(code));
    Tick();
    Tick();
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(service_.QueueLength(), 0u);
  }
}

// The client did not take the request within the send's time limit: it is
// still in its queue. A meeting request (a create may still be made) is
// awaited as sent; a profile request fails as before.
TEST_F(PumpTest, ARequestNotTakenInTimeIsAwaitedOnTheMeetingChannelOnly) {
  g_result = client_protocol::kBridgeNotAcceptedInTime;
  Recorder meeting, profile;
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &meeting);
  service_.SendRequest(kChannelProfile, L"6;;", &profile);
  Tick();
  Tick();
  EXPECT_TRUE(meeting.feedback.empty());
  ASSERT_EQ(profile.feedback.size(), 1u);
  EXPECT_EQ(profile.feedback[0].type, kFeedbackSendFailed);
  EXPECT_EQ(profile.feedback[0].text, L"999");
  service_.IPCActionReceived(1, L"K7;");
  Tick();
  ASSERT_EQ(meeting.feedback.size(), 1u);
  EXPECT_EQ(meeting.feedback[0].text, L"K7;");
}

// A pump of its own for one case of a table, the process's pump while it
// lives: what the client still owes of one case is not the next one's.
class OwnPump {
 public:
  explicit OwnPump(CKivoService* restore) : restore_(restore) { CKivoService::SetInstance(&pump); }
  ~OwnPump() { CKivoService::SetInstance(restore_); }
  void Tick() {
    BOOL handled = FALSE;
    pump.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
  }
  CKivoService pump;

 private:
  CKivoService* restore_;
};

// A meeting's text names its meeting: it reaches the read of that meeting,
// whatever the order the client answers in; a text lost, or an error that
// names no meeting, moves no other one. A second read of a meeting (the
// pump's own, without a language) goes out once the first ended, and hears
// its own text.
TEST_F(PumpTest, AMeetingsTextGoesToTheRequestsOfTheMeetingItNames) {
  const struct {
    const char* what;
    std::vector<std::wstring> replies;  // in the order they come
    std::wstring a;                     // what A's requests get (empty: nothing)
    std::wstring b;
  } cases[] = {
      {"inOrder", {L"KA;a", L"KB;b"}, L"KA;a", L"KB;b"},
      {"outOfOrder", {L"KB;b", L"KA;a"}, L"KA;a", L"KB;b"},
      {"aLost", {L"KB;b"}, L"", L"KB;b"},
      {"errorThenB", {L"0;Error 5003", L"KB;b"}, L"0;Error 5003", L"KB;b"},
      {"bThenError", {L"KB;b", L"0;Error 5003"}, L"0;Error 5003", L"KB;b"},
      // Nothing tells whose: it may be B's.
      {"errorAlone", {L"0;Error 5003"}, L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OwnPump own(&service_);
    CKivoService& pump = own.pump;
    const auto tick = [&] { own.Tick(); };
    Recorder a, aAgain, b;
    pump.SendRequest(kChannelSchedule, L"4;KA;msOutlook;0;en", &a);
    pump.SendRequest(kChannelSchedule, L"4;KB;msOutlook;0;en", &b);
    pump.SendRequest(kChannelSchedule, L"4;KA;msOutlook;0;", &aAgain);  // the pump's own, no language
    tick();
    ASSERT_EQ(g_calls.size(), 2u);
    for (const std::wstring& reply : c.replies) pump.IPCActionReceived(4, reply.c_str());
    tick();
    const auto got = [](const Recorder& r) {
      return r.feedback.empty() ? std::wstring() : r.feedback[0].text;
    };
    EXPECT_EQ(got(a), c.a);
    EXPECT_EQ(got(b), c.b);
    EXPECT_TRUE(aAgain.feedback.empty());
    if (!c.a.empty()) {
      ASSERT_EQ(g_calls.size(), 3u);
      EXPECT_EQ(g_calls.back().text, L"4;KA;msOutlook;0;");
      pump.IPCActionReceived(4, L"KA;again");
      tick();
      EXPECT_EQ(got(aAgain), L"KA;again");
    }
    g_calls.clear();
    pump.RemoveRequest(&a);
    pump.RemoveRequest(&aAgain);
    pump.RemoveRequest(&b);
  }
}

// Whatever the bridge answers a send other than "done" or "not taken in
// time" (a send aborted to a hung window, a code added later), the request
// did not reach the client: it fails at once and owes no answer.
TEST_F(PumpTest, ASendTheClientDidNotTakeIsNeverAwaited) {
  for (const int code : {2, 5, 9, 12, 999}) {
    SCOPED_TRACE(code);
    g_result = code;
    Recorder create;
    service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &create);
    Tick();
    EXPECT_EQ(service_.CreatesOwed(), 0u);
    Tick();
    ASSERT_EQ(create.feedback.size(), 1u);
    EXPECT_EQ(create.feedback[0].type, kFeedbackSendFailed);
    // An answer that comes anyway is nobody's.
    service_.IPCActionReceived(1, L"K9;");
    Tick();
    EXPECT_EQ(create.feedback.size(), 1u);
    service_.RemoveRequest(&create);
  }
  g_result = client_protocol::kBridgeNotAcceptedInTime;
  Recorder taken;
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &taken);
  Tick();
  EXPECT_EQ(service_.CreatesOwed(), 1u);
  service_.RemoveRequest(&taken);
}

TEST_F(PumpTest, AReplyThatArrivesInsideTheSendIsKeptAndDelivered) {
  g_replyInsideKind = 1;
  g_replyInsideText = L"K7;";
  Recorder requester;
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &requester);
  Tick();
  Tick();
  ASSERT_EQ(requester.feedback.size(), 1u);
  EXPECT_EQ(requester.feedback[0].text, L"K7;");
}

TEST_F(PumpTest, ARequestQueuedByACallbackIsSentInTheSameWalk) {
  Recorder requester;
  requester.onFeedback = [&] {
    if (requester.feedback.size() == 1)
      service_.SendRequest(kChannelSchedule, L"4;K42;msOutlook;0;en", &requester);
  };
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &requester);
  Tick();
  service_.IPCActionReceived(1, L"K42;");
  Tick();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].text, L"4;K42;msOutlook;0;en");
}

TEST_F(PumpTest, NullCallbackQueuesNothingAndRemovedRequestsGetNoFeedback) {
  service_.SendRequest(kChannelProfile, L"6;;", nullptr);
  EXPECT_EQ(service_.QueueLength(), 0u);
  EXPECT_FALSE(service_.TimerRunning());

  Recorder gone, stays;
  service_.SendRequest(kChannelProfile, L"6;;", &gone);
  service_.SendRequest(kChannelSchedule, L"4;K;msOutlook;0", &gone);
  service_.SendRequest(kChannelProfile, L"6;;", &stays);
  Tick();
  service_.RemoveRequest(&gone);
  EXPECT_EQ(service_.QueueLength(), 1u);
  service_.IPCActionReceived(6, L"p");
  service_.IPCActionReceived(4, L"m");
  Tick();
  EXPECT_TRUE(gone.feedback.empty());
  EXPECT_EQ(stays.feedback.size(), 1u);
}

TEST_F(PumpTest, AnUnknownChannelIsNeverSent) {
  test_support::LogCapture log;
  Recorder requester;
  service_.SendRequest(7, L"x", &requester);
  Tick();
  Tick();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(requester.feedback.empty());
  bool logged = false;
  for (const std::wstring& line : log.lines())
    logged |= line.find(L"Unknown request type") != std::wstring::npos;
  EXPECT_TRUE(logged);
  service_.RemoveRequest(&requester);
}

TEST_F(PumpTest, TheLogShowsKindLengthAndMeetingKeyButNeverTheReplyItself) {
  test_support::LogCapture log;
  Recorder requester;
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{\"meetingPassword\":\"hunter2\"}", &requester);
  service_.SendRequest(kChannelProfile, L"6;;", &requester);
  Tick();
  service_.IPCActionReceived(1, L"K42;token=SeCrEt-1");
  service_.IPCActionReceived(6, L"{\"token\":\"SeCrEt-2\"}");
  service_.IPCActionReceived(9, L"pac SeCrEt-3");
  Tick();
  bool keyLogged = false;
  for (const std::wstring& line : log.lines()) {
    EXPECT_EQ(line.find(L"SeCrEt"), std::wstring::npos) << line;
    EXPECT_EQ(line.find(L"hunter2"), std::wstring::npos) << line;
    keyLogged |= line.find(L"Plugin<==Kivo [1] key [K42] size 18") != std::wstring::npos;
  }
  EXPECT_TRUE(keyLogged);
}

std::wstring UpdateOf(const std::wstring& key) {
  return L"2;;;;;;;;;;;;;{\"meetingKey\":\"" + key + L"\"}";
}

// The pump against a client process that can end, on a clock a test moves.
class LedgerTest : public PumpTest {
 protected:
  void SetUp() override {
    PumpTest::SetUp();
    g_process = {40, 1000};
    g_processEnded = false;
    g_withdrawn.clear();
    CKivoService::SetBridgeCalls(
        {&FakeSchedule, &FakeProfile, &FakeRegister, &FakeUnregister, &Process, &Ended, nullptr, &Withdraw});
    previousClock_ = SetPumpClock(&Now);
  }
  void TearDown() override {
    SetPumpClock(previousClock_);
    PumpTest::TearDown();
  }
  PumpClock previousClock_ = nullptr;
};

// An answer goes only to a request that went out and names the meeting the
// answer names: never to another meeting's, also after the request it
// answers was let go long ago, nor to one not sent yet; a text request let
// go takes its own answer, and its meeting's next read goes out after it.
TEST_F(LedgerTest, AnAnswerGoesOnlyToARequestOfItsMeetingThatWentOut) {
  {
    SCOPED_TRACE("an update's answer a minute after it was let go");
    Recorder a, b;
    service_.SendRequest(kChannelSchedule, UpdateOf(L"KA"), &a);
    Tick();
    service_.RemoveRequest(&a);
    g_now += 61000;
    service_.SendRequest(kChannelSchedule, UpdateOf(L"KB"), &b);
    Tick();
    service_.IPCActionReceived(2, L"KA;");
    Tick();
    Tick();
    EXPECT_TRUE(b.feedback.empty());
    service_.IPCActionReceived(2, L"KB;");
    Tick();
    ASSERT_EQ(b.feedback.size(), 1u);
    EXPECT_EQ(b.feedback[0].text, L"KB;");
    service_.RemoveRequest(&b);
  }
  {
    SCOPED_TRACE("a text let go, its meeting read again as it asked");
    Recorder first, again;
    service_.SendRequest(kChannelSchedule, L"4;KT;msOutlook;0;en", &first);
    Tick();
    service_.RemoveRequest(&first);
    const std::size_t sent = g_calls.size();
    service_.SendRequest(kChannelSchedule, L"4;KT;msOutlook;0;en", &again);
    Tick();
    ASSERT_EQ(g_calls.size(), sent + 1);  // read alike: out at once
    service_.IPCActionReceived(4, L"KT;first's");
    Tick();
    ASSERT_EQ(again.feedback.size(), 1u);
    EXPECT_EQ(again.feedback[0].text, L"KT;first's");
    service_.IPCActionReceived(4, L"KT;text");  // its own, consumed
    Tick();
    EXPECT_EQ(again.feedback.size(), 1u);
    EXPECT_TRUE(first.feedback.empty());
    service_.RemoveRequest(&again);
  }
  {
    SCOPED_TRACE("a request not sent yet");
    Recorder waiting;
    service_.SendRequest(kChannelSchedule, L"4;KN;msOutlook;0;en", &waiting);
    service_.IPCActionReceived(4, L"KN;early");
    service_.IPCActionReceived(4, L"0;Error 5003");
    Tick();
    Tick();
    EXPECT_TRUE(waiting.feedback.empty());
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().text, L"4;KN;msOutlook;0;en");  // still sent
    service_.IPCActionReceived(4, L"KN;text");
    Tick();
    ASSERT_EQ(waiting.feedback.size(), 1u);
    EXPECT_EQ(waiting.feedback[0].text, L"KN;text");
    service_.RemoveRequest(&waiting);
  }
  for (const bool updates : {false, true}) {
    // Two meetings' requests owed; the client answers them in any order.
    SCOPED_TRACE(updates ? "an update's refusal naming no meeting, two meetings' updates owed"
                         : "a delete's refusal naming no meeting, two meetings' deletes owed");
    const int kind = updates ? 2 : 3;
    const std::wstring refusal = updates ? L"0;Error 3003" : L"0;Error 3002";
    Recorder first, second;
    service_.SendRequest(kChannelSchedule, updates ? UpdateOf(L"KE") : L"3;KE", &first);
    service_.SendRequest(kChannelSchedule, updates ? UpdateOf(L"KF") : L"3;KF", &second);
    Tick();
    service_.IPCActionReceived(kind, refusal.c_str());
    Tick();
    EXPECT_TRUE(first.feedback.empty());
    EXPECT_TRUE(second.feedback.empty());
    service_.IPCActionReceived(kind, L"KE;");
    Tick();
    ASSERT_EQ(first.feedback.size(), 1u);
    EXPECT_EQ(first.feedback[0].text, L"KE;");
    // Only one meeting's is owed now: the refusal is its.
    service_.IPCActionReceived(kind, refusal.c_str());
    Tick();
    ASSERT_EQ(second.feedback.size(), 1u);
    EXPECT_EQ(second.feedback[0].text, refusal);
    Tick();
  }
  {
    // The user saved and let the update go, then saved others: the client
    // refuses the first; the second, sent after, is updated by. Each
    // answer is its own request's.
    SCOPED_TRACE("an update's refusal naming no meeting, the meeting's next update waiting");
    Recorder first, other;
    service_.SendRequest(kChannelSchedule, UpdateOf(L"KU"), &first);
    Tick();
    service_.RemoveRequest(&first);
    service_.SendRequest(kChannelSchedule, L"2;;;;;;;;;;;;;{\"meetingKey\":\"KU\",\"apptInfo\":{}}", &other);
    Tick();
    EXPECT_EQ(g_calls.back().text, UpdateOf(L"KU"));
    service_.IPCActionReceived(2, L"0;Error 3003");
    Tick();
    EXPECT_TRUE(other.feedback.empty());
    EXPECT_NE(g_calls.back().text, UpdateOf(L"KU"));
    service_.IPCActionReceived(2, L"KU;");
    Tick();
    ASSERT_EQ(other.feedback.size(), 1u);
    EXPECT_EQ(other.feedback[0].text, L"KU;");
    service_.RemoveRequest(&other);
  }
  {
    SCOPED_TRACE("a delete answered with another meeting's key");
    Recorder deleting;
    service_.SendRequest(kChannelSchedule, L"3;KD", &deleting);
    Tick();
    service_.IPCActionReceived(3, L"KOTHER;");
    Tick();
    EXPECT_TRUE(deleting.feedback.empty());
    service_.RemoveRequest(&deleting);
  }
}

// An answer naming no meeting, come while requests of its kind for two
// meetings were awaited, is held: once the other took an answer naming its
// meeting it is the last one's (the client answers each request once), and
// as many held as the requests they may be of are one each: alike, each
// hears it; else each hears that its answer cannot be told apart. One
// meeting's next request of the kind goes out once the one before was
// answered, and hears its own answer.
TEST_F(LedgerTest, AnAnswerNamingNoMeetingReachesARequestOnlyOnceTheOthersTellItIsItsOwn) {
  const std::wstring kUntold = std::to_wstring(kCodeAnswerUntold);
  const struct {
    const char* what;
    int kind;
    std::vector<std::wstring> meetings;  // one request of each, queued in this order
    std::vector<std::wstring> replies;   // in the order they come, a tick after each
    std::vector<std::wstring> heard;     // by each request's requester; empty: nothing
  } cases[] = {
      {"deleteTheOtherTookItsOwn", 3, {L"KE", L"KF"}, {L"0;Error 3002", L"KE;"}, {L"KE;", L"0;Error 3002"}},
      {"textTheOtherTookItsOwn", 4, {L"KE", L"KF"}, {L"0;Error 5003", L"KF;t"}, {L"0;Error 5003", L"KF;t"}},
      {"updatesRefusedAlike",
       2,
       {L"KE", L"KF"},
       {L"0;Error 3003", L"0;Error 3003"},
       {L"0;Error 3003", L"0;Error 3003"}},
      // Each update was refused, but which refusal is whose nothing tells.
      {"updatesRefusedOtherwise", 2, {L"KE", L"KF"}, {L"0;Error 3001", L"0;Error 3003"}, {kUntold, kUntold}},
      // The second KE waits for the first: the refusal is KF's.
      {"aMeetingWithTwoQueued",
       3,
       {L"KE", L"KE", L"KF"},
       {L"0;Error 3002", L"KE;"},
       {L"KE;", L"", L"0;Error 3002"}},
      // One meeting's deletes go out one after another, also alike ones:
      // each hears its own.
      {"deletesOfOneMeeting",
       3,
       {L"KE", L"KE", L"KE"},
       {L"0;Error 3002", L"KE;", L"0;Error 3001"},
       {L"0;Error 3002", L"KE;", L"0;Error 3001"}},
      {"theNextOfAMeetingGoesOutOnceTheFirstTookItsOwn",
       3,
       {L"KE", L"KF", L"KF"},
       {L"0;Error 3002", L"KF;", L"0;Error 3001"},
       {L"0;Error 3002", L"KF;", L"0;Error 3001"}},
      // Two held, of KE and the first KF, the rows awaited of them: each is
      // answered, and which refusal is whose nothing tells; the second KF
      // then goes out.
      {"asManyHeldAsTheRowsOfTheirMeetings",
       3,
       {L"KE", L"KF", L"KF"},
       {L"0;Error 3002", L"0;Error 3001", L"0;Error 3001"},
       {kUntold, kUntold, L"0;Error 3001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OwnPump own(&service_);
    CKivoService& pump = own.pump;
    const auto tick = [&] { own.Tick(); };
    std::vector<Recorder> requesters(c.meetings.size());
    for (std::size_t i = 0; i < c.meetings.size(); ++i) {
      const std::wstring& key = c.meetings[i];
      const std::wstring text = c.kind == 2   ? UpdateOf(key)
                                : c.kind == 3 ? L"3;" + key
                                              : L"4;" + key + L";msOutlook;0;en";
      pump.SendRequest(kChannelSchedule, text, &requesters[i]);
    }
    tick();
    for (const std::wstring& reply : c.replies) {
      pump.IPCActionReceived(c.kind, reply.c_str());
      tick();
    }
    tick();
    for (std::size_t i = 0; i < requesters.size(); ++i) {
      const std::vector<Feedback>& got = requesters[i].feedback;
      if (c.heard[i].empty()) {
        EXPECT_TRUE(got.empty()) << i;
      } else {
        ASSERT_EQ(got.size(), 1u) << i;
        EXPECT_EQ(got[0].type, c.heard[i] == kUntold ? kFeedbackSendFailed : c.kind);
        EXPECT_EQ(got[0].text, c.heard[i]);
      }
      pump.RemoveRequest(&requesters[i]);
    }
  }
}

// An answer naming no meeting, come while two meetings' requests of its
// kind were awaited, that nothing places (the other request ended at its
// limit without an answer of its own): it may be either's. A request still
// awaited hears its own answer should it come; else, at its limit, that an
// answer that may be its own came and nothing tells whose, not that none
// came. So too the other, if its user still waits at its limit.
TEST_F(LedgerTest, AnAnswerNamingNoMeetingThatNothingPlacesIsToldAsSuch) {
  const std::wstring kUntold = std::to_wstring(kCodeAnswerUntold);
  const struct {
    int kind;
    std::wstring refusal;
  } kinds[] = {{2, L"0;Error 3003"}, {3, L"0;Error 3002"}, {4, L"0;Error 5003"}};
  const struct {
    const char* what;
    bool firstLetGo;
    bool secondAnswers;  // after the first's limit, within its own
    const wchar_t* firstHears;
    const wchar_t* secondHears;
  } cases[] = {
      {"the first let go, the second never answered", true, false, L"", kUntold.c_str()},
      {"both waited, neither answered", false, false, kUntold.c_str(), kUntold.c_str()},
      {"the first let go, the second's own answer came late", true, true, L"", L"KF;own"},
  };
  for (const auto& k : kinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(k.kind));
      OwnPump own(&service_);
      CKivoService& pump = own.pump;
      const auto request = [&](const std::wstring& key) {
        return k.kind == 2 ? UpdateOf(key) : k.kind == 3 ? L"3;" + key : L"4;" + key + L";msOutlook;0;en";
      };
      Recorder first, second;
      pump.SendRequest(kChannelSchedule, request(L"KE"), &first);
      own.Tick();
      const ULONGLONG firstSent = g_now;
      g_now += 2000;
      pump.SendRequest(kChannelSchedule, request(L"KF"), &second);
      own.Tick();
      g_now += 1000;
      pump.IPCActionReceived(k.kind, k.refusal.c_str());
      own.Tick();
      if (c.firstLetGo) pump.RemoveRequest(&first);
      own.Tick();
      EXPECT_TRUE(first.feedback.empty());
      EXPECT_TRUE(second.feedback.empty()) << "the refusal may be the first's";
      g_now = firstSent + kAnswerWaitMs;
      own.Tick();
      own.Tick();
      if (c.secondAnswers) {
        pump.IPCActionReceived(k.kind, L"KF;own");
        own.Tick();
        own.Tick();
      }
      g_now = firstSent + 2000 + kAnswerWaitMs;
      own.Tick();
      own.Tick();
      const auto heard = [&](const Recorder& r) {
        return r.feedback.empty() ? std::wstring() : r.feedback.back().text;
      };
      EXPECT_EQ(heard(first), c.firstHears);
      EXPECT_LE(first.feedback.size(), 1u);
      EXPECT_EQ(heard(second), c.secondHears);
      EXPECT_EQ(second.feedback.size(), 1u);
      pump.RemoveRequest(&first);
      pump.RemoveRequest(&second);
    }
  }
}

// A meeting's reads go out one after another, each hearing its own text.
// Here the first read of KA (let go) was refused while KB's read was owed,
// so the refusal was held; the second read of KA waited for the first,
// whose text came: the refusal is KB's. The second read then goes out and
// hears its own text.
TEST_F(LedgerTest, AMeetingsSecondReadGoesOutOnceTheFirstTookItsTextAndHearsItsOwn) {
  Recorder first, other, second;
  service_.SendRequest(kChannelSchedule, L"4;KA;msOutlook;0;en", &first);
  Tick();
  service_.RemoveRequest(&first);
  service_.SendRequest(kChannelSchedule, L"4;KB;msOutlook;0;en", &other);
  Tick();
  service_.IPCActionReceived(4, L"0;Error 5003");
  Tick();
  service_.SendRequest(kChannelSchedule, L"4;KA;msOutlook;0;", &second);
  Tick();
  EXPECT_EQ(g_calls.back().text, L"4;KB;msOutlook;0;en");
  service_.IPCActionReceived(4, L"KA;t");
  Tick();
  ASSERT_EQ(other.feedback.size(), 1u);
  EXPECT_EQ(other.feedback[0].text, L"0;Error 5003");
  EXPECT_EQ(g_calls.back().text, L"4;KA;msOutlook;0;");
  EXPECT_TRUE(second.feedback.empty());
  service_.IPCActionReceived(4, L"KA;second's");
  Tick();
  ASSERT_EQ(second.feedback.size(), 1u);
  EXPECT_EQ(second.feedback[0].text, L"KA;second's");
  EXPECT_TRUE(first.feedback.empty());
  service_.RemoveRequest(&other);
  service_.RemoveRequest(&second);
}

// One request of a meeting and kind is awaited at a time. An answer the
// client never gives costs the request it belonged to its own wait: the
// next of its meeting and kind, queued meanwhile, goes out once that one
// ended (answered, its limit passed, its process ended) and hears its own
// answer at the tick after it came. A meeting's text is no exception: one
// not come within its limit is asked for again (the bridge cannot tell a
// text too large for it from one the client did not send).
TEST_F(LedgerTest, AMeetingsNextRequestOfAKindGoesOutOnceTheOneBeforeEndedAndHearsItsOwnAnswer) {
  enum class End { kAnswered, kLimit, kProcessEnded };
  const struct {
    const char* what;
    int kind;
    std::wstring first;
    std::wstring next;
    std::wstring answer;  // the client's answer naming the meeting
  } kinds[] = {
      {"update", 2, UpdateOf(L"KM"), L"2;;;;;;;;;;;;;{\"meetingKey\":\"KM\",\"x\":1}", L"KM;"},
      {"delete", 3, L"3;KM", L"3;KM;msOutlook", L"KM;"},
      {"text", 4, L"4;KM;msOutlook;0;en", L"4;KM;msOutlook;0;", L"KM;text"},
  };
  for (const auto& k : kinds) {
    for (const End end : {End::kAnswered, End::kLimit, End::kProcessEnded}) {
      SCOPED_TRACE(std::string(k.what) + (end == End::kAnswered ? ": the first answered"
                                          : end == End::kLimit  ? ": the first's limit passed"
                                                                : ": the first's process ended"));
      g_process = {40, 1000};
      g_processEnded = false;
      g_calls.clear();
      OwnPump own(&service_);
      CKivoService& pump = own.pump;
      Recorder first, next;
      pump.SendRequest(kChannelSchedule, k.first, &first);
      own.Tick();
      const ULONGLONG sentAt = g_now;
      g_now += 20000;
      pump.SendRequest(kChannelSchedule, k.next, &next);
      own.Tick();
      ASSERT_EQ(g_calls.size(), 1u) << "the next went out while the first was awaited";
      if (end == End::kAnswered) {
        pump.IPCActionReceived(k.kind, k.answer.c_str());
      } else if (end == End::kLimit) {
        g_now = sentAt + kAnswerWaitMs - 1;
        own.Tick();
        EXPECT_EQ(g_calls.size(), 1u);
        g_now += 1;
      } else {
        g_processEnded = true;
        g_process = {41, 2000};
      }
      own.Tick();
      own.Tick();
      ASSERT_EQ(first.feedback.size(), 1u);
      pump.RemoveRequest(&first);
      ASSERT_EQ(g_calls.size(), 2u);
      EXPECT_EQ(g_calls.back().text, k.next);
      EXPECT_TRUE(next.feedback.empty());
      pump.IPCActionReceived(k.kind, k.answer.c_str());
      own.Tick();
      ASSERT_EQ(next.feedback.size(), 1u);
      EXPECT_EQ(next.feedback[0].type, k.kind);
      EXPECT_EQ(next.feedback[0].text, k.answer);
      pump.RemoveRequest(&next);
    }
  }
}

// A text read its user let go of (the user pressed Cancel; the client never
// sends that text) costs only its own wait: the next read of the meeting
// that asks the same goes out at once and hears the first text of the
// meeting that comes, also one the client sends for the read let go; one
// that asks otherwise goes out once the first's limit passed, and is then
// asked. The other text owed, should it come, is consumed. Where the first
// was owed past its limit when the next went out and the two differ (the
// meeting may have changed between the reads), which one the next heard is
// not known, and the user is told.
TEST_F(LedgerTest, ATextReadLetGoDoesNotHoldBackTheMeetingsNextRead) {
  const CGlobalInfo global;  // the texts' resource module
  const PlannerMessageBoxFn previous = SetPlannerMessageBox(&KeepTold);
  const std::wstring kRead = L"4;KL;msOutlook;0;en";
  const struct {
    const char* what;
    std::wstring next;
    ULONGLONG nextAfterMs;  // from the first read's send
    bool firstAnswers;      // the client sends the first read's text after all
    std::size_t outAtOnce;  // requests gone out at the next read's tick
    const wchar_t* other;   // the other text, come later
    bool told;
  } cases[] = {
      {"asked alike before the first's limit", kRead, 5000, false, 2, L"KL;later", false},
      {"asked alike, the first's text comes", kRead, 5000, true, 2, L"KL;later", false},
      {"asked alike after the first's limit", kRead, kAnswerWaitMs + 1000, false, 2, L"KL;later", true},
      {"asked alike after the first's limit, the same text", kRead, kAnswerWaitMs + 1000, false, 2,
       L"KL;text", false},
      {"asked otherwise after the first's limit", L"4;KL;msOutlook;0;", kAnswerWaitMs + 1000, false, 2,
       L"KL;later", true},
      {"asked otherwise before the first's limit", L"4;KL;msOutlook;0;", 5000, false, 1, L"KL;later", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    g_told.clear();
    OwnPump own(&service_);
    CKivoService& pump = own.pump;
    Recorder first, next;
    pump.SendRequest(kChannelSchedule, kRead, &first);
    own.Tick();
    const ULONGLONG sentAt = g_now;
    g_now += 3000;
    pump.RemoveRequest(&first);
    g_now = sentAt + c.nextAfterMs;
    pump.SendRequest(kChannelSchedule, c.next, &next);
    own.Tick();
    EXPECT_EQ(g_calls.size(), c.outAtOnce);
    if (g_calls.size() == 1) {
      g_now = sentAt + kAnswerWaitMs;
      own.Tick();
      EXPECT_EQ(g_calls.size(), 2u) << "the next read never went out";
    }
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls.back().text, c.next);
    EXPECT_TRUE(next.feedback.empty()) << "answered without asking";
    pump.IPCActionReceived(4, c.firstAnswers ? L"KL;first's" : L"KL;text");
    own.Tick();
    ASSERT_EQ(next.feedback.size(), 1u);
    EXPECT_EQ(next.feedback[0].type, kReplyMeetingText);
    EXPECT_EQ(next.feedback[0].text, c.firstAnswers ? L"KL;first's" : L"KL;text");
    pump.IPCActionReceived(4, c.other);
    own.Tick();
    ShowQueuedPlannerMessages();
    EXPECT_EQ(next.feedback.size(), 1u);
    EXPECT_TRUE(first.feedback.empty());
    EXPECT_EQ(g_told, c.told ? std::vector<std::wstring>{LoadPlannerString(planner_string::kAnswerUnreadable)}
                             : std::vector<std::wstring>());
    pump.RemoveRequest(&next);
    g_now += 2 * kAnswerWaitMs;
  }
  SetPlannerMessageBox(previous);
  // A refusal naming no meeting stays the read let go's: the next read
  // hears the text that comes after it; none coming, it is told at its
  // limit that an answer that may be its own came, not that none came.
  for (const bool textComes : {true, false}) {
    SCOPED_TRACE(textComes ? "the first refused, the next's text after it" : "the first refused, no text");
    OwnPump own(&service_);
    Recorder first, next;
    own.pump.SendRequest(kChannelSchedule, kRead, &first);
    own.Tick();
    const ULONGLONG sentAt = g_now;
    own.pump.RemoveRequest(&first);
    own.pump.SendRequest(kChannelSchedule, kRead, &next);
    own.Tick();
    own.pump.IPCActionReceived(4, L"0;Error 5003");
    if (textComes) own.pump.IPCActionReceived(4, L"KL;text");
    own.Tick();
    if (!textComes) {
      EXPECT_TRUE(next.feedback.empty());
      g_now = sentAt + kAnswerWaitMs;
      own.Tick();
      own.Tick();
    }
    ASSERT_EQ(next.feedback.size(), 1u);
    EXPECT_EQ(next.feedback[0].text, textComes ? L"KL;text" : std::to_wstring(kCodeAnswerUntold));
    own.pump.RemoveRequest(&next);
    g_now += 2 * kAnswerWaitMs;
  }
  // So too where the first refusal may also have been another meeting's
  // read, which ended unanswered so that nothing placed it: the read let
  // go may still be owed its own, and take the next read's refusal.
  for (const bool textComes : {true, false}) {
    SCOPED_TRACE(textComes ? "a refusal unplaced, the next's text after the second"
                           : "a refusal unplaced, then a second, no text");
    OwnPump own(&service_);
    Recorder other, first, next;
    own.pump.SendRequest(kChannelSchedule, L"4;KM;msOutlook;0;en", &other);
    own.Tick();
    own.pump.RemoveRequest(&other);
    g_now += 40000;
    own.pump.SendRequest(kChannelSchedule, kRead, &first);
    own.Tick();
    own.pump.RemoveRequest(&first);
    g_now += 1000;
    own.pump.IPCActionReceived(4, L"0;Error 5003");
    own.Tick();
    g_now += 21000;  // the other meeting's read ended unanswered
    own.Tick();
    own.Tick();
    own.pump.SendRequest(kChannelSchedule, kRead, &next);
    own.Tick();
    const ULONGLONG sentAt = g_now;
    g_now += 18000;
    own.pump.IPCActionReceived(4, L"0;Error 5003");
    own.Tick();
    own.Tick();
    EXPECT_TRUE(next.feedback.empty()) << "the refusal may be the read let go's";
    if (textComes) {
      g_now += 10000;
      own.pump.IPCActionReceived(4, L"KL;text");
    } else {
      g_now = sentAt + kAnswerWaitMs;
    }
    own.Tick();
    own.Tick();
    ASSERT_EQ(next.feedback.size(), 1u);
    EXPECT_EQ(next.feedback[0].text, textComes ? L"KL;text" : std::to_wstring(kCodeAnswerUntold));
    EXPECT_TRUE(first.feedback.empty());
    EXPECT_TRUE(other.feedback.empty());
    own.pump.RemoveRequest(&next);
    g_now += 2 * kAnswerWaitMs;
  }
}

// One request of a meeting is awaited at a time for each kind only: a
// save's update goes out at once beside its meeting's text read that the
// client never answers, and hears its own answer; so does a delete.
TEST_F(LedgerTest, AMeetingsRequestOfAnotherKindIsNotHeldBackByAnUnansweredOne) {
  for (const std::wstring& next : {UpdateOf(L"KK"), std::wstring(L"3;KK")}) {
    SCOPED_TRACE(next.substr(0, 4));
    g_calls.clear();
    OwnPump own(&service_);
    Recorder read, save;
    own.pump.SendRequest(kChannelSchedule, L"4;KK;msOutlook;0;en", &read);
    own.Tick();
    g_now += 2000;
    own.pump.SendRequest(kChannelSchedule, next, &save);
    own.Tick();
    ASSERT_EQ(g_calls.size(), 2u) << "held back behind the text read";
    own.pump.IPCActionReceived(next[0] - L'0', L"KK;");
    own.Tick();
    ASSERT_EQ(save.feedback.size(), 1u);
    EXPECT_EQ(save.feedback[0].text, L"KK;");
    EXPECT_TRUE(read.feedback.empty());
    own.pump.RemoveRequest(&read);
    own.pump.RemoveRequest(&save);
  }
}

// A read sent to a client its send started, not found by its limit: the
// pump does not know that a client did not send the text, so the next read
// (the client still starting) is asked, not answered at once.
TEST_F(LedgerTest, AReadRetriedAfterAClientNeverFoundIsAsked) {
  g_process = {};
  Recorder first, again;
  service_.SendRequest(kChannelSchedule, L"4;KN;msOutlook;0;en", &first);
  Tick();
  g_now += kAnswerWaitMs;
  Tick();
  Tick();
  ASSERT_EQ(first.feedback.size(), 1u);
  EXPECT_EQ(first.feedback[0].text, std::to_wstring(kCodeNoAnswerInTime));
  service_.RemoveRequest(&first);
  service_.SendRequest(kChannelSchedule, L"4;KN;msOutlook;0;en", &again);
  Tick();
  ASSERT_EQ(g_calls.size(), 2u) << "answered without asking";
  EXPECT_TRUE(again.feedback.empty());
  service_.IPCActionReceived(4, L"KN;text");
  Tick();
  ASSERT_EQ(again.feedback.size(), 1u);
  EXPECT_EQ(again.feedback[0].text, L"KN;text");
  service_.RemoveRequest(&again);
}

// The client ends inside the send of a meeting's text read, and the user
// starts it again. The read's wait ends with the process that took it, not
// at its limit, and the client started again owes nothing of it: the
// meeting's next read, asking otherwise, goes out at once and hears that
// client's answer.
TEST_F(LedgerTest, ARequestWhoseClientEndedInItsSendIsOwedByNoOtherProcess) {
  Recorder read, again;
  g_endsInSend = true;
  service_.SendRequest(kChannelSchedule, L"4;KD;msOutlook;0;en", &read);
  Tick();
  g_now += 1000;
  Tick();
  Tick();
  ASSERT_EQ(read.feedback.size(), 1u) << "the wait outlived the process that owed its answer";
  EXPECT_EQ(read.feedback[0].type, kFeedbackSendFailed);
  EXPECT_EQ(read.feedback[0].text, std::to_wstring(kCodeClientEnded));
  service_.RemoveRequest(&read);
  g_process = {41, 2000};
  service_.SendRequest(kChannelSchedule, L"4;KD;msOutlook;0;", &again);
  Tick();
  ASSERT_EQ(g_calls.size(), 2u) << "held back behind a read no living process owes";
  service_.IPCActionReceived(4, L"KD;text");
  Tick();
  ASSERT_EQ(again.feedback.size(), 1u);
  EXPECT_EQ(again.feedback[0].text, L"KD;text");
  service_.RemoveRequest(&again);
}

// A create's refusal that comes as its limit passed, before its requester
// heard that no answer came in time, is what the requester hears: the
// client answered.
TEST_F(LedgerTest, ACreatesRefusalComingAsItsLimitPassedIsTold) {
  Recorder create;
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &create);
  Tick();
  g_now += kLateCreateWaitMs;
  Tick();  // the limit passed: told at the next tick
  service_.IPCActionReceived(1, L"0;Error 3003");
  Tick();
  ASSERT_EQ(create.feedback.size(), 1u);
  EXPECT_EQ(create.feedback[0].type, kReplyCreated);
  EXPECT_EQ(create.feedback[0].text, L"0;Error 3003");
  Tick();
  EXPECT_EQ(create.feedback.size(), 1u);
  service_.RemoveRequest(&create);
}

// A's first save was let go and the client refused it, naming no meeting,
// while B's let-go save was awaited too: whose refusal it is, only B's
// answer can tell. A's second save goes out at once, A's first awaited as
// its own no longer, and hears its own answer at the tick after it came,
// whatever B's answer is, and when it never comes.
TEST_F(LedgerTest, ASaveHearsItsOwnAnswerWhateverAnotherAppointmentsAnswerIs) {
  const struct {
    const char* what;
    const wchar_t* bAnswer;  // null: never
  } cases[] = {{"B's answer names B", L"KB;"},
               {"B refused alike", L"0;Error 3003"},
               {"B refused otherwise", L"0;Error 3001"},
               {"B never answers", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    OwnPump own(&service_);
    CKivoService& pump = own.pump;
    Recorder aFirst, b, aSecond;
    pump.SendRequest(kChannelSchedule, UpdateOf(L"KA"), &aFirst);
    pump.SendRequest(kChannelSchedule, UpdateOf(L"KB"), &b);
    own.Tick();
    const ULONGLONG sentAt = g_now;
    pump.RemoveRequest(&aFirst);
    pump.RemoveRequest(&b);
    pump.IPCActionReceived(2, L"0;Error 3003");
    own.Tick();
    pump.SendRequest(kChannelSchedule, L"2;;;;;;;;;;;;;{\"meetingKey\":\"KA\",\"n\":2}", &aSecond);
    own.Tick();
    ASSERT_EQ(g_calls.size(), 3u) << "A's second save waited behind A's first";
    g_now += 1500;
    pump.IPCActionReceived(2, L"KA;");
    own.Tick();
    ASSERT_EQ(aSecond.feedback.size(), 1u);
    EXPECT_EQ(aSecond.feedback[0].type, 2);
    EXPECT_EQ(aSecond.feedback[0].text, L"KA;");
    g_now += 20000;
    if (c.bAnswer != nullptr) {
      pump.IPCActionReceived(2, c.bAnswer);
    } else {
      g_now = sentAt + kAnswerWaitMs;
    }
    own.Tick();
    own.Tick();
    EXPECT_EQ(aSecond.feedback.size(), 1u);
    pump.RemoveRequest(&aSecond);
  }
}

// B's save is refused, naming no meeting, while A's save, let go, is owed
// too: whose the refusal is, A's answers tell. Once every save of A sent
// before it has had an answer naming A (A's next save took the first, or
// A's first answered past its minute), it is B's, and B hears it then, not
// at its limit that its answer could not be read; while one of A's may
// still have been that refusal, B hears at its limit that nothing tells.
TEST_F(LedgerTest, ASaveRefusedBesideAnotherAppointmentsLetGoSaveIsToldOnceThatOneIsAnswered) {
  const std::wstring kUntold = std::to_wstring(kCodeAnswerUntold);
  const struct {
    const char* what;
    bool aSavesAgain;  // A's next save goes out right after the refusal
    std::vector<std::wstring> aAnswers;
    std::wstring bHears;
  } cases[] = {{"A's next save and A's first answered", true, {L"KA;", L"KA;"}, L"0;Error 3003"},
               {"one of A's two saves answered", true, {L"KA;"}, kUntold},
               {"A's one save answered past its minute", false, {L"KA;"}, L"0;Error 3003"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    OwnPump own(&service_);
    CKivoService& pump = own.pump;
    Recorder aFirst, aSecond, b;
    pump.SendRequest(kChannelSchedule, UpdateOf(L"KA"), &aFirst);
    own.Tick();
    pump.RemoveRequest(&aFirst);
    const ULONGLONG aSentAt = g_now;
    g_now += 10000;
    pump.SendRequest(kChannelSchedule, UpdateOf(L"KB"), &b);
    own.Tick();
    const ULONGLONG bSentAt = g_now;
    g_now += 1000;
    pump.IPCActionReceived(2, L"0;Error 3003");
    own.Tick();
    if (c.aSavesAgain) {
      pump.SendRequest(kChannelSchedule, L"2;;;;;;;;;;;;;{\"meetingKey\":\"KA\",\"n\":2}", &aSecond);
      own.Tick();
      ASSERT_EQ(g_calls.size(), 3u) << "A's next save waited behind A's first";
    } else {
      g_now = aSentAt + kAnswerWaitMs;
      own.Tick();
    }
    for (const std::wstring& answer : c.aAnswers) {
      g_now += 1000;
      pump.IPCActionReceived(2, answer.c_str());
      own.Tick();
    }
    own.Tick();
    ASSERT_LT(g_now, bSentAt + kAnswerWaitMs);
    if (c.bHears == kUntold) {
      EXPECT_TRUE(b.feedback.empty()) << "B told a refusal that may be A's";
      g_now = bSentAt + kAnswerWaitMs;
      own.Tick();
      own.Tick();
    }
    EXPECT_EQ(b.feedback.size(), 1u);
    if (!b.feedback.empty()) {
      EXPECT_EQ(b.feedback[0].type, c.bHears == kUntold ? kFeedbackSendFailed : 2);
      EXPECT_EQ(b.feedback[0].text, c.bHears);
    }
    pump.RemoveRequest(&aSecond);
    pump.RemoveRequest(&b);
  }
}

// A meeting's update or text read not answered within its limit: its
// waiter hears that no answer came, lets go, and the meeting's next request
// of the kind goes out. The client may still answer the first: its row
// stays owed past its limit, the bridge lets its answer in (its expectation
// is withdrawn only five minutes after the send), and the two answers are
// not read as one request's. An answer naming the meeting goes to the next
// request (the first's, lost, costs only the first); should the other come
// and differ, which one the next heard is not known, and the user is told.
// A refusal naming no meeting may be either's: the next hears that its
// answer cannot be told apart, never a refusal that may not be its.
TEST_F(LedgerTest, AMeetingsAnswerComeAfterItsMinuteIsNotTakenForTheNextRequests) {
  const CGlobalInfo global;  // the texts' resource module
  const PlannerMessageBoxFn previous = SetPlannerMessageBox(&KeepTold);
  const std::wstring kUntold = std::to_wstring(kCodeAnswerUntold);
  const std::wstring kUnreadable = LoadPlannerString(planner_string::kAnswerUnreadable);
  const struct {
    const char* what;
    int kind;
    std::vector<std::wstring> replies;  // after the next went out, in the order they come
    std::wstring nextHears;
    bool told;  // the user is told that the next may have heard the first's answer
  } cases[] = {
      {"update: the first's success, then the next's refusal", 2, {L"KM;", L"0;Error 3003"}, L"KM;", true},
      {"update: the first's refusal, then the next's success", 2, {L"0;Error 3003", L"KM;"}, kUntold, false},
      {"update: the next's success, the first's never", 2, {L"KM;"}, L"KM;", false},
      {"update: the next's success, then the first's", 2, {L"KM;", L"KM;"}, L"KM;", false},
      {"text: the first's, then the next's", 4, {L"KM;first's", L"KM;next's"}, L"KM;first's", true},
      {"text: the next's, the first's never", 4, {L"KM;next's"}, L"KM;next's", false},
      {"text: the first refused, then the next's text", 4, {L"0;Error 5003", L"KM;next's"}, kUntold, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    g_told.clear();
    g_withdrawn.clear();
    OwnPump own(&service_);
    CKivoService& pump = own.pump;
    Recorder first, next;
    pump.SendRequest(kChannelSchedule, c.kind == 2 ? UpdateOf(L"KM") : L"4;KM;msOutlook;0;en", &first);
    own.Tick();
    const ULONGLONG sentAt = g_now;
    g_now = sentAt + kAnswerWaitMs;
    own.Tick();
    own.Tick();
    ASSERT_EQ(first.feedback.size(), 1u);
    EXPECT_EQ(first.feedback[0].text, std::to_wstring(kCodeNoAnswerInTime));
    pump.RemoveRequest(&first);
    g_now += 1000;
    pump.SendRequest(kChannelSchedule,
                     c.kind == 2 ? L"2;;;;;;;;;;;;;{\"meetingKey\":\"KM\",\"n\":2}" : L"4;KM;msOutlook;0;",
                     &next);
    own.Tick();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_TRUE(g_withdrawn.empty()) << "the bridge lets the first's answer in no more";
    for (const std::wstring& reply : c.replies) {
      g_now += 1000;
      pump.IPCActionReceived(c.kind, reply.c_str());
      own.Tick();
    }
    ShowQueuedPlannerMessages();
    ASSERT_EQ(next.feedback.size(), 1u);
    EXPECT_EQ(next.feedback[0].type, c.nextHears == kUntold ? kFeedbackSendFailed : c.kind);
    EXPECT_EQ(next.feedback[0].text, c.nextHears);
    EXPECT_EQ(g_told, c.told ? std::vector<std::wstring>{kUnreadable} : std::vector<std::wstring>());
    pump.RemoveRequest(&next);
    // Unanswered, the first is owed no longer five minutes from its send.
    g_now = sentAt + kLateCreateWaitMs;
    own.Tick();
    EXPECT_EQ(g_withdrawn.size(), c.replies.size() < 2 ? 1u : 0u);
    EXPECT_EQ(first.feedback.size(), 1u);
  }
  EXPECT_FALSE(kUnreadable.empty()) << "string missing from the resource module";
  SetPlannerMessageBox(previous);
}

// A meeting's update whose limit passed: its waiter is told at the next
// tick that no answer came. Its answer, come before that, is what the
// waiter hears instead; come after, while the waiter has not let go yet, it
// is consumed. Either way the request owes nothing more, and the meeting's
// next update hears its own refusal.
TEST_F(LedgerTest, AnAnswerComeAsItsLimitPassedIsTheRequestsOwn) {
  for (const bool endHeard : {false, true}) {
    SCOPED_TRACE(endHeard ? "after its waiter heard that none came"
                          : "before its waiter heard that none came");
    OwnPump own(&service_);
    Recorder first, next;
    own.pump.SendRequest(kChannelSchedule, UpdateOf(L"KM"), &first);
    own.Tick();
    g_now += kAnswerWaitMs;
    own.Tick();  // the limit passed: told at the next tick
    if (endHeard) own.Tick();
    own.pump.IPCActionReceived(2, L"KM;");
    own.Tick();
    ASSERT_EQ(first.feedback.size(), 1u);
    EXPECT_EQ(first.feedback[0].text, endHeard ? std::to_wstring(kCodeNoAnswerInTime) : L"KM;");
    own.pump.RemoveRequest(&first);
    own.pump.SendRequest(kChannelSchedule, L"2;;;;;;;;;;;;;{\"meetingKey\":\"KM\",\"n\":2}", &next);
    own.Tick();
    own.pump.IPCActionReceived(2, L"0;Error 3003");
    own.Tick();
    ASSERT_EQ(next.feedback.size(), 1u);
    EXPECT_EQ(next.feedback[0].text, L"0;Error 3003");
    own.pump.RemoveRequest(&next);
  }
}

// Every wait ends: when its answer did not come within its request's limit
// (a minute for a meeting's update, delete or text), or when the client
// process that took it ended.
// A request let go stays owed (its answer is consumed) until its own limit,
// and then the bridge lets no answer of it in.
TEST_F(LedgerTest, EveryWaitEndsAtItsLimitOrWithTheClientProcessThatOwesIt) {
  const struct {
    const char* what;
    int channel;
    std::wstring text;
    ULONGLONG limit;
  } cases[] = {
      {"update", kChannelSchedule, UpdateOf(L"K1"), 60000},      {"delete", kChannelSchedule, L"3;K1", 60000},
      {"text", kChannelSchedule, L"4;K1;msOutlook;0;en", 60000}, {"profile", kChannelProfile, L"6;;", 300000},
      {"create", kChannelSchedule, L"1;;;;;;;;;;;;;{}", 300000},
  };
  for (const auto& c : cases) {
    for (const bool processEnds : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (processEnds ? ", the process ends" : ", the limit passes"));
      CKivoService pump;
      CKivoService::SetInstance(&pump);
      g_processEnded = false;
      Recorder waiting;
      pump.SendRequest(c.channel, c.text, &waiting);
      BOOL handled = FALSE;
      const auto tick = [&] { pump.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled); };
      tick();
      if (processEnds) {
        g_now += 1000;
        g_processEnded = true;
        tick();
        tick();
        ASSERT_EQ(waiting.feedback.size(), 1u);
        EXPECT_EQ(waiting.feedback[0].type, kFeedbackSendFailed);
        EXPECT_EQ(waiting.feedback[0].text, std::to_wstring(kCodeClientEnded));
        tick();
        EXPECT_EQ(pump.QueueLength(), 0u);
        tick();
        EXPECT_FALSE(pump.TimerRunning());
      } else {
        g_now += c.limit - 1;
        tick();
        tick();
        EXPECT_TRUE(waiting.feedback.empty());
        g_now += 1;
        tick();
        tick();
        ASSERT_EQ(waiting.feedback.size(), 1u);
        EXPECT_EQ(waiting.feedback[0].type, kFeedbackSendFailed);
        EXPECT_EQ(waiting.feedback[0].text, std::to_wstring(kCodeNoAnswerInTime));
        // Its requester lets go; the answer is still owed, and consumed when
        // it comes, until the row's own limit.
        pump.RemoveRequest(&waiting);
        EXPECT_TRUE(g_withdrawn.empty());
        g_now += 300000;
        tick();
        ASSERT_EQ(g_withdrawn.size(), 1u);
        EXPECT_EQ(g_withdrawn[0], AwaitedReplyType(c.channel, c.text));
        g_withdrawn.clear();
        tick();
        EXPECT_FALSE(pump.TimerRunning());
      }
      CKivoService::SetInstance(&service_);
    }
  }
}

// A create's answer that two creates may own is held while its meeting's
// record is fetched, and goes on to the create the user waits for however
// that fetch ends: the record came (one that tells nothing here), its limit
// passed (the record is still owed a while), the client process it went to
// ended, or it could not be sent. Nothing stays held, and nothing of it
// keeps the pump's timer running.
TEST_F(LedgerTest, AHeldCreateAnswerGoesOnHoweverItsRecordsFetchEnds) {
  enum class End { kRecordCame, kLimitPassed, kProcessEnded, kSendFailed };
  const struct {
    const char* what;
    End end;
  } cases[] = {{"the record came", End::kRecordCame},
               {"the limit passed", End::kLimitPassed},
               {"the process ended", End::kProcessEnded},
               {"the send failed", End::kSendFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CKivoService pump;
    CKivoService::SetInstance(&pump);
    BOOL handled = FALSE;
    const auto tick = [&] { pump.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled); };
    g_processEnded = false;
    g_result = 0;
    // The creates go to a client process that lives on; the record's
    // request to the one started after it, which may end.
    g_process = {41, 2000};
    Recorder first, retry;
    pump.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{\"n\":1}", &first);
    pump.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{\"n\":2}", &retry);
    tick();
    pump.IPCActionReceived(1, L"900111;");
    g_process = {40, 1000};
    if (c.end == End::kSendFailed) g_result = 2;
    tick();
    ASSERT_EQ(g_calls.back().text.rfind(L"4;900111;", 0), 0u);
    EXPECT_EQ(pump.CreateAnswersToPair(), 1u);
    switch (c.end) {
      case End::kRecordCame:
        pump.IPCActionReceived(4, L"900111;a;b;c;d;e;f;g;h;i;j;k;l;m;QUJD");
        break;
      case End::kLimitPassed:
        g_now += 60000;
        break;
      case End::kProcessEnded:
        g_processEnded = true;
        break;
      case End::kSendFailed:
        break;
    }
    EXPECT_TRUE(first.feedback.empty());
    g_withdrawn.clear();
    for (int i = 0; i < 4; ++i) tick();
    EXPECT_EQ(pump.CreateAnswersToPair(), 0u);
    ASSERT_EQ(first.feedback.size(), 1u);
    EXPECT_EQ(first.feedback[0].type, 1);
    EXPECT_EQ(first.feedback[0].text, L"900111;");
    EXPECT_TRUE(retry.feedback.empty());
    // A record not come within its limit goes on without it; as any
    // text, the client may still send it: its row stays owed, and the
    // bridge lets it in, until five minutes from its send.
    if (c.end == End::kLimitPassed) {
      EXPECT_TRUE(g_withdrawn.empty());
      g_now += kLateCreateWaitMs;
      tick();
      EXPECT_EQ(g_withdrawn, std::vector<int>{4});
    }
    pump.RemoveRequest(&first);
    pump.RemoveRequest(&retry);
    tick();
    tick();
    EXPECT_FALSE(pump.TimerRunning());
    CKivoService::SetInstance(&service_);
  }
}

// The client process ends while the user waits for a create, and the user
// stops waiting before the wait heard it: the meeting may have been made,
// and that is told all the same, once.
TEST_F(LedgerTest, ACreateWhoseClientEndedIsToldAlsoWhenItsWaitEndedFirst) {
  const CGlobalInfo global;  // the texts' resource module
  const PlannerMessageBoxFn previous = SetPlannerMessageBox(&KeepTold);
  g_told.clear();
  Recorder waiting;
  service_.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &waiting);
  Tick();
  g_processEnded = true;
  Tick();  // the end is seen; its feedback is heard at the next tick
  service_.RemoveRequest(&waiting);
  Tick();
  ShowQueuedPlannerMessages();
  EXPECT_TRUE(waiting.feedback.empty());
  EXPECT_EQ(g_told, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingClientEnded)});
  EXPECT_FALSE(g_told.empty() || g_told[0].empty()) << "string missing from the resource module";
  SetPlannerMessageBox(previous);
}

// The host ends while the user waits for a create: its meeting came and
// was not heard yet, and stays at the client; or no answer came, and the
// client may still make it. Either is told once.
TEST_F(LedgerTest, ACreateTheUserWaitsForIsToldWhenThePumpEnds) {
  const CGlobalInfo global;  // the texts' resource module
  const PlannerMessageBoxFn previous = SetPlannerMessageBox(&KeepTold);
  const struct {
    const wchar_t* answer;  // null: none came
    UINT told;
  } cases[] = {{L"900111;", planner_string::kLateMeetingNotHandedOn},
               {nullptr, planner_string::kLateMeetingUnknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    g_told.clear();
    {
      CKivoService pump;
      CKivoService::SetInstance(&pump);
      BOOL handled = FALSE;
      Recorder waiting;
      pump.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{}", &waiting);
      pump.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
      if (c.answer != nullptr) pump.IPCActionReceived(1, c.answer);
      CKivoService::SetInstance(nullptr);
      EXPECT_TRUE(waiting.feedback.empty());
    }
    ShowQueuedPlannerMessages();
    EXPECT_EQ(g_told, std::vector<std::wstring>{LoadPlannerString(c.told)});
  }
  CKivoService::SetInstance(&service_);
  SetPlannerMessageBox(previous);
}

// The appointment of a create whose user stopped waiting: it keeps a
// meeting made late.
class KeepingOwner : public ILateMeetingOwner {
 public:
  LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override {
    offered.push_back(key);
    return LateMeetingAnswer::kKept;
  }
  std::vector<std::wstring> offered;
};

// Two creates whose users stopped waiting are owed; the client answers one
// with a meeting, held while its record is fetched, and then refuses one
// (a refusal names no create), held behind it. When the client process or
// the pump ends before the record came, each answer answers one create:
// the meeting goes to one (kept, or told that it was not added in time;
// with nobody waiting for either create, that it could not be deleted),
// the refusal ends the other, and nobody is told that the client may still
// make a meeting it refused. With the meeting alone held, the other create
// may still be made. A meeting nobody waits for is deleted, or told to be
// deleted where nothing can: its process ended, or the pump did; also when
// it came just before the creates' time ran out. Late creates whose time
// runs out while answers that came in time wait for the record wait for
// them: each answers one, and none is told that the client may still make
// its meeting.
TEST_F(LedgerTest, AnswersHeldForARecordEachAnswerOneCreateWhenTheProcessOrThePumpEnds) {
  const CGlobalInfo global;  // the texts' resource module
  const PlannerMessageBoxFn previous = SetPlannerMessageBox(&KeepTold);
  // The meeting came a second before the creates' time ran out, which
  // passed with the record's (else before it).
  enum Limits { kInTime, kCreatesRunOut, kBothRunOut };
  const struct {
    const char* what;
    bool refused;
    bool processEnds;
    bool lateOwners;  // else nobody waits for the creates
    Limits limits;
    std::vector<UINT> told;
    std::vector<std::wstring> offeredFirst;
  } cases[] = {
      {"meeting held, the pump ends",
       false,
       false,
       true,
       kInTime,
       {planner_string::kLateMeetingNotHandedOn, planner_string::kLateMeetingUnknown},
       {}},
      {"meeting held, nobody waits, the pump ends",
       false,
       false,
       false,
       kInTime,
       {planner_string::kLateMeetingNotDeleted},
       {}},
      {"meeting and refusal held, the pump ends",
       true,
       false,
       true,
       kInTime,
       {planner_string::kLateMeetingNotHandedOn},
       {}},
      {"meeting and refusal held, the process ends",
       true,
       true,
       true,
       kInTime,
       {planner_string::kLateMeetingKept},
       {L"900111"}},
      {"meeting held, nobody waits, the process ends",
       false,
       true,
       false,
       kInTime,
       {planner_string::kLateMeetingNotDeleted},
       {}},
      {"meeting held, nobody waits, the creates' time runs out, the pump ends",
       false,
       false,
       false,
       kCreatesRunOut,
       {planner_string::kLateMeetingNotDeleted},
       {}},
      {"meeting held, nobody waits, its record's time runs out after the creates'",
       false,
       false,
       false,
       kBothRunOut,
       {planner_string::kLateMeetingNotDeleted},
       {}},
      {"meeting and refusal held, the late creates' time runs out before the record's",
       true,
       false,
       true,
       kBothRunOut,
       {planner_string::kLateMeetingKept},
       {L"900111"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_told.clear();
    g_processEnded = false;
    auto pump = std::make_unique<CKivoService>();
    CKivoService::SetInstance(pump.get());
    BOOL handled = FALSE;
    const auto tick = [&] { pump->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled); };
    Recorder first, second;
    KeepingOwner firstOwner, secondOwner;
    pump->SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{\"n\":1}", &first);
    pump->SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{\"n\":2}", &second);
    tick();
    if (c.lateOwners) {
      pump->AwaitLateCreate(&first, std::make_unique<CLateCreate>(&firstOwner, nullptr));
      pump->AwaitLateCreate(&second, std::make_unique<CLateCreate>(&secondOwner, nullptr));
    }
    pump->RemoveRequest(&first);
    pump->RemoveRequest(&second);
    if (c.limits != kInTime) g_now += kLateCreateWaitMs - 1000;
    pump->IPCActionReceived(1, L"900111;");
    tick();
    ASSERT_EQ(g_calls.back().text.rfind(L"4;900111;", 0), 0u);
    if (c.refused) pump->IPCActionReceived(1, L"0;Error 3003");
    EXPECT_EQ(pump->CreateAnswersToPair(), c.refused ? 2u : 1u);
    if (c.limits != kInTime) {
      g_now += c.limits == kBothRunOut ? kAnswerWaitMs : 2000;
      tick();
      tick();
      EXPECT_EQ(pump->CreatesOwed(), 0u);
      // Nobody's: deleted while its process is there (the pump ends before
      // the delete's answer).
      if (c.limits == kBothRunOut && !c.lateOwners) {
        EXPECT_EQ(g_calls.back().text.rfind(L"3;900111", 0), 0u);
      }
    }
    if (c.processEnds) {
      g_now += 1000;
      g_processEnded = true;
      for (int i = 0; i < 4; ++i) tick();
      EXPECT_EQ(pump->CreateAnswersToPair(), 0u);
      EXPECT_EQ(pump->CreatesOwed(), 0u);
    }
    CKivoService::SetInstance(nullptr);
    pump.reset();
    ShowQueuedPlannerMessages();
    std::vector<std::wstring> told;
    for (const UINT id : c.told) {
      told.push_back(LoadPlannerString(id));
      EXPECT_FALSE(told.back().empty()) << "string missing from the resource module";
    }
    EXPECT_EQ(g_told, told);
    EXPECT_EQ(firstOwner.offered, c.offeredFirst);
    EXPECT_TRUE(secondOwner.offered.empty());
    CKivoService::SetInstance(&service_);
  }
  SetPlannerMessageBox(previous);
}

// Two late creates went out while no client was found; the client answers
// one with a meeting, held while its record is fetched, and the record's
// send, finding no client either, starts a new one: neither create is owed
// by a process found any more. When the pump ends before the record came,
// the meeting still answers one of the creates it came for: told once that
// it did not reach its appointment, and the other create once that the
// client may still make its meeting.
TEST_F(LedgerTest, AnAnswerHeldAtThePumpsEndGoesToACreateALaterSendLeftOwedByNoProcess) {
  const CGlobalInfo global;  // the texts' resource module
  const PlannerMessageBoxFn previous = SetPlannerMessageBox(&KeepTold);
  g_told.clear();
  g_process = {};
  {
    CKivoService pump;
    CKivoService::SetInstance(&pump);
    BOOL handled = FALSE;
    const auto tick = [&] { pump.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled); };
    Recorder first, second;
    KeepingOwner firstOwner, secondOwner;
    pump.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{\"n\":1}", &first);
    pump.SendRequest(kChannelSchedule, L"1;;;;;;;;;;;;;{\"n\":2}", &second);
    tick();
    pump.AwaitLateCreate(&first, std::make_unique<CLateCreate>(&firstOwner, nullptr));
    pump.AwaitLateCreate(&second, std::make_unique<CLateCreate>(&secondOwner, nullptr));
    pump.RemoveRequest(&first);
    pump.RemoveRequest(&second);
    pump.IPCActionReceived(1, L"900111;");
    g_startedBySend = {41, ~0ULL};
    tick();
    ASSERT_EQ(g_calls.back().text.rfind(L"4;900111;", 0), 0u);
    ASSERT_EQ(g_process.processId, 41u);
    EXPECT_EQ(pump.CreateAnswersToPair(), 1u);
    EXPECT_EQ(pump.CreatesOwed(), 2u);
    CKivoService::SetInstance(nullptr);
  }
  ShowQueuedPlannerMessages();
  EXPECT_EQ(g_told, (std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingNotHandedOn),
                                               LoadPlannerString(planner_string::kLateMeetingUnknown)}));
  CKivoService::SetInstance(&service_);
  SetPlannerMessageBox(previous);
}

}  // namespace
