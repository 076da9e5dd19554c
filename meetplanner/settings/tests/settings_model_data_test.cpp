// SetData then GetData: a meeting's settings through the settings model.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/settings_registry.h"
#include "record_text.h"
#include "settings/settings_model.h"
#include "test_account.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// An account that is offered everything and locks nothing.
class SettingsModelDataTest : public ::testing::Test {
 protected:
  // Also called by hand within a test, to put the unlocked account back after a locked one was
  // loaded.
  void SetUp() override { Load("{\"supportFeatureOptions\":1}", OpenProfile()); }

  // Returns a fresh profile on each call, so a test can add locks, defaults or tracking fields to
  // its own copy and pass that to Load. lock_option is left unset, which is what keeps the
  // settings editable.
  static proto::UserProfile OpenProfile() {
    proto::UserProfile p;
    p.set_host_id("me@x.com");
    p.set_basic_user(0);
    p.set_num_11(1);
    p.set_num_30(0);
    p.set_user_option((1LL << 25) | (1LL << 28));
    // A test that needs another bit of user_option3 must OR it onto these four, as
    // LockedSettingsKeepTheProfileDefault does; a plain set would drop them.
    p.set_user_option3((1LL << 3) | (1LL << 7) | (1LL << 27) | (1LL << 37));
    return p;
  }

  // Replaces the account in the middle of a test as well as in SetUp. The tests build their models
  // after it, so that these see the new account.
  void Load(const char* configJson, const proto::UserProfile& profile) {
    account_.Load(configJson, profile, &sources_);
    // Set after account_.Load, which is handed sources_ to fill, so that the full mask is what the
    // models get.
    sources_.capabilities = 0xFFFFFFFF;
  }

  // Builds a new model for each call, so nothing one text left behind can affect the next; only
  // account_ and sources_ carry over. The default number 123 makes it an existing meeting, and an
  // empty number stands for a new one, which changes how the password is treated.
  Json::Value RoundTrip(const Brm::CStringT<wchar_t>& settings, const wchar_t* meetingNumber = L"123") {
    CSettingsModel model(sources_, L"[]", meetingNumber);
    model.SetData(settings);
    Json::Value out;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
    // functions that return void.
    EXPECT_TRUE(winhelpers::ParseJson(ToUtf8(model.GetData().c_str()), &out));
    return out;
  }

  // The result of ParseJson is not checked, so callers pass text known to be good. Scalars work
  // too: the text true gives a JSON bool, which lets table values be compared by type as well as
  // content.
  static Json::Value Parsed(const Brm::CStringT<wchar_t>& text) {
    Json::Value value;
    winhelpers::ParseJson(ToUtf8(text.c_str()), &value);
    return value;
  }

  // Declared before sources_, which is filled from it, so it is destroyed after it.
  TestAccount account_;
  // Tests may change this directly: the framework makes a new fixture object for each test, so the
  // changes end with it. The registry and the default setting file are not covered by that and are
  // cleaned up by the tests that write them.
  SettingsSources sources_;
};

// Turns a meeting record into settings text, sends that through the model and compares both ways:
// what the record gave must come back, and what comes back must be from the record or on the list
// of keys written regardless.
TEST_F(SettingsModelDataTest, MeetingRecordSettingsComeBackUnchanged) {
  // The keys GetData writes whatever it was given.
  const std::set<std::string> alwaysWritten = {"usePMI",
                                               "enableHostVideo",
                                               "enableParticipantsVideo",
                                               "audioOption",
                                               "enableWaitingRoom",
                                               "enableJBH",
                                               "jbhPriorTime",
                                               "meetingPassword",
                                               "supportWaitingRoom",
                                               "language",
                                               "muteOnEntry",
                                               "isSignedInUsersMeetingOn",
                                               "enableAudioWatermark",
                                               "enableAutoRecordingMtgLevelFirst",
                                               "enableAutoRecordingLocal",
                                               "enableAutoRecordingCloud",
                                               "enableMeetingToPublicEvent",
                                               "alternateHosts",
                                               "availableDialinCountry",
                                               "enableRegionCustomization",
                                               "additionalDCRegions"};
  // The two option words of a record. The rows go from no bit, through single bits and small
  // groups, to all 64 bits of both.
  struct Case {
    std::uint64_t option;
    std::uint64_t option2;
  } const cases[] = {
      {0, 0},
      {1ULL << 14, 1ULL << 5},
      {1ULL << 22, 1ULL << 18},
      {1ULL << 23, 1ULL << 19},
      {1ULL << 8, 1ULL << 21},
      {1ULL << 25, 1ULL << 49},
      {1ULL << 20, (1ULL << 34) | (1ULL << 35)},
      {1ULL << 21, 1ULL << 35},
      {(1ULL << 20) | (1ULL << 21), 0},
      {1ULL << 59, 0},
      {1ULL << 27, 0},
      {~0ULL, ~0ULL},
  };
  for (const Case& c : cases) {
    proto::MeetingProto meeting = meetplanner_test::FullMeeting();
    // The record field is signed; the cast keeps the bit pattern, so ~0ULL is stored as -1 with
    // all bits still set.
    meeting.set_num_29(static_cast<std::int64_t>(c.option));
    meeting.set_num_78(static_cast<std::int64_t>(c.option2));
    meeting.set_extend_meeting_type_42(proto::MeetingProto::EXTEND_MEETING_TYPE_0);
    // The tracking fields that come back follow the profile's list and not the meeting's, and
    // OpenProfile has none, so the record's own could not return unchanged.
    meeting.clear_tracking_fields();
    CMeetingInfo info(account_.config());
    info.ParseFromBase64(meetplanner_test::Base64Of(meeting));
    // The record's settings as a tree are the expectation, while GetSettingJson gives the model
    // the same settings as text.
    const Json::Value in = info.settings;
    const Json::Value out = RoundTrip(info.GetSettingJson());
    // Adds the two option words in hex to each failure below, since the key alone would not tell
    // which row failed.
    SCOPED_TRACE(testing::Message() << std::hex << c.option << " " << c.option2);
    for (const std::string& key : in.getMemberNames()) {
      // Stops at a lost key: reading a missing member of a const Json::Value gives null, and the
      // comparison below would then report a wrong value instead of a missing one.
      ASSERT_TRUE(out.isMember(key)) << key << " was lost";
      if (key == "supportWaitingRoom") {
        EXPECT_EQ(out[key], Json::Value(true)) << "always written as true";
      } else if (key == "enableWaitingRoom" && !in["supportWaitingRoom"].asBool()) {
        EXPECT_EQ(out[key], Json::Value(false)) << "without support: the profile's default";
      } else {
        EXPECT_EQ(out[key], in[key]) << key;
      }
    }
    // The opposite direction: the loop above cannot notice a key that only the output has.
    for (const std::string& key : out.getMemberNames()) {
      EXPECT_TRUE(in.isMember(key) || alwaysWritten.count(key)) << key << " was invented";
    }
  }
}

TEST_F(SettingsModelDataTest, UnknownMembersPassThrough) {
  const Json::Value out = RoundTrip(L"{\"ownKey\":{\"a\":[1,2]},\"meetingKey\":\"9\",\"subject\":\"s\"}");
  // The expected text ends in a line break because WriteCompactJson writes one.
  EXPECT_EQ(winhelpers::WriteCompactJson(out["ownKey"]), "{\"a\":[1,2]}\n");
  // The string "9" must stay a string; Json::Value("9") is not equal to the number 9.
  EXPECT_EQ(out["meetingKey"], Json::Value("9"));
  EXPECT_EQ(out["subject"], Json::Value("s"));
}

TEST_F(SettingsModelDataTest, AudioOptionFollowsTheProviderAccounts) {
  // The account from SetUp has no tspAccounts, so tspAudioOption is dropped and audioOption 1 is
  // kept. With the two accounts loaded below it is the other way round: tspAudioOption 5 stays and
  // audioOption is not written.
  EXPECT_FALSE(RoundTrip(L"{\"tspAudioOption\":4,\"audioOption\":1}").isMember("tspAudioOption"));
  EXPECT_EQ(RoundTrip(L"{\"tspAudioOption\":4,\"audioOption\":1}")["audioOption"], Json::Value(1));
  Load("{\"tspAccounts\":[1,2]}", OpenProfile());
  const Json::Value out = RoundTrip(L"{\"tspAudioOption\":5,\"audioOption\":1}");
  EXPECT_EQ(out["tspAudioOption"], Json::Value(5));
  EXPECT_FALSE(out.isMember("audioOption"));
}

TEST_F(SettingsModelDataTest, Password) {
  // With the number 123 the meeting exists, so its own password is kept, be it abc or empty. With
  // no number the password given is used only together with usePMI.
  EXPECT_EQ(RoundTrip(L"{\"meetingPassword\":\"abc\"}")["meetingPassword"], Json::Value("abc"));
  EXPECT_EQ(RoundTrip(L"{\"meetingPassword\":\"\"}")["meetingPassword"], Json::Value(""));
  EXPECT_EQ(RoundTrip(L"{\"meetingPassword\":\"abc\"}", L"")["meetingPassword"], Json::Value(""))
      << "a new meeting without the personal meeting ID keeps the account's default";
  EXPECT_EQ(RoundTrip(L"{\"meetingPassword\":\"abc\",\"usePMI\":true}", L"")["meetingPassword"],
            Json::Value("abc"));
  // A number is not turned into the text "5"; a password of the wrong type reads as empty.
  EXPECT_EQ(RoundTrip(L"{\"meetingPassword\":5}")["meetingPassword"], Json::Value(""));
}

TEST_F(SettingsModelDataTest, ListsAndDialinCountries) {
  const Json::Value out = RoundTrip(
      L"{\"availableDialinCountry\":{\"hash\":\"h\",\"selectedCountries\":[\"US\"],\"allCountries\":[\"US\","
      L"\"DE\"]}}");
  // allCountries is not written back, and includedTollfree, which the input lacks, is written as
  // false.
  EXPECT_EQ(winhelpers::WriteCompactJson(out["availableDialinCountry"]),
            "{\"hash\":\"h\",\"includedTollfree\":false,\"selectedCountries\":[\"US\"]}\n");
  EXPECT_TRUE(out["alternateHosts"].isNull()) << "no alternate host: null";
  // Needed beside the null check: `out` is const, and reading a missing member would give null as
  // well. The key has to be there with a null value.
  EXPECT_TRUE(out.isMember("alternateHosts"));
  EXPECT_EQ(RoundTrip(L"{\"additionalDCRegions\":[]}")["additionalDCRegions"], Json::Value())
      << "empty lists are null";
}

TEST_F(SettingsModelDataTest, LockedSettingsKeepTheProfileDefault) {
  proto::UserProfile p = OpenProfile();
  // Bits 1 and 16 lock enableHostVideo and usePMI, the same positions as in the table of the next
  // test.
  p.set_lock_option((1LL << 1) | (1LL << 16));
  p.set_user_option3(p.user_option3() | (1LL << 8));                    // the personal meeting ID by default
  // 68719476736 is 1 << 36. The profile now has both settings on while the meeting asks for both
  // off, so a result of true can only be the profile's default.
  Load("{\"userOption\":68719476736,\"supportFeatureOptions\":1}", p);  // host video on by default
  const Json::Value out = RoundTrip(L"{\"enableHostVideo\":false,\"usePMI\":false}");
  EXPECT_EQ(out["enableHostVideo"], Json::Value(true));
  EXPECT_EQ(out["usePMI"], Json::Value(true));
}

// Each row names a lock bit and a value that differs from what the account gives when the bit is
// set. The value must come back while the setting is unlocked and must not come back once its bit
// is set.
TEST_F(SettingsModelDataTest, ALockedSettingIsNotRead) {
  struct Case {
    int bit;
    const char* key;
    const char* value;
  } const cases[] = {
      {1, "enableHostVideo", "true"},
      {2, "enableParticipantsVideo", "true"},
      {3, "audioOption", "0"},
      {4, "enableJBH", "true"},
      {5, "muteOnEntry", "true"},
      {9, "enableAutoRecordingCloud", "true"},
      {11, "enableMeetingToPublicEvent", "true"},
      {12, "enableAudioWatermark", "false"},  // a locked watermark stays on
      {16, "usePMI", "true"},
      {17, "enableWaitingRoom", "true"},
  };
  for (const Case& c : cases) {
    // supportWaitingRoom goes into every text for the sake of the enableWaitingRoom row: without
    // it the model falls back to the profile's default, and that row would fail even unlocked.
    const Brm::CStringT<wchar_t> settings =
        FromUtf8(std::string("{\"") + c.key + "\":" + c.value + ",\"supportWaitingRoom\":true}");
    EXPECT_EQ(RoundTrip(settings)[c.key], Parsed(FromUtf8(c.value))) << c.key << " unlocked";
    proto::UserProfile p = OpenProfile();
    p.set_lock_option(1LL << c.bit);
    Load("{\"supportFeatureOptions\":1}", p);
    EXPECT_NE(RoundTrip(settings)[c.key], Parsed(FromUtf8(c.value))) << c.key << " locked by bit " << c.bit;
    // Loads the open account again; otherwise the unlocked check of the next row would run with
    // this row's lock still in place.
    SetUp();
  }
}

TEST_F(SettingsModelDataTest, PersonalMeetingIdDisabledForTheChosenHost) {
  ScheduleForHost boss;
  boss.email = L"Boss@x.com";
  boss.hostId = L"boss-id";
  boss.disablePmi = true;
  // Added after SetUp has loaded the account and before the first RoundTrip builds a model.
  sources_.scheduleForHosts.push_back(boss);
  EXPECT_EQ(RoundTrip(L"{\"usePMI\":true,\"scheduleFor\":\"boss@X.com\"}")["usePMI"], Json::Value(false));
  EXPECT_EQ(RoundTrip(L"{\"usePMI\":true,\"hostId\":\"BOSS-ID\"}")["usePMI"], Json::Value(false));
  EXPECT_EQ(RoundTrip(L"{\"usePMI\":true,\"hostId\":\"me@x.com\"}")["usePMI"], Json::Value(true));
  EXPECT_EQ(RoundTrip(L"{\"usePMI\":true,\"scheduleFor\":\"boss@x.com\"}")["scheduleFor"],
            Json::Value("boss@x.com"));
}

TEST_F(SettingsModelDataTest, TextsAreReadAsUtf8) {
  // A hex escape takes as many hex digits as follow it; here each is ended by a letter beyond f, a
  // backslash or a quote. U+00F6 must come back as the two UTF-8 bytes C3 B6, and U+00E9 as C3 A9.
  const Json::Value out =
      RoundTrip(L"{\"scheduleFor\":\"j\x00f6rg@x.com\",\"language\":\"\x4e2d\x6587\",\"hostId\":\"\x00e9\"}");
  EXPECT_EQ(out["scheduleFor"], Json::Value("j\xc3\xb6rg@x.com"));
  // A language that is none of the list's is not sent, whatever its text.
  EXPECT_NE(ListedInvitationLanguage(winhelpers::FromUtf8(out["language"].asString()).c_str()), nullptr)
      << out["language"].asString();
  EXPECT_EQ(out["hostId"], Json::Value("\xc3\xa9"));
}

TEST_F(SettingsModelDataTest, StoringTheDefaultsKeepsTheMeetingsOwnMembers) {
  CSettingsModel model(sources_, L"[]", L"123");
  model.SetData(L"{\"originalMeetingNumber\":\"98765432101\",\"enableJBH\":true,\"audioOption\":0}");
  // Storing writes the default file but must leave the model alone: originalMeetingNumber belongs
  // to this one meeting, so it stays in GetData and must not get into the file that serves later
  // meetings.
  model.StoreDefaultSettings();
  Json::Value out;
  ASSERT_TRUE(winhelpers::ParseJson(ToUtf8(model.GetData().c_str()), &out));
  EXPECT_EQ(out["originalMeetingNumber"], Json::Value("98765432101"));
  Brm::CStringT<wchar_t> stored = ReadDefaultSettingFile(nullptr);
  EXPECT_EQ(ToUtf8(stored.c_str()).find("originalMeetingNumber"), std::string::npos);
  EXPECT_NE(ToUtf8(stored.c_str()).find("\"audioOption\":0"), std::string::npos) << ToUtf8(stored.c_str());
  // The file is on disk and would outlast the fixture.
  RemoveDefaultSettingFile(nullptr);
}

TEST_F(SettingsModelDataTest, AppointmentInviteesAndLanguage) {
  CSettingsModel model(sources_, L"[]", L"");
  // The duration arrives as the string "45" and is read as a number. The broken text that follows
  // must not undo it: 45 and the recurrence are still there afterwards.
  model.SetAppointmentInfo(L"{\"duration\":\"45\",\"recurrence\":true,\"subject\":\"x\"}");
  model.SetAppointmentInfo(L"{broken");
  EXPECT_EQ(model.GetDuration(), 45);
  EXPECT_TRUE(model.IsRecurring());
  // The second element, 3, is not an object and is skipped, which leaves one invitee.
  model.SetInvitees(L"[{\"email\":\"a@x.com\",\"displayName\":\"A\"},3]");
  // ASSERT because the next line reads element 0, which must not happen on an empty list.
  ASSERT_EQ(model.GetInvitees().size(), 1u);
  EXPECT_STREQ(model.GetInvitees()[0].email.c_str(), L"a@x.com");
  EXPECT_STREQ(model.GetInvitationLanguage().c_str(), L"en");
  // An empty language does not blank the setting: en is still returned.
  model.SetInvitationLanguage(L"");
  EXPECT_STREQ(model.GetInvitationLanguage().c_str(), L"en");
  model.SetInvitationLanguage(L"de");
  EXPECT_STREQ(model.GetInvitationLanguage().c_str(), L"de");
}

TEST_F(SettingsModelDataTest, ShowSettingOfTheOwnerOrItsHost) {
  Load("{\"bosses\":[{\"email\":\"boss@x.com\",\"displayName\":\"Boss\",\"pmi\":\"5\"}]}", OpenProfile());
  // Expects that no switch is stored yet, which is why the values are deleted at the end: a
  // showSetting of false left behind would turn this check box on in the next run.
  EXPECT_FALSE(CSettingsModel(sources_, L"[]", L"").state.chk_saveandnotshowagain);
  WriteShowSetting(false, nullptr);
  EXPECT_FALSE(CSettingsModel(sources_, L"[]", L"").IsShowSettingEnabled());
  // The check box is the reverse of the switch: showing turned off means the box is ticked.
  EXPECT_TRUE(CSettingsModel(sources_, L"[]", L"").state.chk_saveandnotshowagain);
  CSettingsModel forBoss(sources_, L"[{\"smtp\":\"BOSS@x.com\"}]", L"");
  EXPECT_TRUE(forBoss.permissions.ownerIsBoss);
  EXPECT_TRUE(forBoss.IsShowSettingEnabled()) << "the host's own switch, not set";
  WriteShowSetting(false, L"boss@x.com");
  // The same model object gives a new answer after the write, so the switch is read at the time of
  // the call and not kept from construction.
  EXPECT_FALSE(forBoss.IsShowSettingEnabled());
  for (const wchar_t* account : {static_cast<const wchar_t*>(nullptr), L"boss@x.com"}) {
    std::wstring name = L"showSetting";
    if (account) name += std::wstring(L"_") + account;
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, name.c_str());
  }
}

TEST_F(SettingsModelDataTest, DefaultsAreStoredOnlyWhenTheyDifferFromTheProfile) {
  // Puts a file in place first, so that its removal can be seen. Its enableJBH true does not make
  // the next model differ: that one still equals the profile, and storing it deletes the file.
  ASSERT_TRUE(WriteDefaultSettingFile(nullptr, L"{\"enableJBH\":true}"));
  CSettingsModel same(sources_, L"[]", L"");
  same.StoreDefaultSettings();
  EXPECT_FALSE(same.IsDiffFromProfile());
  EXPECT_TRUE(ReadDefaultSettingFile(nullptr).IsEmpty()) << "the profile's defaults: the file goes";

  CSettingsModel changed(sources_, L"[]", L"");
  changed.state.chk_joinbeforehost = true;
  changed.StoreDefaultSettings();
  EXPECT_TRUE(changed.IsDiffFromProfile());
  Json::Value stored = Parsed(ReadDefaultSettingFile(nullptr));
  EXPECT_EQ(stored["enableJBH"], Json::Value(true));
  // The password is left out of the stored defaults.
  EXPECT_FALSE(stored.isMember("meetingPassword"));

  CSettingsModel german(sources_, L"[]", L"");
  german.SetInvitationLanguage(L"de");
  german.StoreDefaultSettings();
  EXPECT_TRUE(german.IsDiffFromProfile()) << "another invitation language";
  EXPECT_EQ(Parsed(ReadDefaultSettingFile(nullptr))["language"], Json::Value("de"));

  CSettingsModel forHost(sources_, L"[]", L"");
  // Choosing another host makes StoreDefaultSettings leave this file alone, so the German defaults
  // stored just before are still in it. Without that rule this otherwise unchanged model would
  // replace or remove them.
  forHost.state.combo_schedulefor = L"boss@x.com";
  forHost.StoreDefaultSettings();
  EXPECT_EQ(Parsed(ReadDefaultSettingFile(nullptr))["language"], Json::Value("de"))
      << "another host's meeting";
  RemoveDefaultSettingFile(nullptr);
}

TEST_F(SettingsModelDataTest, TrackingFieldsTakeTheMeetingsValuesById) {
  proto::UserProfile p = OpenProfile();
  for (const char* id : {"t1", "t2"}) {
    proto::TrackingField* field = p.add_tracking_fields();
    field->set_id(id);
    field->set_trackingfield(std::string("Field ") + id);
    field->set_trackingvalue("a^^^b");
    // Only t2 is required, so the expected text shows that the flag follows the right field.
    field->set_required(std::string(id) == "t2");
  }
  Load("{\"supportFeatureOptions\":1}", p);
  const Json::Value out = RoundTrip(
      L"{\"trackingFields\":[{\"id\":\"t2\",\"mtValue\":\"b\"},{\"id\":\"T1\",\"mtValue\":\"x\"},"
      L"{\"id\":\"zz\",\"mtValue\":\"q\"}]}");
  // The list is the profile's, in its order, with only mtValue taken from the meeting. t2 gets b
  // although it came first in the input, T1 does not match t1 because ids are compared with case,
  // so t1 stays empty, and zz is dropped.
  EXPECT_EQ(winhelpers::WriteCompactJson(out["trackingFields"]),
            "[{\"id\":\"t1\",\"mtValue\":\"\",\"required\":false,\"trackingField\":\"Field t1\","
            "\"trackingValue\":\"a^^^b\"},{\"id\":\"t2\",\"mtValue\":\"b\",\"required\":true,"
            "\"trackingField\":\"Field t2\",\"trackingValue\":\"a^^^b\"}]\n");
}

TEST_F(SettingsModelDataTest, ValuesOfAnotherTypeNeverEndTheCommit) {
  // Holds members of the wrong type, a number far beyond an int (1e300), roots that are not
  // objects, and wrong types one level down. JsonCpp throws when a value cannot be converted, so
  // reading such a member without checking its type would end the test with an exception.
  const char* const texts[] = {
      "{\"usePMI\":{},\"enableHostVideo\":[],\"audioOption\":\"2\",\"isSignedInUsersMeetingOn\":{},"
      "\"meetingAuth\":[1],\"enableAudioWatermark\":\"x\",\"alternateHosts\":{\"a\":1},\"trackingFields\":[1,"
      "[2]],"
      "\"availableDialinCountry\":[],\"language\":{},\"additionalDCRegions\":\"EU\",\"scheduleFor\":[],"
      "\"hostId\":7,\"meetingPassword\":{},\"jbhPriorTime\":1e300}",
      "[]",
      "\"text\"",
      "{\"availableDialinCountry\":{\"hash\":{},\"selectedCountries\":{\"x\":1}}}",
  };
  for (const char* text : texts) {
    const Json::Value out = RoundTrip(FromUtf8(text));
    // Even an array or a bare string as input must give an object, as the model writes its own
    // members.
    EXPECT_TRUE(out.isObject()) << text;
  }
}

TEST_F(SettingsModelDataTest, UpdateDiffFromProfileAndChangeDetection) {
  CSettingsModel model(sources_, L"[]", L"123");
  // Taken before SetData, so this is what the model holds from the account alone; feeding it back
  // must not count as a difference.
  const Brm::CStringT<wchar_t> same = model.GetData();
  model.SetData(same);
  model.UpdateDiffFromProfile(same);
  EXPECT_FALSE(model.IsDiffFromProfile());
  EXPECT_FALSE(CSettingsModel::IsSettingChanged(same, model.GetData()));

  // A second model, so that the result cannot come from anything the first one kept.
  CSettingsModel other(sources_, L"[]", L"123");
  Json::Value changed = Parsed(same);
  // Flips the value instead of setting a fixed one, so the text differs whatever the account's
  // default is.
  changed["enableJBH"] = !changed["enableJBH"].asBool();
  const Brm::CStringT<wchar_t> changedText = FromUtf8(winhelpers::WriteCompactJson(changed));
  other.SetData(changedText);
  other.UpdateDiffFromProfile(changedText);
  EXPECT_TRUE(other.IsDiffFromProfile());
  EXPECT_TRUE(CSettingsModel::IsSettingChanged(same, other.GetData()));
}

}  // namespace
