// The profile requests against a scripted client: which requests go out
// for which client offers, where the replies end up, and when the wait ends.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meeting.pb.h"
#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/silent_update_user_profile.h"
#include "meetplanner/requests/tick_get_user_profile.h"
#include "meetplanner/state/global_info.h"
#include "record_text.h"
#include "test_support/wait.h"
#include "waited_request.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;

// The bridge and probe hooks are plain function pointers that carry no context, so the scripted
// client keeps its state at namespace scope. SetUp sets it back before each test; a test with
// several cases clears what it compares between them.
std::vector<std::string> g_sent;  // channel names in order
std::wstring g_profileReply;
std::wstring g_pacReply;
std::wstring g_scheduleForReply;
bool g_installed = true;
bool g_running = true;
std::uint32_t g_capabilities = 0x23;
int g_profileResult = 0;
std::vector<std::wstring> g_messages;

// Notes the send first, so even a failing one is seen. A non-zero g_profileResult returns before
// any reply is given, and an empty g_profileReply plays a client that takes the request and stays
// silent. Otherwise the reply reaches the service inside the send, before this function returns.
int Profile(const wchar_t* text) {
  g_sent.push_back("profile:" + std::string(text, text + wcslen(text)));
  if (g_profileResult != 0) return g_profileResult;
  if (!g_profileReply.empty()) CKivoService::Get()->IPCActionReceived(6, g_profileReply.c_str());
  return 0;
}
// Unlike Profile this has no silent or failing variant: even an empty g_pacReply is handed over as
// an answer.
int Pac() {
  g_sent.push_back("pac");
  CKivoService::Get()->IPCActionReceived(9, g_pacReply.c_str());
  return 0;
}
int ScheduleFor() {
  g_sent.push_back("schedulefor");
  CKivoService::Get()->IPCActionReceived(11, g_scheduleForReply.c_str());
  return 0;
}
bool Installed() {
  return g_installed;
}
// A client that is not installed offers nothing, whatever g_capabilities holds.
std::uint32_t Capabilities() {
  return g_installed ? g_capabilities : 0;
}
bool Running() {
  return g_running;
}
// Stands in for the message box, so that no test blocks on a dialog and the text can be compared.
void KeepMessage(HWND, const std::wstring& text, const std::wstring&) {
  g_messages.push_back(text);
}

Brm::CStringT<wchar_t> PacText() {
  proto::Response response;
  response.mutable_pacinfo()->add_pacmeetings()->set_conferencecode(987654321);
  return meetplanner_test::Base64Of(response);
}

// The reply's shape is a JSON object whose "proto" member holds the serialized profile in Base64.
// Two addresses give two different texts, which is how the tests tell a new profile from a stored
// one.
std::wstring ProfileText(const char* email) {
  proto::UserProfile profile;
  profile.set_host_id(email);
  Json::Value json(Json::objectValue);
  json["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(json)).c_str();
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent.clear();
    g_messages.clear();
    g_profileReply = ProfileText("a@x.com");
    g_pacReply = PacText().c_str();
    g_scheduleForReply = L"[]";
    g_installed = true;
    g_running = true;
    g_capabilities = 0x23;
    g_profileResult = 0;
    // A static flag that outlives the request objects: left set by one test, it could let the next
    // one skip the PAC request.
    CTickGetUserProfile::PacReplySeen() = false;
    previousBridge_ = CKivoService::SetBridgeCalls({nullptr, &Profile, &Pac, &ScheduleFor});
    previousOffers_ = SetClientOffersProbe({&Installed, &Capabilities, &Running});
    previousBox_ = SetPlannerMessageBox(&KeepMessage);
    CKivoService::SetInstance(&service_);
  }
  // The instance pointer is cleared first, while service_ still exists: the fixture's members are
  // destroyed only after TearDown, so the pointer never outlives the service.
  void TearDown() override {
    CKivoService::SetInstance(nullptr);
    CKivoService::SetBridgeCalls(previousBridge_);
    SetClientOffersProbe(previousOffers_);
    SetPlannerMessageBox(previousBox_);
  }
  // Calls the timer handler directly, without a message loop, so a test decides exactly how many
  // ticks pass.
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      BOOL handled = FALSE;
      service_.OnTimer(WM_TIMER, CKivoService::kTimerId, 0, handled);
    }
  }

  // The state is declared before the service, so it is constructed first and destroyed last.
  CGlobalInfo global_;
  CKivoService service_;
  CKivoService::BridgeCalls previousBridge_{};
  ClientOffersProbe previousOffers_{};
  PlannerMessageBoxFn previousBox_ = nullptr;
};

TEST_F(ProfileTest, ProfileModeAsksOnlyWhatTheClientOffers) {
  const struct {
    std::uint32_t capabilities;
    std::vector<std::string> sent;
    bool pacKept;
  } cases[] = {
      {0x23, {"profile:6;;"}, false},  // no audio-conference offer: the PAC is cleared
      {0x23 | 0x80, {"profile:6;;", "pac"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capabilities);
    g_sent.clear();
    g_capabilities = c.capabilities;
    // Stored anew for each case: the first must end with it cleared, the second with a PAC again,
    // which here comes from the reply.
    global_.SetPacText(PacText());
    Waited<CTickGetUserProfile> fetch;
    EXPECT_EQ(fetch.Action(nullptr), 6);
    EXPECT_EQ(g_sent, c.sent);
    EXPECT_EQ(std::wstring(global_.GetProfileText().c_str()), g_profileReply);
    EXPECT_EQ(global_.GetPacText().IsEmpty() == 0, c.pacKept);
  }
}

// An answer that cannot be read ends the fetch as such, asks nothing more,
// and leaves what the state held; a profile that can be read is no such
// answer, and neither is an empty one (no one signed in).
TEST_F(ProfileTest, AProfileReplyThatCannotBeReadEndsTheFetchAsSuch) {
  // The unreadable ones are a trailing comma, a raw tab inside a string, and valid JSON that is an
  // array instead of an object.
  const struct {
    std::wstring reply;
    bool unreadable;
  } cases[] = {
      {L"{\"proto\":\"QUJD\",}", true},
      {L"{\"proto\":\"A\tB\"}", true},
      {L"[1]", true},
      {ProfileText("b@x.com"), false},
  };
  // The PAC is on offer in every case, so a missing "pac" in g_sent shows that the fetch stopped,
  // not that there was nothing to ask.
  g_capabilities = 0x23 | 0x80;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reply.begin(), c.reply.end()));
    g_sent.clear();
    global_.SetProfileText(ProfileText("a@x.com").c_str());
    global_.SetPacText(PacText());
    g_profileReply = c.reply;
    Waited<CTickGetUserProfile> fetch;
    EXPECT_EQ(fetch.Action(nullptr), 6);
    EXPECT_EQ(fetch.ProfileReplyUnreadable(), c.unreadable);
    if (c.unreadable) {
      EXPECT_EQ(g_sent, std::vector<std::string>{"profile:6;;"});
      EXPECT_EQ(std::wstring(global_.GetProfileText().c_str()), ProfileText("a@x.com"));
      EXPECT_FALSE(global_.GetPacText().IsEmpty());
    } else {
      EXPECT_EQ(g_sent, (std::vector<std::string>{"profile:6;;", "pac"}));
    }
    EXPECT_TRUE(g_messages.empty());
  }
}

TEST_F(ProfileTest, TheSameProfileTwiceEndsAtOnceAndKeepsThePac) {
  g_capabilities = 0x23 | 0x80;
  // The stored text equals the coming reply and a PAC reply was already seen: with both in place
  // the fetch ends after the profile.
  global_.SetProfileText(g_profileReply.c_str());
  global_.SetPacText(PacText());
  CTickGetUserProfile::PacReplySeen() = true;
  g_pacReply = L"";  // would clear the PAC if it were asked
  Waited<CTickGetUserProfile> fetch;
  EXPECT_EQ(fetch.Action(nullptr), 6);
  EXPECT_EQ(g_sent, std::vector<std::string>{"profile:6;;"});
  EXPECT_EQ(std::wstring(global_.GetPacText().c_str()), std::wstring(PacText().c_str()));
}

TEST_F(ProfileTest, NotInstalledShowsString105AndGives7WithoutAWait) {
  g_installed = false;
  for (bool pacMode : {false, true}) {
    g_messages.clear();
    Waited<CTickGetUserProfile> fetch;
    fetch.SetMode(pacMode);
    EXPECT_EQ(fetch.Action(nullptr), 7);
    EXPECT_FALSE(fetch.shown);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], LoadPlannerString(planner_string::kNotInstalled));
    EXPECT_FALSE(g_messages[0].empty());
  }
  // g_sent is not cleared between the two modes, so this covers both.
  EXPECT_TRUE(g_sent.empty());
}

// The client is installed but 0x23 lacks the 0x80 bit, so the request ends without a message,
// unlike the case of no client at all.
TEST_F(ProfileTest, AudioConferenceModeWithoutTheOfferGives7AndSendsNothing) {
  Waited<CTickGetUserProfile> fetch;
  fetch.SetMode(true);
  EXPECT_EQ(fetch.Action(nullptr), 7);
  EXPECT_FALSE(fetch.shown);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(ProfileTest, AFailedSendEndsTheWaitWithTheReasonAndIsNoSuccess) {
  // Profile returns the 4 before it hands over g_profileReply, which is why the stored profile is
  // expected to stay empty.
  g_profileResult = 4;
  Waited<CTickGetUserProfile> fetch;
  EXPECT_EQ(fetch.Action(nullptr), IDCANCEL);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], LoadPlannerString(planner_string::kExecutableMissing));
  EXPECT_TRUE(global_.GetProfileText().IsEmpty());
  // Said once: the commit stops here instead of going on to the settings
  // window and the same reason again.
  EXPECT_TRUE(fetch.ProfileRequestUnsent());
}

TEST_F(ProfileTest, AClientThatNeverAnswersLeavesTheUsersCancel) {
  g_profileReply.clear();
  Waited<CTickGetUserProfile> fetch;
  EXPECT_EQ(fetch.Action(nullptr), IDCANCEL);
  // The request is still in scope here, so the empty queue comes from the end of the wait and not
  // from its destructor.
  EXPECT_EQ(service_.QueueLength(), 0u);
}

TEST_F(ProfileTest, TheSilentUpdateAsksARunningClientOnlyAndOnlyWhatItOffers) {
  const struct {
    bool running;
    bool installed;
    std::uint32_t capabilities;
    std::vector<std::string> sent;
  } cases[] = {
      {false, true, 0x23 | 0x80, {}},
      {true, false, 0x23 | 0x80, {}},
      {true, true, 0x23, {"profile:6;;"}},
      {true, true, 0x23 | 0x80, {"profile:6;;", "pac"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capabilities);
    g_sent.clear();
    g_running = c.running;
    g_installed = c.installed;
    g_capabilities = c.capabilities;
    CSilentUpdateUserProfile silent;
    silent.Action();
    Ticks(6);
    EXPECT_EQ(g_sent, c.sent);
    // The service was given the address of a local object; it is taken out before that object goes
    // out of scope.
    service_.RemoveRequest(&silent);
  }
  EXPECT_TRUE(g_messages.empty());
}

// Texts nested far beyond any reply of the client, some cut off.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  // Nested(2, "[", "1", "]") gives "[[1]]".
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST_F(ProfileTest, HostileRepliesThroughTheRunningPumpAreDroppedAndLaterRepliesStillArrive) {
  const std::string deepArrays = Nested(2000, "[", "1", "]");
  const std::string bosses = "[{\"email\":\"boss@x.com\",\"displayName\":\"Boss\"}]";
  const std::wstring good = ProfileText("a@x.com");
  std::string goodWithBosses = winhelpers::ToUtf8(good.c_str());
  // Position 1 is just behind the opening brace: {"proto":"..."} becomes
  // {"bosses":[...],"proto":"..."}.
  goodWithBosses.insert(1, "\"bosses\":" + bosses + ",");
  const struct {
    const char* name;
    std::string profile;      // empty: the good profile with bosses
    std::string scheduleFor;  // the schedule-for reply
  } cases[] = {
      {"nested arrays", deepArrays, "[]"},
      {"nested objects", Nested(2000, "{\"a\":", "1", "}"), "[]"},
      {"a profile whose bosses nest", "{\"isTaiWanZH\":false,\"bosses\":" + deepArrays + "}", "[]"},
      {"cut off while nested", std::string(5000, '['), "[]"},
      {"no object", "[1]", "[]"},
      {"a schedule-for reply that nests", "", "{\"bosses\":" + deepArrays + "}"},
  };
  g_capabilities = 0x23 | client_offer::kScheduleFor;  // no audio conferences
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The known good profile is stored first, so a dropped reply shows as this text unchanged.
    global_.SetProfileText(good.c_str());
    global_.ResetScheduleForList();
    g_sent.clear();
    g_profileReply = winhelpers::FromUtf8(c.profile.empty() ? goodWithBosses : c.profile).c_str();
    g_scheduleForReply = winhelpers::FromUtf8(c.scheduleFor).c_str();
    CSilentUpdateUserProfile silent;
    silent.Action();  // the pump's own timer and window from here
    // Here real timer messages drive the service; its timer stopping is the sign that the requests
    // are through.
    ASSERT_TRUE(test_support::PumpUntil([&] { return !service_.TimerRunning(); }));
    if (c.profile.empty()) {
      EXPECT_EQ(g_sent, (std::vector<std::string>{"profile:6;;", "schedulefor"}));
      // The accepted profile names one boss, yet the list must stay empty: neither that entry nor
      // the nested reply may add a host.
      std::vector<ScheduleForHost> hosts;
      global_.GetScheduleForList()->GetHosts(hosts);
      EXPECT_TRUE(hosts.empty());
    } else {
      EXPECT_EQ(g_sent, std::vector<std::string>{"profile:6;;"});
      EXPECT_EQ(std::wstring(global_.GetProfileText().c_str()), good) << "the hostile text is not kept";
      // Only the case whose bosses nest carries "isTaiWanZH":false; reading that member before
      // dropping the text would show here.
      EXPECT_TRUE(global_.GetUserConfig().IsTaiwanChinese()) << "nor read";
    }
    // The pump still serves: the next profile arrives.
    const std::wstring next = ProfileText("b@x.com");
    // In the last case the schedule-for reply is still the nested one in this second round, so the
    // new profile has to be kept in spite of it.
    g_profileReply = next;
    silent.Action();
    ASSERT_TRUE(test_support::PumpUntil([&] { return !service_.TimerRunning(); }));
    EXPECT_EQ(std::wstring(global_.GetProfileText().c_str()), next);
  }
}

}  // namespace
