// The settings window as the scheduler drives it: its model built from the
// process-wide state, the settings of a window that is never shown, and the
// calls of a commit in the scheduler's order.
#include "settings/dui_setting_wnd.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "record_text.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// What the client claims to support in a test, as bits. The window gets it through a function
// rather than a value, so a test can change it while a window is open and see which answers
// follow.
std::uint32_t g_capabilities = 0;
std::uint32_t TestCapabilities() {
  return g_capabilities;
}

// The language code the window starts with on this machine.
std::string UiLanguage() {
  // The expected code is computed from the machine's own UI language, so the expected texts hold
  // on a machine of another language.
  return ToUtf8(InvitationLanguageFor(::GetUserDefaultUILanguage()));
}

// `json` with every "@" replaced by the UI language.
std::string WithUiLanguage(std::string json) {
  // Only the first "@" is replaced. That is enough here, as each expected text holds a single one,
  // the value of "language". A text without one comes back unchanged.
  const std::string::size_type at = json.find('@');
  if (at != std::string::npos) json.replace(at, 1, UiLanguage());
  return json;
}

// The fixture works on the real registry and the real default settings file, so the tests depend
// on Clean running before, between and after their cases. A case signs in, sets the capabilities
// and writes its stored values first and makes its window last, because the window's model is
// built from that state.
class DuiSettingWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setter gives back the source it replaces. TearDown puts that one back, so tests
    // elsewhere in the process don't go on asking TestCapabilities.
    previous_ = CDuiSettingWnd::SetCapabilitySource(&TestCapabilities);
    g_capabilities = 0;
    // Values left by a run that was broken off would otherwise decide the first window's defaults.
    Clean();
  }
  void TearDown() override {
    Clean();
    CDuiSettingWnd::SetCapabilitySource(previous_);
  }
  // Also called at the end of each case in the loops, since a file or registry value of one case
  // would change the defaults of the next. It removes only values of fixed names; a value whose
  // name carries a host's address has to be deleted by the test that wrote it.
  static void Clean() {
    RemoveDefaultSettingFile(nullptr);
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"usePMI");
    // The 64-bit view has to be named here just as it is where the test writes the value. A 32-bit
    // process could otherwise be redirected to another key and leave the forced setting behind.
    DeleteRegValue(HKEY_LOCAL_MACHINE, kOutlookPluginKey, L"usePMI", KEY_WOW64_64KEY);
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"showSetting");
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation");
  }

  // The process-wide state after a profile reply: the configuration's
  // members and the profile message as its "proto".
  void SignIn(const char* configJson, const proto::UserProfile& profile) {
    Json::Value reply;
    ASSERT_TRUE(winhelpers::ParseJson(configJson, &reply));
    // The profile message travels as base64 text inside the same JSON object as the configuration.
    // A case can therefore set option bits in two places, the configuration's "userOption" and the
    // message's user_option, and they are separate inputs.
    reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
    info_ = std::make_unique<CGlobalInfo>();
    info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  }

  // This drops the result of GetData, so a test that cares whether the settings may be sent calls
  // GetData itself. The call is also more than a read: where a password is on and the window is
  // not shown, it can come back with a drawn one.
  static std::string Data(CDuiSettingWnd& window) {
    Brm::CStringT<wchar_t> settings;
    window.GetData(settings);
    return ToUtf8(settings.c_str());
  }
  // A text that doesn't parse is reported along with its content, and the test goes on with
  // whatever value the parser left.
  static Json::Value Parsed(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(winhelpers::ParseJson(text, &value)) << text;
    return value;
  }

  // What the scheduler does for a new meeting: a first window gives the
  // defaults, a second takes them, compares them with the profile's and
  // gives the settings to commit.
  std::string NewMeetingCommit() {
    // The first window's text serves twice in the second: as the settings to take and as the base
    // for the comparison with the profile. Both windows read the stored defaults and the sign-in
    // state as they are now, so the caller must have set these up before.
    CDuiSettingWnd first(L"[]", L"");
    const std::string defaults = Data(first);
    CDuiSettingWnd window(L"[]", L"");
    window.SetInvitationLanguage(L"");
    window.SetData(FromUtf8(defaults));
    window.UpdateDiffFromProfile(FromUtf8(defaults));
    window.SetInvitees(L"[]");
    window.SetAppointmentInfo(L"{\"duration\":\"30\"}");
    // The defaults are stored before the settings are read, as in a commit. This may write the
    // default settings file, so a caller that needs a certain file must write it again before the
    // next commit.
    window.StoreDefaultSettings();
    return Data(window);
  }

  static proto::UserProfile Profile(bool paid) {
    proto::UserProfile p;
    p.set_host_id("me@x.com");
    // The flag in the message is the reverse of the parameter: a paid user has 0, a free one 1.
    p.set_basic_user(paid ? 0 : 1);
    return p;
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  // Owned by the fixture so that the state outlives the windows, which are locals of the test
  // bodies. It stays null in a test that never signs in.
  std::unique_ptr<CGlobalInfo> info_;
};

// With every capability bit on, what the text shows comes from the lack of a signed-in state and
// not from an old client. The join-link choice is false here, while a sign-in with an empty
// configuration gives true in the next test.
TEST_F(DuiSettingWndTest, WithoutProcessStateTheWindowKeepsItsOwnDefaults) {
  // The test means nothing if a state is still alive, so it stops here rather than compare the
  // wrong defaults.
  ASSERT_EQ(CGlobalInfo::Get(), nullptr);
  g_capabilities = 0xFFFFFFFF;
  CDuiSettingWnd window(L"", L"");
  EXPECT_EQ(
      Data(window),
      WithUiLanguage("{\"addJoinUrlToLocation\":false,\"audioOption\":2,\"enableHostVideo\":false,"
                     "\"enableJBH\":false,\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,"
                     "\"jbhPriorTime\":5,\"language\":\"@\",\"meetingPassword\":\"\",\"muteOnEntry\":false,"
                     "\"supportWaitingRoom\":true,\"usePMI\":false}\n"));
  EXPECT_TRUE(window.IsShowSettingEnabled());
  EXPECT_FALSE(window.IsUsePMI());
}

// Whole texts are compared, so a member that should be absent fails a case as much as a wrong
// value does. With no capabilities, for instance, "muteOnEntry" must not appear at all, not even
// as false.
TEST_F(DuiSettingWndTest, SettingsOfAWindowNeverShown) {
  struct Case {
    const char* name;
    bool paid;
    std::int64_t userOption;
    // These words go into the profile message. The members of the same name in `config` are the
    // configuration's, written in decimal: 206158430208 is bits 36 and 37, 268435456 is bit 28 and
    // 549755813888 is bit 39.
    std::int64_t userOption3;
    std::int32_t dialinOption;
    const char* config;
    std::uint32_t capabilities;
    const char* storedDefaults;  // null: no file
    // The last three cases give the order of precedence for the personal meeting ID: a stored true
    // or the machine's value turns it on, and bit 39 of the configuration's userOption3 turns it
    // off even when both are present.
    bool machineForcesPmi;
    const char* json;  // "@": the UI language
  } const cases[] = {
      {"free, no client", false, 0, 0, 0, "{}", 0, nullptr, false,
       "{\"addJoinUrlToLocation\":true,\"audioOption\":2,\"enableHostVideo\":false,\"enableJBH\":false,"
       "\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,\"jbhPriorTime\":5,\"language\":\"@\","
       "\"meetingPassword\":\"\",\"supportWaitingRoom\":true,\"usePMI\":false}\n"},
      {"paid, every gate open, defaults from the configuration and profile", true, (1LL << 5) | (1LL << 28),
       (1LL << 3) | (1LL << 5) | (1LL << 6) | (1LL << 7) | (1LL << 9) | (1LL << 14) | (1LL << 28) |
           (1LL << 37),
       1,
       "{\"userOption\":206158430208,\"userOption3\":268435456,\"supportFeatureOptions\":1,"
       "\"meetingAuths\":[{\"authId\":\"a1\",\"authName\":\"Signed "
       "in\",\"authType\":0,\"defaultAuth\":true}],"
       "\"availableDialinCountry\":{\"hash\":\"h1\","
       "\"includedTollfree\":true,\"selectedCountries\":[\"DE\"]}}",
       0xFFFFFFFF, nullptr, false,
       "{\"addJoinUrlToLocation\":false,\"additionalDCRegions\":null,\"alternateHosts\":null,\"audioOption\":"
       "2,\"availableDialinCountry\":"
       "{"
       "\"hash\":\"h1\",\"includedTollfree\":true,\"selectedCountries\":[\"DE\"]},\"enableAudioWatermark\":"
       "false,"
       "\"enableAutoRecordingCloud\":false,\"enableAutoRecordingLocal\":true,"
       "\"enableAutoRecordingMtgLevelFirst\":true,\"enableHostVideo\":true,\"enableJBH\":false,"
       "\"enableMeetingToPublicEvent\":true,\"enableParticipantsVideo\":true,\"enableRegionCustomization\":"
       "false,"
       "\"enableWaitingRoom\":true,\"isSignedInUsersMeetingOn\":true,\"jbhPriorTime\":5,\"language\":\"@\","
       "\"meetingAuth\":{\"authDomain\":\"\",\"authId\":\"a1\",\"authName\":\"Signed in\",\"authType\":0},"
       "\"meetingPassword\":\"\",\"muteOnEntry\":true,"
       "\"supportWaitingRoom\":true,\"usePMI\":false}\n"},
      {"paid, stored defaults choose the personal meeting ID", true, 0, 0, 0, "{}", 0, "{\"usePMI\":true}",
       false,
       "{\"addJoinUrlToLocation\":true,\"audioOption\":2,\"enableHostVideo\":false,\"enableJBH\":false,"
       "\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,\"jbhPriorTime\":5,\"language\":\"@\","
       "\"meetingPassword\":\"\",\"supportWaitingRoom\":true,\"usePMI\":true}\n"},
      {"paid, the machine's registry forces the personal meeting ID", true, 0, 0, 0, "{}", 0, nullptr, true,
       "{\"addJoinUrlToLocation\":true,\"audioOption\":2,\"enableHostVideo\":false,\"enableJBH\":false,"
       "\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,\"jbhPriorTime\":5,\"language\":\"@\","
       "\"meetingPassword\":\"\",\"supportWaitingRoom\":true,\"usePMI\":true}\n"},
      {"paid, forced but the personal meeting ID is disabled", true, 0, 0, 0,
       "{\"userOption3\":549755813888}", 0, "{\"usePMI\":true}", true,
       "{\"addJoinUrlToLocation\":true,\"audioOption\":2,\"enableHostVideo\":false,\"enableJBH\":false,"
       "\"enableParticipantsVideo\":false,\"enableWaitingRoom\":false,\"jbhPriorTime\":5,\"language\":\"@\","
       "\"meetingPassword\":\"\",\"supportWaitingRoom\":true,\"usePMI\":false}\n"},
  };
  for (const Case& c : cases) {
    proto::UserProfile p = Profile(c.paid);
    p.set_user_option(c.userOption);
    p.set_user_option3(c.userOption3);
    p.set_num_11(c.dialinOption);
    SignIn(c.config, p);
    g_capabilities = c.capabilities;
    if (c.storedDefaults) {
      ASSERT_TRUE(WriteDefaultSettingFile(nullptr, FromUtf8(c.storedDefaults)));
    }
    if (c.machineForcesPmi) {
      // Writing under the local machine key normally needs an elevated process. Without that right
      // the test stops here instead of comparing settings that were never forced.
      ASSERT_TRUE(WriteRegDword(HKEY_LOCAL_MACHINE, kOutlookPluginKey, L"usePMI", 1, KEY_WOW64_64KEY));
    }
    CDuiSettingWnd window(L"[]", L"");
    EXPECT_EQ(Data(window), WithUiLanguage(c.json)) << c.name;
    // This leaves g_capabilities alone, which is why each case sets its own value above. If an
    // assertion ends the test earlier, TearDown does the cleaning.
    Clean();
  }
}

TEST_F(DuiSettingWndTest, ANewMeetingTakesTheStoredDefaultsThatNoLockHolds) {
  // The stored choices are set against the profile's defaults so that a lock shows in the result:
  // audioOption is 1 here and 2 by default, and usePMI is false here while the profile turns it
  // on.
  const char* const stored =
      "{\"usePMI\":false,\"enableHostVideo\":true,\"enableParticipantsVideo\":true,\"audioOption\":1,"
      "\"enableJBH\":true,\"muteOnEntry\":true,\"enableAutoRecordingLocal\":true,"
      "\"enableAutoRecordingCloud\":false,\"enableMeetingToPublicEvent\":true,\"enableAudioWatermark\":false,"
      "\"supportWaitingRoom\":true,\"enableWaitingRoom\":true,\"language\":\"de\"}";
  // Each lock keeps the profile's default of its setting (a locked
  // watermark is on); a locked personal meeting ID keeps the profile's, and
  // with it only the stored language and join-link choice apply. The
  // stored text carries the join-link choice, which passes through.
  struct Case {
    // The position of the bit in lock_option, not the mask: 9 gives 1 << 9 = 512. That one lock
    // holds both recording members, so its row changes local to false and cloud to true together.
    int lockBit;  // -1: none
    // The members that differ from `unlocked` under this lock; those not named must stay as they
    // are there.
    const char* changes;
  } const cases[] = {
      {-1, "{}"},
      {1, "{\"enableHostVideo\":false}"},
      {2, "{\"enableParticipantsVideo\":false}"},
      {3, "{\"audioOption\":2}"},
      {4, "{\"enableJBH\":false}"},
      {5, "{\"muteOnEntry\":false}"},
      {9, "{\"enableAutoRecordingLocal\":false,\"enableAutoRecordingCloud\":true}"},
      {11, "{\"enableMeetingToPublicEvent\":false}"},
      {12, "{\"enableAudioWatermark\":true}"},
      {16,
       "{\"usePMI\":true,\"enableHostVideo\":false,\"enableParticipantsVideo\":false,\"audioOption\":2,"
       "\"enableJBH\":false,\"muteOnEntry\":false,\"enableAutoRecordingLocal\":false,"
       "\"enableAutoRecordingCloud\":true,\"enableMeetingToPublicEvent\":false,\"enableWaitingRoom\":false}"},
      {17, "{\"enableWaitingRoom\":false}"},
  };
  const std::string unlocked =
      "{\"addJoinUrlToLocation\":true,\"alternateHosts\":null,\"audioOption\":1,\"enableAudioWatermark\":"
      "false,"
      "\"enableAutoRecordingCloud\":false,\"enableAutoRecordingLocal\":true,"
      "\"enableAutoRecordingMtgLevelFirst\":true,\"enableHostVideo\":true,\"enableJBH\":true,"
      "\"enableMeetingToPublicEvent\":true,\"enableParticipantsVideo\":true,\"enableWaitingRoom\":true,"
      "\"jbhPriorTime\":5,\"language\":\"de\",\"meetingPassword\":\"\",\"muteOnEntry\":true,"
      "\"supportWaitingRoom\":true,\"usePMI\":false}\n";
  g_capabilities = 0xFFFFFFFF;
  for (const Case& c : cases) {
    proto::UserProfile p = Profile(true);
    p.set_user_option((1LL << 5) | (1LL << 28) | (1LL << 30));  // record automatically, in the cloud
    p.set_user_option3((1LL << 3) | (1LL << 7) | (1LL << 8));   // public event, watermark, PMI by default
    // The test for -1 is needed because a shift by a negative count is undefined in C++.
    if (c.lockBit >= 0) p.set_lock_option(1LL << c.lockBit);
    SignIn("{}", p);
    // Written anew for each case, as Clean removed it and a commit may store defaults of its own.
    ASSERT_TRUE(WriteDefaultSettingFile(nullptr, FromUtf8(stored)));
    Json::Value expected = Parsed(unlocked);
    const Json::Value changes = Parsed(c.changes);
    // Laying the changes over the parsed text and writing it with the compact writer gives the
    // form the window's text has. For lock bit 3, audioOption goes from 1 to 2 and the rest of the
    // text must match to the character.
    for (const std::string& key : changes.getMemberNames()) expected[key] = changes[key];
    const std::string committed = NewMeetingCommit();
    EXPECT_EQ(committed, winhelpers::WriteCompactJson(expected)) << "lock bit " << c.lockBit;
    Clean();
  }
}

// SetUp left the capabilities at 0, so this window is built as if there were no client. One window
// is then read twice, which separates the gates asked at each read from the choice fixed at
// construction.
TEST_F(DuiSettingWndTest, GatesAskTheClientAtEachTest) {
  proto::UserProfile p = Profile(true);
  p.set_user_option3(1LL << 3);  // public event offered by the account
  SignIn("{}", p);
  CDuiSettingWnd window(L"[]", L"");
  Json::Value before = Parsed(Data(window));
  EXPECT_FALSE(before.isMember("muteOnEntry"));
  EXPECT_FALSE(before.isMember("alternateHosts"));
  g_capabilities = 0xFFFFFFFF;  // the client was updated while the window was open
  const Json::Value after = Parsed(Data(window));
  // Comparing with a JSON false also fails when the member is missing, since that reads as null.
  // With asBool a missing member would pass as false.
  EXPECT_EQ(after["muteOnEntry"], Json::Value(false));
  EXPECT_TRUE(after.isMember("alternateHosts"));
  EXPECT_FALSE(after.isMember("enableMeetingToPublicEvent"))
      << "decided when the profile defaults were loaded";
}

TEST_F(DuiSettingWndTest, AnExistingMeetingCommittedAgainUnchangedIsNoChange) {
  proto::UserProfile p = Profile(true);
  p.set_num_11(1);
  p.set_user_option(1LL << 28);
  p.set_user_option3((1LL << 3) | (1LL << 7) | (1LL << 37));
  const char* const config = "{\"supportFeatureOptions\":1}";
  SignIn(config, p);
  g_capabilities = 0xFFFFFFFF;
  // The record reads its own configuration, parsed from the same text as the signed-in state. The
  // two must agree, or the record's settings and the window's would be made under different
  // features.
  CUserConfig recordConfig;
  recordConfig.ParseFromJson(FromUtf8(config));
  CMeetingInfo record(recordConfig);
  ASSERT_TRUE(record.ParseFromBase64(meetplanner_test::Base64Of(meetplanner_test::FullMeeting())));
  const Brm::CStringT<wchar_t> fetched = record.GetSettingJson();

  // The scheduler's calls for an existing meeting whose window is not shown.
  auto commit = [](const Brm::CStringT<wchar_t>& settings) {
    // A fresh window for each commit, so that one commit can affect the next only through the
    // settings text it returns and the defaults it stores.
    CDuiSettingWnd window(L"[{\"smtp\":\"me@x.com\"}]", L"key-1");
    window.SetInvitationLanguage(L"");
    window.SetData(settings);
    window.UpdateDiffFromProfile(settings);
    window.SetInvitees(L"[{\"email\":\"a@x.com\",\"displayName\":\"A\"}]");
    window.SetAppointmentInfo(L"{\"duration\":\"60\",\"recurrence\":false}");
    // Both texts start as "x", so finding them empty proves that the window cleared them and
    // didn't just leave them alone.
    Brm::CStringT<wchar_t> linkText = L"x", contactText = L"x", language, out;
    window.GetErrorLinkText(linkText);
    window.GetErrorContactText(contactText);
    EXPECT_TRUE(linkText.IsEmpty());
    EXPECT_TRUE(contactText.IsEmpty());
    window.StoreDefaultSettings();
    window.GetData(out);
    window.GetInvitationLanguage(language);
    // The language is handed out in two ways, inside the settings and by its own getter, and the
    // two must agree.
    EXPECT_EQ(FromUtf8(Parsed(ToUtf8(out.c_str()))["language"].asString()), language);
    return out;
  };
  const Brm::CStringT<wchar_t> committed = commit(fetched);
  // Without a stored file the second commit would pass trivially, because there would be no
  // defaults that could leak into the meeting.
  ASSERT_FALSE(ReadDefaultSettingFile(nullptr).IsEmpty())
      << "the meeting's choices differ from the profile's";
  const Brm::CStringT<wchar_t> again = commit(committed);
  // The base is the first commit's output and not the fetched text, so both sides were written by
  // the window.
  EXPECT_FALSE(CDuiSettingWnd::IsSettingChanged(committed, again));
  EXPECT_EQ(ToUtf8(again.c_str()), ToUtf8(committed.c_str()))
      << "the stored defaults, written by the first commit, take nothing of the meeting's own";

  Json::Value edited = Parsed(ToUtf8(committed.c_str()));
  // A flipped value differs whichever way it stood, and a missing one would become true. This is
  // the counterpart of the check above: it shows that a real edit is not reported as unchanged.
  edited["enableJBH"] = !edited["enableJBH"].asBool();
  const Brm::CStringT<wchar_t> editedText = FromUtf8(winhelpers::WriteCompactJson(edited));
  EXPECT_TRUE(CDuiSettingWnd::IsSettingChanged(committed, commit(editedText)));
}

TEST_F(DuiSettingWndTest, ACommitWithoutTheWindowGeneratesThePassword) {
  // The window is skipped by the user's own switch, by the switch of the
  // schedule-for host who owns the appointment, or by a commit that asks for
  // no window while every switch says show; a password that is on (by
  // default or required, userOption3 bit 16) is drawn by the rules then.
  const char* const kBosses =
      "\"bosses\":[{\"hostId\":\"b1\",\"email\":\"boss@x.com\",\"displayName\":\"Boss\"}]";
  // The length is exact, not a lower bound: 8 and 9 are the configured minimums, and 6 is what
  // comes out where the configuration names none. The number 65536 is bit 16.
  struct Case {
    const char* what;
    std::string config;
    const wchar_t* owners;
    const wchar_t* hiddenFor;  // whose switch is off; null: none
    bool userHidden;
    size_t length;
  } const cases[] = {
      {"the user's switch",
       std::string("{\"useRandomPasswordByDefault\":true,\"passwordRulesOption\":4,"
                   "\"passwordMinLength\":8}"),
       L"[]", nullptr, true, 8},
      {"the schedule-for host's switch",
       std::string("{\"userOption3\":65536,\"passwordRulesOption\":4,\"passwordMinLength\":9,") + kBosses +
           "}",
       L"[{\"smtp\":\"boss@x.com\"}]", L"boss@x.com", false, 9},
      {"a commit that asks for no window", std::string("{\"userOption3\":65536}"), L"[]", nullptr, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignIn(c.config.c_str(), Profile(true));
    // The switches are written before the windows are made. A null address means the user's own
    // switch; an address means that host's, kept under a name ending in the address.
    if (c.userHidden) WriteShowSetting(false, nullptr);
    if (c.hiddenFor != nullptr) WriteShowSetting(false, c.hiddenFor);
    CDuiSettingWnd first(c.owners, L"");
    const std::string defaults = Data(first);
    CDuiSettingWnd window(c.owners, L"");
    window.SetData(FromUtf8(defaults));
    window.UpdateDiffFromProfile(FromUtf8(defaults));
    window.SetAppointmentInfo(L"{\"duration\":\"30\"}");
    // Either switch is enough to hide the window. In the last case neither is off, so this is true
    // and the password must be drawn all the same.
    EXPECT_EQ(window.IsShowSettingEnabled(), !c.userHidden && c.hiddenFor == nullptr);
    window.StoreDefaultSettings();
    const std::string committed = Data(window);
    const std::string password = Parsed(committed)["meetingPassword"].asString();
    std::uint64_t failed = 0;
    EXPECT_EQ(password.size(), c.length) << committed;
    EXPECT_TRUE(info_->GetUserConfig().CheckPasswordRules(FromUtf8(password), &failed)) << password;
    // A second read must give the password of the first; a new draw at each read would make the
    // settings differ from those already committed.
    EXPECT_EQ(Parsed(Data(window))["meetingPassword"].asString(), password) << "drawn once";
    // An empty password would fail here too, since searching for an empty string finds it at
    // position 0.
    EXPECT_EQ(ToUtf8(ReadDefaultSettingFile(nullptr).c_str()).find(password), std::string::npos)
        << "the password is the meeting's own, never one of the user's defaults";
    // Clean doesn't know this name, as it carries the host's address. Left in place, the value
    // would go on hiding the window for that host.
    if (c.hiddenFor != nullptr)
      DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey,
                     (std::wstring(L"showSetting_") + c.hiddenFor).c_str());
    Clean();
  }
}

// A commit without the window whose password is on while the account asks
// for a minimum no password can meet: the settings say they are not to be
// sent, instead of carrying an empty password as if all were well. A
// password that is off, or a minimum that can be met, is no failure.
TEST_F(DuiSettingWndTest, ACommitWithoutTheWindowFailsWhenNoPasswordCanMeetTheRule) {
  // Taken from the constant, so that the last case stays exactly on the limit if the limit
  // changes.
  const std::string longest = std::to_string(kPasswordMaxLength);
  struct Case {
    const char* what;
    std::string config;
    bool complete;
    size_t length;  // of the password sent
  } const cases[] = {
      {"required", "{\"userOption3\":65536,\"passwordMinLength\":300}", false, 0},
      {"on by default, with rules",
       "{\"useRandomPasswordByDefault\":true,\"passwordRulesOption\":20,\"passwordMinLength\":256}", false,
       0},
      {"off", "{\"passwordMinLength\":300}", true, 0},
      {"the longest", "{\"userOption3\":65536,\"passwordMinLength\":" + longest + "}", true,
       kPasswordMaxLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignIn(c.config.c_str(), Profile(true));
    CDuiSettingWnd window(L"[]", L"");
    window.SetAppointmentInfo(L"{\"duration\":\"30\"}");
    Brm::CStringT<wchar_t> settings;
    // The text is filled in even when the result is false: it still parses and has an empty
    // password. Only the result tells the caller not to send it.
    EXPECT_EQ(window.GetData(settings), c.complete);
    EXPECT_EQ(Parsed(ToUtf8(settings.c_str()))["meetingPassword"].asString().size(), c.length);
    // The refusal has to last; a second call must not turn it into success.
    EXPECT_EQ(window.GetData(settings), c.complete) << "asked again";
  }
}

// Case is ignored in the match and the list's spelling is what is kept, so "FR" gives "fr" and
// "zh-tw" gives "zh-TW". The whole text must match: "en;1;evil" begins with a real code and still
// falls back to the UI language.
TEST_F(DuiSettingWndTest, OnlyALanguageOfTheListIsKept) {
  SignIn("{}", Profile(true));
  const struct {
    const wchar_t* stored;  // in the meeting's settings
    std::string kept;       // "@": the UI language's
  } cases[] = {
      {L"FR", "fr"}, {L"zh-tw", "zh-TW"}, {L"en;1;evil", "@"}, {L"", "@"}, {L"xx", "@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.stored));
    CDuiSettingWnd window(L"[]", L"123");
    window.SetData((std::wstring(L"{\"language\":\"") + c.stored + L"\"}").c_str());
    Brm::CStringT<wchar_t> language;
    window.GetInvitationLanguage(language);
    const std::string expected = c.kept == "@" ? UiLanguage() : c.kept;
    EXPECT_EQ(ToUtf8(language.c_str()), expected);
    EXPECT_EQ(Parsed(Data(window))["language"].asString(), expected);
  }
}

TEST_F(DuiSettingWndTest, StoredDefaultsOfTheWrongTypesGiveTheProfilesDefaults) {
  proto::UserProfile p = Profile(true);
  // These bits, 1 << 9 here and 1 << 36 = 68719476736 in the configuration, turn two defaults on.
  // A stored value of the wrong type that was read as false would then show as a difference.
  p.set_user_option3(1LL << 9);               // waiting room by default
  SignIn("{\"userOption\":68719476736}", p);  // host video by default
  g_capabilities = 0xFFFFFFFF;
  // The profile's defaults are taken before the bad file is written, as they are the yardstick for
  // the second commit. The write that follows replaces whatever this commit stored.
  const Json::Value profileDefaults = Parsed(NewMeetingCommit());
  ASSERT_TRUE(WriteDefaultSettingFile(
      nullptr,
      L"{\"usePMI\":\"yes\",\"enableHostVideo\":{},\"audioOption\":\"1\",\"enableJBH\":[1],"
      L"\"enableWaitingRoom\":\"no\",\"jbhPriorTime\":2.5,\"language\":{},\"muteOnEntry\":[]}"));
  const Json::Value committed = Parsed(NewMeetingCommit());
  // Compared member by member, so that a failure names the setting whose bad value got through.
  for (const std::string& key : profileDefaults.getMemberNames()) {
    EXPECT_EQ(committed[key], profileDefaults[key]) << key;
  }
}

}  // namespace
