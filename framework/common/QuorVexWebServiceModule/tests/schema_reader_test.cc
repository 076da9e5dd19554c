// Reading rules of ReadSchemaMessage, from hand-written wire bytes.
#include "webservice_schema/schema_reader.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wire_bytes.h"

namespace proto = com::quorvex::webapp::proto;
using schema_test::WireBytes;

namespace {

// Wire types, the low three bits of a field's tag; the field number sits above them. Field 8 as a
// varint therefore has the tag 8 * 8 + 0 = 0x40, and as length-delimited 0x42.
constexpr int kVarint = 0;
constexpr int kFixed64 = 1;
constexpr int kLength = 2;
constexpr int kStartGroup = 3;
constexpr int kEndGroup = 4;
constexpr int kFixed32 = 5;

// Parses the bytes into a fresh message and checks the reader's return value against expect_ok.
// EXPECT_EQ does not stop the test, so the message comes back after a failed read too, and the
// tests of malformed input use that to look at what was read before the error.
template <typename Message>
Message Read(const std::string& bytes, bool expect_ok = true) {
  Message message;
  EXPECT_EQ(expect_ok, proto::ReadSchemaMessage(bytes, &message));
  return message;
}

TEST(SchemaReader, EmptyInputLeavesEveryFieldUnset) {
  const auto meeting = Read<proto::MeetingProto>("");
  EXPECT_FALSE(meeting.has_subject());
  EXPECT_EQ("", meeting.subject());
  EXPECT_FALSE(meeting.has_meeting_auth());
  EXPECT_EQ(0, meeting.tracking_fields_size());
  // A size of zero shows that the getters above returned defaults without creating the sub-message
  // they asked about.
  EXPECT_EQ(0u, meeting.ByteSizeLong());
}

TEST(SchemaReader, UnknownFieldsOfEveryWireTypeAreSkippedAndNotKept) {
  // AuthProto declares 1 to 4; field 5 and up are unknown to it.
  const std::string bytes = WireBytes()
                                .Bytes(1, "id")
                                .Varint(5, 7)
                                .Fixed64(6, 0x0102030405060708ULL)
                                .Bytes(7, "skipped")
                                .Fixed32(8, 0xDEADBEEF)
                                .Tag(9, kStartGroup)
                                .Varint(1, 5)
                                .Bytes(2, "in group")
                                .Tag(9, kEndGroup)
                                .Varint(3, 42)
                                .str();
  // The skipped group holds a field 2, a number that AuthProto declares as well. It belongs to the
  // group, so it must not become the auth_name of the message around it.
  const auto auth = Read<proto::AuthProto>(bytes);
  EXPECT_EQ("id", auth.auth_id());
  EXPECT_EQ(42, auth.auth_type());
  // Comparing the written bytes catches leftovers that the getters would not show. The partial
  // form of serializing is used throughout because it does not insist on required fields, which
  // these short inputs often leave out.
  EXPECT_EQ(WireBytes().Bytes(1, "id").Varint(3, 42).str(), auth.SerializePartialAsString());
}

TEST(SchemaReader, UnknownFieldsBelowTheTopLevelAreNotKeptEither) {
  // Each level carries one unknown field: 99 in the country entry, 77 in the meeting, 2 in the
  // PACInfo and 65 in the response. Dropping them at the top level alone would leave the inner
  // three in the written bytes.
  const WireBytes country = WireBytes().Bytes(4, "+1 555").Bytes(99, "unknown");
  const WireBytes pac_meeting = WireBytes().Message(3, country).Varint(77, 1);
  const WireBytes pac_info = WireBytes().Message(1, pac_meeting).Fixed32(2, 1);
  const std::string bytes = WireBytes().Varint(1, 0).Message(33, pac_info).Bytes(65, "x").str();

  const auto response = Read<proto::Response>(bytes);
  ASSERT_TRUE(response.has_pacinfo());
  ASSERT_EQ(1, response.pacinfo().pacmeetings_size());
  EXPECT_EQ("+1 555", response.pacinfo().pacmeetings(0).country_code_3(0).text_4());

  const WireBytes known_country = WireBytes().Bytes(4, "+1 555");
  const WireBytes known_pac = WireBytes().Message(1, WireBytes().Message(3, known_country));
  EXPECT_EQ(WireBytes().Varint(1, 0).Message(33, known_pac).str(), response.SerializePartialAsString());
}

TEST(SchemaReader, UndeclaredNumbersOfTheRecordsAreSkipped) {
  // The undeclared field stands between two known ones, so a skip of the wrong length would damage
  // the duration that follows it.
  for (int undeclared : {96, 127, 128, 131, 135, 138, 139, 142, 143, 147}) {
    const auto meeting =
        Read<proto::MeetingProto>(WireBytes().Bytes(4, "subject").Varint(undeclared, 1).Varint(8, 30).str());
    EXPECT_EQ("subject", meeting.subject()) << undeclared;
    EXPECT_EQ(30, meeting.duration()) << undeclared;
    EXPECT_EQ(WireBytes().Bytes(4, "subject").Varint(8, 30).str(), meeting.SerializePartialAsString());
  }
  for (int undeclared : {89, 100, 107, 111, 112}) {
    const auto profile = Read<proto::UserProfile>(WireBytes().Bytes(undeclared, "x").Varint(12, 1).str());
    EXPECT_EQ(1, profile.basic_user()) << undeclared;
    EXPECT_EQ(WireBytes().Varint(12, 1).str(), profile.SerializePartialAsString());
  }
}

TEST(SchemaReader, FieldNumberZeroIsSkippedLikeAnyUndeclaredNumber) {
  // (Field 0 with the varint wire type is the zero tag, which ends a message.)
  for (const std::string& zero :
       {WireBytes().Fixed64(0, 1).str(), WireBytes().Bytes(0, "x").str(), WireBytes().Fixed32(0, 1).str(),
        WireBytes().Tag(0, kStartGroup).Varint(1, 1).Tag(0, kEndGroup).str()}) {
    // The zero-numbered field appears both at the top level and inside field 134, the meeting_auth
    // sub-message. The values behind it, 7 and 30, arrive only if both levels skip it and go on
    // reading.
    const std::string bytes = WireBytes()
                                  .Bytes(4, "before")
                                  .Raw(zero)
                                  .Message(134, WireBytes().Raw(zero).Varint(3, 7))
                                  .Varint(8, 30)
                                  .str();
    const auto meeting = Read<proto::MeetingProto>(bytes);
    EXPECT_EQ("before", meeting.subject());
    EXPECT_EQ(7, meeting.meeting_auth().auth_type());
    EXPECT_EQ(30, meeting.duration());
  }
}

TEST(SchemaReader, NestingIsLimitedTo64Levels) {
  // Opens and closes the given number of nested groups with the unknown number 99, then adds
  // duration = 30. The duration is reached only when every group has been skipped to its end.
  const auto nested_groups = [](int depth) {
    WireBytes bytes;
    for (int i = 0; i < depth; ++i) bytes.Tag(99, kStartGroup);
    for (int i = 0; i < depth; ++i) bytes.Tag(99, kEndGroup);
    return bytes.Varint(8, 30).str();
  };
  EXPECT_EQ(30, Read<proto::MeetingProto>(nested_groups(64)).duration());
  // The result is dropped here because the check of the return value happens inside Read.
  Read<proto::MeetingProto>(nested_groups(65), false);
}

TEST(SchemaReader, InputIsLimitedTo64MiB) {
  // A subject that brings the input to exactly 64 MiB, and one byte more.
  constexpr std::size_t kLimit = 64u << 20;
  // The subject's bytes are appended in place: one buffer of 64 MiB per
  // input rather than a copy per step of building it.
  const auto with_subject = [](std::size_t total) {
    // The duration comes first so that the input over the limit still holds one complete field
    // ahead of the oversized subject.
    std::string bytes = WireBytes().Varint(8, 30).str();
    // The header is measured with kLimit in place of the real length, which is not known yet. That
    // works because both need a varint of the same width: 64 MiB is 2^26, and lengths from 2^21 up
    // to 2^28 - 1 take four bytes. The check of the total below confirms it.
    const std::size_t header = WireBytes().Tag(4, kLength).RawVarint(kLimit).str().size();
    const std::size_t length = total - bytes.size() - header;
    bytes.reserve(total);
    bytes += WireBytes().Tag(4, kLength).RawVarint(length).str();
    bytes.append(length, 's');
    EXPECT_EQ(bytes.size(), total);
    return bytes;
  };
  const auto at_limit = Read<proto::MeetingProto>(with_subject(kLimit));
  // The seven bytes are two for the duration field, one for the subject's tag and four for its
  // length.
  EXPECT_EQ(kLimit - 7, at_limit.subject().size());
  const auto over = Read<proto::MeetingProto>(with_subject(kLimit + 1), false);
  EXPECT_EQ(30, over.duration());  // what was read before the limit stays
}

TEST(SchemaReader, InputOf2GiBOrMoreIsRefusedUnread) {
  // Only the first page exists: a reader that looked beyond it would fault.
  constexpr std::size_t k2GiB = std::size_t{1} << 31;
  // Reserving address space costs no memory, and touching a page that is reserved but not
  // committed raises an access violation. The next call commits the first 4096 bytes only, so the
  // range of 2 GiB has a valid start and nothing readable behind it.
  void* base = ::VirtualAlloc(nullptr, k2GiB + 4096, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_NE(nullptr, base);
  ASSERT_NE(nullptr, ::VirtualAlloc(base, 4096, MEM_COMMIT, PAGE_READWRITE));
  const std::string field = WireBytes().Varint(8, 30).str();
  std::memcpy(base, field.data(), field.size());
  proto::MeetingProto meeting;
  // 2^31 is one more than a signed 32-bit int can hold. The size alone must cause the refusal,
  // before the valid field at the start is parsed.
  EXPECT_FALSE(proto::ReadSchemaMessage(base, k2GiB, &meeting));
  EXPECT_FALSE(meeting.has_duration());  // nothing was read
  // The same memory with its true size reads well, which shows that the refusal above came from
  // the length and not from the bytes.
  EXPECT_TRUE(proto::ReadSchemaMessage(base, field.size(), &meeting));
  EXPECT_EQ(30, meeting.duration());
  ::VirtualFree(base, 0, MEM_RELEASE);
}

// Each row sends a declared field number with a wire type that does not fit the declared type. The
// read still has to succeed, which Read checks, while the has-method reports the field as unset.
TEST(SchemaReader, KnownFieldWithAnotherWireTypeIsSkippedAndStaysUnset) {
  struct Case {
    const char* what;
    std::string bytes;
    std::function<bool(const std::string&)> is_set;
  };
  const std::vector<Case> cases = {
      {"int32 as length-delimited", WireBytes().Bytes(3, "1").str(),
       [](const std::string& b) { return Read<proto::AuthProto>(b).has_auth_type(); }},
      {"string as varint", WireBytes().Varint(1, 5).str(),
       [](const std::string& b) { return Read<proto::AuthProto>(b).has_auth_id(); }},
      {"float as varint", WireBytes().Varint(4, 1).str(),
       [](const std::string& b) { return Read<proto::KRSettingsDeviceInfos>(b).has_real_4(); }},
      {"message as fixed32", WireBytes().Fixed32(33, 1).str(),
       [](const std::string& b) { return Read<proto::Response>(b).has_pacinfo(); }},
      {"enum as fixed64", WireBytes().Fixed64(3, 1).str(),
       [](const std::string& b) { return Read<proto::H323DeviceProto>(b).has_device_type(); }},
      {"bool as length-delimited", WireBytes().Bytes(2, "").str(),
       [](const std::string& b) { return Read<proto::TrackingField>(b).has_required(); }},
      {"int32 of Response as length-delimited", WireBytes().Bytes(1, "").str(),
       [](const std::string& b) { return Read<proto::Response>(b).has_num_1(); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.is_set(c.bytes)) << c.what;
  }
  // Field 3 is an int32 but arrives as a length-delimited value. It has to be skipped by the wire
  // type that was sent, or the domain after it would be read from the wrong position.
  const auto auth = Read<proto::AuthProto>(WireBytes().Bytes(3, "x").Bytes(4, "domain").str());
  EXPECT_EQ("domain", auth.auth_domain());
  EXPECT_EQ(WireBytes().Bytes(4, "domain").str(), auth.SerializePartialAsString());
}

// One enum field: its message, number, the values on each side of its range.
struct EnumCase {
  const char* field;
  // Takes wire bytes, reads them into the row's message type and returns whether the field is set,
  // with its value as an int.
  std::function<std::pair<bool, int>(const std::string&)> read;  // has, value
  int number;
  std::vector<int> valid;
  std::vector<int> invalid;
  // What the getter returns while the field is unset. In proto2 that is the first value the enum
  // declares, so it is 1 for enums that have no 0, such as H323DeviceProto.device_type.
  int unset_value;
};

// Wraps a has-method and a getter in one function type, so that fields of different messages and
// enums fit into one table. Message has to be named by the caller, while Has and Get are deduced
// from the member pointers.
template <typename Message, typename Has, typename Get>
std::function<std::pair<bool, int>(const std::string&)> EnumReader(Has has, Get get) {
  return [has, get](const std::string& bytes) {
    const Message message = Read<Message>(bytes);
    return std::make_pair((message.*has)(), static_cast<int>((message.*get)()));
  };
}

TEST(SchemaReader, EnumValuesOutsideTheirEnumAreDropped) {
  using M = proto::MeetingProto;
  const std::vector<EnumCase> cases = {
      {"MeetingProto.status", EnumReader<M>(&M::has_status, &M::status), 6, {0, 2}, {3, -1}, 0},
      {"MeetingProto.meeting_type",
       EnumReader<M>(&M::has_meeting_type, &M::meeting_type),
       20,
       {0, 3},
       {4},
       0},
      {"MeetingProto.extend_meeting_type_42",
       EnumReader<M>(&M::has_extend_meeting_type_42, &M::extend_meeting_type_42),
       42,
       {0, 3},
       {4},
       0},
      {"MeetingProto.callout_type",
       EnumReader<M>(&M::has_callout_type, &M::callout_type),
       54,
       {0, 2},
       {3},
       0},
      {"MeetingProto.wait_meeting_status",
       EnumReader<M>(&M::has_wait_meeting_status, &M::wait_meeting_status),
       69,
       {0, 3},
       {4},
       0},
      {"MeetingProto.extend_meeting_type_109",
       EnumReader<M>(&M::has_extend_meeting_type_109, &M::extend_meeting_type_109),
       109,
       {0, 3},
       {4},
       0},
      {"H323DeviceProto.device_type",
       EnumReader<proto::H323DeviceProto>(&proto::H323DeviceProto::has_device_type,
                                          &proto::H323DeviceProto::device_type),
       3,
       {1, 3},
       {0, 4},
       1},
      {"H323DeviceProto.encrypt_type",
       EnumReader<proto::H323DeviceProto>(&proto::H323DeviceProto::has_encrypt_type,
                                          &proto::H323DeviceProto::encrypt_type),
       4,
       {0, 2},
       {3},
       0},
      {"CloudPBXCallLog.call_log_action",
       EnumReader<proto::CloudPBXCallLog>(&proto::CloudPBXCallLog::has_call_log_action,
                                          &proto::CloudPBXCallLog::call_log_action),
       2,
       {1, 5},
       {0, 6},
       1},
      {"SplashPageForWaitingRoom.waiting_room_layout",
       EnumReader<proto::SplashPageForWaitingRoom>(&proto::SplashPageForWaitingRoom::has_waiting_room_layout,
                                                   &proto::SplashPageForWaitingRoom::waiting_room_layout),
       1,
       {0, 1},
       {2},
       0},
      {"MeetingStatusProto.status",
       EnumReader<proto::MeetingStatusProto>(&proto::MeetingStatusProto::has_status,
                                             &proto::MeetingStatusProto::status),
       1,
       {0, 2},
       {3},
       0},
      {"MeetingStatusProto.sender",
       EnumReader<proto::MeetingStatusProto>(&proto::MeetingStatusProto::has_sender,
                                             &proto::MeetingStatusProto::sender),
       11,
       {0, 1},
       {2},
       0},
      {"MeetingStatusListProto.event",
       EnumReader<proto::MeetingStatusListProto>(&proto::MeetingStatusListProto::has_event,
                                                 &proto::MeetingStatusListProto::event),
       3,
       {0, 5},
       {6},
       0},
      {"VenueLink.event",
       EnumReader<proto::VenueLink>(&proto::VenueLink::has_event, &proto::VenueLink::event),
       1,
       {0, 1, 3, 7},
       {2, 8},
       0},
      {"KivoPresence.event",
       EnumReader<proto::KivoPresence>(&proto::KivoPresence::has_event, &proto::KivoPresence::event),
       1,
       {0, 4},
       {5},
       0},
      {"KivoPresence.Alert.name",
       EnumReader<proto::KivoPresence_Alert>(&proto::KivoPresence_Alert::has_name,
                                             &proto::KivoPresence_Alert::name),
       1,
       {1, 38},
       {0, 39},
       1},
      {"KivoPresence.Alert.valueType",
       EnumReader<proto::KivoPresence_Alert>(&proto::KivoPresence_Alert::has_valuetype,
                                             &proto::KivoPresence_Alert::valuetype),
       4,
       {1, 2},
       {0, 3},
       1},
  };
  // The valid values are mostly the two ends of a range and the invalid ones lie just outside it.
  // VenueLink.event has gaps: 1, 3 and 7 are accepted while 2 is not, so comparing with a minimum
  // and a maximum would not be enough.
  for (const EnumCase& c : cases) {
    for (int value : c.valid) {
      const auto [has, got] = c.read(WireBytes().Varint(c.number, static_cast<std::uint64_t>(value)).str());
      EXPECT_TRUE(has) << c.field << " = " << value;
      EXPECT_EQ(value, got) << c.field;
    }
    for (int value : c.invalid) {
      // Widening through int64 keeps the sign: -1 becomes 64 one bits and is sent as a ten-byte
      // varint, the form protobuf uses for negative enum values.
      const auto [has, got] = c.read(
          WireBytes().Varint(c.number, static_cast<std::uint64_t>(static_cast<std::int64_t>(value))).str());
      EXPECT_FALSE(has) << c.field << " = " << value;
      EXPECT_EQ(c.unset_value, got) << c.field << " = " << value;
    }
  }
}

TEST(SchemaReader, RejectedEnumValueLeavesTheEarlierValueAndIsNotKept) {
  // The 3 is stored first, then the 9 is dropped because the enum ends at 5. The later value
  // neither replaces nor clears the earlier one, so the field stays set to 3, and the written
  // bytes hold no trace of the 9.
  const auto log = Read<proto::CloudPBXCallLog>(WireBytes().Varint(2, 3).Varint(2, 9).str());
  EXPECT_TRUE(log.has_call_log_action());
  EXPECT_EQ(3, log.call_log_action());
  EXPECT_EQ(WireBytes().Varint(2, 3).str(), log.SerializePartialAsString());

  // Inside a repeated sub-message too.
  const WireBytes alert = WireBytes().Varint(1, 39).Varint(4, 2);
  // The alert's name of 39 is out of range, but its field 4 is valid. Only the bad value goes: the
  // alert stays in the list with field 4 set.
  const auto presence = Read<proto::KivoPresence>(WireBytes().Varint(1, 1).Message(7, alert).str());
  ASSERT_EQ(1, presence.alerts_size());
  EXPECT_FALSE(presence.alerts(0).has_name());
  EXPECT_EQ(WireBytes().Varint(1, 1).Message(7, WireBytes().Varint(4, 2)).str(),
            presence.SerializePartialAsString());
}

TEST(SchemaReader, RepeatedFieldsKeepWireOrderAcrossOtherFields) {
  const WireBytes first = WireBytes().Bytes(1, "a");
  const WireBytes second = WireBytes().Bytes(1, "b");
  // Entries of fields 81 and 145 are mixed with each other and with the subject. Each list has to
  // collect its own entries in order of arrival, and the second "US" is kept, as a list does not
  // remove duplicates.
  const auto meeting = Read<proto::MeetingProto>(WireBytes()
                                                     .Message(81, first)
                                                     .Bytes(4, "subject")
                                                     .Bytes(145, "US")
                                                     .Message(81, second)
                                                     .Bytes(145, "EU")
                                                     .Bytes(145, "US")
                                                     .str());
  ASSERT_EQ(2, meeting.tracking_fields_size());
  EXPECT_EQ("a", meeting.tracking_fields(0).id());
  EXPECT_EQ("b", meeting.tracking_fields(1).id());
  ASSERT_EQ(3, meeting.additional_dc_regions_size());
  EXPECT_EQ("US", meeting.additional_dc_regions(0));
  EXPECT_EQ("EU", meeting.additional_dc_regions(1));
  EXPECT_EQ("US", meeting.additional_dc_regions(2));
}

TEST(SchemaReader, PackedRepeatedScalarsAreAcceptedAndWrittenBackUnpacked) {
  // The payload of a packed field: bare varints one after another, without a tag for each value.
  const std::string packed_123 = WireBytes().RawVarint(1).RawVarint(2).RawVarint(3).str();
  // For a repeated scalar the length-delimited form is a second valid encoding, unlike the
  // singular fields tested above, where it counts as a mismatch and is skipped.
  const auto packed = Read<proto::RecordingProto>(WireBytes().Bytes(5, packed_123).str());
  const auto unpacked = Read<proto::RecordingProto>(WireBytes().Varint(5, 1).Varint(5, 2).Varint(5, 3).str());
  ASSERT_EQ(3, packed.num_5_size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i + 1, packed.num_5(i));
    EXPECT_EQ(i + 1, unpacked.num_5(i));
  }
  EXPECT_EQ(WireBytes().Varint(5, 1).Varint(5, 2).Varint(5, 3).str(), packed.SerializePartialAsString());

  // Two packed runs keep their lists apart; a packed run and single values mix.
  const auto two = Read<proto::RecordingProto>(WireBytes()
                                                   .Bytes(13, WireBytes().RawVarint(7).RawVarint(8).str())
                                                   .Bytes(14, WireBytes().RawVarint(9).str())
                                                   .Varint(13, 10)
                                                   .str());
  ASSERT_EQ(3, two.num_13_size());
  // The packed run gives 7 and 8, and the single value that comes after field 14 is appended as
  // the third element, 10.
  EXPECT_EQ(8, two.num_13(1));
  EXPECT_EQ(10, two.num_13(2));
  ASSERT_EQ(1, two.num_14_size());

  // 0x42 is the tag of field 8 as length-delimited, 2 is the payload's length, and 5 and 7 are the
  // values. Written back, each value gets its own varint tag, 0x40.
  const auto status = Read<proto::MeetingStatusProto>(std::string("\x42\x02\x05\x07", 4));
  ASSERT_EQ(2, status.num_8_size());
  EXPECT_EQ(std::string("\x40\x05\x40\x07", 4), status.SerializePartialAsString());
}

TEST(SchemaReader, SingularFieldSeenAgainIsReplacedOrMerged) {
  const std::string bytes = WireBytes()
                                .Bytes(4, "first")
                                .Message(134, WireBytes().Bytes(1, "id").Varint(3, 1))
                                .Bytes(4, "second")
                                .Varint(8, 30)
                                .Message(134, WireBytes().Bytes(2, "name").Varint(3, 2))
                                .Varint(8, 45)
                                .str();
  // Strings and numbers take the last value seen, but the two meeting_auth parts are merged field
  // by field. The id comes from the first part, the name from the second, and auth_type, present
  // in both, ends as 2.
  const auto meeting = Read<proto::MeetingProto>(bytes);
  EXPECT_EQ("second", meeting.subject());
  EXPECT_EQ(45, meeting.duration());
  EXPECT_EQ("id", meeting.meeting_auth().auth_id());
  EXPECT_EQ("name", meeting.meeting_auth().auth_name());
  EXPECT_EQ(2, meeting.meeting_auth().auth_type());

  // A second PACInfo merges: its conferences follow those of the first.
  const auto response =
      Read<proto::Response>(WireBytes()
                                .Message(33, WireBytes().Message(1, WireBytes().Bytes(4, "one")))
                                .Message(33, WireBytes().Message(1, WireBytes().Bytes(4, "two")))
                                .str());
  ASSERT_EQ(2, response.pacinfo().pacmeetings_size());
  EXPECT_EQ("two", response.pacinfo().pacmeetings(1).invitationtext());
}

TEST(SchemaReader, ReadingMergesIntoWhatTheMessageHolds) {
  proto::MeetingProto meeting;
  meeting.set_subject("kept");
  meeting.add_additional_dc_regions("US");
  // The reader does not clear its target. Fields absent from the input keep their values and lists
  // grow, so a caller that wants only the new record has to pass an empty message.
  ASSERT_TRUE(proto::ReadSchemaMessage(WireBytes().Varint(8, 30).Bytes(145, "EU").str(), &meeting));
  EXPECT_EQ("kept", meeting.subject());
  EXPECT_EQ(30, meeting.duration());
  EXPECT_EQ(2, meeting.additional_dc_regions_size());
}

TEST(SchemaReader, ValuesKeepTheirFullWidth) {
  // Bit 63 is the sign bit of an int64 and bit 0 is set as well, so losing either end of the value
  // would show.
  const std::uint64_t bit63 = 0x8000000000000001ULL;
  const auto meeting = Read<proto::MeetingProto>(WireBytes().Varint(29, bit63).str());
  EXPECT_EQ(static_cast<std::int64_t>(bit63), meeting.num_29());

  // Cut to 32 bits, 2^40 + 1 would become 1.
  const auto trunk = Read<proto::CalloutSIPTrunk>(WireBytes().Varint(9, (1ULL << 40) + 1).str());
  EXPECT_EQ((1LL << 40) + 1, trunk.num_9());

  // -1 as an int32 arrives as the ten-byte varint.
  const std::string minus_one = WireBytes().Varint(3, ~0ULL).str();
  // One byte for the tag and ten for the value, because a negative int32 is extended to 64 bits
  // before it is encoded.
  ASSERT_EQ(11u, minus_one.size());
  EXPECT_EQ(-1, Read<proto::AuthProto>(minus_one).auth_type());

  // Any non-zero varint is true; it is written back as 1.
  const auto storage = Read<proto::CMRStorage>(WireBytes().Varint(3, 2).str());
  // The value 2 has its lowest bit clear, so a reader that looked at that bit alone would return
  // false.
  EXPECT_TRUE(storage.flag_3());
  EXPECT_EQ(WireBytes().Varint(3, 1).str(), storage.SerializePartialAsString());
}

TEST(SchemaReader, MalformedInputFailsAndKeepsWhatWasReadBefore) {
  struct Case {
    const char* what;
    std::string tail;
  };
  // Tails with field 99 fail while an unknown field is being skipped; the others fail in declared
  // fields. In the last row the sub-message claims 3 bytes but its string claims 5. The outer
  // input does hold those 5 bytes, so the read must be bounded by the sub-message and not by the
  // whole input.
  const std::vector<Case> cases = {
      {"length beyond the input", WireBytes().Tag(4, kLength).RawVarint(50).Raw("short").str()},
      {"truncated varint", WireBytes().Tag(8, kVarint).Raw("\xFF\xFF").str()},
      {"varint longer than ten bytes",
       WireBytes().Tag(8, kVarint).Raw(std::string(11, '\xFF')).Raw("\x01").str()},
      {"truncated fixed32", WireBytes().Tag(99, kFixed32).Raw("\x01\x02").str()},
      {"truncated fixed64", WireBytes().Tag(99, kFixed64).Raw("\x01\x02\x03").str()},
      {"wire type 6", WireBytes().Tag(99, 6).Raw("\x01").str()},
      {"wire type 7", WireBytes().Tag(99, 7).Raw("\x01").str()},
      {"unterminated group", WireBytes().Tag(99, kStartGroup).Varint(1, 1).str()},
      {"group closed by another number", WireBytes().Tag(99, kStartGroup).Tag(98, kEndGroup).str()},
      {"end-group inside a sub-message",
       WireBytes().Message(134, WireBytes().Bytes(1, "x").Tag(5, kEndGroup)).str()},
      {"zero tag inside a sub-message",
       WireBytes().Message(134, WireBytes().Bytes(1, "x").Raw(std::string(1, '\0'))).str()},
      {"sub-message overrunning its length",
       WireBytes().Tag(134, kLength).RawVarint(3).Tag(1, kLength).RawVarint(5).Raw("abcde").str()},
  };
  for (const Case& c : cases) {
    // Two complete fields stand before each broken tail, and both must survive the failed read.
    const std::string bytes = WireBytes().Bytes(2, "host").Varint(12, 123).Raw(c.tail).str();
    const auto meeting = Read<proto::MeetingProto>(bytes, false);
    EXPECT_EQ("host", meeting.host_id()) << c.what;
    EXPECT_EQ(123, meeting.meeting_key()) << c.what;
  }
}

TEST(SchemaReader, InputCutInsideASubMessageKeepsThePartialSubMessage) {
  const std::string whole =
      WireBytes()
          .Varint(1, 0)
          .Message(33, WireBytes()
                           .Message(1, WireBytes().Bytes(4, "first"))
                           .Message(1, WireBytes().Bytes(4, "second").Bytes(5, "<p>html</p>")))
          .str();
  // The cut removes the last four characters of the html text in field 5 of the second meeting.
  // Its field 4 is complete by then, so that meeting stays in the list with its invitation text
  // although all lengths around it now reach past the end.
  const auto response = Read<proto::Response>(whole.substr(0, whole.size() - 4), false);
  EXPECT_TRUE(response.has_num_1());
  ASSERT_TRUE(response.has_pacinfo());
  ASSERT_EQ(2, response.pacinfo().pacmeetings_size());
  EXPECT_EQ("first", response.pacinfo().pacmeetings(0).invitationtext());
  EXPECT_EQ("second", response.pacinfo().pacmeetings(1).invitationtext());
}

// The same two endings inside a sub-message are errors, as the malformed cases above show; only at
// the top level do they count as a normal end.
TEST(SchemaReader, TopLevelEndGroupOrZeroTagEndsTheReadWithSuccess) {
  for (const std::string& end : {WireBytes().Tag(5, kEndGroup).str(), std::string(1, '\0')}) {
    // What follows the end marker would be noticed if it were read: field 5 would set the meeting
    // password, and the lone 0xFF is a truncated varint that would make the read fail.
    const std::string bytes = WireBytes().Bytes(4, "read").Raw(end).Bytes(5, "not read").Raw("\xFF").str();
    const auto meeting = Read<proto::MeetingProto>(bytes);
    EXPECT_EQ("read", meeting.subject());
    EXPECT_FALSE(meeting.has_meeting_password());
  }
}

TEST(SchemaReader, RequiredFieldsAreNotCheckedOnReading) {
  // Read expects success here although the required host_id is missing. Callers that depend on
  // required fields have to ask IsInitialized or the has-methods themselves.
  const auto profile = Read<proto::UserProfile>(WireBytes().Varint(12, 0).str());
  EXPECT_FALSE(profile.has_host_id());
  EXPECT_FALSE(profile.IsInitialized());

  const auto response = Read<proto::Response>("");
  EXPECT_FALSE(response.IsInitialized());
  EXPECT_FALSE(response.has_pacinfo());
  // The getter of an unset sub-message returns a default instance, so the list inside it can be
  // asked for its size without testing has_pacinfo first.
  EXPECT_EQ(0, response.pacinfo().pacmeetings_size());
}

}  // namespace
