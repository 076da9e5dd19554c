/*
 * Builds protobuf meeting records field by field, serialises them to base64 and feeds them to
 * CMeetingInfo, then checks the members it fills and the JSON settings it derives. Most tests set
 * only the fields their rule depends on, so an absent field and a field set to zero can be told
 * apart. The user configuration is the second input: with provider accounts in it the settings
 * carry tspAudioOption, without them audioOption. Text goes through SettingsOf when only the
 * settings matter, and through a CMeetingInfo of the test's own when its members are checked too.
 */
#include "meetplanner/records/meeting_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "meetplanner/records/user_config.h"
#include "record_text.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using meetplanner_test::Base64Of;
using meetplanner_test::FullMeeting;

// Two empty objects are enough to count as having accounts, since the tests look at whether the
// list has entries and take the account name from the meeting record.
CUserConfig ConfigWithTspAccounts(bool accounts) {
  CUserConfig config;
  config.ParseFromJson(accounts ? L"{\"tspAccounts\":[{},{}]}" : L"{}");
  return config;
}

// gtest builds a new fixture for each test, so both configurations are parsed afresh and no test
// sees another's changes.
class MeetingInfoTest : public ::testing::Test {
 protected:
  CUserConfig noAccounts_ = ConfigWithTspAccounts(false);
  CUserConfig withAccounts_ = ConfigWithTspAccounts(true);

  // A failed parse is reported but does not stop the test, so the caller's checks then run on
  // whatever settings were left.
  Json::Value SettingsOf(const proto::MeetingProto& meeting, const CUserConfig& config) {
    CMeetingInfo info(config);
    EXPECT_TRUE(info.ParseFromBase64(Base64Of(meeting)));
    // Returned by value, because info ends with this call.
    return info.settings;
  }
  Json::Value SettingsOf(const proto::MeetingProto& meeting) { return SettingsOf(meeting, noAccounts_); }
};

// Covers the whole path with accounts configured: members, 64-bit words and the full JSON text.
// The record selects tsp1 with VoIP off, which is why the text has tspAudioOption 1 and no
// audioOption.
TEST_F(MeetingInfoTest, FullRecordGivesItsMembersAndSettings) {
  CMeetingInfo info(withAccounts_);
  ASSERT_TRUE(info.ParseFromBase64(Base64Of(FullMeeting())));
  EXPECT_STREQ(info.subject.c_str(), L"Weekly review; budget");
  EXPECT_STREQ(info.meetingNumber.c_str(), L"123456789");
  EXPECT_STREQ(info.joinUrl.c_str(), L"https://meet.example.com/j/123456789");
  EXPECT_STREQ(info.selectedAudioAccount.c_str(), L"tsp1");
  EXPECT_EQ(info.joinOption, 1);
  EXPECT_EQ(info.option3, 1LL << 53);

  // The comparison is on exact text. JsonCpp keeps object keys sorted, so a new setting belongs at
  // its alphabetical place here, and the writer ends the text with a newline. Numbers such as
  // meetingKey, duration and startTime are expected as strings, while jbhPriorTime is a number.
  EXPECT_EQ(
      winhelpers::ToUtf8(info.GetSettingJson().c_str()),
      "{\"additionalDCRegions\":[\"EU\",\"AP\"],\"alternateHosts\":[\"alt@example.com\",\"alt2@example.com\"]"
      ","
      "\"availableDialinCountry\":{\"hash\":\"h1\",\"includedTollfree\":true,\"selectedCountries\":[\"US\","
      "\"DE\"]},\"duration\":\"45\",\"enable3rdPartyAudio\":false,\"enableAudioWatermark\":true,"
      "\"enableAutoRecordingCloud\":false,\"enableAutoRecordingLocal\":false,\"enableHostVideo\":true,"
      "\"enableJBH\":true,\"enableMeetingToPublicEvent\":false,\"enableParticipantsVideo\":true,"
      "\"enableRegionCustomization\":true,\"enableTelephony\":true,\"enableVoIP\":false,"
      "\"enableWaitingRoom\":"
      "true,\"hostId\":\"host@example.com\",\"invitationEmail\":\"Join the "
      "meeting\",\"isSignedInUsersMeetingOn\""
      ":true,\"jbhPriorTime\":10,\"joinUrl\":\"https://meet.example.com/j/123456789\",\"meetingAuth\":{"
      "\"authDomain\":\"example.com\",\"authId\":\"a1\",\"authName\":\"Signed in\",\"authType\":2},"
      "\"meetingKey\":\"123456789\",\"meetingPassword\":\"s3cret!\",\"muteOnEntry\":true,\"recurrence\":true,"
      "\"restrictJoinDomains\":\"example.com\",\"startTime\":\"1767225600\",\"subject\":\"Weekly review; "
      "budget\",\"supportWaitingRoom\":false,\"thirdPartyAudio\":\"Dial 555\",\"trackingFields\":[{\"id\":"
      "\"t1\",\"mtValue\":\"m42\",\"required\":true,\"trackingField\":\"Cost "
      "centre\",\"trackingValue\":\"42\"}],"
      "\"tspAudioOption\":1,\"usePMI\":true}\n");
}

// Empty text is refused and leaves the settings null, written as "null". A record that is read but
// holds nothing usable gives an empty object instead, as the damaged text test shows.
TEST_F(MeetingInfoTest, EmptyTextIsNoRecord) {
  CMeetingInfo info(noAccounts_);
  EXPECT_FALSE(info.ParseFromBase64(L""));
  EXPECT_TRUE(info.settings.isNull());
  EXPECT_STREQ(info.GetSettingJson().c_str(), L"null\n");
}

// Field 59 replaces the meeting key only when it is positive. With 0 or -5 the number stays
// 123456789 and no original number is written; with 98765432101 both keys carry that value, which
// is also too large for 32 bits.
TEST_F(MeetingInfoTest, MeetingNumberFromField12Or59) {
  struct Case {
    bool has59;
    std::int64_t field59;
    const char* key;
    const char* original;  // null: no "originalMeetingNumber"
  } const cases[] = {
      {false, 0, "123456789", nullptr},
      {true, 0, "123456789", nullptr},
      {true, -5, "123456789", nullptr},
      {true, 98765432101, "98765432101", "98765432101"},
  };
  for (const Case& c : cases) {
    proto::MeetingProto meeting;
    meeting.set_meeting_key(123456789);
    if (c.has59) meeting.set_original_meeting_number(c.field59);
    CMeetingInfo info(noAccounts_);
    info.ParseFromBase64(Base64Of(meeting));
    EXPECT_EQ(info.settings["meetingKey"].asString(), c.key);
    EXPECT_STREQ(info.meetingNumber.c_str(), winhelpers::FromUtf8(c.key).c_str());
    // Membership is checked before the value is read, because operator[] on a settings object that
    // is not const adds a null member for a missing key.
    EXPECT_EQ(info.settings.isMember("originalMeetingNumber"), c.original != nullptr);
    if (c.original) {
      EXPECT_EQ(info.settings["originalMeetingNumber"].asString(), c.original);
    }
  }
}

// Neither option word is set here, and absent is not the same as zero: a first word of 0 writes
// its keys with their defaults, as the next test shows. The domains are set in the record and
// still left out, since they are written only along with the signed-in option.
TEST_F(MeetingInfoTest, NoOptionWordGivesNoneOfItsKeys) {
  proto::MeetingProto meeting;
  meeting.set_subject("x");
  meeting.set_restrict_join_domains("example.com");
  const Json::Value settings = SettingsOf(meeting);
  for (const char* key : {"isSignedInUsersMeetingOn", "usePMI", "enableHostVideo", "enableParticipantsVideo",
                          "enableJBH", "enable3rdPartyAudio", "enableTelephony", "enableVoIP", "audioOption",
                          "tspAudioOption", "restrictJoinDomains", "muteOnEntry", "enableWaitingRoom"}) {
    EXPECT_FALSE(settings.isMember(key)) << key;
  }
}

// Tries the bits of the first option word one at a time against the defaults of a zero word.
// Several bits switch a setting off: 14 both videos, 22 the host's, 23 the participants', 8
// enableJBH, 20 telephony, 21 VoIP. Bit 27 and join option 1 each turn usePMI on, and either of
// bits 59 and 60 means signed in. audioOption is 3 with third-party audio, 2 with telephony and
// VoIP, 1 with VoIP alone and 0 without VoIP.
TEST_F(MeetingInfoTest, OptionWordBits) {
  struct Case {
    // Unsigned, so that the row for bit 63 can be written as a plain shift; the cast below hands
    // the same bits to the signed field.
    std::uint64_t word;
    int joinOption;
    bool signedIn, usePmi, hostVideo, participantsVideo, jbh, thirdParty, telephony, voip;
    int audioOption;
  } const cases[] = {
      {0, 0, false, false, true, true, true, false, true, true, 2},
      {1ULL << 14, 0, false, false, false, false, true, false, true, true, 2},
      {1ULL << 22, 0, false, false, false, true, true, false, true, true, 2},
      {1ULL << 23, 0, false, false, true, false, true, false, true, true, 2},
      {1ULL << 8, 0, false, false, true, true, false, false, true, true, 2},
      {1ULL << 27, 0, false, true, true, true, true, false, true, true, 2},
      {0, 1, false, true, true, true, true, false, true, true, 2},
      {0, 2, false, false, true, true, true, false, true, true, 2},
      {1ULL << 25, 0, false, false, true, true, true, true, true, true, 3},
      {1ULL << 20, 0, false, false, true, true, true, false, false, true, 1},
      {1ULL << 21, 0, false, false, true, true, true, false, true, false, 0},
      {(1ULL << 20) | (1ULL << 21), 0, false, false, true, true, true, false, false, false, 0},
      {1ULL << 59, 0, true, false, true, true, true, false, true, true, 2},
      {1ULL << 60, 0, true, false, true, true, true, false, true, true, 2},
      {1ULL << 63, 0, false, false, true, true, true, false, true, true, 2},
  };
  for (const Case& c : cases) {
    proto::MeetingProto meeting;
    // Set for zero words too, as the field must be present for its keys to be written.
    meeting.set_num_29(static_cast<std::int64_t>(c.word));
    if (c.joinOption)
      meeting.set_extend_meeting_type_42(static_cast<proto::MeetingProto::ExtendMeetingType>(c.joinOption));
    // Being const, it reads a missing key as null without adding it, so the isMember checks see
    // the settings as they were written.
    const Json::Value s = SettingsOf(meeting);
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " join option " << c.joinOption);
    EXPECT_EQ(s["isSignedInUsersMeetingOn"].asBool(), c.signedIn);
    // No domains are set in these records, yet the key is there whenever the signed-in option is
    // on.
    EXPECT_EQ(s.isMember("restrictJoinDomains"), c.signedIn);
    EXPECT_EQ(s["usePMI"].asBool(), c.usePmi);
    EXPECT_EQ(s["enableHostVideo"].asBool(), c.hostVideo);
    EXPECT_EQ(s["enableParticipantsVideo"].asBool(), c.participantsVideo);
    EXPECT_EQ(s["enableJBH"].asBool(), c.jbh);
    EXPECT_EQ(s["enable3rdPartyAudio"].asBool(), c.thirdParty);
    EXPECT_EQ(s["enableTelephony"].asBool(), c.telephony);
    EXPECT_EQ(s["enableVoIP"].asBool(), c.voip);
    EXPECT_EQ(s["audioOption"].asInt(), c.audioOption);
    EXPECT_FALSE(s.isMember("tspAudioOption"));
  }
}

TEST_F(MeetingInfoTest, SignedInOnlyGivesTheDomainsOrAnEmptyText) {
  proto::MeetingProto meeting;
  meeting.set_num_29(1LL << 59);
  // Compared as a Json::Value because the type counts as well: asString would give an empty text
  // for a null member too.
  EXPECT_EQ(SettingsOf(meeting)["restrictJoinDomains"], Json::Value(""));
  meeting.set_restrict_join_domains("a.com,b.com");
  EXPECT_EQ(SettingsOf(meeting)["restrictJoinDomains"], Json::Value("a.com,b.com"));
}

// Each round sets a single bit and looks at all seven keys, so a bit that also switched a
// neighbour would show. With bit 34, for example, enableWaitingRoom must be true and
// supportWaitingRoom, bit 35, false.
TEST_F(MeetingInfoTest, SecondOptionWordBits) {
  struct Case {
    int bit;
    const char* key;
  } const cases[] = {
      {18, "enableAutoRecordingLocal"},   {19, "enableAutoRecordingCloud"}, {5, "muteOnEntry"},
      {21, "enableMeetingToPublicEvent"}, {49, "enableAudioWatermark"},     {34, "enableWaitingRoom"},
      {35, "supportWaitingRoom"},
  };
  for (const Case& c : cases) {
    proto::MeetingProto meeting;
    // The shift is done in 64 bits because bits 34, 35 and 49 do not fit in an int.
    meeting.set_num_78(static_cast<std::int64_t>(1ULL << c.bit));
    const Json::Value s = SettingsOf(meeting);
    for (const Case& other : cases)
      EXPECT_EQ(s[other.key].asBool(), other.bit == c.bit) << c.key << " " << other.key;
  }
}

// With accounts configured the option depends on the selected account and on VoIP: tsp1 gives 4
// with VoIP and 1 without, tsp2 gives 5 and 2. Names match in any capitals. Another name or an
// empty one gives 3 in both cases and logs an error.
TEST_F(MeetingInfoTest, ProviderAccountsChooseTheAudioOptionByTheSelectedAccount) {
  struct Case {
    const char* account;
    bool voip;
    int option;
    bool logged;
  } const cases[] = {
      {"tsp1", true, 4, false},  {"TSP2", true, 5, false},  {"other", true, 3, true},
      {"Tsp1", false, 1, false}, {"tsp2", false, 2, false}, {"", false, 3, true},
  };
  for (const Case& c : cases) {
    proto::MeetingProto meeting;
    // Bit 21 of the first option word turns VoIP off.
    meeting.set_num_29(c.voip ? 0 : 1LL << 21);
    meeting.set_selected_tsp_account(c.account);
    // Must exist before the record is parsed, since the error is logged during that call.
    meetplanner_test::LogCapture log;
    const Json::Value s = SettingsOf(meeting, withAccounts_);
    EXPECT_EQ(s["tspAudioOption"].asInt(), c.option) << c.account;
    EXPECT_FALSE(s.isMember("audioOption"));
    EXPECT_EQ(log.Contains(std::wstring(L"ERROR: selectedTspAccount is ") +
                           winhelpers::FromUtf8(c.account).c_str()),
              c.logged)
        << c.account;
  }
}

// Reads the same record under both configurations, so the difference can come only from the
// accounts.
TEST_F(MeetingInfoTest, SelectedAccountIsReadOnlyWithProviderAccounts) {
  proto::MeetingProto meeting;
  meeting.set_selected_tsp_account("tsp2");
  CMeetingInfo without(noAccounts_);
  without.ParseFromBase64(Base64Of(meeting));
  EXPECT_TRUE(without.selectedAudioAccount.IsEmpty());
  CMeetingInfo with(withAccounts_);
  with.ParseFromBase64(Base64Of(meeting));
  EXPECT_STREQ(with.selectedAudioAccount.c_str(), L"tsp2");
}

TEST_F(MeetingInfoTest, RecurrenceOnlyForMeetingType3) {
  for (int type = 0; type <= 3; ++type) {
    proto::MeetingProto meeting;
    meeting.set_meeting_type(static_cast<proto::MeetingProto::MeetingType>(type));
    // Comparing with a boolean Json::Value also requires the key to be present for types 0 to 2,
    // as false.
    EXPECT_EQ(SettingsOf(meeting)["recurrence"], Json::Value(type == 3)) << type;
  }
}

// The values sit at the edges where a narrower type would lose bits: around 32 bits, at both ends
// of the signed range, and at 2^53 + 1, which a double would round to 9007199254740992.
TEST_F(MeetingInfoTest, OptionWordsAreKeptWhole) {
  const std::int64_t words[] = {1, (1LL << 32) - 1, 1LL << 32, (1LL << 53) + 1, INT64_MAX, -1, INT64_MIN};
  for (std::int64_t word : words) {
    proto::MeetingProto meeting;
    meeting.set_num_29(word);
    meeting.set_num_78(word);
    meeting.set_num_116(word);
    CMeetingInfo info(noAccounts_);
    info.ParseFromBase64(Base64Of(meeting));
    EXPECT_EQ(info.option, word);
    EXPECT_EQ(info.option2, word);
    EXPECT_EQ(info.option3, word);
  }
}

// A record that breaks off still counts as read, and the fields before the break keep their
// values.
TEST_F(MeetingInfoTest, DamagedTextKeepsWhatWasReadBeforeTheDamage) {
  proto::MeetingProto meeting;
  meeting.set_subject("kept");
  meeting.set_meeting_key(42);
  std::string bytes = meeting.SerializeAsString();
  // The tag bytes e2 01 decode to 226, which is 28 * 8 + 2, a length-delimited field 28. It
  // announces 0x7f = 127 bytes and only three follow. The literal is split because a, b and c are
  // hex digits and would otherwise be taken into the \x7f escape.
  bytes += std::string(
      "\xe2\x01\x7f"
      "abc",
      6);  // field 28 with a length beyond the end
  CMeetingInfo info(noAccounts_);
  EXPECT_TRUE(info.ParseFromBase64(Base64Of(bytes)));
  EXPECT_STREQ(info.subject.c_str(), L"kept");
  EXPECT_EQ(info.settings["meetingKey"].asString(), "42");

  // "QQ==" is the single byte 0x41: a fixed64 tag of field 8 without its value.
  CMeetingInfo tiny(noAccounts_);
  EXPECT_TRUE(tiny.ParseFromBase64(L"QQ=="));
  EXPECT_FALSE(tiny.meeting.has_duration());
  EXPECT_EQ(tiny.settings, Json::Value(Json::objectValue));
}

// Before the call the key is 777, taken from field 59, and type 1 gives no recurrence. The call
// replaces the key, drops the original number and sets recurrence to true, whatever the record
// said.
TEST_F(MeetingInfoTest, SetPmiMeetingKeyTurnsTheSettingsIntoAPersonalMeeting) {
  proto::MeetingProto meeting;
  meeting.set_meeting_key(1);
  meeting.set_original_meeting_number(777);
  meeting.set_meeting_type(proto::MeetingProto::MEETING_TYPE_1);
  CMeetingInfo info(noAccounts_);
  info.ParseFromBase64(Base64Of(meeting));
  ASSERT_TRUE(info.settings.isMember("originalMeetingNumber"));
  info.SetPmiMeetingKey(L"5550001111");
  EXPECT_FALSE(info.settings.isMember("originalMeetingNumber"));
  EXPECT_EQ(info.settings["meetingKey"], Json::Value("5550001111"));
  EXPECT_EQ(info.settings["recurrence"], Json::Value(true));
}

// Empty lists leave no key at all, at the top level and inside availableDialinCountry. A scalar is
// written when it is present, so an authType explicitly set to 0 appears.
TEST_F(MeetingInfoTest, ListsAreWrittenOnlyWithEntries) {
  proto::MeetingProto meeting;
  meeting.mutable_available_dialin_country()->set_hash("h");
  meeting.mutable_meeting_auth()->set_auth_type(0);
  const Json::Value s = SettingsOf(meeting);
  EXPECT_FALSE(s.isMember("additionalDCRegions"));
  EXPECT_FALSE(s.isMember("alternateHosts"));
  EXPECT_FALSE(s.isMember("trackingFields"));
  EXPECT_EQ(winhelpers::WriteCompactJson(s["availableDialinCountry"]), "{\"hash\":\"h\"}\n");
  EXPECT_EQ(winhelpers::WriteCompactJson(s["meetingAuth"]), "{\"authType\":0}\n");
}

}  // namespace
