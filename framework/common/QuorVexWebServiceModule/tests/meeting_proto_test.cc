// The generated classes of meeting.proto: defaults, required fields, names
// and the written form.
#include "meeting.pb.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webservice_schema/schema_reader.h"
#include "wire_bytes.h"

namespace proto = com::quorvex::webapp::proto;
using schema_test::WireBytes;

namespace {

// In proto2 an enum field without an explicit default starts at the first value its enum lists.
// The enums of these four fields have no 0 among their values, so an unset field reads as 1.
TEST(MeetingProto, TheFourNonZeroDefaultsAreOne) {
  const proto::H323DeviceProto device;
  EXPECT_FALSE(device.has_device_type());
  EXPECT_EQ(proto::H323DeviceProto_DeviceType_DEVICE_TYPE_1, device.device_type());
  // The contrast within the same message: this enum does include 0, so its unset field starts
  // there.
  EXPECT_EQ(proto::H323DeviceProto_EncryptType_ENCRYPT_TYPE_0, device.encrypt_type());

  const proto::KivoPresence_Alert alert;
  EXPECT_EQ(1, alert.name());
  EXPECT_EQ(1, alert.valuetype());

  proto::CloudPBXCallLog log;
  EXPECT_EQ(1, log.call_log_action());
  EXPECT_EQ("", log.SerializePartialAsString());  // an unset default is not written

  // Clear goes back to the default, not to 0.
  log.set_call_log_action(proto::CloudPBXCallLog_CallLogAction_CALL_LOG_ACTION_4);
  log.Clear();
  // Presence and value are checked apart. After Clear the getter still answers 1, so code that
  // must tell an unset action from a real 1 has to ask has_call_log_action.
  EXPECT_FALSE(log.has_call_log_action());
  EXPECT_EQ(1, log.call_log_action());

  // Every other enum field starts at 0.
  EXPECT_EQ(0, proto::SplashPageForWaitingRoom().waiting_room_layout());
  EXPECT_EQ(0, proto::VenueLink().event());
  EXPECT_EQ(0, proto::MeetingProto().meeting_type());
}

// Validity decides what a parse keeps: a proto2 reader does not store an enum number that the
// validator refuses, and the field stays unset. The VenueLink and KivoPresence cases of the
// IsInitialized test rest on this.
TEST(MeetingProto, EnumValidatorsAcceptExactlyTheirValues) {
  struct Case {
    const char* name;
    bool (*is_valid)(int);
    std::vector<int> valid;
  };
  // Each list is the complete set, so a value added to the schema must be added here too.
  // VenueLink.Event has a gap at 2, which a plain range check would miss.
  const std::vector<Case> cases = {
      {"H323DeviceProto.DeviceType", proto::H323DeviceProto_DeviceType_IsValid, {1, 2, 3}},
      {"H323DeviceProto.EncryptType", proto::H323DeviceProto_EncryptType_IsValid, {0, 1, 2}},
      {"MeetingProto.Status", proto::MeetingProto_Status_IsValid, {0, 1, 2}},
      {"MeetingProto.MeetingType", proto::MeetingProto_MeetingType_IsValid, {0, 1, 2, 3}},
      {"MeetingProto.ExtendMeetingType", proto::MeetingProto_ExtendMeetingType_IsValid, {0, 1, 2, 3}},
      {"MeetingProto.CalloutType", proto::MeetingProto_CalloutType_IsValid, {0, 1, 2}},
      {"MeetingProto.WaitMeetingStatus", proto::MeetingProto_WaitMeetingStatus_IsValid, {0, 1, 2, 3}},
      {"CloudPBXCallLog.CallLogAction", proto::CloudPBXCallLog_CallLogAction_IsValid, {1, 2, 3, 4, 5}},
      {"SplashPageForWaitingRoom.WaitingRoomLayout",
       proto::SplashPageForWaitingRoom_WaitingRoomLayout_IsValid,
       {0, 1}},
      {"MeetingStatusProto.Status", proto::MeetingStatusProto_Status_IsValid, {0, 1, 2}},
      {"MeetingStatusProto.Sender", proto::MeetingStatusProto_Sender_IsValid, {0, 1}},
      {"MeetingStatusListProto.Event", proto::MeetingStatusListProto_Event_IsValid, {0, 1, 2, 3, 4, 5}},
      {"VenueLink.Event", proto::VenueLink_Event_IsValid, {0, 1, 3, 4, 5, 6, 7}},
      {"KivoPresence.Event", proto::KivoPresence_Event_IsValid, {0, 1, 2, 3, 4}},
      {"KivoPresence.AlertValueType", proto::KivoPresence_AlertValueType_IsValid, {1, 2}},
  };
  for (const Case& c : cases) {
    // The listed values lie between 0 and 7, so -2 to 9 covers the gaps and both outer edges.
    for (int value = -2; value <= 9; ++value) {
      const bool expected = std::find(c.valid.begin(), c.valid.end(), value) != c.valid.end();
      EXPECT_EQ(expected, c.is_valid(value)) << c.name << " " << value;
    }
  }
  // AlertName reaches 38, past the range of the loop above, so it gets its own. The nearest values
  // that must fail are 0 and 39.
  for (int value = -1; value <= 40; ++value) {
    EXPECT_EQ(value >= 1 && value <= 38, proto::KivoPresence_AlertName_IsValid(value)) << value;
  }
  // The returned name is the bare enumerator, without the message prefix that the C++ constant
  // carries.
  EXPECT_EQ("EXTEND_MEETING_TYPE_3", proto::MeetingProto_ExtendMeetingType_Name(
                                         proto::MeetingProto_ExtendMeetingType_EXTEND_MEETING_TYPE_3));
}

TEST(MeetingProto, TypeNamesCarryThePackage) {
  EXPECT_EQ("com.quorvex.webapp.proto.AttendeeProto", proto::AttendeeProto().GetTypeName());
  EXPECT_EQ("com.quorvex.webapp.proto.MeetingProto", proto::MeetingProto().GetTypeName());
  // A nested message has a dot in its type name, while its C++ class joins the two names with an
  // underscore.
  EXPECT_EQ("com.quorvex.webapp.proto.KivoPresence.Alert", proto::KivoPresence_Alert().GetTypeName());
  EXPECT_EQ("com.quorvex.webapp.proto.SplashPageForWaitingRoom",
            proto::SplashPageForWaitingRoom().GetTypeName());
}

// IsInitialized of a message read from bytes.
struct InitCase {
  const char* what;
  // Reads and checks only when called. Hiding the message type behind a function lets one table
  // hold cases of many types.
  std::function<bool()> is_initialized;
  bool expected;
};

// Turns bytes into a deferred check for one message type. The read itself is expected to succeed
// even when required fields are missing, because a partial parse does not look at them;
// IsInitialized then gives the verdict that the table compares.
template <typename Message>
std::function<bool()> InitializedAfterReading(const std::string& bytes) {
  // Captures the bytes by value: the argument is often a temporary from str(), which is gone by
  // the time the loop calls the function.
  return [bytes] {
    Message message;
    EXPECT_TRUE(proto::ReadSchemaMessage(bytes, &message));
    return message.IsInitialized();
  };
}

// A message is initialized when its own required fields are set and each sub-message present in it
// is initialized too. An absent sub-message is not looked at, which is why an empty MeetingProto
// passes although an AuthProto inside it would need auth_type. In the same way a repeated field
// without elements is no obstacle, but one incomplete element makes the whole message fail.
TEST(MeetingProto, IsInitializedTellsMissingRequiredFieldsAtAnyDepth) {
  const WireBytes interpreter_12 = WireBytes().Bytes(1, "a").Bytes(2, "b");
  // Extends a copy, so interpreter_12 itself stays without field 3 for the failing case.
  const WireBytes interpreter_123 = WireBytes(interpreter_12).Bytes(3, "c");
  const WireBytes auth_ok = WireBytes().Varint(3, 1);
  // The AuthProto in field 134 has its auth_id but not auth_type, field 3, and that alone makes
  // the meeting incomplete.
  const WireBytes meeting_with_bad_auth = WireBytes().Message(134, WireBytes().Bytes(1, "id"));
  // Two kinds of case are easy to misread. VenueLink with event 2 does carry bytes for field 1,
  // but 2 is not a valid event, so the required field stays unset and the result is false; the
  // same bytes with event 3 give true. An alert named 0 fails likewise, since names begin at 1. In
  // the MeetingListProto case the first meeting is complete and the second is not, so a check that
  // stopped after one element would be noticed.
  const std::vector<InitCase> cases = {
      {"empty H323DeviceProto", InitializedAfterReading<proto::H323DeviceProto>(""), false},
      {"empty MeetingProto", InitializedAfterReading<proto::MeetingProto>(""), true},
      {"empty UserProfile", InitializedAfterReading<proto::UserProfile>(""), false},
      {"UserProfile with host_id",
       InitializedAfterReading<proto::UserProfile>(WireBytes().Bytes(1, "h").str()), true},
      {"interpreter without field 3",
       InitializedAfterReading<proto::InterpreterListProto>(WireBytes().Message(1, interpreter_12).str()),
       false},
      {"interpreter complete",
       InitializedAfterReading<proto::InterpreterListProto>(WireBytes().Message(1, interpreter_123).str()),
       true},
      {"second meeting's AuthProto without auth_type",
       InitializedAfterReading<proto::MeetingListProto>(
           WireBytes().Message(1, WireBytes().Message(134, auth_ok)).Message(1, meeting_with_bad_auth).str()),
       false},
      {"empty MeetingListProto", InitializedAfterReading<proto::MeetingListProto>(""), true},
      {"AvailableDialinCountry without hash in a meeting",
       InitializedAfterReading<proto::MeetingProto>(WireBytes().Message(94, WireBytes().Varint(4, 1)).str()),
       false},
      {"UserGroup with field 1 only in a profile",
       InitializedAfterReading<proto::UserProfile>(
           WireBytes().Bytes(1, "h").Message(23, WireBytes().Bytes(1, "g")).str()),
       false},
      {"FileIntegrationList with field 1 and no elements",
       InitializedAfterReading<proto::FileIntegrationList>(WireBytes().Bytes(1, "x").str()), true},
      {"FileIntegrationList whose element lacks field 2",
       InitializedAfterReading<proto::FileIntegrationList>(
           WireBytes().Bytes(1, "x").Message(2, WireBytes().Bytes(1, "a")).str()),
       false},
      {"RendererOption without field 7 in a profile",
       InitializedAfterReading<proto::UserProfile>(
           WireBytes()
               .Bytes(1, "h")
               .Message(
                   48, WireBytes()
                           .Message(1, WireBytes())
                           .Message(2, WireBytes().Varint(1, 1).Varint(2, 1).Varint(3, 1).Varint(4, 1).Varint(
                                           5, 1)))
               .str()),
       false},
      {"Response with field 1 only", InitializedAfterReading<proto::Response>(WireBytes().Varint(1, 0).str()),
       true},
      {"Response whose CMRStorage lacks field 4",
       InitializedAfterReading<proto::Response>(
           WireBytes().Varint(1, 0).Message(41, WireBytes().Varint(1, 1).Varint(2, 1).Varint(3, 1)).str()),
       false},
      {"ProxyServer without field 1 deep in LaunchConfParameter",
       InitializedAfterReading<proto::LaunchConfParameter>(
           WireBytes()
               .Message(52, WireBytes().Message(1, WireBytes().Bytes(1, "map").Message(2, WireBytes())))
               .str()),
       false},
      {"VenueLink event 2 dropped",
       InitializedAfterReading<proto::VenueLink>(WireBytes().Varint(1, 2).Bytes(2, "a").Bytes(4, "b").str()),
       false},
      {"VenueLink event 3",
       InitializedAfterReading<proto::VenueLink>(WireBytes().Varint(1, 3).Bytes(2, "a").Bytes(4, "b").str()),
       true},
      {"KivoPresence with an alert named 0",
       InitializedAfterReading<proto::KivoPresence>(
           WireBytes().Varint(1, 1).Bytes(2, "a").Message(7, WireBytes().Varint(1, 0)).str()),
       false},
      {"MeetingToken without field 3",
       InitializedAfterReading<proto::MeetingToken>(
           WireBytes().Bytes(1, "a").Varint(2, 1).Bytes(4, "b").str()),
       false},
      {"KRInfos with an incomplete people count",
       InitializedAfterReading<proto::KRInfos>(WireBytes().Message(5, WireBytes().Bytes(1, "a")).str()),
       false},
      {"RemoteControlRequestProto with an empty UpgradeRomREQ",
       InitializedAfterReading<proto::RemoteControlRequestProto>(
           WireBytes().Bytes(1, "a").Varint(2, 1).Message(17, WireBytes()).str()),
       true},
      {"PBXSyncResponse whose voice mail attachment lacks field 1",
       InitializedAfterReading<proto::PBXSyncResponse>(
           WireBytes().Message(2, WireBytes().Bytes(1, "v").Message(14, WireBytes().Bytes(2, "x"))).str()),
       false},
  };
  for (const InitCase& c : cases) {
    EXPECT_EQ(c.expected, c.is_initialized()) << c.what;
  }
}

// The getter of an unset message field returns a reference to the one default instance of its
// type. The test therefore compares addresses, not contents.
TEST(MeetingProto, UnsetMessageFieldsReadAsTheSharedDefaultInstance) {
  const proto::MeetingProto meeting;
  const proto::UserProfile profile;
  EXPECT_EQ(&proto::FileIntegrationList::default_instance(), &meeting.file_integration_list_112());
  // Two fields of different messages share that object because their type is the same.
  EXPECT_EQ(&meeting.file_integration_list_119(), &profile.file_integration_list_85());
  EXPECT_FALSE(meeting.file_integration_list_112().has_text_1());
  // Reading through the getter must not make the field present.
  EXPECT_FALSE(meeting.has_file_integration_list_112());
}

TEST(MeetingProto, FieldsAreWrittenInNumberOrderWhateverTheirDeclarationOrder) {
  proto::MeetingToken token;
  // Set as 6 then 5, written as 5 then 6.
  token.set_text_6("six");
  token.set_text_5("five");
  EXPECT_EQ(WireBytes().Bytes(5, "five").Bytes(6, "six").str(), token.SerializePartialAsString());

  proto::LaunchConfParameter launch;
  // The highest number is set first and 26 last, yet the bytes come out as 25, 26, 27, 30.
  launch.set_num_30(1);
  launch.set_text_27("c");
  launch.set_text_25("a");
  launch.set_text_26("b");
  EXPECT_EQ(WireBytes().Bytes(25, "a").Bytes(26, "b").Bytes(27, "c").Varint(30, 1).str(),
            launch.SerializePartialAsString());

  // Two-byte tags, and a negative int32 as ten bytes.
  proto::SipPhoneIntegration sip;
  // A tag is the field number shifted left by three, with the wire type in the low bits. Field 16
  // gives 128, the first tag that needs two varint bytes, 80 01; field 23 gives 184, written B8
  // 01. The 0 is written as well, because setting a field makes it present whatever its value.
  sip.set_num_16(0);
  sip.set_flag_23(true);
  // The explicit length is needed because the expected bytes contain a zero, where a C string
  // would end.
  EXPECT_EQ(std::string("\x80\x01\x00\xB8\x01\x01", 6), sip.SerializePartialAsString());
  proto::CreateTeleConfResult result;
  // A negative int32 is sign-extended to 64 bits before it is encoded. At seven bits a byte, -1
  // becomes nine FF bytes and a final 01 for the 64th bit; with the tag 08 that makes eleven
  // bytes.
  result.set_num_1(-1);
  EXPECT_EQ(std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 11),
            result.SerializePartialAsString());
}

// The wire carries numbers, not names, so two swapped fields of the same type would still parse
// without an error. Only comparing the value in each named accessor shows such a swap.
TEST(MeetingProto, FieldNumbersAndTypesOfTheReadFields) {
  // The fields that the system reads, each sent under its number and wire
  // type, arrive in the accessor of its name.
  const std::string meeting_bytes =
      WireBytes()
          .Bytes(2, "host")
          .Bytes(4, "subject")
          .Bytes(5, "pw")
          .Varint(7, 1700000000)
          .Varint(8, 60)
          .Varint(12, 123)
          .Varint(20, 3)
          .Bytes(25, "mail")
          .Bytes(28, "url")
          .Varint(29, 0x100)
          .Varint(42, 1)
          .Bytes(57, "3rd")
          .Varint(59, 456)
          .Bytes(71, "domains")
          .Message(73, WireBytes().Bytes(1, "k").Bytes(2, "alt@example.com"))
          .Varint(78, 0x20)
          .Bytes(79, "t79")
          .Message(81, WireBytes().Bytes(1, "id").Varint(2, 1).Bytes(3, "f").Bytes(4, "v").Bytes(5, "mt"))
          .Message(94, WireBytes().Bytes(1, "hash"))
          .Bytes(101, "tsp1")
          .Varint(116, 1ULL << 53)
          .Varint(133, 15)
          .Message(134, WireBytes().Bytes(1, "aid").Bytes(2, "an").Varint(3, 2).Bytes(4, "ad"))
          .Bytes(145, "US")
          .str();
  proto::MeetingProto m;
  // An ASSERT, since the accessors with index 0 below need elements that exist only after a
  // successful read.
  ASSERT_TRUE(proto::ReadSchemaMessage(meeting_bytes, &m));
  EXPECT_EQ("host", m.host_id());
  EXPECT_EQ("subject", m.subject());
  EXPECT_EQ("pw", m.meeting_password());
  EXPECT_EQ(1700000000, m.start_time());
  EXPECT_EQ(60, m.duration());
  EXPECT_EQ(123, m.meeting_key());
  // Enums travel as plain varints: the 3 sent under field 20 comes back as the enumerator.
  EXPECT_EQ(proto::MeetingProto_MeetingType_MEETING_TYPE_3, m.meeting_type());
  EXPECT_EQ("mail", m.invitation_email());
  EXPECT_EQ("url", m.join_url());
  EXPECT_EQ(0x100, m.num_29());
  EXPECT_EQ(proto::MeetingProto_ExtendMeetingType_EXTEND_MEETING_TYPE_1, m.extend_meeting_type_42());
  EXPECT_EQ("3rd", m.third_party_audio());
  EXPECT_EQ(456, m.original_meeting_number());
  EXPECT_EQ("domains", m.restrict_join_domains());
  EXPECT_EQ("alt@example.com", m.alternate_hosts(0).email());
  EXPECT_EQ(0x20, m.num_78());
  EXPECT_EQ("t79", m.text_79());
  EXPECT_EQ("id", m.tracking_fields(0).id());
  EXPECT_TRUE(m.tracking_fields(0).required());
  EXPECT_EQ("f", m.tracking_fields(0).trackingfield());
  EXPECT_EQ("v", m.tracking_fields(0).trackingvalue());
  EXPECT_EQ("mt", m.tracking_fields(0).mtvalue());
  EXPECT_EQ("hash", m.available_dialin_country().hash());
  EXPECT_EQ("tsp1", m.selected_tsp_account());
  // Bit 53 proves the field is 64 bits wide; a 32-bit field would keep the low half and read 0.
  EXPECT_EQ(1LL << 53, m.num_116());
  EXPECT_EQ(15, m.jbh_prior_time());
  EXPECT_EQ("aid", m.meeting_auth().auth_id());
  EXPECT_EQ("an", m.meeting_auth().auth_name());
  EXPECT_EQ(2, m.meeting_auth().auth_type());
  EXPECT_EQ("ad", m.meeting_auth().auth_domain());
  EXPECT_EQ("US", m.additional_dc_regions(0));

  const std::string profile_bytes = WireBytes()
                                        .Bytes(1, "host")
                                        .Varint(11, ~0ULL)
                                        .Varint(12, 1)
                                        .Bytes(14, "pmi link")
                                        .Varint(30, 0)
                                        .Varint(31, 1ULL << 63)
                                        .Varint(47, 1ULL << 32)
                                        .Message(52, WireBytes().Bytes(1, "id"))
                                        .Varint(68, 0x4000)
                                        .Varint(69, 0x40000)
                                        .Bytes(114, "US:United States")
                                        .str();
  proto::UserProfile p;
  ASSERT_TRUE(proto::ReadSchemaMessage(profile_bytes, &p));
  EXPECT_EQ("host", p.host_id());
  // Sixty-four one bits read as -1 in a signed varint field.
  EXPECT_EQ(-1, p.num_11());
  EXPECT_EQ(1, p.basic_user());
  EXPECT_EQ("pmi link", p.text_14());
  // The value was sent as 0, so only the has-method tells it from a field that never arrived.
  EXPECT_TRUE(p.has_num_30());
  // The top bit alone is the most negative int64. The cast turns the unsigned pattern that was
  // sent into the signed value the accessor returns.
  EXPECT_EQ(static_cast<std::int64_t>(1ULL << 63), p.user_option());
  // Bit 32 is the lowest one a 32-bit field would lose.
  EXPECT_EQ(1LL << 32, p.user_option2());
  EXPECT_EQ("id", p.tracking_fields(0).id());
  EXPECT_EQ(0x4000, p.user_option3());
  EXPECT_EQ(0x40000, p.lock_option());
  EXPECT_EQ("US:United States", p.dc_regions(0));
}

}  // namespace
