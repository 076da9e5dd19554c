// The meeting requests against a scripted client: what each sends, how each
// reply ends its wait and what the caller reads afterwards, and what becomes
// of a create's answer that comes after the user stopped waiting. The wait
// dialog's loop is stood in for by ticking the pump and the request.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/client_protocol.h"
#include "meetplanner/requests/create_answer.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/requests/tick_commit_meet.h"
#include "meetplanner/requests/tick_delete_meet.h"
#include "meetplanner/requests/tick_get_meeting.h"
#include "meetplanner/state/global_info.h"
#include "record_text.h"
#include "waited_request.h"
#include "winhelpers/json_text.h"

namespace {

// The client: for each schedule request, by its request code, the reply
// given (kind and text); a missing code is never answered.
struct ScriptedReply {
  wchar_t code;
  int kind;
  std::wstring text;
};
std::vector<ScriptedReply> g_script;
std::vector<std::wstring> g_sent;
int g_bridgeResult = 0;
std::vector<std::wstring> g_messages;
// A tick of the pump runs; a box shown then would hold every request.
bool g_inTick = false;
bool g_shownInTick = false;
// The client process that requests go to and replies come from, and the
// processes that ended.
ClientProcessKey g_client;
std::vector<unsigned long> g_endedClients;
// A client process that the next send starts (through the client's link):
// found from inside that send on.
ClientProcessKey g_clientStartedBySend;
// The time that process start times are read in; a process started by a
// send starts after the send began.
unsigned long long g_processTime = 10;
unsigned long long ProcessTime() {
  return g_processTime;
}

ClientProcessKey CurrentClient() {
  return g_client;
}
bool ClientEnded(const ClientProcessKey& client) {
  return std::find(g_endedClients.begin(), g_endedClients.end(), client.processId) != g_endedClients.end();
}

// The meeting records the client holds, by key: its answer to the text
// request of such a meeting.
std::map<std::wstring, std::wstring> g_records;
// Called with each schedule request once the client took it (null: none).
void (*g_afterSend)(const std::wstring& text) = nullptr;

int ScriptedSchedule(const wchar_t* text) {
  struct AfterSend {
    std::wstring text;
    ~AfterSend() {
      if (g_afterSend != nullptr) g_afterSend(text);
    }
  } afterSend{text};
  g_sent.push_back(text);
  if (g_clientStartedBySend.known()) {
    g_client = g_clientStartedBySend;
    g_clientStartedBySend = ClientProcessKey{};
  }
  // A request the client did not take in time, it handles later: here at once.
  if (g_bridgeResult != 0 && g_bridgeResult != client_protocol::kBridgeNotAcceptedInTime)
    return g_bridgeResult;
  const std::wstring request = text;
  if (request.rfind(L"4;", 0) == 0) {
    const auto record = g_records.find(request.substr(2, request.find(L';', 2) - 2));
    if (record != g_records.end()) {
      const std::wstring reply = record->first + L";a;b;c;d;e;f;g;h;i;j;k;l;m;" + record->second;
      CKivoService::Get()->IPCActionReceived(4, reply.c_str());
      return 0;
    }
  }
  // "{key}" in a scripted reply stands for the meeting the request names
  // (an update names it in its JSON).
  const std::size_t keyStart = request.find(L';') + 1;
  std::wstring key = request.substr(keyStart, request.find(L';', keyStart) - keyStart);
  if (const std::size_t named = request.find(L"\"meetingKey\":\""); named != std::wstring::npos) {
    const std::size_t start = named + 14;
    key = request.substr(start, request.find(L'"', start) - start);
  }
  for (const ScriptedReply& reply : g_script) {
    if (reply.code != text[0]) continue;
    std::wstring answer = reply.text;
    const std::size_t at = answer.find(L"{key}");
    if (at != std::wstring::npos) answer.replace(at, 5, key);
    CKivoService::Get()->IPCActionReceived(reply.kind, answer.c_str());
  }
  return g_bridgeResult;
}

void KeepMessage(HWND, const std::wstring& text, const std::wstring&) {
  g_messages.push_back(text);
  if (g_inTick) g_shownInTick = true;
}
bool Installed() {
  return true;
}

// One tick of `pump` as the thread's message loop runs it: what the tick
// queued to be told is shown once it has returned.
void TickAsTheLoopDoes(CKivoService& pump) {
  BOOL handled = FALSE;
  g_inTick = true;
  pump.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
  g_inTick = false;
  ShowQueuedPlannerMessages();
}

class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script.clear();
    g_records.clear();
    g_sent.clear();
    g_messages.clear();
    g_shownInTick = false;
    g_bridgeResult = 0;
    g_client = ClientProcessKey{};
    g_clientStartedBySend = ClientProcessKey{};
    g_endedClients.clear();
    g_afterSend = nullptr;
    previousBridge_ = CKivoService::SetBridgeCalls(
        {&ScriptedSchedule, nullptr, nullptr, nullptr, &CurrentClient, &ClientEnded});
    previousBox_ = SetPlannerMessageBox(&KeepMessage);
    previousProbe_ = CGlobalInfo::SetClientInstalledProbe(&Installed);
    CKivoService::SetInstance(&service_);
  }
  void TearDown() override {
    // The pump ends, and what it tells is shown, while the test's box still
    // stands in: a test that failed with a create still awaited ends on its
    // failing line instead of in a real modal box.
    CKivoService::SetInstance(nullptr);
    pump_.reset();
    ShowQueuedPlannerMessages();
    CKivoService::SetBridgeCalls(previousBridge_);
    SetPlannerMessageBox(previousBox_);
    CGlobalInfo::SetClientInstalledProbe(previousProbe_);
  }

  CGlobalInfo global_;
  std::unique_ptr<CKivoService> pump_ = std::make_unique<CKivoService>();
  CKivoService& service_ = *pump_;
  CKivoService::BridgeCalls previousBridge_{};
  PlannerMessageBoxFn previousBox_ = nullptr;
  CGlobalInfo::ClientInstalledProbe previousProbe_ = nullptr;
};

// A meeting's text names the meeting asked about ("{key}", as the scripted
// client fills it in).
const std::wstring kRecordReply = L"{key};a;b;c;d;e;f;g;h;i;j;k;l;m;QUJD";

TEST_F(RequestTest, ACommitCreatesTheMeetingThenFetchesItsText) {
  g_script = {{L'1', 1, L" K 42 ;"}, {L'4', 4, kRecordReply}};
  Waited<CTickCommitMeet> commit;
  commit.SetMeetInfo(L"", L"{\"subject\":\"s\"}", L"{}", L"en");
  EXPECT_EQ(commit.Action(nullptr), 6);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].substr(0, 14), L"1;;;;;;;;;;;;;");
  EXPECT_EQ(g_sent[1], L"4;K42;msOutlook;0;en");
  std::wstring base64, error;
  EXPECT_TRUE(commit.GetCommitResult(base64, error));
  EXPECT_EQ(base64, L"QUJD");
  EXPECT_EQ(error, L"");
  EXPECT_EQ(commit.GetMeetingKey(), L"K42");
  EXPECT_EQ(service_.QueueLength(), 0u);
}

TEST_F(RequestTest, ACommitOfAKeyIsAnUpdate) {
  g_script = {{L'2', 2, L"K42"}, {L'4', 4, L"{key};a;b;c;d;e;f;g;h;i;j;k;l;m"}};
  Waited<CTickCommitMeet> commit;
  commit.SetMeetInfo(L"K42", L"{}", L"{}", L"de");
  EXPECT_EQ(commit.Action(nullptr), 6);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0][0], L'2');
  EXPECT_EQ(g_sent[1], L"4;K42;msOutlook;0;de");
  std::wstring base64 = L"old", error;
  EXPECT_TRUE(commit.GetCommitResult(base64, error));
  EXPECT_EQ(base64, L"");  // fourteen fields: no record
}

TEST_F(RequestTest, ARefusedCommitEndsWith7AndGivesItsMessage) {
  const struct {
    std::wstring reply;
    UINT stringId;  // 0: the text itself
    std::wstring text;
  } cases[] = {
      {L"0;Error 3068", planner_string::kInvalidHost, L""},
      {L"0;Error 3003", planner_string::kNoPermission, L""},
      {L"0;Error 2", planner_string::kSignInFirst, L""},
      {L"0;100006000", planner_string::kSignInFirst, L""},
      {L"0;Odd failure", 0, L"Odd failure"},
      {L"0", 0, L"0"},
      {L";Error 3070", 0, L""},  // no key and no "0": the caller shows its own text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reply.begin(), c.reply.end()));
    g_sent.clear();
    g_script = {{L'1', 1, c.reply}};
    Waited<CTickCommitMeet> commit;
    commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
    EXPECT_EQ(commit.Action(nullptr), 7);
    EXPECT_EQ(g_sent.size(), 1u);  // no meeting-text request
    std::wstring base64, error;
    ASSERT_TRUE(commit.GetCommitResult(base64, error));
    const std::wstring expected = c.stringId != 0 ? LoadPlannerString(c.stringId) : c.text;
    EXPECT_FALSE(c.stringId != 0 && expected.empty()) << "string missing from the resource module";
    EXPECT_EQ(error, expected);
    EXPECT_EQ(base64, L"");
  }
}

TEST_F(RequestTest, ACommitThatCannotBeSentShowsTheBridgeErrorAndIsCancelled) {
  g_bridgeResult = 2;
  Waited<CTickCommitMeet> commit;
  commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
  EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], LoadPlannerString(planner_string::kNotInstalled));
  std::wstring base64, error;
  EXPECT_FALSE(commit.GetCommitResult(base64, error));
}

TEST_F(RequestTest, AClientThatNeverAnswersLeavesTheCancelAndNothingQueued) {
  Waited<CTickCommitMeet> commit;
  commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
  EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
  EXPECT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(service_.QueueLength(), 0u);
  // A late answer finds nobody waiting: the meeting it made is deleted,
  // not left at the client unknown.
  service_.IPCActionReceived(1, L"K42;");
  ASSERT_EQ(service_.QueueLength(), 1u);
  BOOL handled = FALSE;
  service_.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
  EXPECT_EQ(g_sent.back().substr(0, 5), L"3;K42");
}

TEST_F(RequestTest, DeleteRepliesEndTheWaitAsTheyShould) {
  const struct {
    int kind;
    std::wstring reply;
    INT_PTR result;
    UINT errorId;
    std::wstring errorText;
  } cases[] = {
      {3, L"K42;", 6, 0, L""},
      {3, L"0;Error 3018", 6, 0, L""},
      {3, L"0;error 3001", 6, 0, L""},
      {3, L"0;Error 3002", 7, planner_string::kDeleteNotAllowed, L""},
      {3, L"0;Error 3003", 7, planner_string::kNoPermission, L""},
      {3, L"0;Not today", 7, 0, L"Not today"},
      {3, L"", 7, 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reply.begin(), c.reply.end()));
    g_sent.clear();
    g_script = {{L'3', c.kind, c.reply}};
    Waited<CTickDeleteMeet> remove;
    remove.SetMeetingKey(L"K42");
    EXPECT_EQ(remove.Action(nullptr), c.result);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].substr(0, 5), L"3;K42");
    EXPECT_EQ(remove.GetErrorText(), c.errorId != 0 ? LoadPlannerString(c.errorId) : c.errorText);
  }
}

// Two meetings' deletes are refused otherwise, and the refusals name
// neither meeting: each delete was answered, but which refusal is whose
// nothing tells. Each user reads that the answer could not be read, not
// the other's refusal.
TEST_F(RequestTest, RefusalsThatCannotBeToldApartAreToldAsUnreadable) {
  static CTickDeleteMeet* other = nullptr;
  Waited<CTickDeleteMeet> second;
  second.SetMeetingKey(L"K43");
  other = &second;
  g_afterSend = [](const std::wstring& text) {
    if (text.rfind(L"3;K42", 0) == 0) {
      CKivoService::Get()->SendRequest(kChannelSchedule, L"3;K43", other);
      return;
    }
    CKivoService::Get()->IPCActionReceived(3, L"0;Error 3002");
    CKivoService::Get()->IPCActionReceived(3, L"0;Error 3001");
  };
  Waited<CTickDeleteMeet> first;
  first.SetMeetingKey(L"K42");
  EXPECT_EQ(first.Action(nullptr), IDCANCEL);
  g_afterSend = nullptr;
  const std::wstring unreadable = LoadPlannerString(planner_string::kAnswerUnreadable);
  EXPECT_FALSE(unreadable.empty());
  EXPECT_EQ(g_messages, (std::vector<std::wstring>{unreadable, unreadable}));
  service_.RemoveRequest(&second);
}

// The client names the same error to a create, an update and a delete: the
// user reads the same text each time.
TEST_F(RequestTest, EachErrorOfTheClientReadsTheSameForACreateAnUpdateAndADelete) {
  const struct {
    std::wstring error;
    UINT stringId;  // 0: the client's text itself
  } cases[] = {
      {L"Error 2", planner_string::kSignInFirst},
      {L"Error 5003", planner_string::kSignInFirst},
      {L"ERROR 5003", planner_string::kSignInFirst},
      {L"Token 100006000 expired", planner_string::kSignInFirst},
      {L"Error 3001 for K42", planner_string::kMeetingNotFound},
      {L"Error 3002", planner_string::kDeleteNotAllowed},
      {L"Error 3003", planner_string::kNoPermission},
      {L"Error 3068", planner_string::kInvalidHost},
      {L"Error 3070", planner_string::kTooManyMeetings},
      {L"Error 3402", planner_string::kRoomUnavailable},
      {L"Not today", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(winhelpers::ToUtf8(c.error.c_str()));
    const std::wstring expected = c.stringId != 0 ? LoadPlannerString(c.stringId) : c.error;
    ASSERT_FALSE(expected.empty()) << "string missing from the resource module";
    const std::wstring reply = L"0;" + c.error;
    for (const wchar_t* key : {L"", L"K42"}) {
      g_script = {{L'1', 1, reply}, {L'2', 2, reply}};
      Waited<CTickCommitMeet> commit;
      commit.SetMeetInfo(key, L"{}", L"{}", L"en");
      EXPECT_EQ(commit.Action(nullptr), 7);
      std::wstring base64, error;
      ASSERT_TRUE(commit.GetCommitResult(base64, error));
      EXPECT_EQ(error, expected) << (*key == L'\0' ? "create" : "update");
    }
    g_script = {{L'3', 3, reply}};
    Waited<CTickDeleteMeet> remove;
    remove.SetMeetingKey(L"K42");
    EXPECT_EQ(remove.Action(nullptr), 7);
    EXPECT_EQ(remove.GetErrorText(), expected) << "delete";
  }
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(RequestTest, AKeyOfAnotherFormThanTheClientsGoesIntoNoRequest) {
  // Each would add a field, or a character the client's keys never hold.
  const std::wstring hostile[] = {L"K42;msOutlook;0", L"K42;",  L"K4\"2", L"K4%3b2", L"K4 2",
                                  L"K42\x00e9",       L"K4\n2", L"K4.2"};
  for (const std::wstring& key : hostile) {
    SCOPED_TRACE(winhelpers::ToUtf8(key.c_str()));
    g_sent.clear();
    g_script = {{L'3', 3, L"K42;"}, {L'4', 4, kRecordReply}};
    Waited<CTickDeleteMeet> remove;
    remove.SetMeetingKey(key);
    EXPECT_EQ(remove.Action(nullptr), 7);
    Waited<CTickGetMeeting> get;
    get.SetMeetingKey(key);
    EXPECT_EQ(get.Action(nullptr), 7);
    EXPECT_TRUE(g_sent.empty());
    // A reply's key field ends at the first ';' and loses its blanks.
    if (key.find_first_of(L"; \n") != std::wstring::npos) continue;
    // The same key in the client's answer to a create: not asked about, not kept.
    g_script = {{L'1', 1, key + L";"}, {L'4', 4, kRecordReply}};
    Waited<CTickCommitMeet> commit;
    commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
    EXPECT_EQ(commit.Action(nullptr), 7);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0][0], L'1');
    EXPECT_EQ(commit.GetMeetingKey(), L"");
    std::wstring base64, error;
    EXPECT_FALSE(commit.GetCommitResult(base64, error));
  }
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(service_.QueueLength(), 0u);
}

TEST_F(RequestTest, AnInvitationLanguageOfAnotherFormIsLeftOutOfTheMeetingTextRequest) {
  // The meeting-text request is ';'-separated: a language that would add a
  // field, or hold what no language code holds, goes in as none.
  const struct {
    std::wstring given;
    std::wstring sent;
  } cases[] = {
      {L"zh-TW", L"4;K42;msOutlook;0;zh-TW"}, {L"pt-pt", L"4;K42;msOutlook;0;pt-pt"},
      {L"", L"4;K42;msOutlook;0;"},           {L"en;1;evil", L"4;K42;msOutlook;0;"},
      {L"en;", L"4;K42;msOutlook;0;"},        {L"de\n", L"4;K42;msOutlook;0;"},
      {L"fr r", L"4;K42;msOutlook;0;"},       {L"\x00e9s", L"4;K42;msOutlook;0;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(winhelpers::ToUtf8(c.given.c_str()));
    g_sent.clear();
    g_script = {{L'1', 1, L"K42;"}, {L'4', 4, kRecordReply}};
    Waited<CTickCommitMeet> commit;
    commit.SetMeetInfo(L"", L"{}", L"{}", c.given);
    EXPECT_EQ(commit.Action(nullptr), 6);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[1], c.sent);
  }
}

TEST(DeleteRequestText, TheClientWordGoesOnlyToAClientThatTakesIt) {
  EXPECT_EQ(CTickDeleteMeet::DeleteRequestText(L"K42", true), L"3;K42;msOutlook");
  EXPECT_EQ(CTickDeleteMeet::DeleteRequestText(L"K42", false), L"3;K42");
}

// The client was quit and is started again by the next request: that
// request is the new process's to answer, also for every request after it.
TEST_F(RequestTest, ARequestThatFindsANewClientProcessTakesItsAnswer) {
  for (const bool startedBySend : {true, false}) {
    SCOPED_TRACE(startedBySend ? "started by the send" : "started before it");
    g_sent.clear();
    g_client = {100, 1};  // the process found last
    g_endedClients = {100};
    if (startedBySend) {
      g_clientStartedBySend = {200, 2};
    } else {
      g_client = {200, 2};
    }
    g_script = {{L'4', 4, L"K42;a;b;c;d;e;f;g;h;i;j;k;l;m;QUJD"}};
    for (int fetch = 0; fetch < 2; ++fetch) {
      Waited<CTickGetMeeting> get;
      get.SetMeetingKey(L"K42");
      EXPECT_EQ(get.Action(nullptr), 6) << "fetch " << fetch;
      EXPECT_EQ(get.GetPBMeetingInfo(), L"QUJD") << "fetch " << fetch;
    }
    EXPECT_EQ(g_sent.size(), 2u);
  }
}

TEST_F(RequestTest, GetMeetingGivesTheRecordOrShowsTheError) {
  const struct {
    std::wstring reply;
    INT_PTR result;
    std::wstring record;
    std::wstring message;  // "#id" for a resource string
  } cases[] = {
      {kRecordReply, 6, L"QUJD", L""},
      {L"{key};a;b;c;d;e;f;g;h;i;j;k;l;m", 6, L"", L""},  // a reply, no record
      {kRecordReply + L";", 6, L"QUJD", L""},
      {kRecordReply + L";later;fields", 6, L"QUJD", L""},
      {L"{key};a;b;c;d;e;f;g;h;i;j;k;l;m;;QUJD", 6, L"", L""},  // an empty record field
      {L"", 7, L"", L""},
      {L"0;Error 3001", IDCANCEL, L"", L"#110"},
      {L"0;ERROR 5003", IDCANCEL, L"", L"#119"},
      {L"0;Error 3003", IDCANCEL, L"", L"#158"},
      {L"0;Error 4711", IDCANCEL, L"", L"0;Error 4711"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reply.begin(), c.reply.end()));
    g_sent.clear();
    g_messages.clear();
    g_script = {{L'4', 4, c.reply}};
    Waited<CTickGetMeeting> get;
    get.SetMeetingKey(L"K42");
    EXPECT_EQ(get.Action(nullptr), c.result);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0], L"4;K42;msOutlook;0");
    EXPECT_EQ(get.GetPBMeetingInfo(), c.record);
    if (c.message.empty()) {
      EXPECT_TRUE(g_messages.empty());
    } else {
      ASSERT_EQ(g_messages.size(), 1u);
      const std::wstring expected =
          c.message[0] == L'#' ? LoadPlannerString(std::stoi(c.message.substr(1))) : c.message;
      EXPECT_EQ(g_messages[0], expected);
    }
  }
}

// The scheduler that started a create, as the late answer finds it.
class Owner : public ILateMeetingOwner {
 public:
  LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override {
    offered.push_back(key);
    if (asksLater) return LateMeetingAnswer::kAskLater;
    return keeps ? LateMeetingAnswer::kKept : LateMeetingAnswer::kRefused;
  }
  bool keeps = true;
  bool asksLater = false;  // busy with a save of its own
  std::vector<std::wstring> offered;
};

ULONGLONG g_now = 0;
ULONGLONG FakeNow() {
  return g_now;
}

// The late creates' clock, from 0 and moved by the test, while one lives.
class FakeClock {
 public:
  FakeClock() : previous_(SetPumpClock(&FakeNow)) { g_now = 0; }
  ~FakeClock() { SetPumpClock(previous_); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

 private:
  PumpClock previous_;
};

class LateCreateTest : public RequestTest {
 protected:
  // A create that the client does not answer, whose wait the user ends.
  void CreateAndStopWaiting(ILateMeetingOwner* owner, HWND window = nullptr) {
    Waited<CTickCommitMeet> commit;
    commit.SetLateOwner(owner);
    commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
    ASSERT_EQ(commit.Action(window), IDCANCEL);
    requestText_ = commit.RequestText();
  }
  void TearDown() override {
    EXPECT_FALSE(g_shownInTick) << "a message was shown inside the pump's tick";
    RequestTest::TearDown();
  }
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) TickAsTheLoopDoes(service_);
  }
  // Ticks until nothing of the late creates is left (at most a few ticks).
  void Settle() {
    Tick(4);
    EXPECT_EQ(service_.LateCreates(), 0u);
    EXPECT_EQ(service_.QueueLength(), 0u);
  }

  std::wstring requestText_;
};

TEST_F(LateCreateTest, ACreateWhoseWaitEndedIsStillAwaitedAndItsMeetingKeptByItsOwner) {
  Owner owner;
  CreateAndStopWaiting(&owner);
  EXPECT_EQ(service_.LateCreates(), 1u);
  EXPECT_EQ(service_.QueueLength(), 1u);

  service_.IPCActionReceived(1, L"K42;");
  Tick();
  EXPECT_EQ(owner.offered, std::vector<std::wstring>{L"K42"});
  EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingKept)});
  EXPECT_FALSE(g_messages[0].empty()) << "string missing from the resource module";
  EXPECT_EQ(g_sent.size(), 1u) << "nothing more is asked";
  Settle();

  // An update, and a create nobody would keep a meeting for, are not
  // awaited after their wait.
  Waited<CTickCommitMeet> update;
  update.SetLateOwner(&owner);
  update.SetMeetInfo(L"K42", L"{}", L"{}", L"en");
  EXPECT_EQ(update.Action(nullptr), IDCANCEL);
  CreateAndStopWaiting(nullptr);
  EXPECT_EQ(service_.LateCreates(), 0u);
  EXPECT_EQ(service_.QueueLength(), 0u);
}

TEST_F(LateCreateTest, AMeetingMadeLateThatNoOpenAppointmentKeepsIsDeletedAndTheUserTold) {
  const struct {
    const char* what;
    std::wstring createReply;
    bool keeps;                // the owner's answer
    bool ownerGone;            // the scheduler was released before the answer
    bool windowGone;           // the window the wait was shown over closed before it
    std::wstring deleteReply;  // the client's answer to the delete
    int deleteBridgeResult;    // the bridge's result for the delete (0: sent)
    std::vector<std::wstring> offered;
    bool deleteSent;
    UINT message;  // 0: none
  } cases[] = {
      {"ownerRefuses",
       L"K42;",
       false,
       false,
       false,
       L"K42;",
       0,
       {L"K42"},
       true,
       planner_string::kLateMeetingDeleted},
      {"ownerGone", L"K42;", true, true, false, L"K42;", 0, {}, true, planner_string::kLateMeetingDeleted},
      // Whether its appointment is open, the owner says: the window the
      // wait was shown over may have been another.
      {"waitsWindowClosed",
       L"K42;",
       true,
       false,
       true,
       L"",
       0,
       {L"K42"},
       false,
       planner_string::kLateMeetingKept},
      {"goneAlready",
       L"K42;",
       true,
       true,
       false,
       L"0;Error 3001",
       0,
       {},
       true,
       planner_string::kLateMeetingDeleted},
      {"deleteRefused",
       L"K42;",
       true,
       true,
       false,
       L"0;Error 3002",
       0,
       {},
       true,
       planner_string::kLateMeetingNotDeleted},
      {"deleteNotSent", L"K42;", true, true, false, L"", 6, {}, true, planner_string::kLateMeetingNotDeleted},
      // Nothing was made: nothing to keep, to delete or to tell.
      {"createRefused", L"0;Error 3068", true, false, false, L"", 0, {}, false, 0},
      {"keyOfAnotherForm", L"K4.2;", true, false, false, L"", 0, {}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_sent.clear();
    g_messages.clear();
    g_bridgeResult = 0;
    g_script = {{L'3', 3, c.deleteReply}};
    Owner owner;
    owner.keeps = c.keeps;
    HWND window = ::CreateWindowW(L"STATIC", L"appointment", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CreateAndStopWaiting(&owner, window);
    if (c.ownerGone) service_.ForgetLateOwner(&owner);
    if (c.windowGone) ::DestroyWindow(window);
    g_bridgeResult = c.deleteBridgeResult;

    service_.IPCActionReceived(1, c.createReply.c_str());
    Tick(3);
    EXPECT_EQ(owner.offered, c.offered);
    ASSERT_EQ(g_sent.size(), c.deleteSent ? 2u : 1u);
    if (c.deleteSent) {
      EXPECT_EQ(g_sent[1].substr(0, 5), L"3;K42");
    }
    const std::vector<std::wstring> told = c.message != 0
                                               ? std::vector<std::wstring>{LoadPlannerString(c.message)}
                                               : std::vector<std::wstring>{};
    EXPECT_EQ(g_messages, told);
    Settle();
    if (!c.windowGone) ::DestroyWindow(window);
  }
}

// The user stops waiting and adds the meeting again, alike; the client, once
// it answers, answers one create or both at once, with records that tell
// nothing (they cannot be read). A meeting then goes to the create the user
// waits for (its own text fetch fails as well, and the next save updates it
// with what the user asked), the rest to the create whose wait ended; an
// answer is never shared by two creates.
TEST_F(LateCreateTest, ALateCreateTakesOnlyAnAnswerOfItsOwn) {
  const struct {
    const char* what;
    bool sameAppointment;  // the retry is for the late create's appointment
    std::vector<std::wstring> answers;
    INT_PTR retryResult;
    std::wstring retryKey;
    std::vector<std::wstring> offered;  // to the late create's owner
    std::size_t stillAwaited;           // late creates without an answer
  } cases[] = {
      {"otherAppointmentBothAnswered", false, {L"K1;", L"K2;"}, 6, L"K1", {L"K2"}, 0},
      // The create whose wait ended is awaited further.
      {"otherAppointmentFirstAnswered", false, {L"K1;"}, 6, L"K1", {}, 1},
      {"retryBothAnswered", true, {L"K1;", L"K2;"}, 6, L"K1", {L"K2"}, 0},
      {"retryAnsweredOnly", true, {L"K2;"}, 6, L"K2", {}, 1},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_sent.clear();
    g_messages.clear();
    g_script.clear();
    Owner owner, other;
    CreateAndStopWaiting(&owner);
    for (const std::wstring& answer : c.answers) g_script.push_back({L'1', 1, answer});
    g_script.push_back({L'4', 4, kRecordReply});
    // Nothing tells whose the retry's meeting is: it is updated to the
    // retry's request before its text is read.
    g_script.push_back({L'2', 2, c.retryKey + L";"});
    Waited<CTickCommitMeet> again;
    again.SetLateOwner(c.sameAppointment ? &owner : &other);
    again.SetMeetInfo(L"", L"{}", L"{}", L"en");
    ASSERT_EQ(again.RequestText(), requestText_);
    EXPECT_EQ(again.Action(nullptr), c.retryResult);
    EXPECT_EQ(again.GetMeetingKey(), c.retryKey);
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent.back().substr(0, 2), L"4;") << "the text is read last";
    Tick(3);
    EXPECT_EQ(owner.offered, c.offered);
    EXPECT_TRUE(other.offered.empty());
    for (const std::wstring& sent : g_sent) EXPECT_NE(sent[0], L'3') << "a delete went out";
    EXPECT_EQ(service_.LateCreates(), c.stillAwaited);
    service_.ForgetLateOwner(&owner);
    service_.ForgetLateOwner(&other);
    g_now += kLateCreateWaitMs;
    Settle();
  }
}

// The client is started again while a create's answer is awaited from the
// process before: the new process owes nothing of it. Its answers go to the
// requests sent to it only, and once the old process is seen ended the late
// create ends and the user is told that a meeting may have been made.
TEST_F(LateCreateTest, AClientStartedAgainAnswersOnlyWhatItWasAsked) {
  for (const bool sameAppointment : {true, false}) {
    SCOPED_TRACE(sameAppointment ? "retry" : "another appointment");
    g_sent.clear();
    g_messages.clear();
    g_script.clear();
    g_endedClients.clear();
    Owner owner, other;
    g_client = {100, 1};
    CreateAndStopWaiting(&owner);
    // Started again; the old process's end is not seen before the answer.
    g_client = {200, 2};
    g_script = {{L'1', 1, L"K2;"}, {L'4', 4, kRecordReply}};
    Waited<CTickCommitMeet> again;
    again.SetLateOwner(sameAppointment ? &owner : &other);
    again.SetMeetInfo(L"", L"{}", L"{}", L"en");
    EXPECT_EQ(again.Action(nullptr), 6);
    EXPECT_EQ(again.GetMeetingKey(), L"K2");
    Tick();
    EXPECT_TRUE(owner.offered.empty());
    EXPECT_EQ(service_.LateCreates(), 1u);
    EXPECT_TRUE(g_messages.empty());

    g_endedClients = {100};
    Tick();
    EXPECT_EQ(service_.LateCreates(), 0u);
    EXPECT_EQ(g_messages,
              std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingClientEnded)});
    EXPECT_FALSE(g_messages.empty() || g_messages[0].empty()) << "string missing from the resource module";
    // What the old process might still send is nobody's.
    g_client = {100, 1};
    service_.IPCActionReceived(1, L"K1;");
    Settle();
    EXPECT_TRUE(owner.offered.empty());
    ASSERT_EQ(g_sent.size(), 3u);
    g_client = ClientProcessKey{};
  }
}

// The last window closes while an answer of the client is still awaited:
// nobody hears the client any more, and the user is told so at once: that it
// may still make a meeting, or that the meeting made late may not be deleted.
TEST_F(LateCreateTest, APumpThatEndsWhileAnAnswerIsAwaitedTellsTheUser) {
  const struct {
    const char* what;
    bool createAwaited;
    bool deleteAwaited;
    std::vector<UINT> told;
  } cases[] = {
      {"nothing awaited", false, false, {}},
      {"create awaited", true, false, {planner_string::kLateMeetingUnknown}},
      {"delete awaited", false, true, {planner_string::kLateMeetingNotDeleted}},
      {"both", true, true, {planner_string::kLateMeetingNotDeleted, planner_string::kLateMeetingUnknown}},
      // One text for each meeting that may be left.
      {"two creates awaited",
       true,
       false,
       {planner_string::kLateMeetingUnknown, planner_string::kLateMeetingUnknown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_sent.clear();
    g_messages.clear();
    auto pump = std::make_unique<CKivoService>();
    CKivoService::SetInstance(pump.get());
    Owner refusing;
    refusing.keeps = false;
    if (c.deleteAwaited) {
      // Its meeting, made late, is deleted; the delete is never answered.
      CreateAndStopWaiting(&refusing);
      pump->IPCActionReceived(1, L"K42;");
      BOOL handled = FALSE;
      pump->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
      pump->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
      ASSERT_EQ(g_sent.back().substr(0, 5), L"3;K42");
      ShowQueuedPlannerMessages();
      g_messages.clear();
    }
    // One create for each text that it may still make a meeting.
    for (const UINT id : c.told) {
      if (c.createAwaited && id == planner_string::kLateMeetingUnknown) CreateAndStopWaiting(&refusing);
    }
    pump.reset();
    EXPECT_EQ(CKivoService::Get(), nullptr);
    std::vector<std::wstring> told;
    for (const UINT id : c.told) {
      told.push_back(LoadPlannerString(id));
      EXPECT_FALSE(told.back().empty()) << "string missing from the resource module";
    }
    EXPECT_EQ(g_messages, told);
    CKivoService::SetInstance(&service_);
  }
}

TEST_F(LateCreateTest, ACreatesAnswerAndThenItsDeletesAreAwaitedForABoundedTimeEach) {
  const FakeClock clock;
  Owner owner;
  CreateAndStopWaiting(&owner);
  g_now = kLateCreateWaitMs - 1;
  Tick();
  EXPECT_EQ(service_.LateCreates(), 1u);
  EXPECT_TRUE(g_messages.empty());
  // The client may still make the meeting: the user is told so.
  g_now = kLateCreateWaitMs;
  Tick();
  EXPECT_EQ(service_.LateCreates(), 0u);
  EXPECT_EQ(service_.QueueLength(), 0u);
  EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingUnknown)});
  Tick();
  EXPECT_FALSE(service_.TimerRunning());
  // An answer after that finds nobody.
  g_messages.clear();
  service_.IPCActionReceived(1, L"K42;");
  EXPECT_EQ(service_.QueueLength(), 0u);
  EXPECT_TRUE(owner.offered.empty());
  EXPECT_TRUE(g_messages.empty());

  // The delete of a meeting made late has a bound of its own, from its
  // sending: the create's bound passing does not end it, and its answer
  // is heard then.
  owner.keeps = false;
  CreateAndStopWaiting(&owner);
  const ULONGLONG created = g_now;
  g_now = created + kLateCreateWaitMs - 1;  // the create's answer comes just in time
  service_.IPCActionReceived(1, L"K42;");
  Tick();
  ASSERT_EQ(g_sent.size(), 3u);
  EXPECT_EQ(g_sent[2].substr(0, 5), L"3;K42");
  g_now = created + kLateCreateWaitMs;
  Tick();
  EXPECT_EQ(service_.LateCreates(), 1u) << "the delete ended with the create's bound";
  EXPECT_TRUE(g_messages.empty());
  service_.IPCActionReceived(3, L"K42;");
  Tick();
  EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingDeleted)});
  Settle();

  // One that never answers is told as not deleted once its own bound passed.
  g_messages.clear();
  CreateAndStopWaiting(&owner);
  service_.IPCActionReceived(1, L"K43;");
  Tick();
  ASSERT_EQ(g_sent.size(), 5u);
  EXPECT_EQ(g_sent[4].substr(0, 5), L"3;K43");
  g_now += kLateCreateWaitMs - 1;
  Tick();
  EXPECT_TRUE(g_messages.empty());
  g_now += 1;
  Tick();
  EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingNotDeleted)});
  Settle();
}

// Once a request went out its wait ends by itself when the client process
// that took it ends, or when its answer did not come within its limit: a
// commit whose meeting is made keeps the meeting without its details (its
// caller says so), any other wait tells why it ended.
TEST_F(LateCreateTest, AWaitEndsWithTheClientProcessThatOwesItOrAtItsLimit) {
  const FakeClock clock;
  enum Request { kAdd, kUpdate, kDelete, kRead, kAddUnanswered };
  const struct {
    const char* what;
    Request request;
    bool processEnds;  // else the time passes
    INT_PTR result;
    UINT message;  // 0: none
  } cases[] = {
      {"add, its text; the process ends", kAdd, true, IDCANCEL, 0},
      // The client may have made the meeting before it ended.
      {"add; the process ends", kAddUnanswered, true, IDCANCEL, planner_string::kCreateClientEnded},
      {"add, its text; the limit passes", kAdd, false, IDCANCEL, 0},
      {"update; the process ends", kUpdate, true, IDCANCEL, planner_string::kClientNotRunning},
      {"update; the limit passes", kUpdate, false, IDCANCEL, planner_string::kNoAnswerInTime},
      {"delete; the process ends", kDelete, true, IDCANCEL, planner_string::kClientNotRunning},
      {"delete; the limit passes", kDelete, false, IDCANCEL, planner_string::kNoAnswerInTime},
      {"read; the process ends", kRead, true, IDCANCEL, planner_string::kClientNotRunning},
      {"read; the limit passes", kRead, false, IDCANCEL, planner_string::kNoAnswerInTime},
  };
  static bool processEnds = false;
  static bool endsOnCreate = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_messages.clear();
    g_endedClients.clear();
    g_client = {300, 3};
    g_script.clear();  // the rest is never answered
    if (c.request != kAddUnanswered) g_script.push_back({L'1', 1, L"K42;"});
    processEnds = c.processEnds;
    endsOnCreate = c.request == kAddUnanswered;
    // Once the request this case waits for went out, the client ends or
    // the time passes.
    g_afterSend = [](const std::wstring& text) {
      if (text[0] == L'1' && !endsOnCreate) return;
      if (processEnds) {
        g_endedClients = {300};
      } else {
        g_now += 5 * 60 * 1000;
      }
    };
    INT_PTR result = 0;
    if (c.request != kDelete && c.request != kRead) {
      Waited<CTickCommitMeet> commit;
      commit.SetMeetInfo(c.request == kUpdate ? L"K42" : L"", L"{}", L"{}", L"en");
      result = commit.Action(nullptr);
      EXPECT_EQ(commit.MeetingMadeWithoutText(), c.request == kAdd);
    } else if (c.request == kDelete) {
      Waited<CTickDeleteMeet> deleting;
      deleting.SetMeetingKey(L"K42");
      result = deleting.Action(nullptr);
    } else {
      Waited<CTickGetMeeting> read;
      read.SetMeetingKey(L"K42");
      result = read.Action(nullptr);
    }
    g_afterSend = nullptr;
    EXPECT_EQ(result, c.result);
    const std::vector<std::wstring> told = c.message != 0
                                               ? std::vector<std::wstring>{LoadPlannerString(c.message)}
                                               : std::vector<std::wstring>{};
    EXPECT_EQ(g_messages, told);
    if (c.message != 0) {
      EXPECT_FALSE(told[0].empty()) << "string missing from the resource module";
    }
    g_now += 10 * 60 * 1000;
    Settle();
  }
}

// A save or remove went out while no client was found; the client it
// started was never found, and the user let go. Past its minute the user
// asks again, no client is found again, and the client this send starts
// refuses at once. The bridge lets an answer in only from a client it
// finds, one started after the second send: the first request's client
// never came, and the refusal is told as the second's own, not as an
// answer that may be the first's, come late.
TEST_F(LateCreateTest, ARefusalOfARequestAskedAgainIsToldThoughTheClientTheFirstStartedWasNeverFound) {
  const FakeClock clock;
  CKivoService::SetBridgeCalls(
      {&ScriptedSchedule, nullptr, nullptr, nullptr, &CurrentClient, &ClientEnded, &ProcessTime});
  const struct {
    const char* what;
    wchar_t code;
    std::wstring refusal;
    INT_PTR result;
    UINT message;  // 0: none
  } cases[] = {
      {"a remove of a meeting gone", L'3', L"0;Error 3001", 6, 0},
      {"a save not allowed", L'2', L"0;Error 3003", 7, planner_string::kNoPermission},
  };
  // What the user's wait ends with, and the error it gives.
  const auto ask = [](wchar_t code) {
    if (code == L'3') {
      Waited<CTickDeleteMeet> deleting;
      deleting.SetMeetingKey(L"K42");
      const INT_PTR result = deleting.Action(nullptr);
      return std::make_pair(result, deleting.GetErrorText());
    }
    Waited<CTickCommitMeet> commit;
    commit.SetMeetInfo(L"K42", L"{}", L"{}", L"en");
    const INT_PTR result = commit.Action(nullptr);
    std::wstring base64, error;
    commit.GetCommitResult(base64, error);
    return std::make_pair(result, error);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_client = ClientProcessKey{};
    g_script.clear();
    EXPECT_EQ(ask(c.code).first, IDCANCEL);
    g_now += kAnswerWaitMs + 1000;
    Tick(2);
    g_messages.clear();
    g_processTime += 100;
    g_clientStartedBySend = {102, g_processTime + 5};
    g_script = {{c.code, c.code - L'0', c.refusal}};
    const std::wstring error = c.message != 0 ? LoadPlannerString(c.message) : std::wstring();
    EXPECT_EQ(ask(c.code), std::make_pair(c.result, error));
    EXPECT_TRUE(g_messages.empty());
    g_now += 10 * 60 * 1000;
    Settle();
  }
}

// A text that names no meeting of the commit's (a key of another form) is
// not its meeting's: the meeting is kept without its details.
// Another meeting's text, or the client's refusal to send one, is not the
// meeting's details: the meeting stays one whose details are missing.
TEST_F(RequestTest, ACommitTakesOnlyTheTextOfItsOwnMeeting) {
  for (const wchar_t* text : {L"K 4.2;a;b;c;d;e;f;g;h;i;j;k;l;m;QUJD", L"0;Error 5003"}) {
    SCOPED_TRACE(winhelpers::ToUtf8(text));
    g_script = {{L'1', 1, L"K42;"}, {L'4', 4, text}};
    Waited<CTickCommitMeet> commit;
    commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
    EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
    EXPECT_TRUE(commit.MeetingMadeWithoutText());
    std::wstring base64, error;
    EXPECT_TRUE(commit.GetCommitResult(base64, error));
    EXPECT_EQ(base64, L"");
  }
}

// What an appointment asks of a create: its start (seconds since 1970),
// topic and passcode (empty: none).
struct Ask {
  long long start;
  const char* subject;
  const char* passcode;
};
constexpr long long kTen = 1797242400;  // 2026-12-14 10:00 UTC
constexpr long long kEleven = kTen + 3600;

std::wstring AppointmentJson(const Ask& ask) {
  return L"{\"duration\":\"30\",\"startTime\":\"" + std::to_wstring(ask.start) + L"\",\"subject\":\"" +
         winhelpers::WideFromUtf8(ask.subject) + L"\"}";
}
std::wstring SettingsJson(const Ask& ask) {
  return L"{\"meetingPassword\":\"" + winhelpers::WideFromUtf8(ask.passcode) + L"\"}";
}
// The meeting the client makes of it, as meeting `key`.
std::wstring RecordOf(const Ask& ask, long long key) {
  com::quorvex::webapp::proto::MeetingProto meeting;
  meeting.set_start_time(ask.start);
  meeting.set_duration(30);
  meeting.set_subject(ask.subject);
  if (*ask.passcode != '\0') meeting.set_meeting_password(ask.passcode);
  meeting.set_meeting_key(key);
  return meetplanner_test::Base64Of(meeting).c_str();
}

// Whether a record tells its request, or may have been made from it: the
// client keeps the passcode, the duration and the waiting room as asked and
// may round a start or title a meeting itself; the waiting room counts only
// where the record carries the options' word.
TEST(RecordFit, ARecordFitsARequestOnlyInWhatTheClientKeepsAsAsked) {
  const auto request = [](const Ask& ask, bool waitingRoom) {
    return L"1;;;;{\"apptInfo\":" + AppointmentJson(ask) + L",\"setting\":{\"meetingPassword\":\"" +
           winhelpers::WideFromUtf8(ask.passcode) + L"\",\"enableWaitingRoom\":" +
           (waitingRoom ? L"true" : L"false") + L"}}";
  };
  const auto record = [](const Ask& made, int room) {  // room: -1 not carried, 0 off, 1 on
    com::quorvex::webapp::proto::MeetingProto meeting;
    meeting.set_start_time(made.start);
    meeting.set_duration(30);
    meeting.set_subject(made.subject);
    if (*made.passcode != '\0') meeting.set_meeting_password(made.passcode);
    if (room >= 0) meeting.set_num_78(room == 1 ? 1ULL << 34 : 1ULL << 5);
    meeting.set_meeting_key(900111);
    return std::wstring(meetplanner_test::Base64Of(meeting).c_str());
  };
  const Ask plan{kTen, "Plan", "Pass2026"};
  const struct {
    const char* what;
    Ask made;
    int room;
    Ask asked;
    bool askedRoom, tells, mayBeOf;
  } cases[] = {
      {"as asked", plan, -1, plan, false, true, true},
      {"no waiting room carried", plan, -1, plan, true, true, true},
      {"the waiting room as asked", plan, 1, plan, true, true, true},
      {"made without the waiting room asked", plan, 0, plan, true, false, false},
      {"made with a waiting room not asked", plan, 1, plan, false, false, false},
      {"start rounded", plan, -1, {kEleven, "Plan", "Pass2026"}, false, false, true},
      {"titled and rounded",
       {kTen, "Plan - online meeting", "Pass2026"},
       -1,
       {kEleven, "Plan", "Pass2026"},
       false,
       false,
       true},
      {"another topic and start", plan, -1, {kEleven, "Review", "Pass2026"}, false, false, false},
      {"the start as asked, another topic", plan, -1, {kTen, "Review", "Pass2026"}, false, false, false},
      {"another passcode", plan, -1, {kTen, "Plan", "Other1"}, false, false, false},
      {"no passcode asked", plan, -1, {kTen, "Plan", ""}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring made = record(c.made, c.room);
    const std::wstring asked = request(c.asked, c.askedRoom);
    EXPECT_EQ(RecordTells(made, asked, {}), c.tells);
    EXPECT_EQ(RecordMayBeOf(made, asked), c.mayBeOf);
    EXPECT_FALSE(RecordMayBeOf(std::wstring(), asked));
  }
}

// The scheduler of one appointment as a meeting made late finds it: busy
// while one of its calls runs (the user's retry), holding the meeting its
// commit brought, or closed.
class Appointment : public ILateMeetingOwner {
 public:
  LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override {
    if (busy) return LateMeetingAnswer::kAskLater;
    offered.push_back(key);
    if (!meeting.empty() || closed) return LateMeetingAnswer::kRefused;
    meeting = key;
    return LateMeetingAnswer::kKept;
  }
  bool busy = false;
  bool closed = false;
  std::wstring meeting;
  std::vector<std::wstring> offered;
};

class PairingTest : public LateCreateTest {
 protected:
  // `add` asks for a meeting as `ask` says, for `owner`'s appointment.
  static void Asks(CTickCommitMeet& add, const Ask& ask, ILateMeetingOwner* owner) {
    add.SetLateOwner(owner);
    add.SetMeetInfo(L"", AppointmentJson(ask), SettingsJson(ask), L"en");
  }
  // The user adds the meeting as `ask` says and stops waiting; the client
  // does not answer meanwhile.
  void StopWaitingFor(const Ask& ask, ILateMeetingOwner* owner) {
    Waited<CTickCommitMeet> commit;
    Asks(commit, ask, owner);
    ASSERT_EQ(commit.Action(nullptr), IDCANCEL);
  }
  // The user adds the meeting as `ask` says for `appointment` and waits;
  // the client answers `creates` inside the send, and an update of the
  // meeting it names. The appointment holds the meeting its commit brought.
  INT_PTR AddAndWait(const Ask& ask, Appointment& appointment, const std::vector<std::wstring>& creates) {
    g_script.clear();
    for (const std::wstring& answer : creates) g_script.push_back({L'1', 1, answer});
    g_script.push_back({L'2', 2, L"{key};"});
    g_script.push_back({L'3', 3, L"{key};"});
    appointment.busy = true;
    Waited<CTickCommitMeet> commit;
    Asks(commit, ask, &appointment);
    const INT_PTR result = commit.Action(nullptr);
    appointment.busy = false;
    if (result == CTickDlg::kDone) appointment.meeting = commit.GetMeetingKey();
    return result;
  }
  // The meetings deleted so far.
  static std::vector<std::wstring> Deleted() {
    std::vector<std::wstring> keys;
    for (const std::wstring& sent : g_sent) {
      if (sent.rfind(L"3;", 0) == 0) keys.push_back(sent.substr(2, sent.find(L';', 2) - 2));
    }
    return keys;
  }
  static std::vector<std::wstring> Texts(const std::vector<UINT>& ids) {
    std::vector<std::wstring> texts;
    for (const UINT id : ids) texts.push_back(LoadPlannerString(id));
    return texts;
  }
  void Reset() {
    g_sent.clear();
    g_messages.clear();
    g_script.clear();
    g_endedClients.clear();
    g_client = ClientProcessKey{};
  }
  // Lets the late creates' time run out, and the time of those given up
  // (a refusal may be theirs while they are owed), and clears what that
  // told.
  void Finish(std::initializer_list<Appointment*> appointments) {
    for (Appointment* appointment : appointments) service_.ForgetLateOwner(appointment);
    g_now += 2 * kUnheardForMs;
    Settle();
  }
};

// The user waits until the request ends the wait, or stops waiting once
// `stopsWaiting` holds after a tick: the wait stands in for the dialog's
// loop with the clock moving a tick's time at each tick. `waited` is how
// long it ran.
template <typename Request>
class Patient : public Request {
 public:
  INT_PTR ShowModal(HWND) override {
    const ULONGLONG start = g_now;
    for (int i = 0; i < 1000000 && !ended_; ++i) {
      g_now += CKivoService::kTickMs;
      TickAsTheLoopDoes(*CKivoService::Get());
      if (!ended_) this->OnTick();
      if (!ended_ && stopsWaiting && stopsWaiting(g_now - start)) EndWait(IDCANCEL);
    }
    waited = g_now - start;
    this->LetGoOfRequests(*CKivoService::Get());
    return ended_ ? result_ : -1;
  }
  void EndWait(INT_PTR result) override {
    if (ended_) return;
    ended_ = true;
    result_ = result;
  }
  ULONGLONG waited = 0;
  std::function<bool(ULONGLONG waited)> stopsWaiting;

 private:
  bool ended_ = false;
  INT_PTR result_ = 0;
};

// The user adds a meeting (10:00) and stops waiting before its text comes;
// then moves the appointment to 11:00 and saves: the update is answered and
// the save reads the meeting's text, while the Add's read is still owed.
// Whichever order the two texts come in, and whether one never comes or
// the Add's comes after its minute, the save keeps only a text of the
// meeting as it asked it (its record at 11:00), or none: never the Add's,
// of the meeting before the change, and nothing is told but by the caller.
// Where the client titles the meeting itself, no text shows the save as
// asked: once both came, which was whose nothing tells, and the save asks
// again. So too where one text came, which the Add's read took: once its
// minute is over (its user waits) the save reads the meeting again, now that no read of it
// before the change is owed, and keeps what the meeting holds then, though
// the client kept the Add's start in it.
TEST_F(RequestTest, ASaveKeepsOnlyTheTextOfTheMeetingItChanged) {
  const Ask added{kTen, "Plan", ""};
  const Ask moved{kEleven, "Plan", ""};
  const std::wstring head = L"900111;a;b;c;d;e;f;g;h;i;j;k;l;m;";
  const std::wstring before = head + RecordOf(added, 900111);
  const std::wstring after = head + RecordOf(moved, 900111);
  const std::wstring titledBefore = head + RecordOf({kTen, "Plan - online meeting", ""}, 900111);
  const std::wstring titledAfter = head + RecordOf({kEleven, "Plan - online meeting", ""}, 900111);
  const struct {
    const char* what;
    std::vector<std::wstring> answers;  // come once the save's read went out
    std::wstring holds;                 // what a read asked again hears
    ULONGLONG saveAfterMs;              // from the Add's read
    std::wstring kept;                  // the save's text; empty: none, its details missing
    int reads;                          // text requests sent
  } cases[] = {
      {"the Add's text first", {before, after}, after, 3000, after, 2},
      {"the save's text first", {after, before}, after, 3000, after, 2},
      {"the Add's text never comes", {after}, after, 3000, after, 2},
      {"the save's text never comes", {before}, after, 3000, after, 3},
      {"the Add's text after its minute", {before, after}, after, kAnswerWaitMs + 5000, after, 2},
      {"the Add's text after its minute, the save's first",
       {after, before},
       after,
       kAnswerWaitMs + 5000,
       after,
       2},
      {"titled, the Add's text first", {titledBefore, titledAfter}, titledAfter, 3000, titledAfter, 3},
      {"titled, the save's text first", {titledAfter, titledBefore}, titledAfter, 3000, titledAfter, 3},
      {"titled, the Add's text never comes", {titledAfter}, titledAfter, 3000, titledAfter, 3},
      // The client keeps the start the Add asked in the meeting's text,
      // and never sends the Add's: the save comes within the Add's minute,
      // or after it.
      {"the Add's text never comes, the client keeps its start", {before}, before, 3000, before, 3},
      {"the Add's text never comes in its minute, the client keeps its start",
       {before},
       before,
       kAnswerWaitMs + 5000,
       before,
       3},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_sent.clear();
    g_messages.clear();
    g_records.clear();
    g_script = {{L'1', 1, L"900111;"}};
    Waited<CTickCommitMeet> add;
    add.SetMeetInfo(L"", AppointmentJson(added), SettingsJson(added), L"en");
    EXPECT_EQ(add.Action(nullptr), IDCANCEL);
    ASSERT_TRUE(add.MeetingMadeWithoutText());
    g_now += c.saveAfterMs;
    g_script = {{L'2', 2, L"{key};"}};
    // The save's read is answered so; a read asked again, with the text
    // the meeting holds then.
    static const std::vector<std::wstring>* answers = nullptr;
    static std::wstring asked;
    answers = &c.answers;
    asked = c.holds;
    g_afterSend = [](const std::wstring& text) {
      if (text.rfind(L"4;", 0) != 0 || answers == nullptr) return;
      for (const std::wstring& answer : *std::exchange(answers, nullptr))
        CKivoService::Get()->IPCActionReceived(4, answer.c_str());
      g_records[L"900111"] = ReplyField(asked, kMeetingRecordField);
    };
    Patient<CTickCommitMeet> save;
    save.SetMeetInfo(L"900111", AppointmentJson(moved), SettingsJson(moved), L"en");
    const INT_PTR result = save.Action(nullptr);
    g_afterSend = nullptr;
    std::wstring kept, error;
    ASSERT_TRUE(save.GetCommitResult(kept, error));
    EXPECT_EQ(kept, c.kept.empty() ? L"" : ReplyField(c.kept, kMeetingRecordField));
    EXPECT_EQ(result, c.kept.empty() ? IDCANCEL : CTickDlg::kDone);
    EXPECT_EQ(save.MeetingMadeWithoutText(), c.kept.empty());
    EXPECT_EQ(std::count_if(g_sent.begin(), g_sent.end(),
                            [](const std::wstring& sent) { return sent.rfind(L"4;", 0) == 0; }),
              c.reads);
    EXPECT_TRUE(g_messages.empty());
    // Whatever is still owed ends unheard.
    g_now += 2 * kLateCreateWaitMs;
    for (int i = 0; i < 3; ++i) TickAsTheLoopDoes(service_);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(service_.QueueLength(), 0u);
  }
}

// The client is slow: the user adds the meeting (10:00, no passcode), stops
// waiting, changes the appointment (11:00, or the passcode turned on) and
// adds it again. Whatever the order in which the client answers the two
// creates, the appointment keeps the meeting made from what the user asked
// last when the client made it, the other meeting is deleted, and the user
// is told once. When only the first is made, the appointment keeps that one
// once the user stops waiting for the second (its next save updates it):
// told it was made after the wait where its record tells it is the first's
// (no passcode), else, as it came while the user waited for the retry it
// may be made from (a start the client rounded), as made without details.
TEST_F(PairingTest, TheRetryKeepsTheMeetingMadeFromItsOwnRequestInEveryOrder) {
  const Ask first{kTen, "Plan", ""};
  const Ask retries[] = {{kEleven, "Plan", ""}, {kTen, "Plan", "Plan2026"}};
  const std::wstring made = L"900111;";    // from the first request
  const std::wstring remade = L"900222;";  // from the retry's
  const struct {
    const char* what;
    std::vector<std::wstring> duringRetry;  // answered while the retry waits
    std::vector<std::wstring> afterRetry;   // answered after its wait
    bool restarted;                         // the client started again before the retry
    INT_PTR retryResult;
    std::wstring kept;  // the appointment's meeting
    std::vector<std::wstring> deleted;
    std::vector<UINT> told;
    std::size_t stillAwaited;
  } orders[] = {
      {"bothInOrder",
       {made, remade},
       {},
       false,
       6,
       L"900222",
       {L"900111"},
       {planner_string::kLateMeetingDeleted},
       0},
      {"theFirstAfterTheRetrys",
       {remade},
       {made},
       false,
       6,
       L"900222",
       {L"900111"},
       {planner_string::kLateMeetingDeleted},
       0},
      {"onlyTheSecond", {remade}, {}, false, 6, L"900222", {}, {}, 1},
      {"onlyTheFirst", {made}, {}, false, IDCANCEL, L"900111", {}, {planner_string::kLateMeetingKept}, 1},
      {"clientRestarted", {remade}, {}, true, 6, L"900222", {}, {planner_string::kLateMeetingClientEnded}, 0},
  };
  const FakeClock clock;
  for (const Ask& retry : retries) {
    for (const auto& c : orders) {
      SCOPED_TRACE(std::string(c.what) + (retry.start == kTen ? " passcode" : " 11:00"));
      Reset();
      g_records = {{L"900111", RecordOf(first, 900111)}, {L"900222", RecordOf(retry, 900222)}};
      Appointment appointment;
      if (c.restarted) g_client = {100, 1};
      StopWaitingFor(first, &appointment);
      if (c.restarted) g_client = {200, 2};
      EXPECT_EQ(AddAndWait(retry, appointment, c.duringRetry), c.retryResult);
      for (const std::wstring& answer : c.afterRetry) service_.IPCActionReceived(1, answer.c_str());
      Tick(6);
      if (c.restarted) {
        g_endedClients = {100};
        Tick(2);
      }
      EXPECT_EQ(appointment.meeting, c.kept);
      EXPECT_EQ(Deleted(), c.deleted);
      const bool mayBeRetrys = c.retryResult == IDCANCEL && retry.start != kTen;
      EXPECT_EQ(g_messages, mayBeRetrys ? Texts({planner_string::kDetailsMissing}) : Texts(c.told));
      EXPECT_EQ(service_.LateCreates(), c.stillAwaited);
      Finish({&appointment});
    }
  }
}

// Appointment A is added and the user stops waiting; appointment B is added
// and the client answers the two creates in any order, or A's never. Each
// appointment gets the meeting made for it; A's, made late, is kept while A
// is open and deleted when it is closed.
TEST_F(PairingTest, AnAnswerGoesToTheAppointmentWhoseMeetingItIs) {
  const Ask a{kTen, "Budget", ""};
  const Ask b{kEleven, "Review", "Plan2026"};
  const std::wstring madeForA = L"900111;";
  const std::wstring madeForB = L"900222;";
  const struct {
    const char* what;
    bool aClosed;
    bool aStartedTheClient;  // A's create started the client: its process unknown
    std::vector<std::wstring> duringB;
    std::vector<std::wstring> afterB;
    std::wstring aKept;
    std::vector<std::wstring> deleted;
    std::vector<UINT> told;
    std::size_t stillAwaited;
  } orders[] = {
      {"inOrder",
       false,
       false,
       {madeForA, madeForB},
       {},
       L"900111",
       {},
       {planner_string::kLateMeetingKept},
       0},
      {"bFirst", false, false, {madeForB}, {madeForA}, L"900111", {}, {planner_string::kLateMeetingKept}, 0},
      {"bFirstAClosed",
       true,
       false,
       {madeForB},
       {madeForA},
       L"",
       {L"900111"},
       {planner_string::kLateMeetingDeleted},
       0},
      {"aNeverAnswered", false, false, {madeForB}, {}, L"", {}, {}, 1},
      // A client started afresh for B answers B: A's create, whose client
      // ended unheard, takes nothing of it.
      {"aStartedTheClientClosed", true, true, {madeForB}, {}, L"", {}, {}, 1},
      {"aStartedTheClientOpen", false, true, {madeForB}, {}, L"", {}, {}, 1},
  };
  const FakeClock clock;
  for (const auto& c : orders) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900111", RecordOf(a, 900111)}, {L"900222", RecordOf(b, 900222)}};
    Appointment appointmentA, appointmentB;
    appointmentA.closed = c.aClosed;
    g_client = c.aStartedTheClient ? ClientProcessKey{} : ClientProcessKey{100, 1};
    StopWaitingFor(a, &appointmentA);
    if (c.aStartedTheClient) g_client = {200, 2};
    EXPECT_EQ(AddAndWait(b, appointmentB, c.duringB), 6);
    for (const std::wstring& answer : c.afterB) service_.IPCActionReceived(1, answer.c_str());
    Tick(6);
    EXPECT_EQ(appointmentB.meeting, L"900222");
    EXPECT_EQ(appointmentA.meeting, c.aKept);
    EXPECT_TRUE(appointmentB.offered.empty());
    EXPECT_EQ(Deleted(), c.deleted);
    EXPECT_EQ(g_messages, Texts(c.told));
    EXPECT_EQ(service_.LateCreates(), c.stillAwaited);
    Finish({&appointmentA, &appointmentB});
  }
}

// The client takes the create only after the send's time limit (it is
// busy): the create is still in its queue, and its answer awaited as one
// sent: the wait ends with the meeting; when the user stopped waiting
// first, the meeting made is kept by its appointment.
TEST_F(PairingTest, ACreateTheClientTookAfterTheSendsTimeLimitIsAwaited) {
  const Ask ask{kTen, "Plan", ""};
  g_records = {{L"900111", RecordOf(ask, 900111)}};
  const FakeClock clock;
  for (const bool answeredInTheWait : {true, false}) {
    SCOPED_TRACE(answeredInTheWait ? "answered in the wait" : "answered after it");
    Reset();
    g_bridgeResult = client_protocol::kBridgeNotAcceptedInTime;
    Appointment appointment;
    const INT_PTR result =
        AddAndWait(ask, appointment,
                   answeredInTheWait ? std::vector<std::wstring>{L"900111;"} : std::vector<std::wstring>{});
    g_bridgeResult = 0;
    EXPECT_EQ(result, answeredInTheWait ? 6 : IDCANCEL);
    if (!answeredInTheWait) {
      EXPECT_EQ(service_.LateCreates(), 1u);
      service_.IPCActionReceived(1, L"900111;");
      Tick(3);
    }
    EXPECT_EQ(appointment.meeting, L"900111");
    EXPECT_EQ(g_messages,
              answeredInTheWait ? std::vector<std::wstring>{} : Texts({planner_string::kLateMeetingKept}));
    Finish({&appointment});
  }
}

// The settled late create: its last answer was handed on (the meeting kept,
// or deleted), and the pump lets it go two ticks later. The pump ending, or
// its limit passing, inside those ticks tells nothing more.
TEST_F(LateCreateTest, ASettledLateCreateTellsNothingMoreAtThePumpsEndOrAtItsLimit) {
  const FakeClock clock;
  const struct {
    const char* what;
    bool keeps;
    UINT told;
  } outcomes[] = {{"kept", true, planner_string::kLateMeetingKept},
                  {"deleted", false, planner_string::kLateMeetingDeleted}};
  for (const auto& o : outcomes) {
    for (const int ticksAfter : {0, 1}) {
      for (const bool pumpEnds : {true, false}) {
        SCOPED_TRACE(std::string(o.what) + " ticks after " + std::to_string(ticksAfter) +
                     (pumpEnds ? " pump ends" : " limit passes"));
        g_sent.clear();
        g_messages.clear();
        g_script = {{L'3', 3, L"K42;"}};
        auto pump = std::make_unique<CKivoService>();
        CKivoService::SetInstance(pump.get());
        const auto tick = [&] { TickAsTheLoopDoes(*pump); };
        Owner owner;
        owner.keeps = o.keeps;
        CreateAndStopWaiting(&owner);
        pump->IPCActionReceived(1, L"K42;");
        for (int i = 0; i < 5 && g_messages.empty(); ++i) tick();
        ASSERT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(o.told)});
        for (int i = 0; i < ticksAfter; ++i) tick();
        ASSERT_EQ(pump->LateCreates(), 1u) << "let go before the ticks this row is about";
        if (pumpEnds) {
          pump.reset();
        } else {
          g_now += kLateCreateWaitMs;
          tick();
          tick();
        }
        ShowQueuedPlannerMessages();
        EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(o.told)});
        pump.reset();
        CKivoService::SetInstance(&service_);
      }
    }
  }
}

// The owner refuses a late meeting and the client refuses its delete: the
// user is told once that it stays at the client, also when the pump ends
// with the refusal come but not yet heard.
TEST_F(LateCreateTest, ALateMeetingsRefusedDeleteIsToldOnceAlsoWhenThePumpEndsBeforeItIsHeard) {
  const FakeClock clock;
  for (const int ticksAfter : {0, 1, 3}) {
    SCOPED_TRACE("ticks after the refusal came: " + std::to_string(ticksAfter));
    g_sent.clear();
    g_messages.clear();
    g_script = {{L'3', 3, L"0;Error 3002"}};
    auto pump = std::make_unique<CKivoService>();
    CKivoService::SetInstance(pump.get());
    const auto tick = [&] { TickAsTheLoopDoes(*pump); };
    Owner owner;
    owner.keeps = false;
    CreateAndStopWaiting(&owner);
    pump->IPCActionReceived(1, L"K42;");
    const auto deleteSent = [] {
      return std::any_of(g_sent.begin(), g_sent.end(),
                         [](const std::wstring& sent) { return sent.rfind(L"3;K42", 0) == 0; });
    };
    for (int i = 0; i < 5 && !deleteSent(); ++i) tick();
    ASSERT_TRUE(deleteSent());
    for (int i = 0; i < ticksAfter; ++i) tick();
    pump.reset();
    ShowQueuedPlannerMessages();
    EXPECT_EQ(g_messages,
              std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingNotDeleted)});
    CKivoService::SetInstance(&service_);
  }
}

// A late meeting made but not yet handed to its owner (its answer not yet
// heard, or its owner busy) stays at the client when the pump ends: the
// user is told once, and not that no appointment could take it.
TEST_F(LateCreateTest, AnAnsweredLateMeetingNotYetHandedOnIsToldAtThePumpsEnd) {
  const FakeClock clock;
  for (const int ticksAfter : {0, 1, 3}) {
    SCOPED_TRACE("ticks after the answer came: " + std::to_string(ticksAfter));
    g_sent.clear();
    g_messages.clear();
    auto pump = std::make_unique<CKivoService>();
    CKivoService::SetInstance(pump.get());
    Owner owner;
    owner.asksLater = true;
    CreateAndStopWaiting(&owner);
    pump->IPCActionReceived(1, L"K42;");
    for (int i = 0; i < ticksAfter; ++i) TickAsTheLoopDoes(*pump);
    EXPECT_EQ(g_messages, std::vector<std::wstring>{});
    pump.reset();
    ShowQueuedPlannerMessages();
    EXPECT_EQ(g_messages,
              std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingNotHandedOn)});
    CKivoService::SetInstance(&service_);
  }
}

// A meeting that no create awaits any more, owed to a create whose user was
// not told of it, is deleted; a create sent after an answer came does not
// take it.
TEST_F(PairingTest, AMeetingNoCreateAwaitsIsDeletedAndACreateSentAfterItDoesNotTakeIt) {
  const FakeClock clock;
  g_script = {{L'3', 3, L"K1;"}};
  Waited<CTickCommitMeet> early;  // nobody would keep a meeting for it
  early.SetMeetInfo(L"", L"{}", L"{}", L"en");
  ASSERT_EQ(early.Action(nullptr), IDCANCEL);
  EXPECT_EQ(service_.CreatesOwed(), 1u);
  auto later = std::make_unique<Waited<CTickCommitMeet>>();
  later->SetMeetInfo(L"", L"{\"x\":1}", L"{}", L"en");
  service_.SendRequest(kChannelSchedule, later->RequestText(), later.get());
  service_.IPCActionReceived(1, L"K1;");  // before the later create went out
  Tick(4);
  service_.RemoveRequest(later.get());
  EXPECT_EQ(Deleted(), std::vector<std::wstring>{L"K1"});
  EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingDeleted)});
  // The later one's, whose requester is gone too: deleted as well.
  service_.IPCActionReceived(1, L"K2;");
  Tick(4);
  EXPECT_EQ(Deleted(), (std::vector<std::wstring>{L"K1", L"K2"}));
  g_now += 3 * kLateCreateWaitMs;
  Settle();
}

// A meeting made late while the user's retry is in its call is held and
// offered again; with nothing queued, the pump still ticks for it.
TEST_F(LateCreateTest, AHeldMeetingIsOfferedAgainWithNothingQueued) {
  const FakeClock clock;
  struct Busy : ILateMeetingOwner {
    LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override {
      offered.push_back(key);
      return busy ? LateMeetingAnswer::kAskLater : LateMeetingAnswer::kKept;
    }
    bool busy = true;
    std::vector<std::wstring> offered;
  } owner;
  CreateAndStopWaiting(&owner);
  service_.IPCActionReceived(1, L"K42;");
  Tick(4);
  EXPECT_EQ(service_.QueueLength(), 0u);
  EXPECT_EQ(service_.LateCreates(), 1u);
  EXPECT_TRUE(service_.TimerRunning());
  EXPECT_TRUE(g_messages.empty());
  owner.busy = false;
  Tick();
  EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingKept)});
  EXPECT_EQ(owner.offered.back(), L"K42");
  Settle();
}

std::vector<std::wstring> SentStartingWith(const std::wstring& head) {
  std::vector<std::wstring> sent;
  for (const std::wstring& text : g_sent) {
    if (text.rfind(head, 0) == 0) sent.push_back(text);
  }
  return sent;
}

// A create's wait during which its user adds another appointment's meeting
// and waits for that one too: at once, before this one's request went out,
// or `besideAfter` ms after it went out.
class WaitedBesideAnother : public Waited<CTickCommitMeet> {
 public:
  INT_PTR ShowModal(HWND parent) override {
    if (besideAfter != 0) {
      BOOL handled = FALSE;
      CKivoService::Get()->OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
      g_now += besideAfter;
    }
    if (beside) beside();
    return Waited<CTickCommitMeet>::ShowModal(parent);
  }
  std::function<void()> beside;
  ULONGLONG besideAfter = 0;
};

// The client refuses the create whose request asks for a meeting titled
// "Review" (no one signed in), inside its send.
void RefuseReview(const std::wstring& text) {
  if (text.rfind(L"1;", 0) == 0 && text.find(L"Review") != std::wstring::npos)
    CKivoService::Get()->IPCActionReceived(1, L"0;Error 5003");
}

// A refusal names no meeting. While another create is owed (the user's
// own earlier one, let go; another appointment's, let go or waited for),
// it may be that one's: each user waiting is told that the answer could
// not be read, not the refusal, and every create stays owed. A meeting
// that comes afterwards goes to the appointment whose request it may have
// been made from (its topic the one asked or titled after it, the start
// maybe rounded), and the refusal is then the other's; a second refusal
// is the other's too. With neither, the user is told once, at the
// creates' time or the pump's end, that the client may still make one.
TEST_F(PairingTest, ARefusalThatMayBeAnotherCreatesIsToldAsUnreadable) {
  const Ask plan{kTen, "Plan", ""};
  const Ask review{kEleven, "Review", ""};
  const UINT kUnreadable = planner_string::kAnswerUnreadable;
  const UINT kKept = planner_string::kLateMeetingKept;
  const UINT kMayStillBeMade = planner_string::kLateMeetingUnknown;
  enum Then { kFirstsMeeting, kSecondsMeeting, kFirstRefusedToo, kNothing, kPumpEnds };
  const struct {
    const char* what;
    bool sameAppointment;  // the second create is the first's retry
    bool firstWaits;       // the second is added while the first waits
    Ask secondMade;        // the meeting the client makes of the second's request
    Then then;
    std::vector<UINT> told;
    // The second added this long after the first went out, and what then
    // comes twice as long after it: past the first's limit, within its
    // late create's time.
    ULONGLONG later = 0;
  } cases[] = {
      {"the user's earlier create let go, its meeting comes",
       true,
       false,
       review,
       kFirstsMeeting,
       {kUnreadable, kKept}},
      {"another appointment's create let go, the waiting one's meeting comes",
       false,
       false,
       review,
       kSecondsMeeting,
       {kUnreadable, kKept}},
      {"another appointment's create let go, the waiting one's meeting comes rounded to its start",
       false,
       false,
       {kTen, "Review - online meeting", ""},
       kSecondsMeeting,
       {kUnreadable, kKept}},
      {"another appointment's create let go, its meeting comes",
       false,
       false,
       review,
       kFirstsMeeting,
       {kUnreadable, kKept}},
      {"another appointment's create waited for, its meeting comes",
       false,
       true,
       review,
       kFirstsMeeting,
       {kUnreadable, kUnreadable, kKept}},
      {"another appointment's create waited for, its meeting comes past its limit",
       false,
       true,
       review,
       kFirstsMeeting,
       {kUnreadable, kUnreadable, kKept},
       2 * 60000},
      {"another appointment's create waited for, refused too",
       false,
       true,
       review,
       kFirstRefusedToo,
       {kUnreadable, kUnreadable}},
      {"another appointment's create waited for, nothing comes",
       false,
       true,
       review,
       kNothing,
       {kUnreadable, kUnreadable, kMayStillBeMade}},
      {"another appointment's create let go, the pump ends",
       false,
       false,
       review,
       kPumpEnds,
       {kUnreadable, kMayStillBeMade}},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900111", RecordOf(plan, 900111)}, {L"900222", RecordOf(c.secondMade, 900222)}};
    Appointment first, other;
    Appointment& second = c.sameAppointment ? first : other;
    g_afterSend = &RefuseReview;
    INT_PTR secondEnds = 0;
    const auto addSecond = [&] {
      Waited<CTickCommitMeet> commit;
      commit.SetLateOwner(&second);
      commit.SetMeetInfo(L"", AppointmentJson(review), SettingsJson(review), L"en");
      second.busy = true;
      secondEnds = commit.Action(nullptr);
      second.busy = false;
    };
    if (c.firstWaits) {
      WaitedBesideAnother commit;
      commit.beside = addSecond;
      commit.besideAfter = c.later;
      commit.SetLateOwner(&first);
      commit.SetMeetInfo(L"", AppointmentJson(plan), SettingsJson(plan), L"en");
      first.busy = true;
      EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
      first.busy = false;
    } else {
      StopWaitingFor(plan, &first);
      addSecond();
    }
    g_afterSend = nullptr;
    EXPECT_EQ(secondEnds, IDCANCEL);
    EXPECT_EQ(service_.CreatesOwed(), 2u);
    if (c.then == kPumpEnds) {
      ShowQueuedPlannerMessages();  // as the loop does after the tick that queued them
      CKivoService::SetInstance(nullptr);
      pump_.reset();
      ShowQueuedPlannerMessages();
      EXPECT_EQ(g_messages, Texts(c.told));
      break;  // the last case: the fixture's pump is gone
    }
    if (c.later != 0) {
      g_now += 2 * c.later;
      Tick(2);
    }
    if (c.then == kFirstsMeeting || c.then == kSecondsMeeting) {
      const bool firsts = c.then == kFirstsMeeting;
      service_.IPCActionReceived(1, firsts ? L"900111;" : L"900222;");
      Tick(4);
      EXPECT_EQ((firsts ? first : second).meeting, firsts ? L"900111" : L"900222");
      if (!c.sameAppointment) {
        EXPECT_TRUE((firsts ? second : first).offered.empty());
      }
    }
    if (c.then == kFirstRefusedToo) {
      service_.IPCActionReceived(1, L"0;Error 5003");
      Tick(4);
    }
    // Each create answered: nothing more is owed.
    if (c.then != kNothing) {
      EXPECT_EQ(service_.CreatesOwed(), 0u);
    }
    service_.ForgetLateOwner(&first);
    service_.ForgetLateOwner(&other);
    g_now += 2 * kLateCreateWaitMs;
    Tick(4);
    EXPECT_EQ(g_messages, Texts(c.told));
    EXPECT_TRUE(Deleted().empty());
    Finish({&first, &other});
  }
}

// The user's earlier create was let go; while the user waits for the
// next, the client refuses one of them, and the user, told that the answer
// could not be read, has the wait still open (another window's wait runs
// inside it) when the meeting comes: it is the appointment's, kept, and
// not taken by the wait that ended.
TEST_F(PairingTest, AMeetingComingOnceTheWaitWasToldTheAnswerCouldNotBeReadIsKept) {
  const Ask plan{kTen, "Plan", ""};
  const Ask review{kEleven, "Review", ""};
  const FakeClock clock;
  Reset();
  g_records = {{L"900111", RecordOf(plan, 900111)}};
  Appointment early, appointment;
  StopWaitingFor(review, &early);
  WaitedBesideAnother commit;
  commit.besideAfter = 1000;
  commit.beside = [&] {
    service_.IPCActionReceived(1, L"0;Error 5003");
    for (int i = 0; i < 3; ++i) TickAsTheLoopDoes(service_);
    service_.IPCActionReceived(1, L"900111;");
    for (int i = 0; i < 4; ++i) TickAsTheLoopDoes(service_);
  };
  commit.SetLateOwner(&appointment);
  commit.SetMeetInfo(L"", AppointmentJson(plan), SettingsJson(plan), L"en");
  appointment.busy = true;
  EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
  appointment.busy = false;
  Tick(4);
  EXPECT_EQ(appointment.meeting, L"900111");
  EXPECT_TRUE(early.offered.empty());
  EXPECT_EQ(service_.CreatesOwed(), 0u);
  EXPECT_EQ(g_messages, Texts({planner_string::kAnswerUnreadable, planner_string::kLateMeetingKept}));
  EXPECT_TRUE(Deleted().empty());
  Finish({&early, &appointment});
}

// A's create started the client through its link, and no client came of
// it; B's send starts a client: what that client makes or refuses is B's.
// A's create is owed by no process, and the user is told it may have been
// made.
TEST_F(PairingTest, ACreateThatStartedTheClientTakesNothingOfAClientAnotherSendStarted) {
  const Ask a{kTen, "Budget", ""};
  const Ask b{kEleven, "Review", ""};
  const FakeClock clock;
  CKivoService::SetBridgeCalls(
      {&ScriptedSchedule, nullptr, nullptr, nullptr, &CurrentClient, &ClientEnded, &ProcessTime});
  for (const bool bWaits : {true, false}) {
    SCOPED_TRACE(bWaits ? "B waits" : "B stopped waiting too");
    Reset();
    g_records = {{L"900222", RecordOf(b, 900222)}};
    Appointment appointmentA, appointmentB;
    StopWaitingFor(a, &appointmentA);  // no client is found
    g_clientStartedBySend = {200, g_processTime + 5};
    if (bWaits) {
      EXPECT_EQ(AddAndWait(b, appointmentB, {L"900222;"}), CTickDlg::kDone);
    } else {
      StopWaitingFor(b, &appointmentB);
      service_.IPCActionReceived(1, L"900222;");
    }
    Tick(6);
    EXPECT_EQ(appointmentB.meeting, L"900222");
    EXPECT_TRUE(appointmentA.offered.empty());
    EXPECT_TRUE(Deleted().empty());
    std::vector<UINT> told = {planner_string::kLateMeetingClientEnded};
    if (!bWaits) told.push_back(planner_string::kLateMeetingKept);
    std::vector<std::wstring> messages = g_messages;
    std::sort(messages.begin(), messages.end());
    std::vector<std::wstring> expected = Texts(told);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(messages, expected);
    Finish({&appointmentA, &appointmentB});
  }
}

// A's create ended unanswered (its limit passed, the user told); then B's
// create is answered with a meeting and, in the same send, with B's own. A
// meeting that fits A's request better than B's is A's: B does not take it,
// and keeps its own as the client made it. Where it fits both alike, its
// start rounded, the record cannot tell: B takes the first and brings it to
// what B asked (an update with B's values) before its text is read; the
// other is the meeting the user was told of. Made as B asked, and A asked
// the same, it needs no update. Once A's time ran out too (however late
// its meeting comes), a meeting that fits A better is nobody's: deleted.
TEST_F(PairingTest, AMeetingThatMayBeAnothersIsBroughtToWhatTheRequestAsked) {
  const Ask b{kEleven, "Review", "Plan2026"};
  const Ask budget{kTen, "Budget", ""};
  const struct {
    const char* what;
    Ask a, madeFirst;
    bool aEnded;
    const wchar_t* keptByB;
    bool updated;
  } cases[] = {
      {"A asked otherwise", budget, budget, false, L"900222", false},
      {"fits both alike",
       {kTen, "Review", "Plan2026"},
       {kTen + 1800, "Review", "Plan2026"},
       false,
       L"900111",
       true},
      {"A asked what B asked", b, b, false, L"900111", false},
      {"A's time ran out", budget, budget, true, L"900222", false},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900111", RecordOf(c.madeFirst, 900111)}, {L"900222", RecordOf(b, 900222)}};
    Appointment appointmentA, appointmentB;
    StopWaitingFor(c.a, &appointmentA);
    service_.ForgetLateOwner(&appointmentA);
    g_now += c.aEnded ? kUnheardForMs : kLateCreateWaitMs;
    Tick(2);
    ASSERT_EQ(g_messages, Texts({planner_string::kLateMeetingUnknown}));
    EXPECT_EQ(AddAndWait(b, appointmentB, {L"900111;", L"900222;"}), CTickDlg::kDone);
    EXPECT_EQ(appointmentB.meeting, c.keptByB);
    const std::vector<std::wstring> updates = SentStartingWith(L"2;");
    EXPECT_EQ(updates.size(), c.updated ? 1u : 0u);
    if (c.updated && updates.size() == 1) {
      EXPECT_NE(updates[0].find(L"\"meetingKey\":\"900111\""), std::wstring::npos);
      EXPECT_NE(updates[0].find(std::to_wstring(kEleven)), std::wstring::npos);
      EXPECT_NE(updates[0].find(L"Plan2026"), std::wstring::npos);
    }
    // The text is read last, after the update.
    EXPECT_EQ(g_sent.back().substr(0, 9), L"4;" + std::wstring(c.keptByB) + L";");
    Tick(4);
    EXPECT_EQ(Deleted(), c.aEnded ? std::vector<std::wstring>{L"900111"} : std::vector<std::wstring>{});
    EXPECT_EQ(g_messages,
              c.aEnded ? Texts({planner_string::kLateMeetingUnknown, planner_string::kLateMeetingDeleted})
                       : Texts({planner_string::kLateMeetingUnknown}));
    Finish({&appointmentA, &appointmentB});
  }
}

// A's Add (its own passcode) is let go, and its user told that the client
// may still make it. B adds with a waiting room and takes a meeting whose
// start the client rounded: whose it is, nothing tells, so A's own answer
// still to come may be B's meeting. C adds what B asked without the
// waiting room; the meeting the client makes, its record not saying
// whether it has one, may be B's as well as C's: C brings it to what it
// asked.
TEST_F(PairingTest, AMeetingAnAddThatTookAnothersMayStillBeIsBroughtToWhatTheNextAsked) {
  const Ask a{kTen, "Plan", "Other1"};
  const Ask bc{kTen, "Plan", "Pass2026"};
  const FakeClock clock;
  Reset();
  g_records = {{L"900111", RecordOf({kEleven, "Plan", "Pass2026"}, 900111)},
               {L"900222", RecordOf(bc, 900222)}};
  Appointment appointmentA, appointmentB, appointmentC;
  StopWaitingFor(a, &appointmentA);
  service_.ForgetLateOwner(&appointmentA);
  g_now += kLateCreateWaitMs;
  Tick(2);
  ASSERT_EQ(g_messages, Texts({planner_string::kLateMeetingUnknown}));
  const auto addAndWait = [&](Appointment& appointment, bool waitingRoom, const std::wstring& made) {
    g_script = {{L'1', 1, made}, {L'2', 2, L"{key};"}};
    Waited<CTickCommitMeet> commit;
    commit.SetLateOwner(&appointment);
    commit.SetMeetInfo(L"", AppointmentJson(bc),
                       L"{\"meetingPassword\":\"Pass2026\",\"enableWaitingRoom\":" +
                           std::wstring(waitingRoom ? L"true" : L"false") + L"}",
                       L"en");
    EXPECT_EQ(commit.Action(nullptr), CTickDlg::kDone);
    appointment.meeting = commit.GetMeetingKey();
  };
  addAndWait(appointmentB, true, L"900111;");
  EXPECT_EQ(appointmentB.meeting, L"900111");
  ASSERT_EQ(SentStartingWith(L"2;").size(), 1u);
  g_sent.clear();
  addAndWait(appointmentC, false, L"900222;");
  EXPECT_EQ(appointmentC.meeting, L"900222");
  const std::vector<std::wstring> updates = SentStartingWith(L"2;");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_NE(updates[0].find(L"\"meetingKey\":\"900222\""), std::wstring::npos);
  EXPECT_NE(updates[0].find(L"\"enableWaitingRoom\":false"), std::wstring::npos);
  Tick(4);
  EXPECT_TRUE(Deleted().empty());
  EXPECT_EQ(g_messages, Texts({planner_string::kLateMeetingUnknown}));
  Finish({&appointmentA, &appointmentB, &appointmentC});
}

// A's Add is let go (10:00 "Sync"); B adds "Sync" at 11:00 and waits. The
// client makes B's meeting, titles it itself and may round its start, even
// onto A's: the record tells neither create, so B's user, who waits, keeps
// it, brought to what B asked. A's refusal, come after, tells B nothing.
TEST_F(PairingTest, AUserWaitingKeepsTheMeetingTheClientTitledThoughItsStartIsAnothersAdd) {
  const Ask a{kTen, "Sync", ""};
  const Ask b{kEleven, "Sync", ""};
  const struct {
    const char* what;
    long long madeAt;
  } cases[] = {
      {"rounded onto A's start", kTen},
      {"rounded onto neither", kTen + 1800},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900101", RecordOf({c.madeAt, "Sync - online meeting", ""}, 900101)}};
    Appointment late, waiting;
    StopWaitingFor(a, &late);
    EXPECT_EQ(AddAndWait(b, waiting, {L"900101;"}), CTickDlg::kDone);
    EXPECT_EQ(waiting.meeting, L"900101");
    bool updatedToB = false;
    for (const std::wstring& update : SentStartingWith(L"2;")) {
      updatedToB |= update.find(L"\"meetingKey\":\"900101\"") != std::wstring::npos &&
                    update.find(std::to_wstring(kEleven)) != std::wstring::npos;
    }
    EXPECT_TRUE(updatedToB) << "B keeps the meeting as the client made it";
    const std::vector<std::wstring> told = g_messages;
    service_.IPCActionReceived(1, L"0;Error 3003");
    Tick(4);
    EXPECT_TRUE(late.offered.empty());
    EXPECT_EQ(waiting.meeting, L"900101");
    EXPECT_EQ(g_messages, told);
    EXPECT_TRUE(Deleted().empty());
    Finish({&late, &waiting});
  }
}

// A (Sync, 11:00) and B (Plan, 10:00) are added while the client starts;
// both users stop waiting and the creates' time runs out unanswered. The
// client ends; A is added again, which starts it anew, and the new client
// makes A's meeting at 10:00. Whether or not the first client was ever
// found, only a create the new client took may own its meeting: A keeps
// it, nothing is deleted.
TEST_F(PairingTest, AnAppointmentKeepsTheMeetingOfAClientStartedAgainAfterItsCreatesEnded) {
  const Ask a{kEleven, "Sync", ""};
  const Ask b{kTen, "Plan", ""};
  const FakeClock clock;
  CKivoService::SetBridgeCalls(
      {&ScriptedSchedule, nullptr, nullptr, nullptr, &CurrentClient, &ClientEnded, &ProcessTime});
  for (const bool firstFound : {true, false}) {
    SCOPED_TRACE(firstFound ? "the first client found" : "the first client never found");
    Reset();
    g_records = {{L"900333", RecordOf({kTen, "Sync", ""}, 900333)}};
    if (firstFound) g_client = {100, g_processTime};
    Appointment appointmentA, appointmentB;
    StopWaitingFor(a, &appointmentA);
    StopWaitingFor(b, &appointmentB);
    service_.ForgetLateOwner(&appointmentA);
    service_.ForgetLateOwner(&appointmentB);
    g_now += kUnheardForMs;
    Tick(2);
    g_endedClients = {100};
    g_client = ClientProcessKey{};
    g_messages.clear();
    g_clientStartedBySend = {101, g_processTime + 5};
    Appointment again;
    EXPECT_EQ(AddAndWait(a, again, {L"900333;"}), CTickDlg::kDone);
    EXPECT_EQ(again.meeting, L"900333");
    Tick(4);
    EXPECT_TRUE(Deleted().empty());
    EXPECT_TRUE(g_messages.empty());
    Finish({&again});
  }
}

// The client titles a meeting itself or rounds its time, and the retry
// changes only an option: which create takes which meeting no longer
// matters, as the retry's is brought to what the user asked last.
TEST_F(PairingTest, AMeetingTheRetryKeepsCarriesEveryValueItAsked) {
  const FakeClock clock;
  const struct {
    const char* what;
    Ask first, retry;
    const char* firstOptions;  // the settings' options besides the passcode
    const char* retryOptions;
    const char* madeTopic;  // what the client titles the meetings
  } cases[] = {
      {"optionOnly", {kTen, "Plan", ""}, {kTen, "Plan", ""}, "", ",\"enableWaitingRoom\":true", nullptr},
      {"clientTitles", {kTen, "Plan", ""}, {kEleven, "Plan", ""}, "", "", "Plan - online meeting"},
      {"topicOnly", {kTen, "Plan", ""}, {kTen, "Sync", ""}, "", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Ask madeFirst = c.first, madeRetry = c.retry;
    if (c.madeTopic != nullptr) madeFirst.subject = madeRetry.subject = c.madeTopic;
    g_records = {{L"900111", RecordOf(madeFirst, 900111)}, {L"900222", RecordOf(madeRetry, 900222)}};
    Appointment appointment;
    {
      Waited<CTickCommitMeet> commit;
      commit.SetLateOwner(&appointment);
      const std::wstring settings =
          L"{\"meetingPassword\":\"\"" + winhelpers::WideFromUtf8(c.firstOptions) + L"}";
      commit.SetMeetInfo(L"", AppointmentJson(c.first), settings, L"en");
      ASSERT_EQ(commit.Action(nullptr), IDCANCEL);
    }
    g_script = {{L'1', 1, L"900111;"}, {L'1', 1, L"900222;"}, {L'2', 2, L"{key};"}, {L'3', 3, L"{key};"}};
    appointment.busy = true;
    Waited<CTickCommitMeet> again;
    again.SetLateOwner(&appointment);
    const std::wstring settings =
        L"{\"meetingPassword\":\"\"" + winhelpers::WideFromUtf8(c.retryOptions) + L"}";
    again.SetMeetInfo(L"", AppointmentJson(c.retry), settings, L"en");
    EXPECT_EQ(again.Action(nullptr), CTickDlg::kDone);
    appointment.busy = false;
    appointment.meeting = again.GetMeetingKey();
    Tick(6);
    // The meeting kept: made from the retry's request, or updated to it.
    const std::wstring kept = appointment.meeting;
    ASSERT_FALSE(kept.empty());
    bool updatedToRetry = false;
    for (const std::wstring& update : SentStartingWith(L"2;")) {
      updatedToRetry |=
          update.find(L"\"meetingKey\":\"" + kept + L"\"") != std::wstring::npos &&
          update.find(winhelpers::WideFromUtf8(c.retry.subject)) != std::wstring::npos &&
          update.find(std::to_wstring(c.retry.start)) != std::wstring::npos &&
          update.find(winhelpers::WideFromUtf8(c.retryOptions).substr(*c.retryOptions != '\0' ? 1 : 0)) !=
              std::wstring::npos;
    }
    EXPECT_TRUE(updatedToRetry || (kept == L"900222" && SentStartingWith(L"2;").empty()));
    // The other one is deleted, and told once.
    EXPECT_EQ(Deleted(), std::vector<std::wstring>{kept == L"900111" ? L"900222" : L"900111"});
    EXPECT_EQ(g_messages, Texts({planner_string::kLateMeetingDeleted}));
    Finish({&appointment});
  }
}

// The client rounds A's start onto B's: the record of the meeting made for
// A fits B's request best, but not in every value; or it equals B's in every
// value it carries, as the record of B's own meeting does, while A's request
// differed (in its start here; in an option the record does not carry, a
// waiting room, alike). It tells nothing then: B, taking either, brings it
// to its own request by an update, and never keeps A's meeting as it was
// made while its own is deleted.
TEST_F(PairingTest, ARecordThatFitsAnotherRequestOnlyBestIsNotBelieved) {
  const struct {
    const char* what;
    Ask a, b, madeForA;
  } cases[] = {
      {"fits best", {kTen, "Plan", ""}, {kEleven, "Review", ""}, {kEleven, "Plan", ""}},
      {"equals in every value", {kEleven, "Review", ""}, {kTen, "Review", ""}, {kTen, "Review", ""}},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900111", RecordOf(c.madeForA, 900111)}, {L"900222", RecordOf(c.b, 900222)}};
    Appointment appointmentA, appointmentB;
    StopWaitingFor(c.a, &appointmentA);
    appointmentA.closed = true;
    // A's meeting comes first, B's after it, while B waits.
    g_script = {{L'1', 1, L"900111;"}, {L'1', 1, L"900222;"}, {L'2', 2, L"{key};"}, {L'3', 3, L"{key};"}};
    appointmentB.busy = true;
    Waited<CTickCommitMeet> commit;
    commit.SetLateOwner(&appointmentB);
    commit.SetMeetInfo(L"", AppointmentJson(c.b), SettingsJson(c.b), L"en");
    EXPECT_EQ(commit.Action(nullptr), CTickDlg::kDone);
    appointmentB.busy = false;
    appointmentB.meeting = commit.GetMeetingKey();
    Tick(6);
    ASSERT_FALSE(appointmentB.meeting.empty());
    // B's meeting holds what B asked: made from it as asked, or updated to
    // it in every value, its duration too.
    const std::wstring subject = winhelpers::WideFromUtf8(c.b.subject);
    bool updatedToB = false;
    for (const std::wstring& update : SentStartingWith(L"2;")) {
      updatedToB |= update.find(L"\"meetingKey\":\"" + appointmentB.meeting + L"\"") != std::wstring::npos &&
                    update.find(subject) != std::wstring::npos &&
                    update.find(std::to_wstring(c.b.start)) != std::wstring::npos &&
                    update.find(L"\"duration\":\"30\"") != std::wstring::npos;
    }
    EXPECT_TRUE(updatedToB || (appointmentB.meeting == L"900222" && SentStartingWith(L"2;").empty()))
        << "B keeps meeting " << winhelpers::ToUtf8(appointmentB.meeting) << " as the client made it";
    Finish({&appointmentA, &appointmentB});
  }
}

// A (Plan, 10:00) and B (Plan, 10:00, another passcode or a waiting room)
// are added and let go; the client refuses one of them. A's late create
// runs out first, its user told the client may still make the meeting, so
// the refusal counts as B's; but whose it was nothing tells. A is added
// again, and the meeting the client made from B's request comes while A's
// user waits: A keeps it only brought to what A asked, never with B's
// passcode or waiting room.
TEST_F(PairingTest, AnAddAgainKeepsNoMeetingWithTheOptionsOfAnotherAppointmentsAdd) {
  const struct {
    const char* what;
    Ask a, b;
    const wchar_t* aRoom;  // what A asks of the waiting room
  } cases[] = {
      {"B made without A's passcode", {kTen, "Plan", "Pass2026"}, {kTen, "Plan", ""}, L"false"},
      {"B made with a waiting room A did not ask", {kTen, "Plan", ""}, {kTen, "Plan", ""}, L"false"},
  };
  const auto add = [](const Ask& ask, const wchar_t* room, Appointment& appointment) {
    appointment.busy = true;
    Waited<CTickCommitMeet> commit;
    commit.SetLateOwner(&appointment);
    const std::wstring settings = L"{\"meetingPassword\":\"" + winhelpers::WideFromUtf8(ask.passcode) +
                                  L"\",\"enableWaitingRoom\":" + room + L"}";
    commit.SetMeetInfo(L"", AppointmentJson(ask), settings, L"en");
    const INT_PTR result = commit.Action(nullptr);
    appointment.busy = false;
    if (result == CTickDlg::kDone) appointment.meeting = commit.GetMeetingKey();
    return result;
  };
  const FakeClock clock;
  unsigned long process = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // A client process of its own, which ends with the case: nothing the
    // case left owed reaches the next.
    g_client = {++process, 1};
    g_records = {{L"900111", RecordOf(c.b, 900111)}};
    Appointment appointmentA, appointmentB;
    ASSERT_EQ(add(c.a, c.aRoom, appointmentA), IDCANCEL);
    ASSERT_EQ(add(c.b, L"true", appointmentB), IDCANCEL);
    service_.IPCActionReceived(1, L"0;Error 3003");
    Tick(2);
    g_now += kLateCreateWaitMs;
    Tick(2);
    ASSERT_EQ(g_messages, Texts({planner_string::kLateMeetingUnknown}));
    g_script = {{L'1', 1, L"900111;"}, {L'2', 2, L"{key};"}, {L'3', 3, L"{key};"}};
    add(c.a, c.aRoom, appointmentA);
    Tick(4);
    if (appointmentA.meeting == L"900111") {
      bool updatedToA = false;
      for (const std::wstring& update : SentStartingWith(L"2;")) {
        updatedToA |= update.find(L"\"meetingKey\":\"900111\"") != std::wstring::npos &&
                      update.find(L"\"enableWaitingRoom\":" + std::wstring(c.aRoom)) != std::wstring::npos &&
                      update.find(L"\"meetingPassword\":\"" + winhelpers::WideFromUtf8(c.a.passcode) +
                                  L"\"") != std::wstring::npos;
      }
      EXPECT_TRUE(updatedToA) << "A keeps the meeting made from B's request as the client made it";
    }
    Finish({&appointmentA, &appointmentB});
    g_endedClients = {process};
    Tick(2);
  }
}

// The client rounds B's start onto A's: the meeting made for B fits best
// the create of A, whose user stopped waiting and whose appointment holds a
// meeting already. Refused there, it goes on to B: brought to B's request
// while B's user waits, kept by B's appointment when B's user stopped
// waiting too. A's create awaits again what B's was owed: a meeting made for
// A later is deleted, and when none comes, the user is told once that the
// client may still make it.
TEST_F(PairingTest, AMeetingRefusedByTheLateCreateThatTookItGoesOnToAnotherCreateOwed) {
  const Ask a{kTen, "Plan", ""};
  const Ask b{kEleven, "Plan", ""};
  const struct {
    const char* what;
    bool bWaits;
    const wchar_t* madeForA;  // null: never answered
    std::vector<std::wstring> deleted;
    std::vector<UINT> told;
  } cases[] = {
      {"A's meeting is made later", true, L"900222;", {L"900222"}, {planner_string::kLateMeetingDeleted}},
      {"A's create is never answered", true, nullptr, {}, {planner_string::kLateMeetingUnknown}},
      {"B's user stopped waiting too",
       false,
       nullptr,
       {},
       {planner_string::kLateMeetingKept, planner_string::kLateMeetingUnknown}},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900111", RecordOf({kTen, "Plan", ""}, 900111)}, {L"900222", RecordOf(a, 900222)}};
    Appointment appointmentA, appointmentB;
    appointmentA.meeting = L"900000";
    StopWaitingFor(a, &appointmentA);
    if (c.bWaits) {
      EXPECT_EQ(AddAndWait(b, appointmentB, {L"900111;"}), CTickDlg::kDone);
      const std::vector<std::wstring> updates = SentStartingWith(L"2;");
      ASSERT_EQ(updates.size(), 1u);
      EXPECT_NE(updates[0].find(L"\"meetingKey\":\"900111\""), std::wstring::npos);
      EXPECT_NE(updates[0].find(std::to_wstring(kEleven)), std::wstring::npos);
    } else {
      StopWaitingFor(b, &appointmentB);
      service_.IPCActionReceived(1, L"900111;");
      Tick(4);
    }
    EXPECT_EQ(appointmentA.offered, std::vector<std::wstring>{L"900111"});
    EXPECT_EQ(appointmentB.meeting, L"900111");
    if (c.madeForA != nullptr) service_.IPCActionReceived(1, c.madeForA);
    Finish({&appointmentA, &appointmentB});
    EXPECT_EQ(Deleted(), c.deleted);
    EXPECT_EQ(g_messages, Texts(c.told));
  }
}

// Two appointments asked alike and both users stopped waiting; A's holds a
// meeting already. The one meeting made fits both alike and goes to A's
// late create first: refused there, it goes on to B, whose appointment
// keeps it, and is not deleted while B's create could still own it.
TEST_F(PairingTest, AMeetingTwoLateCreatesAskedAlikeGoesOnToTheOtherWhenTheFirstRefusesIt) {
  const Ask ask{kTen, "Plan", ""};
  const FakeClock clock;
  Reset();
  g_records = {{L"900111", RecordOf(ask, 900111)}};
  g_script = {{L'3', 3, L"{key};"}};
  Appointment appointmentA, appointmentB;
  appointmentA.meeting = L"900000";
  StopWaitingFor(ask, &appointmentA);
  StopWaitingFor(ask, &appointmentB);
  service_.IPCActionReceived(1, L"900111;");
  Tick(6);
  EXPECT_EQ(appointmentA.offered, std::vector<std::wstring>{L"900111"});
  EXPECT_EQ(appointmentB.meeting, L"900111");
  EXPECT_TRUE(Deleted().empty());
  Finish({&appointmentA, &appointmentB});
}

// A's Add was let go and A closed; B is added and let go too. A's meeting
// comes first, fits A's request best and goes to A's late create, whose
// closed appointment refuses it. Made from A's values where B asked another
// topic and start, or another passcode, it is no meeting the client made
// for B: it is deleted, and B keeps its own meeting when that comes.
TEST_F(PairingTest, AMeetingRefusedByTheLateCreateThatTookItGoesOnOnlyToACreateItsRecordFits) {
  const Ask a{kTen, "Plan", ""};
  const struct {
    const char* what;
    Ask b;
  } cases[] = {
      {"B asked another topic and start", {kEleven, "Review", ""}},
      {"B asked another passcode", {kTen, "Plan", "Pass2026"}},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900111", RecordOf(a, 900111)}, {L"900222", RecordOf(c.b, 900222)}};
    Appointment appointmentA, appointmentB;
    StopWaitingFor(a, &appointmentA);
    appointmentA.closed = true;
    StopWaitingFor(c.b, &appointmentB);
    service_.IPCActionReceived(1, L"900111;");
    Tick(4);
    EXPECT_EQ(appointmentA.offered, std::vector<std::wstring>{L"900111"});
    service_.IPCActionReceived(1, L"900222;");
    Tick(4);
    EXPECT_EQ(appointmentB.offered, std::vector<std::wstring>{L"900222"});
    EXPECT_EQ(appointmentB.meeting, L"900222");
    Finish({&appointmentA, &appointmentB});
    EXPECT_EQ(Deleted(), std::vector<std::wstring>{L"900111"});
  }
}

// B's Add is let go; its appointment holds a meeting already. A is added
// and the client makes a meeting, but its record is too large to come.
// Nothing tells whose it is, and the meeting is not deleted while A's
// create may own it: made in A's send, it goes to the create A's user
// waited for then, though the user stopped waiting while the pump asked
// for the record, and its user is told it was made without its details
// (not that it came after the wait); made once both had stopped waiting,
// it goes first to B's older create, and on to A's when B's appointment
// refuses it. A keeps it (its next save brings it to what A asked), B's
// create takes the client's refusal if it comes.
TEST_F(PairingTest, AnAppointmentKeepsTheMeetingMadeForItWhoseRecordNeverCame) {
  const Ask a{kTen, "Sync", ""};
  const Ask b{kTen, "Sync", "Pass2026"};
  const struct {
    const char* what;
    bool madeInTheSend;  // else once A's user stopped waiting
    bool bRefused;       // while the record is asked
    std::vector<std::wstring> offeredToB;
    UINT told;
  } cases[] = {
      {"made in the send, B's create refused", true, true, {}, planner_string::kDetailsMissing},
      {"made in the send, B's never answered", true, false, {}, planner_string::kDetailsMissing},
      {"made once A's user stopped waiting", false, false, {L"900102"}, planner_string::kLateMeetingKept},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Appointment appointmentA, appointmentB;
    appointmentB.meeting = L"900000";
    StopWaitingFor(b, &appointmentB);
    if (c.madeInTheSend) {
      g_script = {{L'1', 1, L"900102;"}};  // no record comes, ever
      appointmentA.busy = true;
      Patient<CTickCommitMeet> commit;
      commit.SetLateOwner(&appointmentA);
      commit.SetMeetInfo(L"", AppointmentJson(a), SettingsJson(a), L"en");
      commit.stopsWaiting = [](ULONGLONG waited) { return waited >= 1000; };
      EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
      appointmentA.busy = false;
    } else {
      StopWaitingFor(a, &appointmentA);
      service_.IPCActionReceived(1, L"900102;");
    }
    if (c.bRefused) service_.IPCActionReceived(1, L"0;Error 5003");
    Tick(2);
    g_now += kAnswerWaitMs;
    Tick(6);
    EXPECT_EQ(appointmentA.meeting, L"900102");
    EXPECT_EQ(appointmentB.offered, c.offeredToB);
    EXPECT_TRUE(Deleted().empty());
    EXPECT_EQ(g_messages, Texts({c.told}));
    Finish({&appointmentA, &appointmentB});
  }
}

// B's Add is let go; C is added while B's create is still owed, and the
// client's refusal, which may be either's, is told to C as unreadable. B's
// time runs out (its user told the client may still make it). A is added
// at 11:00, and the client, rounding its start, makes "Sync" at 10:00: the
// start is B's, but a meeting titled "Sync" was not made from B's "Plan",
// so A keeps it. The meeting that comes next ("Plan" at 10:00, B's) is
// left to B's user, already told.
TEST_F(PairingTest, AnAppointmentKeepsItsMeetingThoughACreateGivenUpAskedTheStartTheClientGaveIt) {
  const Ask b{kTen, "Plan", ""};
  const Ask c{kEleven, "Plan", ""};
  const Ask a{kEleven, "Sync", ""};
  const FakeClock clock;
  Reset();
  g_records = {{L"900222", RecordOf({kTen, "Sync", ""}, 900222)}, {L"900333", RecordOf(b, 900333)}};
  Appointment appointmentA, appointmentB, appointmentC;
  StopWaitingFor(b, &appointmentB);
  EXPECT_NE(AddAndWait(c, appointmentC, {L"0;Error 3003"}), CTickDlg::kDone);
  g_now += kLateCreateWaitMs;
  Tick(2);
  ASSERT_EQ(g_messages, Texts({planner_string::kAnswerUnreadable, planner_string::kLateMeetingUnknown}));
  g_script = {{L'1', 1, L"900222;"}, {L'2', 2, L"{key};"}};
  appointmentA.busy = true;
  Patient<CTickCommitMeet> commit;
  commit.SetLateOwner(&appointmentA);
  commit.SetMeetInfo(L"", AppointmentJson(a), SettingsJson(a), L"en");
  bool came = false;
  commit.stopsWaiting = [&](ULONGLONG waited) {
    if (waited >= 1000 && !came) {
      came = true;
      service_.IPCActionReceived(1, L"900333;");
    }
    return false;
  };
  EXPECT_EQ(commit.Action(nullptr), CTickDlg::kDone);
  appointmentA.busy = false;
  EXPECT_EQ(commit.GetMeetingKey(), L"900222");
  // Taken in doubt (B's create was owed), it is brought to what A asked;
  // no other meeting is.
  for (const std::wstring& update : SentStartingWith(L"2;")) {
    EXPECT_NE(update.find(L"\"meetingKey\":\"900222\""), std::wstring::npos) << update;
    EXPECT_NE(update.find(std::to_wstring(kEleven)), std::wstring::npos) << update;
  }
  EXPECT_TRUE(Deleted().empty());
  EXPECT_EQ(g_messages, Texts({planner_string::kAnswerUnreadable, planner_string::kLateMeetingUnknown}));
  Finish({&appointmentA, &appointmentB, &appointmentC});
}

// Every answer the pump or a request awaits ends within its limit: a
// contested answer's record that never comes (the client ended, or it was
// too big to arrive), and a made meeting's text. The user who never stops
// waiting is told the truth: the details did not come.
TEST_F(PairingTest, AnAnswerThatNeverComesHoldsNothingLongerThanItsLimit) {
  const Ask a{kTen, "Budget", ""};
  const Ask b{kEleven, "Review", ""};
  const FakeClock clock;
  for (const bool processKnown : {true, false}) {
    // Not known: the client ended before its process was found.
    SCOPED_TRACE(processKnown ? "the record never comes" : "the client's process is not known");
    Reset();
    if (processKnown) g_client = {100, 1};
    Appointment appointmentA, appointmentB;
    StopWaitingFor(a, &appointmentA);
    g_script = {{L'1', 1, L"900111;"}, {L'1', 1, L"900222;"}};  // no text comes, ever
    appointmentB.busy = true;
    Patient<CTickCommitMeet> commit;
    commit.SetLateOwner(&appointmentB);
    commit.SetMeetInfo(L"", AppointmentJson(b), SettingsJson(b), L"en");
    EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
    appointmentB.busy = false;
    EXPECT_LE(commit.waited, 3 * kAnswerWaitMs);
    EXPECT_TRUE(commit.MeetingMadeWithoutText());
    appointmentB.meeting = commit.GetMeetingKey();
    Tick(6);
    EXPECT_EQ(service_.CreateAnswersToPair(), 0u);
    // Each appointment holds one meeting; neither is deleted.
    EXPECT_FALSE(appointmentA.meeting.empty());
    EXPECT_FALSE(appointmentB.meeting.empty());
    EXPECT_NE(appointmentA.meeting, appointmentB.meeting);
    EXPECT_TRUE(Deleted().empty());
    Finish({&appointmentA, &appointmentB});
  }
}

}  // namespace

namespace {

// The create of `wait` whose limit the pump found passed, its wait not told
// yet.
bool PastItsLimit(const CKivoService& pump, const IKivoServiceCallback* wait) {
  for (const std::unique_ptr<OwedRow>& row : pump.Ledger().rows()) {
    if (row->waiter == wait && row->kind == kReplyCreated && row->state == RowState::kPastLimit) return true;
  }
  return false;
}

// The user waits for a create until its five minutes passed; or stops
// waiting right as they pass, before the wait heard that no answer came in
// time; or after four minutes, and signs in to the client. The create is
// awaited five minutes more from the wait's end, and the meeting the client
// makes two minutes after it is kept by its appointment, told once; nothing
// is told of the delete of a meeting never made.
TEST_F(LateCreateTest, AMeetingMadeAfterTheWaitForItsCreateEndedIsKeptByItsAppointment) {
  const struct {
    const char* what;
    std::function<bool(ULONGLONG waited, const IKivoServiceCallback* wait)> stops;
  } cases[] = {
      {"the user waits until its limit", nullptr},
      {"the user stops waiting as its limit passes",
       [](ULONGLONG, const IKivoServiceCallback* wait) { return PastItsLimit(*CKivoService::Get(), wait); }},
      {"the user stops waiting after four minutes",
       [](ULONGLONG waited, const IKivoServiceCallback*) { return waited >= 4 * 60 * 1000; }},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_messages.clear();
    Owner owner;
    Patient<CTickCommitMeet> commit;
    commit.SetLateOwner(&owner);
    commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
    if (c.stops) {
      commit.stopsWaiting = [&](ULONGLONG waited) { return c.stops(waited, &commit); };
    }
    EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
    EXPECT_EQ(service_.LateCreates(), 1u);
    const ULONGLONG ended = g_now;
    while (g_now < ended + 2 * 60 * 1000) {
      g_now += 1000;
      Tick();
    }
    service_.IPCActionReceived(1, L"K42;");
    Tick(2);
    EXPECT_EQ(owner.offered, std::vector<std::wstring>{L"K42"});
    EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingKept)});
    Settle();
  }
}

// The client's meeting comes as the user stops waiting, before the wait
// heard it: the appointment keeps it, and the user is told that it was made
// and its details did not come, not that it was made after the wait.
TEST_F(LateCreateTest, AMeetingThatCameAsTheUserStoppedWaitingIsToldAsMadeInTheWait) {
  const FakeClock clock;
  Owner owner;
  Patient<CTickCommitMeet> commit;
  commit.SetLateOwner(&owner);
  commit.SetMeetInfo(L"", L"{}", L"{}", L"en");
  commit.stopsWaiting = [&](ULONGLONG waited) {
    if (waited < 10000) return false;
    service_.IPCActionReceived(1, L"K42;");
    return true;
  };
  EXPECT_EQ(commit.Action(nullptr), IDCANCEL);
  Tick(2);
  EXPECT_EQ(owner.offered, std::vector<std::wstring>{L"K42"});
  EXPECT_EQ(g_messages, std::vector<std::wstring>{LoadPlannerString(planner_string::kDetailsMissing)});
  Settle();
}

}  // namespace

namespace {

// Two creates that asked alike: the client's meeting fits both as well. It
// goes to the create the user waits for; the create whose wait ended waits
// on for its own.
TEST_F(PairingTest, AMeetingThatFitsTwoCreatesAlikeGoesToTheOneTheUserWaitsFor) {
  const Ask ask{kTen, "Plan", ""};
  const FakeClock clock;
  Reset();
  g_records = {{L"900111", RecordOf(ask, 900111)}};
  Appointment late, waiting;
  StopWaitingFor(ask, &late);
  EXPECT_EQ(AddAndWait(ask, waiting, {L"900111;"}), CTickDlg::kDone);
  EXPECT_EQ(waiting.meeting, L"900111");
  EXPECT_TRUE(late.offered.empty());
  EXPECT_TRUE(Deleted().empty());
  Finish({&late, &waiting});
}

// A's Add is let go, and once its time ran out A's user is told that the
// client may still make A's meeting; B asks what A asked and waits, then
// or 20 s after A's send, while A's wait goes on. The client answers B's
// create with A's meeting, which B keeps: it is what B asked. B's own,
// made alike, may come as long after B's send as A's would after A's: it
// comes when A's time from A's send is up, as the answer to C's create
// (another topic and start): it is the meeting A's user was told of, so it
// is told of no more and not deleted, and C keeps its own.
TEST_F(PairingTest, AMeetingItsUserWasToldMayStillBeMadeIsToldOfOnceThoughAnAddAskedAlikeTookTheFirst) {
  const Ask ab{kTen, "Plan", ""};
  const Ask c{kEleven, "Review", ""};
  const struct {
    const char* what;
    ULONGLONG bAddsAfter;  // A's send
  } cases[] = {
      {"B adds once A's user was told", kLateCreateWaitMs},
      {"B adds while A's wait goes on", 20000},
  };
  const FakeClock clock;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    Reset();
    g_records = {{L"900111", RecordOf(ab, 900111)},
                 {L"900222", RecordOf(ab, 900222)},
                 {L"900333", RecordOf(c, 900333)}};
    Appointment appointmentA, appointmentB, appointmentC;
    const ULONGLONG aSent = g_now;
    StopWaitingFor(ab, &appointmentA);
    g_now = aSent + each.bAddsAfter;
    Tick(2);
    EXPECT_EQ(AddAndWait(ab, appointmentB, {L"900111;"}), CTickDlg::kDone);
    EXPECT_EQ(appointmentB.meeting, L"900111");
    g_now = std::max(g_now, aSent + kLateCreateWaitMs);
    Tick(2);
    ASSERT_EQ(g_messages, Texts({planner_string::kLateMeetingUnknown}));
    g_now = aSent + kUnheardForMs + 10000;
    Tick(2);
    EXPECT_EQ(AddAndWait(c, appointmentC, {L"900222;", L"900333;"}), CTickDlg::kDone);
    Tick(4);
    EXPECT_EQ(appointmentC.meeting, L"900333");
    EXPECT_TRUE(appointmentA.offered.empty());
    EXPECT_TRUE(Deleted().empty());
    EXPECT_EQ(g_messages, Texts({planner_string::kLateMeetingUnknown}));
    Finish({&appointmentA, &appointmentB, &appointmentC});
  }
}

// The user adds (the client does not answer) and stops waiting; then, 20 s
// later or once told after five minutes that the client may still make the
// meeting, adds again. As it takes the retry, the client refuses the first
// create ("sign in first"), and then makes the retry's meeting, while the
// retry waits or after. The refusal may be either create's: the retry's
// user is not told to sign in; the meeting made from the retry's request
// is the appointment's, whether the two asked alike or not: the retry
// takes it while its user waits (an answer that could not be read, not yet
// heard, is not told then), else the appointment keeps it, and nothing is
// left at the client untold. Where the first was let go with no appointment
// to keep its meeting (nobody waits for it) and its time runs out before
// the meeting comes, the refusal may have been the first's still: the
// retry waits on for its own; so too where the retry comes only once the
// first's time ran out.
TEST_F(PairingTest, TheRetryKeepsItsMeetingThoughTheClientRefusedTheCreateBefore) {
  const Ask first{kTen, "Plan", ""};
  const Ask other{kEleven, "Plan", ""};
  const UINT kUnreadable = planner_string::kAnswerUnreadable;
  const UINT kKept = planner_string::kLateMeetingKept;
  const UINT kMayStillBeMade = planner_string::kLateMeetingUnknown;
  const ULONGLONG kTold = kLateCreateWaitMs + 1000;
  const struct {
    const char* what;
    ULONGLONG retryAfterMs;
    Ask retry;
    bool madeInTheWait;
    std::vector<UINT> told;
    bool firstOwnerless = false;  // its meeting made after its time is the retry's
  } cases[] = {
      {"20 s later, asked alike", 20000, first, false, {kUnreadable, kKept}},
      {"20 s later, asked otherwise", 20000, other, false, {kUnreadable, kKept}},
      {"20 s later, asked alike, made in the wait", 20000, first, true, {}},
      {"20 s later, asked otherwise, made in the wait", 20000, other, true, {}},
      {"told after five minutes, asked alike", kTold, first, false, {kMayStillBeMade, kUnreadable, kKept}},
      {"told after five minutes, asked otherwise",
       kTold,
       other,
       false,
       {kMayStillBeMade, kUnreadable, kKept}},
      {"told after five minutes, asked alike, made in the wait", kTold, first, true, {kMayStillBeMade}},
      {"once the first's time ran out, made in the wait",
       kUnheardForMs + 1000,
       first,
       true,
       {kMayStillBeMade}},
      {"a minute later, the first owned by nobody, made once its time ran out",
       60000,
       other,
       false,
       {kUnreadable, kKept},
       true},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900222", RecordOf(c.retry, 900222)}};
    Appointment appointment;
    const ULONGLONG firstSent = g_now;
    StopWaitingFor(first, c.firstOwnerless ? nullptr : &appointment);
    g_now += c.retryAfterMs;
    Tick(2);
    std::vector<std::wstring> answers = {L"0;Error 5003"};
    if (c.madeInTheWait) answers.push_back(L"900222;");
    EXPECT_EQ(AddAndWait(c.retry, appointment, answers), c.madeInTheWait ? CTickDlg::kDone : IDCANCEL);
    if (c.firstOwnerless) {
      g_now = firstSent + kLateCreateWaitMs + 20000;
      Tick(2);
    }
    if (!c.madeInTheWait) service_.IPCActionReceived(1, L"900222;");
    Tick(6);
    EXPECT_EQ(appointment.meeting, L"900222");
    EXPECT_TRUE(Deleted().empty());
    EXPECT_EQ(service_.CreatesOwed(), 0u);
    service_.ForgetLateOwner(&appointment);
    g_now += 3 * kLateCreateWaitMs;
    Tick(4);
    EXPECT_EQ(g_messages, Texts(c.told));
    Finish({&appointment});
  }
}

// The user's earlier Add was let go (still owed); the user adds again and
// the client answers at once, so the pump holds the meeting and asks for
// its record; the user stops waiting before that comes, or it never does.
// The appointment keeps the meeting, and the user is told what happened:
// the meeting was made, its details did not come, not that it was made
// after the user stopped waiting. Made once the user stopped, it is told
// so.
TEST_F(PairingTest, AMeetingMadeWhileItsUserWaitedIsNotToldAsMadeAfter) {
  const Ask plan{kTen, "Plan", ""};
  const struct {
    const char* what;
    bool madeInTheWait;
    bool recordComes;  // after the user stopped waiting
    UINT told;
  } cases[] = {
      {"made in the wait, its record never comes", true, false, planner_string::kDetailsMissing},
      {"made in the wait, its record comes after", true, true, planner_string::kDetailsMissing},
      {"made after the wait", false, true, planner_string::kLateMeetingKept},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Appointment appointment;
    StopWaitingFor(plan, &appointment);
    g_now += 5000;
    EXPECT_EQ(
        AddAndWait(plan, appointment,
                   c.madeInTheWait ? std::vector<std::wstring>{L"900222;"} : std::vector<std::wstring>{}),
        IDCANCEL);
    EXPECT_TRUE(appointment.meeting.empty());
    if (!c.madeInTheWait) service_.IPCActionReceived(1, L"900222;");
    if (c.recordComes) {
      g_records = {{L"900222", RecordOf(plan, 900222)}};
      service_.IPCActionReceived(4, (L"900222;a;b;c;d;e;f;g;h;i;j;k;l;m;" + RecordOf(plan, 900222)).c_str());
      // Not held for it: it is fetched now.
      Tick(4);
    }
    g_now += kAnswerWaitMs + 1000;
    Tick(6);
    EXPECT_EQ(appointment.meeting, L"900222");
    EXPECT_EQ(g_messages, Texts({c.told}));
    Finish({&appointment});
  }
}

// The user adds and stops waiting at once, adds again as alike and waits:
// both meetings come in that wait, neither's record with them, and the
// user stops waiting. The first's record comes: it goes to the create
// waited for; the second's never does, and a minute later that meeting
// goes to the first create, after the other create's row has ended. The
// appointment, busy meanwhile, keeps it: it came while its user waited,
// and is told so, not as made after the wait.
TEST_F(PairingTest, AMeetingMadeInItsAppointmentsWaitIsToldSoThoughAnotherOfItsCreatesTakesIt) {
  const Ask plan{kTen, "Plan", ""};
  const FakeClock clock;
  Reset();
  Appointment appointment;
  StopWaitingFor(plan, &appointment);
  g_now += 5000;
  EXPECT_EQ(AddAndWait(plan, appointment, {L"900100;", L"900101;"}), IDCANCEL);
  appointment.busy = true;
  g_now += 2000;
  g_records = {{L"900100", RecordOf(plan, 900100)}};
  service_.IPCActionReceived(4, (L"900100;a;b;c;d;e;f;g;h;i;j;k;l;m;" + RecordOf(plan, 900100)).c_str());
  Tick(4);
  g_now += kAnswerWaitMs + 1000;
  Tick(4);
  appointment.busy = false;
  Tick(4);
  EXPECT_EQ(appointment.meeting, L"900101");
  EXPECT_EQ(Deleted(), std::vector<std::wstring>{L"900100"});
  EXPECT_EQ(g_messages, Texts({planner_string::kDetailsMissing, planner_string::kLateMeetingDeleted}));
  Finish({&appointment});
}

// The user adds and stops waiting, adds again as alike and waits: the
// client makes the first's meeting, which the retry takes (its record fits
// both), and the first create stands for the retry's answer since. While
// the retry still waits (its meeting's text read answered, not heard yet),
// the client makes the retry's own meeting; it goes to the first create,
// and to the appointment once its call ended. The user removed the first
// meeting meanwhile, so the appointment keeps the second: it came while its
// user waited, and is told so, not as made after the wait.
TEST_F(PairingTest, AMeetingMadeWhileItsAppointmentsRetryStillWaitsIsToldSo) {
  const Ask plan{kTen, "Plan", ""};
  const Ask review{kEleven, "Review", ""};
  const Ask titled{kTen, "Plan - online meeting", ""};
  const struct {
    const char* what;
    Ask made;
    bool another;  // another appointment's create is owed: the pump holds the meeting for its record
  } cases[] = {
      {"titled by the client: the retry takes the first's meeting in doubt", titled, false},
      {"titled, another appointment's create owed", titled, true},
      {"as asked: the first asked alike", plan, false},
  };
  const FakeClock clock;
  unsigned long process = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // A client process of its own: the creates of the case before that
    // ran out unanswered are no older creates of this one's.
    ++process;
    g_client = {process, process};
    g_records = {{L"900100", RecordOf(c.made, 900100)}, {L"900101", RecordOf(c.made, 900101)}};
    Appointment appointment, other;
    if (c.another) StopWaitingFor(review, &other);
    StopWaitingFor(plan, &appointment);
    g_now += 5000;
    // The retry's own read of the meeting's text, not the pump's of its record.
    g_afterSend = [](const std::wstring& text) {
      if (text.rfind(L"4;900100;", 0) == 0 && text != RecordRequestText(L"900100"))
        CKivoService::Get()->IPCActionReceived(1, L"900101;");
    };
    EXPECT_EQ(AddAndWait(plan, appointment, {L"900100;"}), CTickDlg::kDone);
    g_afterSend = nullptr;
    EXPECT_EQ(appointment.meeting, L"900100");
    appointment.meeting.clear();  // the user removes it
    Tick(6);
    EXPECT_EQ(appointment.meeting, L"900101");
    EXPECT_TRUE(Deleted().empty());
    EXPECT_EQ(std::count(g_sent.begin(), g_sent.end(), RecordRequestText(L"900101")), c.another ? 1 : 0);
    EXPECT_EQ(g_messages, Texts({planner_string::kDetailsMissing}));
    Finish({&appointment, &other});
  }
}

// A user adds and stops waiting; another appointment adds a minute and a
// half after the first was given up (353) and stops waiting too. The first
// create's time runs out while the second's answer is still owed: the
// answer the first stands for may yet come, so it goes on waiting for it.
// The client then makes the first's meeting and refuses the second. The
// next Add, once both are answered, has no older create its answer may be
// of: it hears its meeting at once, and the pump reads no record of it.
TEST_F(PairingTest, AnAddAfterEveryCreateBeforeItWasAnsweredHearsItsMeetingAtOnce) {
  const Ask plan{kTen, "Plan", ""};
  const FakeClock clock;
  Reset();
  Appointment first, second;
  StopWaitingFor(plan, &first);
  g_now += kLateCreateWaitMs + 1000;
  Tick(2);
  g_now += 90 * 1000;
  StopWaitingFor(plan, &second);
  g_now += kUnheardForMs - kLateCreateWaitMs - 90 * 1000;
  Tick(2);
  g_records = {{L"900100", RecordOf(plan, 900100)}, {L"900101", RecordOf(plan, 900101)}};
  service_.IPCActionReceived(1, L"900100;");
  service_.IPCActionReceived(1, L"0;Error 5003");
  Tick(6);
  g_now += kAnswerWaitMs;
  Tick(6);
  g_sent.clear();
  EXPECT_EQ(AddAndWait(plan, first, {L"900101;"}), CTickDlg::kDone);
  EXPECT_EQ(first.meeting, L"900101");
  EXPECT_EQ(SentStartingWith(L"4;900101;").size(), 1u);
  Finish({&first, &second});
}

// A user adds and stops waiting; adds again, and the client refuses the
// first create as it takes the second and makes the second's meeting,
// whose record the pump asks for and gets late or never: whose answer is
// which nothing tells yet, but each of the two creates has one. The next
// Add, sent once both answers came, is owed the next: its meeting is its
// own, heard at once, not held behind the record of the meeting before.
TEST_F(PairingTest, AnAddAfterEveryCreateBeforeItHasAnAnswerHeldHearsItsMeetingAtOnce) {
  const Ask plan{kTen, "Plan", ""};
  const struct {
    const char* what;
    ULONGLONG secondAfterMs;  // from the first Add
    bool recordComes;         // 900100's, after the third Add
  } cases[] = {
      {"the record of the meeting before comes late", 60 * 1000, true},
      {"the record of the meeting before never comes", 60 * 1000, false},
      {"the first given up and told, the record late", kLateCreateWaitMs + 1000, true},
      {"the first given up and told, the record never comes", kLateCreateWaitMs + 1000, false},
  };
  const FakeClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    g_records = {{L"900101", RecordOf(plan, 900101)}};
    Appointment appointment;
    StopWaitingFor(plan, &appointment);
    g_now += c.secondAfterMs;
    Tick(2);
    AddAndWait(plan, appointment, {L"0;Error 5003", L"900100;"});
    EXPECT_TRUE(appointment.meeting.empty());
    g_sent.clear();
    EXPECT_EQ(AddAndWait(plan, appointment, {L"900101;"}), CTickDlg::kDone);
    EXPECT_EQ(appointment.meeting, L"900101");
    EXPECT_EQ(SentStartingWith(L"4;900101;").size(), 1u);
    if (c.recordComes) {
      const std::wstring record = L"900100;a;b;c;d;e;f;g;h;i;j;k;l;m;" + RecordOf(plan, 900100);
      service_.IPCActionReceived(4, record.c_str());
    }
    Tick(2);
    g_now += kAnswerWaitMs;
    Tick(4);
    Finish({&appointment});
    EXPECT_EQ(appointment.meeting, L"900101");
    EXPECT_EQ(Deleted(), std::vector<std::wstring>{L"900100"});
  }
}

// One user adds and waits; another appointment's user adds and stops
// waiting. The client makes both meetings, and their records do not come:
// each create has one of the two held, whose is which nothing tells. The
// second appointment adds again and stops waiting, and that meeting comes
// with its record. It fits the create the first user still waits for as
// well: one of the held answers may be another's, and that create may
// still be owed this one. It goes to no create whose user stopped waiting
// while the first user waits; that user ends with a meeting, each
// appointment keeps one, and the third is deleted.
TEST_F(PairingTest, AMeetingDoesNotGoLateWhileAUserWaitsForACreateOfTheAnswersHeld) {
  const Ask plan{kTen, "Plan", ""};
  const FakeClock clock;
  Appointment waiting;
  Appointment other;
  int step = 0;
  bool offeredInWait = false;
  Patient<CTickCommitMeet> add;
  Asks(add, plan, &waiting);
  add.stopsWaiting = [&](ULONGLONG waited) {
    if (step == 0 && waited >= 1000) {
      ++step;
      StopWaitingFor(plan, &other);
    } else if (step == 1 && waited >= 20000) {
      ++step;
      service_.IPCActionReceived(1, L"900100;");
      service_.IPCActionReceived(1, L"900101;");
    } else if (step == 2 && waited >= 25000) {
      ++step;
      StopWaitingFor(plan, &other);
      g_records = {{L"900102", RecordOf(plan, 900102)}};
      service_.IPCActionReceived(1, L"900102;");
      // The records held back come only now; their requests went out.
      g_records[L"900100"] = RecordOf(plan, 900100);
      g_records[L"900101"] = RecordOf(plan, 900101);
    }
    // Offered before the waiting create took a meeting of its own.
    offeredInWait = offeredInWait || (!other.offered.empty() && add.GetMeetingKey().empty());
    return false;
  };
  g_script = {{L'2', 2, L"{key};"}, {L'3', 3, L"{key};"}};
  EXPECT_EQ(add.Action(nullptr), CTickDlg::kDone);
  EXPECT_EQ(step, 3);
  EXPECT_FALSE(offeredInWait) << "a meeting went to a create whose user stopped waiting";
  waiting.meeting = add.GetMeetingKey();
  Tick(2);
  g_now += kAnswerWaitMs;
  Tick(4);
  Finish({&waiting, &other});
  EXPECT_FALSE(waiting.meeting.empty());
  EXPECT_FALSE(other.meeting.empty());
  EXPECT_NE(waiting.meeting, other.meeting);
  EXPECT_EQ(Deleted().size(), 1u);
}

// Two appointments' users added and stopped waiting; the client made both
// meetings, whose records do not come: the two creates have each one of
// the answers held. Two more users add and wait, one for a review, the
// other for a plan. The client refuses the plan's create and makes the
// review: the refusal, which either of the two waiting may own, waits
// behind the held answers as before, and the review's meeting, whose
// record tells whose it is, comes next; its user is not told that an
// answer could not be read, and ends with its meeting.
TEST_F(PairingTest, ARefusalTwoWaitingCreatesMayOwnWaitsForTheAnswersHeldBeforeIt) {
  const Ask plan{kTen, "Plan", ""};
  const Ask review{kEleven, "Review", ""};
  const FakeClock clock;
  Appointment first, second, reviewing, planning;
  StopWaitingFor(plan, &first);
  StopWaitingFor(plan, &second);
  service_.IPCActionReceived(1, L"900100;");
  service_.IPCActionReceived(1, L"900101;");
  Tick(2);
  g_script = {{L'2', 2, L"{key};"}, {L'3', 3, L"{key};"}};
  int step = 0;
  INT_PTR planEnds = 0;
  const auto addPlan = [&] {
    Patient<CTickCommitMeet> add;
    Asks(add, plan, &planning);
    add.stopsWaiting = [&](ULONGLONG waited) {
      if (step == 0 && waited >= 1000) {
        ++step;
        service_.IPCActionReceived(1, L"0;Error 5003");
        g_records = {{L"900102", RecordOf(review, 900102)}};
        service_.IPCActionReceived(1, L"900102;");
      }
      return false;
    };
    planEnds = add.Action(nullptr);
  };
  class BesidePlan : public Patient<CTickCommitMeet> {
   public:
    INT_PTR ShowModal(HWND parent) override {
      TickAsTheLoopDoes(*CKivoService::Get());
      beside();
      return Patient<CTickCommitMeet>::ShowModal(parent);
    }
    std::function<void()> beside;
  } add;
  add.beside = addPlan;
  Asks(add, review, &reviewing);
  EXPECT_EQ(add.Action(nullptr), CTickDlg::kDone);
  EXPECT_EQ(add.GetMeetingKey(), L"900102");
  EXPECT_NE(planEnds, CTickDlg::kDone);
  EXPECT_EQ(
      std::count(g_messages.begin(), g_messages.end(), LoadPlannerString(planner_string::kAnswerUnreadable)),
      1)
      << "only the plan's user hears that an answer could not be read";
  Finish({&first, &second, &reviewing, &planning});
}

}  // namespace
