// The scheduler proxy on a stand-in host appointment in this process, against
// the scheduling component (MeetPlanner.dll's objects in a module of their
// own, created through its DllGetClassObject as the add-in does) and the
// running stand-in meeting client: a new meeting written into the item, an
// update only when something changed, a delete that empties the stored values
// only when it succeeded, and the failures the user is told about.
#include <windows.h>
#include <comutil.h>
#include <wrl/client.h>

#include <json/value.h>

#include <cmath>
#include <map>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../src/commit/scheduler_proxy_messages.h"
#include "appointment_item.h"
#include "host.h"
#include "mailaddin/commit/kivo_scheduler_proxy.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "mailaddin/state/kivo_user_profile_proxy.h"
#include "meeting_client_replies.h"
#include "platform/com_object.h"
#include "platform/module_path.h"
#include "standin_appointment_service.h"
#include "standin_fixture.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"

namespace {

using client_replies::kInvitation;
using client_replies::kJoinUrl;
using client_replies::MeetingRecord;
using client_replies::MeetingTextReply;
using client_replies::ProfileReply;

// What the user was shown: the component's messages (through the test
// build's seam) and the proxy's own.
std::vector<std::wstring>& Messages() {
  static std::vector<std::wstring> shown;
  return shown;
}
void KeepComponentMessage(const wchar_t* text) {
  Messages().push_back(text);
}
int KeepProxyMessage(HWND, const wchar_t* text, const wchar_t*, UINT) {
  Messages().push_back(text);
  return IDOK;
}

using MessageSink = void (*)(const wchar_t* text);
using PlannerTestSeamsFn = void (*)(MessageSink sink);

std::wstring ComponentString(UINT id) {
  CGlobalInfo* global = CGlobalInfo::Get();
  global->GetResourceModuleName();
  const Brm::CStringT<wchar_t> text = global->LoadStringById(id);
  return std::wstring(text.c_str(), text.GetLength());
}

// The item as a commit left it: its meeting's values, location, body and
// subject.
struct ItemSnapshot {
  std::map<std::wstring, std::wstring> stored;
  std::string location, body, subject;
  bool operator==(const ItemSnapshot& o) const {
    return stored == o.stored && location == o.location && body == o.body && subject == o.subject;
  }
};

// The stand-in client installed into a fresh folder and run from there; the
// component (loaded once per process, with its request pump and reply
// window) talks to it through its own bridge, whose seams the test build's
// export sets.
class SchedulerProxyFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring path = platform::ModulePath(nullptr);
    path = path.substr(0, path.find_last_of(L'\\')) + L"\\host_addin\\MeetPlanner.dll";
    planner() = ::LoadLibraryW(path.c_str());
    ASSERT_NE(planner(), nullptr) << "the test build of the component";
    seams() = reinterpret_cast<PlannerTestSeamsFn>(
        reinterpret_cast<void*>(::GetProcAddress(planner(), "PlannerTestSeams")));
    ASSERT_NE(seams(), nullptr);
  }
  static HMODULE& planner() {
    static HMODULE module = nullptr;
    return module;
  }
  static PlannerTestSeamsFn& seams() {
    static PlannerTestSeamsFn fn = nullptr;
    return fn;
  }
  // The user-profile object (with the component's request pump) lives as
  // long as the process, as in the host.
  static platform::ComObject<CKivoUserProfileProxy>*& profile() {
    static platform::ComObject<CKivoUserProfileProxy>* object = nullptr;
    return object;
  }

  void SetUp() override {
    ASSERT_NE(seams(), nullptr);
    bridge_test::RemoveClientRegistration();
    clientDir_ = dir_.path() + L"\\client";
    ASSERT_EQ(bridge_test::InstallStandInHere(clientDir_, L"4.6.20350.0"), 0);
    seams()(&KeepComponentMessage);
    // The settings window is not the subject here: the user chose not to see
    // it, so Add commits the defaults at once.
    ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, kAddinRegistryKey, L"showSetting", 0));
    previousShower_ = mailaddin::SetSchedulerMessageShower(&KeepProxyMessage);
    Messages().clear();
    item_ = host_.CreateAppointment();
    item_->state().subject = "Plan";
    item_->state().location = "Building 5";
    item_->state().body = "Agenda: budget\r\n";
  }
  void TearDown() override {
    DropProxy();
    standIn_.Stop();
    mailaddin::SetSchedulerMessageShower(previousShower_);
    if (seams() != nullptr) seams()(nullptr);
    bridge_test::RemoveClientRegistration();
    DeleteRegValue(HKEY_CURRENT_USER, kAddinRegistryKey, L"showSetting");
  }

  // The stand-in answers the profile request and then as `scenario` says.
  void StartWith(const std::string& scenario) {
    standIn_.Stop();
    ASSERT_TRUE(
        standIn_.Start(clientDir_ + L"\\parlantenmeeting.exe", dir_.path(), ProfileReply() + scenario));
    if (profile() == nullptr) {
      ASSERT_HRESULT_SUCCEEDED(platform::ComObject<CKivoUserProfileProxy>::CreateObject(&profile()));
      profile()->Init(L"16.0.1");
      ASSERT_TRUE(profile()->HasUserProfile());
    }
  }

  // A proxy attached to the item, as the customisation object makes one.
  void AttachProxy() {
    DropProxy();
    ASSERT_HRESULT_SUCCEEDED(platform::ComObject<StandinAppointmentService>::CreateObject(&service_));
    service_->Bind(item_->AsDispatch(), &item_->state());
    service_->stored() = stored_;
    ASSERT_HRESULT_SUCCEEDED(platform::ComObject<CKivoSchedulerProxy>::CreateObject(&proxy_));
    proxy_->Init(service_);
  }
  void DropProxy() {
    if (proxy_ != nullptr) {
      proxy_->Uninit();
      proxy_->Release();
      proxy_ = nullptr;
    }
    if (service_ != nullptr) {
      stored_ = service_->stored();
      service_->Release();
      service_ = nullptr;
    }
  }

  std::wstring Stored(const wchar_t* name) { return service_->stored()[name]; }
  ItemSnapshot Snapshot() {
    return {service_->stored(), item_->state().location, item_->state().body, item_->state().subject};
  }
  long long ItemStartTime() {
    BSTR info = nullptr;
    service_->GetApptInfo(&info);
    Json::Value json;
    winhelpers::ParseJson(winhelpers::ToUtf8(info), &json);
    ::SysFreeString(info);
    return std::stoll(json["startTime"].asString());
  }
  // The decoded texts of the schedule requests (kind 4) the running stand-in
  // got.
  std::vector<std::string> ScheduleTexts() const {
    std::vector<std::string> texts;
    for (const std::string& line : standIn_.Requests()) {
      const auto request = bridge_test::ParseRequestLine(line);
      if (request && request->kind == 4) texts.push_back(bridge_test::RequestText(*request));
    }
    return texts;
  }

  // A stand-in that creates, updates and deletes meeting 900111 and answers
  // its text with the item's current time and subject.
  void StartClientFor(const std::string& extra = "") {
    StartWith("reply 4:1 1 text 900111;\nreply 4:2 2 text 900111;\nreply 4:3 3 text 900111;\n" +
              MeetingTextReply(MeetingRecord(ItemStartTime(), ItemDuration(), item_->state().subject)) +
              extra);
  }
  int ItemDuration() const {
    return static_cast<int>(std::lround((item_->state().end - item_->state().start) * 1440.0));
  }

  void CreateMeeting() {
    AttachProxy();
    StartClientFor();
    ASSERT_EQ(proxy_->OnAttach(0), S_OK);
  }

  test_support::TempFolder dir_;
  std::wstring clientDir_;
  bridge_test::StandIn standIn_;
  CHost host_;
  CAppointmentItem* item_ = nullptr;
  platform::ComObject<StandinAppointmentService>* service_ = nullptr;
  platform::ComObject<CKivoSchedulerProxy>* proxy_ = nullptr;
  std::map<std::wstring, std::wstring> stored_;
  mailaddin::MessageBoxShower previousShower_ = nullptr;
};

TEST_F(SchedulerProxyFlowTest, ANewMeetingEndsInTheItemsValuesLocationAndBody) {
  CreateMeeting();

  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].substr(0, 14), "1;;;;;;;;;;;;;");
  EXPECT_EQ(texts[1].substr(0, 9), "4;900111;");

  EXPECT_EQ(Stored(L"pmMeetingKey"), L"900111");
  EXPECT_EQ(Stored(L"pmMeeingLink"), winhelpers::FromUtf8(kJoinUrl).c_str());
  Json::Value info;
  ASSERT_TRUE(winhelpers::ParseJson(winhelpers::ToUtf8(Stored(L"pmInfo").c_str()), &info))
      << Stored(L"pmInfo").c_str();
  EXPECT_EQ(info["meetingStartTime"].asString(), std::to_string(ItemStartTime()));
  EXPECT_EQ(info["meetingDuration"].asString(), "30");
  EXPECT_EQ(info["meetingTopic"].asString(), "Plan");
  EXPECT_TRUE(info.isMember("txt")) << "the invitation's segment identifier";

  // The user's location stays, the link follows it.
  EXPECT_EQ(item_->state().location, std::string("Building 5; ") + kJoinUrl);
  EXPECT_NE(item_->state().body.find("Agenda: budget"), std::string::npos) << item_->state().body;
  EXPECT_NE(item_->state().body.find("Meeting number: 900 111"), std::string::npos) << item_->state().body;
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(proxy_->HasMeetingKey());
}

TEST_F(SchedulerProxyFlowTest, OnlyAChangedTimeOrSubjectGivesAnUpdate) {
  CreateMeeting();
  std::size_t sent = ScheduleTexts().size();
  ASSERT_EQ(sent, 2u);

  // Saved unchanged: nothing goes to the client.
  EXPECT_EQ(proxy_->OnCommit(), S_OK);
  EXPECT_EQ(ScheduleTexts().size(), sent);

  struct Change {
    const char* what;
    void (*apply)(AppointmentState&);
  } const changes[] = {
      {"later start",
       [](AppointmentState& s) {
         s.start += 1.0 / 24;
         s.end += 1.0 / 24;
       }},
      {"longer", [](AppointmentState& s) { s.end += 1.0 / 48; }},
      {"new subject", [](AppointmentState& s) { s.subject = "Plan B"; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(item_->state());
    StartClientFor();  // its meeting text follows the changed item
    sent = ScheduleTexts().size();
    EXPECT_EQ(proxy_->OnCommit(), S_OK);
    const std::vector<std::string> texts = ScheduleTexts();
    ASSERT_GT(texts.size(), sent);
    EXPECT_EQ(texts[sent].substr(0, 14), "2;;;;;;;;;;;;;");
    // The item keeps the meeting as updated, though its invitation stayed.
    Json::Value info;
    ASSERT_TRUE(winhelpers::ParseJson(winhelpers::ToUtf8(Stored(L"pmInfo").c_str()), &info));
    EXPECT_EQ(info["meetingStartTime"].asString(), std::to_string(ItemStartTime()));
    EXPECT_EQ(info["meetingDuration"].asString(), std::to_string(ItemDuration()));
    EXPECT_EQ(info["meetingTopic"].asString(), item_->state().subject);
    // Saved again unchanged: nothing more.
    sent = texts.size();
    EXPECT_EQ(proxy_->OnCommit(), S_OK);
    EXPECT_EQ(ScheduleTexts().size(), sent);
  }
  EXPECT_EQ(Stored(L"pmMeetingKey"), L"900111");
  EXPECT_TRUE(Messages().empty());
}

// A room added to the item is a change too: the proxy commits again (the
// meeting as the client holds it has no rooms, so the component has nothing
// to send) and writes the meeting back into the item; saved again, the rooms
// are those last seen and nothing is committed.
TEST_F(SchedulerProxyFlowTest, ANewRoomCommitsAgainOnce) {
  CreateMeeting();
  const int commits = service_->segmentCommits();
  EXPECT_EQ(proxy_->OnCommit(), S_OK);
  EXPECT_EQ(service_->segmentCommits(), commits);

  item_->state().recipients.push_back({"Room A", "room-a@example.com", "SMTP", 3, true});
  EXPECT_EQ(proxy_->OnCommit(), S_OK);
  EXPECT_EQ(service_->segmentCommits(), commits + 1);
  EXPECT_EQ(proxy_->OnCommit(), S_OK);
  EXPECT_EQ(service_->segmentCommits(), commits + 1);
  EXPECT_EQ(Stored(L"pmMeetingKey"), L"900111");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SchedulerProxyFlowTest, ADeleteEmptiesTheStoredValuesAndTakesTheLinkOut) {
  CreateMeeting();
  EXPECT_EQ(proxy_->OnDetach(), S_OK);

  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2].substr(0, 8), "3;900111");
  EXPECT_EQ(Stored(L"pmMeetingKey"), L"");
  EXPECT_EQ(Stored(L"pmInfo"), L"");
  EXPECT_EQ(Stored(L"pmMeeingLink"), L"");
  EXPECT_EQ(item_->state().location, "Building 5");
  EXPECT_EQ(item_->state().body.find("Meeting number"), std::string::npos) << item_->state().body;
  EXPECT_FALSE(proxy_->HasMeetingKey());
  // Nothing left to delete.
  EXPECT_EQ(proxy_->OnDetach(), S_OK);
  EXPECT_EQ(ScheduleTexts().size(), 3u);
}

TEST_F(SchedulerProxyFlowTest, AFailedDeleteKeepsTheMeetingOnTheItem) {
  // The client refuses the delete: the component shows why.
  StartWith("reply 4:3 3 text 0;Error 3002\n");
  stored_ = {{L"pmMeetingKey", L"900111"},
             {L"pmMeeingLink", winhelpers::FromUtf8(kJoinUrl).c_str()},
             {L"pmInfo", L"{\"txt\":\"x\"}\n"}};
  item_->state().location = std::string("Building 5; ") + kJoinUrl;
  AttachProxy();
  const ItemSnapshot before{service_->stored(), item_->state().location, item_->state().body,
                            item_->state().subject};

  EXPECT_EQ(proxy_->OnDetach(), E_FAIL);

  EXPECT_EQ((ItemSnapshot{service_->stored(), item_->state().location, item_->state().body,
                          item_->state().subject}),
            before);
  EXPECT_TRUE(proxy_->HasMeetingKey());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], ComponentString(160));
}

struct Failure {
  const char* what;
  const char* scenario;
  bool installed;
  HRESULT result;
  UINT message;  // the text the user sees
};

class SchedulerProxyFailureTest : public SchedulerProxyFlowTest,
                                  public ::testing::WithParamInterface<Failure> {};

TEST_P(SchedulerProxyFailureTest, IsShownAndLeavesTheItemAsItWas) {
  const Failure& failure = GetParam();
  StartWith(failure.scenario);
  if (!failure.installed) {
    standIn_.Stop();
    bridge_test::RemoveClientRegistration();
  }
  AttachProxy();
  const ItemSnapshot before = Snapshot();

  EXPECT_EQ(proxy_->OnAttach(0), failure.result);

  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(proxy_->HasMeetingKey());
  ASSERT_FALSE(Messages().empty());
  for (const std::wstring& message : Messages()) EXPECT_EQ(message, ComponentString(failure.message));
}

INSTANTIATE_TEST_SUITE_P(Table, SchedulerProxyFailureTest,
                         ::testing::Values(
                             // The client refuses to create the meeting: the proxy shows the
                             // component's action error.
                             Failure{"error3068", "reply 4:1 1 text 0;Error 3068\n", true, E_FAIL, 137},
                             // The client's window refuses the request: the component shows the
                             // bridge's failure and the wait ends as cancelled.
                             Failure{"refusing", "answer 4 1\n", true, E_ABORT, 109},
                             // No client: the component says it is not installed, once, and
                             // the commit stops before the settings window.
                             Failure{"notInstalled", "", false, E_FAIL, 105}),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           return std::string(info.param.what);
                         });

TEST_F(SchedulerProxyFlowTest, AnUpdateWithoutAMeetingRecordKeepsTheMeetingOnTheItem) {
  // The meeting exists; the client answers the update, but its meeting text
  // carries no record (field 14 empty), so the item cannot be brought up to
  // date: it keeps its key, link and values instead of losing the meeting.
  StartWith("reply 4:2 2 text 900111;\n" + MeetingTextReply(""));
  stored_ = {{L"pmMeetingKey", L"900111"},
             {L"pmMeeingLink", winhelpers::FromUtf8(kJoinUrl).c_str()},
             {L"pmInfo", L"{\"meetingDuration\":\"30\",\"txt\":\"x\"}\n"}};
  item_->state().location = std::string("Building 5; ") + kJoinUrl;
  AttachProxy();
  item_->state().end += 1.0 / 24;  // an hour longer: an update
  const ItemSnapshot before{service_->stored(), item_->state().location, item_->state().body,
                            item_->state().subject};

  const HRESULT result = proxy_->OnCommit();

  EXPECT_FALSE(FAILED(result)) << std::hex << result << ": the save goes on";
  EXPECT_GE(ScheduleTexts().size(), 1u);
  EXPECT_EQ((ItemSnapshot{service_->stored(), item_->state().location, item_->state().body,
                          item_->state().subject}),
            before);
  EXPECT_TRUE(proxy_->HasMeetingKey());
}

// A key stored without the meeting's information is a meeting the add-in
// kept when the client sent no text for it, which a save must bring up to
// date and a send must not go out without. A meeting the client scheduled
// itself (its source value set) is the client's to write: a failed update
// leaves its save and its send as they were.
TEST_F(SchedulerProxyFlowTest, OnlyAMeetingTheAddinKeptWithoutItsTextHoldsItsSend) {
  const struct {
    const char* what;
    bool clientScheduled;
    HRESULT result;
  } kCases[] = {
      {"kept by the add-in", false, kCommittedWithoutMeetingText},
      {"scheduled by the client", true, S_OK},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The client refuses every request.
    StartWith("answer 4 1\n");
    DropProxy();  // the previous case's values go with its proxy
    stored_ = {{L"pmMeetingKey", L"900111"}};
    if (c.clientScheduled) stored_[L"kSrc"] = L"client";
    AttachProxy();
    Messages().clear();

    EXPECT_EQ(proxy_->OnCommit(), c.result);

    EXPECT_EQ(Stored(L"pmMeetingKey"), L"900111");
  }
}

}  // namespace
