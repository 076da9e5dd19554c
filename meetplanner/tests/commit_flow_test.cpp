// The scheduler and user-profile objects in this process, driven through
// their COM interfaces against the running stand-in meeting client: the
// profile request, a whole commit of a new meeting with its meeting-text
// request, an unchanged second commit, an update, a delete, the user's
// cancel of the wait dialog and the client's answer to a create after it.
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/client_requests.h"
#include "kivo_scheduler_lib.h"
#include "meeting.pb.h"
#include "meetplanner/com_objects/kivo_scheduler.h"
#include "meetplanner/com_objects/kivo_user_profile.h"
#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/late_create.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/state/product_file.h"
#include "platform/com_object.h"
#include "record_text.h"
#include "settings/buddy_select_box.h"
#include "settings/dui_setting_wnd.h"
#include "settings/setting_gates.h"
#include "standin_fixture.h"
#include "test_support/files.h"
#include "test_support/wait.h"
#include "winhelpers/json_text.h"
#include "winhelpers/resource_loader.h"

namespace {

using Microsoft::WRL::ComPtr;
namespace proto = com::quorvex::webapp::proto;

// The profile reply: the account's configuration `config` with the
// profile message as its "proto".
std::string ProfileJson(bool paid = false, const char* config = "{}") {
  proto::UserProfile profile;
  profile.set_host_id("host@example.com");
  if (paid) profile.set_basic_user(0);
  Json::Value json(Json::objectValue);
  EXPECT_TRUE(winhelpers::ParseJson(config, &json)) << config;
  json["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  return winhelpers::WriteCompactJson(json);
}

// The JSON an update request carries after its kind and empty fields;
// null, with a failure, where the text is no such request.
Json::Value UpdateRequest(const std::string& text) {
  Json::Value request;
  EXPECT_EQ(text.substr(0, 14), "2;;;;;;;;;;;;;");
  EXPECT_TRUE(text.size() > 14 && winhelpers::ParseJson(text.substr(14), &request)) << text;
  return request;
}

class CommitFlowTest : public bridge_test::InstalledClientTest {
 protected:
  void SetUp() override {
    InstalledClientTest::SetUp();
    previousBox_ = SetPlannerMessageBox(&KeepMessage);
    messages().clear();
  }
  void TearDown() override {
    scheduler_.Reset();
    EndWhatTheTestLeft();
    SetPlannerMessageBox(previousBox_);
    InstalledClientTest::TearDown();
  }
  // The user-profile object lives as long as the add-in: once per process,
  // as the reply window it opens is made only once. What its pump tells as
  // it ends goes to the tests' box.
  static void TearDownTestSuite() {
    const PlannerMessageBoxFn previous = SetPlannerMessageBox(&KeepMessage);
    profile().Reset();
    ShowQueuedPlannerMessages();
    SetPlannerMessageBox(previous);
  }
  // The pump outlives the test: a create still awaited because the test
  // failed before its answer ends here, told to the test's box, so that the
  // next test starts clean and no real box holds the program at its end.
  static void EndWhatTheTestLeft() {
    CKivoService* pump = CKivoService::Get();
    if (pump == nullptr) return;
    const PumpClock previous = SetPumpClock(&PastEveryBound);
    test_support::PumpUntil([pump] { return pump->LateCreates() == 0 && pump->QueueLength() == 0; });
    SetPumpClock(previous);
    ShowQueuedPlannerMessages();
  }
  static ULONGLONG PastEveryBound() { return ~0ull / 2; }
  static ComPtr<IKivoUserProfile>& profile() {
    static ComPtr<IKivoUserProfile> object;
    return object;
  }

  void StartWith(const std::string& scenario, bool paid = false, const char* config = "{}") {
    StartAnswering("reply 6 6 text " + ProfileJson(paid, config) + "\n" + scenario);
  }
  // The client answers as `scenario` says, the profile request too.
  void StartAnswering(const std::string& scenario) {
    StartStandIn(scenario);
    if (!profile()) {
      ASSERT_HRESULT_SUCCEEDED(
          platform::ComObject<CKivoUserProfile>::Create(profile().ReleaseAndGetAddressOf()));
      ASSERT_HRESULT_SUCCEEDED(profile()->Init(_bstr("{\"customer\":\"outlook\",\"version\":\"16.0.1\"}")));
    }
    // The fixture took the reply channel for its own sink: give it back.
    SetChannelSink(CKivoService::Get());
    ASSERT_HRESULT_SUCCEEDED(
        platform::ComObject<CKivoScheduler>::Create(scheduler_.ReleaseAndGetAddressOf()));
  }

  static BSTR _bstr(const char* text) {
    held().push_back(::SysAllocString(winhelpers::FromUtf8(text).c_str()));
    return held().back();
  }
  static std::vector<BSTR>& held() {
    static std::vector<BSTR> strings;
    return strings;
  }
  static std::vector<std::wstring>& messages() {
    static std::vector<std::wstring> shown;
    return shown;
  }
  static void KeepMessage(HWND, const std::wstring& text, const std::wstring&) { messages().push_back(text); }

  // The decoded texts of the schedule requests (kind 4) the client got.
  std::vector<std::string> ScheduleTexts() const {
    std::vector<std::string> texts;
    for (const bridge_test::LoggedRequest& request : Requests()) {
      if (request.kind == 4) texts.push_back(bridge_test::RequestText(request));
    }
    return texts;
  }

  // A new meeting committed without the window, by a new scheduler and
  // with no stored defaults of an earlier meeting; `language`, when given,
  // is the invitation language the add-in sets.
  void CommitNewMeeting(const char* language = nullptr);
  // The create request's settings and the meeting text request that
  // followed it name `code` as the invitation language.
  void ExpectLanguageSent(const std::string& code) const;

  ComPtr<IKivoScheduler> scheduler_;
  PlannerMessageBoxFn previousBox_ = nullptr;
};

// The record of meeting 900 (its key, field 12, and nothing else), as the
// client sends it.
const char kRecord[] = "YIQH";
const char kAppointment[] =
    "{\"subject\":\"Plan\",\"startTime\":\"2026-12-14 10:00\",\"duration\":\"30\",\"recurrence\":false,"
    "\"recurrenceState\":\"\",\"timezone\":\"UTC\",\"owner\":[{\"smtp\":\"host@example.com\"}],"
    "\"invitees\":[{\"email\":\"ann@example.com\",\"displayName\":\"Ann\"}]}";

TEST_F(CommitFlowTest, ANewMeetingIsCreatedAndFetchedAndAChangedOneUpdated) {
  StartWith(std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
            kRecord + "\nreply 4:2 2 text K42;\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetInvitationLanguage(_bstr("en")));
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));

  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);

  // The profile was asked as "6;;" (kind 6) before anything else went out.
  const std::vector<bridge_test::LoggedRequest> requests = Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].kind, 6);
  EXPECT_NE(requests[0].text.find("--uname=6%3b%3b"), std::string::npos) << requests[0].text;
  std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].substr(0, 14), "1;;;;;;;;;;;;;");
  Json::Value request;
  ASSERT_TRUE(winhelpers::ParseJson(texts[0].substr(14), &request)) << texts[0];
  EXPECT_EQ(request["apptInfo"]["subject"].asString(), "Plan");
  EXPECT_TRUE(request["setting"].isObject());
  EXPECT_FALSE(request.isMember("meetingKey"));
  EXPECT_EQ(texts[1], "4;K42;msOutlook;0;en");

  BSTR record = nullptr;
  ASSERT_EQ(scheduler_->GetMeetingInfo(0, &record), S_OK);
  EXPECT_EQ(std::wstring(record), winhelpers::FromUtf8(kRecord).c_str());
  ::SysFreeString(record);
  EXPECT_EQ(scheduler_->GetMeetingInfo(0, nullptr), E_INVALIDARG);

  // Nothing changed: the second commit sends nothing.
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  EXPECT_EQ(ScheduleTexts().size(), 2u);

  // A new duration: an update of the key.
  std::string longer = kAppointment;
  longer.replace(longer.find("\"30\""), 4, "\"45\"");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(longer.c_str())));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 4u);
  request = UpdateRequest(texts[2]);
  EXPECT_EQ(request["meetingKey"].asString(), "K42");
  EXPECT_EQ(request["apptInfo"]["duration"].asString(), "45");
  EXPECT_EQ(texts[3], "4;K42;msOutlook;0;en");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(CKivoService::Get()->QueueLength(), 0u);
}

// How often the client's install state and capabilities are asked of the
// bridge: counted on the way to the bridge's own answers.
struct ClientChecks {
  ClientChecks() {
    installed = capabilities = 0;
    bridge() = SetClientOffersProbe({&Installed, &Capabilities, nullptr});
  }
  ~ClientChecks() { SetClientOffersProbe(bridge()); }
  static ClientOffersProbe& bridge() {
    static ClientOffersProbe probe;
    return probe;
  }
  static bool Installed() { return ++installed, bridge().installed(); }
  static std::uint32_t Capabilities() { return ++capabilities, bridge().capabilities(); }
  static int installed, capabilities;
};
int ClientChecks::installed = 0;
int ClientChecks::capabilities = 0;

// One commit checks the client once, asks its profile once, then creates
// the meeting and fetches its text; the next commit checks it afresh.
TEST_F(CommitFlowTest, ACommitChecksTheClientOnceAndAsksForTheProfileOnce) {
  StartWith(std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
            kRecord + "\nreply 4:2 2 text K42;\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  const ClientChecks checks;
  const std::size_t before = Requests().size();

  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);

  EXPECT_EQ(ClientChecks::installed, 1);
  EXPECT_EQ(ClientChecks::capabilities, 1);
  const std::vector<bridge_test::LoggedRequest> requests = Requests();
  std::vector<int> kinds;
  for (std::size_t i = before; i < requests.size(); ++i) kinds.push_back(requests[i].kind);
  EXPECT_EQ(kinds, (std::vector<int>{6, 4, 4}));

  // An update: checked once again, for this commit.
  std::string longer = kAppointment;
  longer.replace(longer.find("\"30\""), 4, "\"45\"");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(longer.c_str())));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  EXPECT_EQ(ClientChecks::capabilities, 2);
  EXPECT_TRUE(messages().empty());
}

LANGID g_uiLanguage = 0;
LANGID UiLanguage() {
  return g_uiLanguage;
}
// Puts the user's UI language back, however the test ends.
struct UiLanguageScope {
  UiLanguageScope() : previous(winhelpers::SetUiLanguageSource(&UiLanguage)) {}
  ~UiLanguageScope() { winhelpers::SetUiLanguageSource(previous); }
  winhelpers::UiLanguageSource previous;
};

void CommitFlowTest::CommitNewMeeting(const char* language) {
  ::DeleteFileW(ProductFilePath(L"defaultSetting.json").c_str());
  ASSERT_HRESULT_SUCCEEDED(platform::ComObject<CKivoScheduler>::Create(scheduler_.ReleaseAndGetAddressOf()));
  if (language != nullptr) {
    ASSERT_HRESULT_SUCCEEDED(scheduler_->SetInvitationLanguage(_bstr(language)));
  }
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
}

void CommitFlowTest::ExpectLanguageSent(const std::string& code) const {
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_GE(texts.size(), 2u);
  const std::string& create = texts[texts.size() - 2];
  Json::Value request;
  ASSERT_TRUE(winhelpers::ParseJson(create.substr(14), &request)) << create;
  EXPECT_EQ(request["setting"]["language"].asString(), code);
  EXPECT_EQ(texts.back(), "4;K42;msOutlook;0;" + code);
}

TEST_F(CommitFlowTest, WithoutALanguageFromTheAddInTheInvitationIsInTheUsersLanguage) {
  StartWith(std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
            kRecord + "\n");
  const struct {
    LANGID ui;
    const char* code;
  } cases[] = {
      {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), "de"},
      {MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), "fr"},
  };
  const UiLanguageScope scope;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    g_uiLanguage = c.ui;
    CommitNewMeeting();
    ExpectLanguageSent(c.code);
    BSTR language = nullptr;
    ASSERT_EQ(scheduler_->GetInvitationLangeuage(&language), S_OK);
    EXPECT_EQ(std::wstring(language), winhelpers::FromUtf8(c.code).c_str());
    ::SysFreeString(language);
  }
  EXPECT_EQ(ScheduleTexts().size(), 4u);
}

TEST_F(CommitFlowTest, OnlyALanguageOfTheWindowsListGoesIntoTheRequests) {
  StartWith(std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
            kRecord + "\n");
  // A text that is no language of the list gives way to the user's UI
  // language (German): a ';' never adds fields to the request.
  const struct {
    const char* given;
    const char* sent;
  } cases[] = {
      {"en;1;evil", "de"},
      {"xx", "de"},
  };
  const UiLanguageScope scope;
  g_uiLanguage = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    CommitNewMeeting(c.given);
    ExpectLanguageSent(c.sent);
  }
}

// Custom information of the host that cannot be read leaves the host taken
// for the mail client; the log says which text and why, by its size.
TEST_F(CommitFlowTest, CustomInformationThatCannotBeReadIsNamedInTheLog) {
  StartWith("");
  for (const char* info : {"{\"customer\":\"notes\",}", "[\"notes\"]", "{\"customer\":\"notes\""}) {
    SCOPED_TRACE(info);
    bridge_test::LogCapture log;
    ASSERT_HRESULT_SUCCEEDED(profile()->Init(_bstr(info)));
    EXPECT_TRUE(log.Contains(L"the host's custom information could not be read (no JSON object)"));
    EXPECT_FALSE(log.Contains(L"notes"));
  }
  bridge_test::LogCapture log;
  ASSERT_HRESULT_SUCCEEDED(profile()->Init(_bstr("{\"customer\":\"outlook\",\"version\":\"16.0.1\"}")));
  EXPECT_FALSE(log.Contains(L"could not be read"));
}

TEST_F(CommitFlowTest, ARefusedCommitGivesItsMessageAndE_FAIL) {
  StartWith("reply 4:1 1 text 0;Error 3068\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), E_FAIL);
  BSTR error = nullptr;
  ASSERT_EQ(scheduler_->GetActionError(&error), S_OK);
  EXPECT_EQ(std::wstring(error), LoadPlannerString(planner_string::kInvalidHost));
  ::SysFreeString(error);
  EXPECT_EQ(ScheduleTexts().size(), 1u);
}

// The state without the component's pump, as a commit meets it once the
// user-profile object that owned the pump let it go.
class WithoutPump {
 public:
  WithoutPump() : pump_(CKivoService::Get()) { CKivoService::SetInstance(nullptr); }
  ~WithoutPump() { CKivoService::SetInstance(pump_); }
  WithoutPump(const WithoutPump&) = delete;
  WithoutPump& operator=(const WithoutPump&) = delete;

 private:
  CKivoService* pump_;
};

// Another appointment's Add without the pump: its profile fetch cannot go
// out and says so; with the stored profile the commit must not go on to a
// create that would say the same again.
TEST_F(CommitFlowTest, AnAddWithoutThePumpSaysWhyOnce) {
  StartWith("reply 4:1 1 text 0;Error 3068\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), E_FAIL);  // the profile is stored
  ComPtr<IKivoScheduler> another;
  ASSERT_HRESULT_SUCCEEDED(platform::ComObject<CKivoScheduler>::Create(another.GetAddressOf()));
  ASSERT_HRESULT_SUCCEEDED(another->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  messages().clear();
  const std::size_t sent = Requests().size();
  {
    const WithoutPump gone;
    EXPECT_EQ(another->Commit(0, NOT_SHOW_SETTING), E_FAIL);
  }
  EXPECT_EQ(messages(), std::vector<std::wstring>{LoadPlannerString(planner_string::kInternalError)});
  EXPECT_EQ(Requests().size(), sent);
}

// No one is signed in to the client: the commit fails with that text. The
// next one fails before anything went out and without a text of its own
// (the pump is gone, and that was told): the earlier text is not the
// answer to it.
TEST_F(CommitFlowTest, ACommitStartsWithoutTheTextOfAnEarlierOne) {
  StartAnswering("reply 6 6 empty\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), E_FAIL);
  BSTR error = nullptr;
  ASSERT_EQ(scheduler_->GetActionError(&error), S_OK);
  EXPECT_EQ(std::wstring(error != nullptr ? error : L""), LoadPlannerString(planner_string::kSignInFirst));
  ::SysFreeString(error);
  messages().clear();
  {
    const WithoutPump gone;
    EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), E_FAIL);
  }
  error = nullptr;
  ASSERT_EQ(scheduler_->GetActionError(&error), S_OK);
  EXPECT_EQ(std::wstring(error != nullptr ? error : L""), L"");
  ::SysFreeString(error);
  EXPECT_EQ(messages(), std::vector<std::wstring>{LoadPlannerString(planner_string::kInternalError)});
  EXPECT_TRUE(ScheduleTexts().empty());
}

// The account requires a password of at least 300 characters, which no
// password can have: a commit without the window sends nothing and says why,
// instead of creating the meeting with no password.
TEST_F(CommitFlowTest, APasswordNoOneCanMakeStopsTheCommitWithItsMessage) {
  StartWith(std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
                kRecord + "\n",
            true, "{\"userOption3\":65536,\"passwordMinLength\":300}");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), E_FAIL);
  BSTR error = nullptr;
  ASSERT_EQ(scheduler_->GetActionError(&error), S_OK);
  const std::wstring message = LoadPlannerString(planner_string::kPasswordUnmet);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(std::wstring(error), message);
  ::SysFreeString(error);
  EXPECT_TRUE(ScheduleTexts().empty());
}

TEST_F(CommitFlowTest, AKeyOfUnexpectedFormFromTheClientIsNeitherAskedAboutNorKept) {
  StartWith(std::string("reply 4:1 1 text K4/2\"x;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
            kRecord + "\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), E_FAIL);
  BSTR error = nullptr;
  ASSERT_EQ(scheduler_->GetActionError(&error), S_OK);
  EXPECT_EQ(std::wstring(error), LoadPlannerString(planner_string::kCommitFailed));
  ::SysFreeString(error);
  // No meeting-text request for it, and no key to delete afterwards.
  EXPECT_EQ(scheduler_->Delete(0), S_OK);
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].substr(0, 2), "1;");
}

TEST_F(CommitFlowTest, DeleteSendsTheKeyWithTheClientWordOnlyToAClientThatTakesIt) {
  StartWith("reply 4:3 3 text K42;\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(_bstr("{\"meetingKey\":\"K42\"}"), nullptr));
  EXPECT_EQ(scheduler_->Delete(0), S_OK);
  std::uint32_t capabilities = 0;
  GetClientCapabilities(&capabilities);
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], (capabilities & 0x20000) != 0 ? "3;K42;msOutlook" : "3;K42");
  // Deleted: a second delete has no key and sends nothing.
  EXPECT_EQ(scheduler_->Delete(0), S_OK);
  EXPECT_EQ(ScheduleTexts().size(), 1u);
}

// Presses Cancel in the wait dialog of this thread once `g_waitingForCreate`
// says the create request went out.
std::function<bool()> g_waitingForCreate;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770") return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

VOID CALLBACK PressCancel(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!g_waitingForCreate || !g_waitingForCreate()) return;
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) return;
  ::KillTimer(nullptr, timer);
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Commits a new meeting; the user presses Cancel once `createSent` says
// the create went out.
HRESULT CommitAndStopWaiting(IKivoScheduler* scheduler, std::function<bool()> createSent) {
  g_waitingForCreate = std::move(createSent);
  const UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PressCancel);
  const HRESULT hr = scheduler->Commit(0, NOT_SHOW_SETTING);
  ::KillTimer(nullptr, timer);
  g_waitingForCreate = nullptr;
  return hr;
}

// The add-in's proxy as the scheduler's sink: it keeps a meeting made late.
class KeepingSink : public platform::ComObjectRoot, public IKivoSchedulerSink {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<KeepingSink, IKivoSchedulerSink>()};
    return kTable;
  }
  STDMETHODIMP Notify(SINK_TYPE type, BSTR more) override {
    told.emplace_back(static_cast<int>(type), more != nullptr ? more : L"");
    return S_OK;
  }
  std::vector<std::pair<int, std::wstring>> told;
};

// The user stops waiting for a create that the client answers afterwards.
// The meeting goes to the scheduler, whose sink keeps it; the user is told,
// and the next commit updates that meeting and has its text.
TEST_F(CommitFlowTest, AMeetingMadeAfterTheUserStoppedWaitingIsKeptThroughTheSinkAndUpdatedNext) {
  const std::wstring released = dir_.path() + L"\\create-answer";
  StartWith("hold 4:1 " + winhelpers::ToUtf8(released.c_str()) +
            "\nreply 4:1 1 text K42;\nreply 4:2 2 text K42;\n" +
            "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" + kRecord + "\n");
  ComPtr<platform::ComObject<KeepingSink>> sink;
  ASSERT_HRESULT_SUCCEEDED(platform::ComObject<KeepingSink>::CreateObject(sink.GetAddressOf()));
  ASSERT_HRESULT_SUCCEEDED(scheduler_->Advise(static_cast<IKivoSchedulerSink*>(sink.Get())));
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(CommitAndStopWaiting(scheduler_.Get(), [this] { return ScheduleTexts().size() == 1; }), E_ABORT);
  EXPECT_EQ(CKivoService::Get()->LateCreates(), 1u);

  test_support::WriteBytes(released, "");
  ASSERT_TRUE(test_support::PumpUntil([&] { return !sink->told.empty(); }, 30000));
  EXPECT_EQ(sink->told, (std::vector<std::pair<int, std::wstring>>{{MEETING_MADE_LATE, L"K42"}}));
  BSTR key = nullptr;
  ASSERT_EQ(scheduler_->GetMeetingKey(&key), S_OK);
  EXPECT_EQ(std::wstring(key), L"K42");
  ::SysFreeString(key);
  // Told once the pump's tick has returned.
  EXPECT_TRUE(test_support::PumpUntil([] { return !messages().empty(); }));
  EXPECT_EQ(messages(), std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingKept)});

  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 3u);
  const Json::Value request = UpdateRequest(texts[1]);
  EXPECT_EQ(request["meetingKey"].asString(), "K42");
  EXPECT_EQ(texts[2].substr(0, 6), "4;K42;");
  EXPECT_TRUE(test_support::PumpUntil(
      [] { return CKivoService::Get()->LateCreates() == 0 && CKivoService::Get()->QueueLength() == 0; }));
  scheduler_->UnAdvise();
}

// The user stops waiting for an update, which the client may still carry
// out: what the meeting holds is not known, so the next save updates it
// even when the item is as it was before that update.
TEST_F(CommitFlowTest, ASaveAfterAnUpdateLeftUnansweredUpdatesTheMeetingAgain) {
  const std::wstring released = dir_.path() + L"\\update-answer";
  StartWith(std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
            kRecord + "\nhold 4:2 " + winhelpers::ToUtf8(released.c_str()) + "\nreply 4:2 2 text K42;\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  ASSERT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  ASSERT_EQ(ScheduleTexts().size(), 2u);

  std::string longer = kAppointment;
  longer.replace(longer.find("\"30\""), 4, "\"45\"");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(longer.c_str())));
  EXPECT_EQ(CommitAndStopWaiting(scheduler_.Get(), [this] { return ScheduleTexts().size() == 3; }), E_ABORT);
  test_support::WriteBytes(released, "");

  // Back as it was committed: the meeting may hold 45 minutes now.
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_GE(texts.size(), 4u);
  const Json::Value request = UpdateRequest(texts[3]);
  EXPECT_EQ(request["meetingKey"].asString(), "K42");
  EXPECT_EQ(request["apptInfo"]["duration"].asString(), "30");
  EXPECT_TRUE(messages().empty());
}

// An update whose meeting text the client refused leaves the meeting held
// without its details: a save back to the values committed before still
// updates it (it holds 45 minutes) and reads its text.
TEST_F(CommitFlowTest, ASaveBackToTheCommittedValuesUpdatesAMeetingHeldWithoutItsDetails) {
  const std::string text = std::string("K42;a;b;c;d;e;f;g;h;i;j;k;l;m;") + kRecord;
  StartWith("reply 4:1 1 text K42;\nreply 4:4@1 4 text " + text + "\nreply 4:4@2 4 text 0;Error 5003\n" +
            "reply 4:4@3 4 text " + text + "\nreply 4:2 2 text K42;\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  ASSERT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);

  std::string longer = kAppointment;
  longer.replace(longer.find("\"30\""), 4, "\"45\"");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(longer.c_str())));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), E_FAIL);
  BSTR error = nullptr;
  ASSERT_EQ(scheduler_->GetActionError(&error), S_OK);
  EXPECT_EQ(std::wstring(error != nullptr ? error : L""), LoadPlannerString(planner_string::kDetailsMissing));
  ::SysFreeString(error);
  ASSERT_EQ(ScheduleTexts().size(), 4u);

  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 6u);
  const Json::Value request = UpdateRequest(texts[4]);
  EXPECT_EQ(request["meetingKey"].asString(), "K42");
  EXPECT_EQ(request["apptInfo"]["duration"].asString(), "30");
  EXPECT_EQ(texts[5], "4;K42;msOutlook;0;en");
  BSTR record = nullptr;
  ASSERT_EQ(scheduler_->GetMeetingInfo(0, &record), S_OK);
  EXPECT_EQ(std::wstring(record), winhelpers::FromUtf8(kRecord).c_str());
  ::SysFreeString(record);
}

// The user stops waiting by keyboard: the key goes where the keyboard sends
// it, to the control of the wait dialog that has the focus, through the
// dialog's own loop, once the request `sent` says went out.
struct StopKey {
  const char* what;
  UINT key;
};
void PrintTo(const StopKey& key, std::ostream* out) {
  *out << key.what;
}
std::function<bool()> g_requestSent;
UINT g_stopKey = 0;

VOID CALLBACK PressStopKey(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!g_requestSent || !g_requestSent()) return;
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr || !::IsWindowVisible(dialog)) return;
  ::KillTimer(nullptr, timer);
  HWND target = ::GetFocus();
  if (target == nullptr || !::IsChild(dialog, target)) target = dialog;
  const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(g_stopKey, MAPVK_VK_TO_VSC)) << 16 | 1;
  ::PostMessageW(target, WM_KEYDOWN, g_stopKey, scan);
  ::PostMessageW(target, WM_KEYUP, g_stopKey, scan | 0xC0000000);
}

class WaitDialogKeyTest : public CommitFlowTest, public ::testing::WithParamInterface<StopKey> {};

// Cancel is the wait dialog's only button and so its default: Enter
// presses it as Escape and Space on it do, and the save is cancelled
// quietly, never told as one that could not be saved.
TEST_P(WaitDialogKeyTest, AKeyThatStopsTheWaitCancelsTheSaveQuietly) {
  const std::wstring released = dir_.path() + L"\\update-answer";
  StartWith(std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
            kRecord + "\nhold 4:2 " + winhelpers::ToUtf8(released.c_str()) + "\nreply 4:2 2 text K42;\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  ASSERT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  std::string longer = kAppointment;
  longer.replace(longer.find("\"30\""), 4, "\"45\"");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(longer.c_str())));

  g_requestSent = [this] { return ScheduleTexts().size() == 3; };
  g_stopKey = GetParam().key;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PressStopKey);
  const HRESULT hr = scheduler_->Commit(0, NOT_SHOW_SETTING);
  ::KillTimer(nullptr, timer);
  g_requestSent = nullptr;
  test_support::WriteBytes(released, "");

  EXPECT_EQ(hr, E_ABORT);
  BSTR error = nullptr;
  ASSERT_EQ(scheduler_->GetActionError(&error), S_OK);
  EXPECT_EQ(std::wstring(error != nullptr ? error : L""), L"");
  ::SysFreeString(error);
  EXPECT_TRUE(messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitDialogKeyTest,
                         ::testing::Values(StopKey{"Enter", VK_RETURN}, StopKey{"Escape", VK_ESCAPE},
                                           StopKey{"Space", VK_SPACE}),
                         [](const ::testing::TestParamInfo<StopKey>& info) {
                           return std::string(info.param.what);
                         });

// The same without a sink to keep it: the meeting is deleted and the user
// told; the scheduler stays without a meeting.
TEST_F(CommitFlowTest, AMeetingMadeAfterTheUserStoppedWaitingThatNoOneKeepsIsDeleted) {
  const std::wstring released = dir_.path() + L"\\create-answer";
  StartWith("hold 4:1 " + winhelpers::ToUtf8(released.c_str()) +
            "\nreply 4:1 1 text K42;\nreply 4:3 3 text K42;\n");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(CommitAndStopWaiting(scheduler_.Get(), [this] { return ScheduleTexts().size() == 1; }), E_ABORT);

  test_support::WriteBytes(released, "");
  ASSERT_TRUE(test_support::PumpUntil(
      [] { return CKivoService::Get()->LateCreates() == 0 && CKivoService::Get()->QueueLength() == 0; },
      30000));
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].substr(0, 5), "3;K42");
  EXPECT_TRUE(test_support::PumpUntil([] { return !messages().empty(); }));
  EXPECT_EQ(messages(), std::vector<std::wstring>{LoadPlannerString(planner_string::kLateMeetingDeleted)});
  BSTR key = nullptr;
  ASSERT_EQ(scheduler_->GetMeetingKey(&key), S_OK);
  EXPECT_EQ(std::wstring(key != nullptr ? key : L""), L"");
  ::SysFreeString(key);
}

// A record of meeting `number` titled `subject`, as the client sends it.
std::string RecordOf(std::int64_t number, const char* subject) {
  proto::MeetingProto meeting;
  meeting.set_meeting_key(number);
  meeting.set_subject(subject);
  return winhelpers::ToUtf8(meetplanner_test::Base64Of(meeting).c_str());
}

// Runs `g_duringWait` on each tick of a thread timer: from inside a call's
// wait, as the user's time passes.
std::function<void()> g_duringWait;

VOID CALLBACK RunDuringWait(HWND, UINT, UINT_PTR, DWORD) {
  if (g_duringWait) g_duringWait();
}

// The user stops waiting for a create, changes the title and saves again.
// The first create's meeting comes while the retry is still waited for: it
// is held until that call ends and offered then, deleted when the retry
// made a meeting of its own, kept when the retry was refused. Decided
// during the call, the scheduler would take it and then drop it for the
// retry's meeting, or it would be deleted though the retry makes none.
struct RetryCase {
  const char* name;
  std::string retryAnswer;  // the client's answer to the second create
  HRESULT retried;
  std::wstring key;  // the scheduler's meeting afterwards
  std::vector<std::pair<int, std::wstring>> told;
  UINT message;
  bool lateDeleted;
};

void PrintTo(const RetryCase& c, std::ostream* out) {
  *out << c.name;
}

class LateMeetingDuringRetryTest : public CommitFlowTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(LateMeetingDuringRetryTest, IsOfferedOnceTheRetryEnds) {
  const RetryCase& c = GetParam();
  const std::wstring first = dir_.path() + L"\\first-answer";
  const std::wstring retry = dir_.path() + L"\\retry-answer";
  StartWith("hold 4:1@1 " + winhelpers::ToUtf8(first.c_str()) + "\nreply 4:1@1 1 text K42;\n" +
            "reply 4:4:K42 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" + RecordOf(900, "Plan") + "\nhold 4:1@2 " +
            winhelpers::ToUtf8(retry.c_str()) + "\n" + c.retryAnswer +
            // Where neither create asked for a passcode, K43 may be the
            // first's (the client may title a meeting itself): the retry
            // updates it before it reads its text.
            "\nreply 4:2:K43 2 text K43;\nreply 4:3 3 text K42;\n");
  ComPtr<platform::ComObject<KeepingSink>> sink;
  ASSERT_HRESULT_SUCCEEDED(platform::ComObject<KeepingSink>::CreateObject(sink.GetAddressOf()));
  ASSERT_HRESULT_SUCCEEDED(scheduler_->Advise(static_cast<IKivoSchedulerSink*>(sink.Get())));
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(CommitAndStopWaiting(scheduler_.Get(), [this] { return ScheduleTexts().size() == 1; }), E_ABORT);

  // Retitled, so that the first meeting's record tells it is the first
  // create's.
  std::string retitled = kAppointment;
  retitled.replace(retitled.find("\"Plan\""), 6, "\"Plan B\"");
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(retitled.c_str())));
  // Once the retry's create went out, the first answer comes; once it was
  // handed on (its record came and was paired), the retry's answer.
  int stage = 0;
  bool offeredDuringTheCall = false;
  g_duringWait = [&] {
    CKivoService* pump = CKivoService::Get();
    if (stage == 0 && ScheduleTexts().size() == 2) {
      test_support::WriteBytes(first, "");
      stage = 1;
    } else if (stage == 1 && ScheduleTexts().size() >= 3 && pump->CreateAnswersToPair() == 0) {
      offeredDuringTheCall = !sink->told.empty();
      test_support::WriteBytes(retry, "");
      stage = 2;
    }
  };
  const UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &RunDuringWait);
  EXPECT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), c.retried);
  ::KillTimer(nullptr, timer);
  g_duringWait = nullptr;
  EXPECT_EQ(stage, 2);
  EXPECT_FALSE(offeredDuringTheCall);

  ASSERT_TRUE(test_support::PumpUntil(
      [] { return CKivoService::Get()->LateCreates() == 0 && CKivoService::Get()->QueueLength() == 0; },
      30000));
  EXPECT_TRUE(test_support::PumpUntil([] { return !messages().empty(); }));
  EXPECT_EQ(messages(), std::vector<std::wstring>{LoadPlannerString(c.message)});
  EXPECT_EQ(sink->told, c.told);
  BSTR key = nullptr;
  ASSERT_EQ(scheduler_->GetMeetingKey(&key), S_OK);
  EXPECT_EQ(std::wstring(key != nullptr ? key : L""), c.key);
  ::SysFreeString(key);
  const std::vector<std::string> texts = ScheduleTexts();
  const bool deleted = std::any_of(texts.begin(), texts.end(),
                                   [](const std::string& text) { return text.substr(0, 5) == "3;K42"; });
  EXPECT_EQ(deleted, c.lateDeleted);
  scheduler_->UnAdvise();
}

INSTANTIATE_TEST_SUITE_P(
    CommitFlow, LateMeetingDuringRetryTest,
    ::testing::Values(
        RetryCase{"MadeItsOwn",
                  "reply 4:1@2 1 text K43;\nreply 4:4:K43 4 text K43;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
                      RecordOf(901, "Plan B"),
                  S_OK,
                  L"K43",
                  {},
                  planner_string::kLateMeetingDeleted,
                  true},
        RetryCase{"Refused",
                  "reply 4:1@2 1 text 0;Error 3068",
                  E_FAIL,
                  L"K42",
                  {{MEETING_MADE_LATE, L"K42"}},
                  planner_string::kLateMeetingKept,
                  false}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

// The user stops waiting for a create, adds the meeting again (the retry
// makes K43) and removes it from the appointment; then the client makes the
// first create's meeting. That meeting is not the appointment's any more:
// it is deleted and the user told once, and the appointment stays without
// one (kept, it would come back at the next save). An Add after the removal
// asks for a meeting again: the meeting its own create makes late is kept.
struct RemovalCase {
  const char* name;
  bool addedAgain;    // the user adds the meeting once more and stops waiting
  std::wstring made;  // the meeting made late
  std::vector<std::pair<int, std::wstring>> told;
  UINT message;
  std::wstring key;  // the scheduler's meeting afterwards
};

void PrintTo(const RemovalCase& c, std::ostream* out) {
  *out << c.name;
}

class LateMeetingAfterRemovalTest : public CommitFlowTest, public ::testing::WithParamInterface<RemovalCase> {
 protected:
  std::size_t CreatesSent() const {
    const std::vector<std::string> texts = ScheduleTexts();
    return static_cast<std::size_t>(std::count_if(
        texts.begin(), texts.end(), [](const std::string& text) { return text.rfind("1;", 0) == 0; }));
  }
  // The appointment retitled `subject`: each create's record tells whose it is.
  static std::string Titled(const char* subject) {
    std::string text = kAppointment;
    text.replace(text.find("\"Plan\""), 6, std::string("\"") + subject + "\"");
    return text;
  }
};

TEST_P(LateMeetingAfterRemovalTest, IsKeptOnlyWhenAskedForAfterTheRemoval) {
  const RemovalCase& c = GetParam();
  const std::wstring first = dir_.path() + L"\\first-answer";
  const std::wstring third = dir_.path() + L"\\third-answer";
  const auto text = [](const char* key, std::int64_t number, const char* subject) {
    return std::string("reply 4:4:") + key + " 4 text " + key + ";a;b;c;d;e;f;g;h;i;j;k;l;m;" +
           RecordOf(number, subject) + "\n";
  };
  StartWith("hold 4:1@1 " + winhelpers::ToUtf8(first.c_str()) + "\nreply 4:1@1 1 text K42;\n" +
            "reply 4:1@2 1 text K43;\nhold 4:1@3 " + winhelpers::ToUtf8(third.c_str()) +
            "\nreply 4:1@3 1 text K44;\nreply 4:2 2 text K43;\n" + text("K42", 900, "Plan") +
            text("K43", 901, "Plan B") + text("K44", 902, "Plan C") +
            "reply 4:3:K42 3 text K42;\nreply 4:3:K43 3 text K43;\nreply 4:3:K44 3 text K44;\n");
  ComPtr<platform::ComObject<KeepingSink>> sink;
  ASSERT_HRESULT_SUCCEEDED(platform::ComObject<KeepingSink>::CreateObject(sink.GetAddressOf()));
  ASSERT_HRESULT_SUCCEEDED(scheduler_->Advise(static_cast<IKivoSchedulerSink*>(sink.Get())));
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
  EXPECT_EQ(CommitAndStopWaiting(scheduler_.Get(), [this] { return CreatesSent() == 1; }), E_ABORT);
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(Titled("Plan B").c_str())));
  ASSERT_EQ(scheduler_->Commit(0, NOT_SHOW_SETTING), S_OK);
  // The user removes the meeting from the appointment.
  ASSERT_EQ(scheduler_->Delete(0), S_OK);
  if (c.addedAgain) {
    ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(Titled("Plan C").c_str())));
    EXPECT_EQ(CommitAndStopWaiting(scheduler_.Get(), [this] { return CreatesSent() == 3; }), E_ABORT);
  }
  ASSERT_TRUE(sink->told.empty());

  test_support::WriteBytes(c.addedAgain ? third : first, "");
  ASSERT_TRUE(test_support::PumpUntil([&] { return !messages().empty(); }, 30000));
  EXPECT_EQ(messages().front(), LoadPlannerString(c.message));
  EXPECT_EQ(sink->told, c.told);
  BSTR key = nullptr;
  ASSERT_EQ(scheduler_->GetMeetingKey(&key), S_OK);
  EXPECT_EQ(std::wstring(key != nullptr ? key : L""), c.key);
  ::SysFreeString(key);
  const std::vector<std::string> texts = ScheduleTexts();
  const std::string deleteOfMade = "3;" + winhelpers::ToUtf8(c.made.c_str());
  const bool deleted = std::any_of(texts.begin(), texts.end(), [&](const std::string& sent) {
    return sent.compare(0, deleteOfMade.size(), deleteOfMade) == 0;
  });
  EXPECT_EQ(deleted, c.key.empty()) << ::testing::PrintToString(texts);
  scheduler_->UnAdvise();
}

INSTANTIATE_TEST_SUITE_P(
    CommitFlow, LateMeetingAfterRemovalTest,
    ::testing::Values(RemovalCase{"Removed", false, L"K42", {}, planner_string::kLateMeetingDeleted, L""},
                      RemovalCase{"RemovedThenAddedAgain",
                                  true,
                                  L"K44",
                                  {{MEETING_MADE_LATE, L"K44"}},
                                  planner_string::kLateMeetingKept,
                                  L"K44"}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_F(CommitFlowTest, ACancelledDeleteKeepsTheMeetingSoThatItCanBeDeletedLater) {
  StartWith("");  // the delete request is never answered
  ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(_bstr("{\"meetingKey\":\"K42\"}"), nullptr));
  g_waitingForCreate = [this] { return ScheduleTexts().size() == 1; };
  UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PressCancel);
  EXPECT_EQ(scheduler_->Delete(0), E_FAIL);
  ::KillTimer(nullptr, timer);
  // Still attached to the meeting: the next delete asks the client again,
  // once the first one's limit passed (its answer is then taken as lost).
  const PumpClock previous = SetPumpClock([]() -> ULONGLONG { return ::GetTickCount64() + kAnswerWaitMs; });
  g_waitingForCreate = [this] { return ScheduleTexts().size() == 2; };
  timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &PressCancel);
  EXPECT_EQ(scheduler_->Delete(0), E_FAIL);
  ::KillTimer(nullptr, timer);
  SetPumpClock(previous);
  g_waitingForCreate = nullptr;
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].substr(0, 5), "3;K42");
  EXPECT_EQ(texts[1].substr(0, 5), "3;K42");
  EXPECT_EQ(CKivoService::Get()->QueueLength(), 0u);
}

// Drives the settings window that a commit shows: More, the alternate
// hosts' edit takes the keyboard, an address followed by ';' is typed into
// it (posted to the window, as keys arrive), then Continue once the address
// became an item and Continue is enabled. Should that not happen in time,
// the window is cancelled and the reason kept, so the test fails instead of
// waiting on a window nobody confirms.
struct AlternateHostTyping {
  static constexpr ULONGLONG kPatienceMs = 45000;
  static UINT_PTR& timer() {
    static UINT_PTR id = 0;
    return id;
  }
  static int& step() {
    static int next = 0;
    return next;
  }
  static ULONGLONG& deadline() {
    static ULONGLONG at = 0;
    return at;
  }
  static std::string& failure() {
    static std::string why;
    return why;
  }
  static BOOL CALLBACK Visit(HWND hwnd, LPARAM out) {
    auto* base = static_cast<DuiLib::CWindowWnd*>(::GetPropW(hwnd, L"Kivo_WndPropThis"));
    auto* window = dynamic_cast<CDuiSettingWnd*>(base);
    if (window == nullptr || !::IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<CDuiSettingWnd**>(out) = window;
    return FALSE;
  }
  static CDuiSettingWnd* Window() {
    CDuiSettingWnd* found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &Visit, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  static bool AddressBecameItem(CBuddySelectBoxUI* box) {
    if (box == nullptr) return false;
    std::set<Brm::CStringT<wchar_t>> keys;
    box->GetSelectedKeys(keys);
    return keys.count(Brm::CStringT<wchar_t>(L"a@b.com")) == 1;
  }
  static void GiveUp(CDuiSettingWnd* window, const std::string& why) {
    failure() = why;
    step() = 3;
    if (window != nullptr) {
      if (DuiLib::CControlUI* cancel = window->GetPaintManager()->FindControl(L"btn_cancel"))
        cancel->Activate();
    }
  }
  static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (step() >= 2) return;
    CDuiSettingWnd* window = Window();
    const bool late = ::GetTickCount64() > deadline();
    if (window == nullptr || window->GetPaintManager() == nullptr) {
      if (late) GiveUp(nullptr, "the settings window never showed");
      return;
    }
    DuiLib::CPaintManagerUI* manager = window->GetPaintManager();
    CBuddySelectBoxUI* box = window->GetAlternateHostBox();
    if (step() == 0) {
      if (DuiLib::CControlUI* more = manager->FindControl(L"btn_more")) more->Activate();
      if (box == nullptr) {
        if (late) GiveUp(window, "no alternate hosts' box");
        return;
      }
      manager->SetFocus(box->GetRichEdit());
      for (wchar_t ch : std::wstring(L"a@b.com;")) ::PostMessageW(window->GetHWND(), WM_CHAR, ch, 1);
      ++step();
      return;
    }
    DuiLib::CControlUI* button = manager->FindControl(L"btn_continue");
    if (button != nullptr && button->IsEnabled() && AddressBecameItem(box)) {
      button->Activate();
      ++step();
    } else if (late) {
      const std::string typed = box != nullptr ? winhelpers::ToUtf8(box->GetEditText().c_str()) : "";
      GiveUp(window, "typed text \"" + typed + "\", item " + (AddressBecameItem(box) ? "made" : "not made") +
                         ", Continue " + (button != nullptr && button->IsEnabled() ? "enabled" : "disabled"));
    }
  }
  AlternateHostTyping() {
    step() = 0;
    failure().clear();
    deadline() = ::GetTickCount64() + kPatienceMs;
    timer() = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &Tick);
  }
  ~AlternateHostTyping() { ::KillTimer(nullptr, timer()); }
};

std::uint32_t WithAlternateHosts() {
  return ClientCapabilities() | kCapAlternateHosts;
}

// The alternate hosts chosen in the window go with the create request;
// alternateHosts.json keeps them only once a commit succeeded.
TEST_F(CommitFlowTest, ChosenAlternateHostsGoWithTheRequestAndAreRememberedAfterSuccess) {
  const std::wstring file = ProductFilePath(L"alternateHosts.json").c_str();
  ::DeleteFileW(file.c_str());
  const CDuiSettingWnd::CapabilitySource previous = CDuiSettingWnd::SetCapabilitySource(&WithAlternateHosts);
  struct Case {
    const char* what;
    std::string scenario;
    HRESULT result;
    bool remembered;
  } const cases[] = {
      {"refused", "reply 4:1 1 text 0;Error 3068\n", E_FAIL, false},
      {"succeeded",
       std::string("reply 4:1 1 text K42;\n") + "reply 4:4 4 text K42;a;b;c;d;e;f;g;h;i;j;k;l;m;" + kRecord +
           "\n",
       S_OK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith(c.scenario, true);
    ASSERT_HRESULT_SUCCEEDED(scheduler_->SetMeetingInfo(nullptr, _bstr(kAppointment)));
    {
      const AlternateHostTyping typing;
      EXPECT_EQ(scheduler_->Commit(0, SHOW_SETTING_ANYWAY), c.result);
      EXPECT_EQ(AlternateHostTyping::step(), 2)
          << "the window was typed into and confirmed: " << AlternateHostTyping::failure();
    }
    const std::vector<std::string> texts = ScheduleTexts();
    ASSERT_FALSE(texts.empty());
    const std::string& create = texts.front();
    const size_t json = create.find('{');
    ASSERT_NE(json, std::string::npos) << create;
    Json::Value request;
    ASSERT_TRUE(winhelpers::ParseJson(create.substr(json), &request)) << create;
    const Json::Value& hosts = request["setting"]["alternateHosts"];
    ASSERT_TRUE(hosts.isArray()) << create;
    ASSERT_EQ(hosts.size(), 1u) << create;
    EXPECT_EQ(hosts[0].asString(), "a@b.com");
    Brm::CStringT<wchar_t> stored;
    const bool written = ReadProductFile(L"alternateHosts.json", &stored) == ProductFileState::kRead;
    EXPECT_EQ(written, c.remembered);
    if (written) {
      Json::Value remembered;
      ASSERT_TRUE(winhelpers::ParseJson(winhelpers::ToUtf8(stored.c_str()), &remembered));
      ASSERT_EQ(remembered.size(), 1u);
      EXPECT_EQ(remembered[0]["email"].asString(), "a@b.com");
    }
    scheduler_.Reset();
  }
  CDuiSettingWnd::SetCapabilitySource(previous);
  ::DeleteFileW(file.c_str());
}

}  // namespace
