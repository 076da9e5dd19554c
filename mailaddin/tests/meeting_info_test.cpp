// The add-in's meeting record: the key, the personal-ID rule and the texts,
// from base64 meeting records.
#include "mailaddin/commit/meeting_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "record_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using mailaddin_test::Base64Of;

// Copies into a std::wstring, so that EXPECT_EQ compares and prints both sides as one type.
std::wstring Wide(const Brm::CStringT<wchar_t>& text) {
  return text.c_str();
}

TEST(MeetingInfo, FillsEveryTextFromItsField) {
  proto::MeetingProto m;
  m.set_host_id("host@example.com");
  m.set_subject("Review \xC3\xA9t\xC3\xA9");  // UTF-8 "été"
  m.set_start_time(1767225600);
  m.set_duration(45);
  m.set_meeting_key(123456789);
  m.set_invitation_email("Join the meeting");
  m.set_join_url("https://meet.example.com/j/123456789");
  m.set_text_79("<p>Join</p>");

  CMeetingInfo record;
  ASSERT_TRUE(record.ParseFromBase64(Base64Of(m)));
  EXPECT_EQ(Wide(record.GetHostId()), L"host@example.com");
  EXPECT_EQ(Wide(record.GetSubject()), L"Review \u00e9t\u00e9");
  EXPECT_EQ(Wide(record.GetStartTime()), L"1767225600");
  EXPECT_EQ(Wide(record.GetDuration()), L"45");
  EXPECT_EQ(Wide(record.GetMeetingKey()), L"123456789");
  EXPECT_EQ(Wide(record.GetInvitationText()), L"Join the meeting");
  EXPECT_EQ(Wide(record.GetJoinUrl()), L"https://meet.example.com/j/123456789");
  EXPECT_EQ(Wide(record.GetInvitationHtml()), L"<p>Join</p>");
  EXPECT_EQ(record.GetMessage().meeting_key(), 123456789);
}

// 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so that row shows
// that the key keeps its full 64-bit value on the way to text.
TEST(MeetingInfo, KeyOfField59WhenPositiveElseField12) {
  struct Case {
    bool has12;
    std::int64_t field12;
    bool has59;
    std::int64_t field59;
    const wchar_t* key;
  } const cases[] = {
      {true, 111, true, 222, L"222"},  // both positive: field 59
      {true, 111, true, 0, L"111"},    // 59 is 0: field 12
      {true, 111, true, -5, L"111"},   // 59 negative: field 12
      {false, 0, true, 333, L"333"},   // 59 alone
      {false, 0, true, 0, L""},        // 59 is 0 and no 12: no key
      {true, -7, false, 0, L"-7"},     // 12 as it stands, signed
      {true, 9007199254740993, false, 0, L"9007199254740993"},
      {false, 0, false, 0, L""},
  };
  for (const Case& c : cases) {
    proto::MeetingProto m;
    m.set_subject("s");
    // The flags tell an absent field from one present with 0: with field 12 absent and field 59
    // present as 0, the key is empty, not "0".
    if (c.has12) m.set_meeting_key(c.field12);
    if (c.has59) m.set_original_meeting_number(c.field59);
    CMeetingInfo record;
    ASSERT_TRUE(record.ParseFromBase64(Base64Of(m)));
    EXPECT_EQ(Wide(record.GetMeetingKey()), c.key) << c.field12 << " / " << c.field59;
  }
}

TEST(MeetingInfo, PersonalMeetingIdByMarkerOrOptionBit27) {
  struct Case {
    int marker;  // -1: field 42 absent
    std::uint64_t option;
    bool usesPmi;
  } const cases[] = {
      {1, 0, true},            // the marker alone
      {-1, 1ull << 27, true},  // bit 27 alone
      {0, 1ull << 27, true},
      {2, 0, false},                             // another marker value
      {-1, (1ull << 26) | (1ull << 28), false},  // the bits around 27
      {-1, ~(1ull << 27), false},
      {-1, 0, false},
  };
  for (const Case& c : cases) {
    proto::MeetingProto m;
    m.set_meeting_key(1);
    // A marker of -1 leaves field 42 out, while 0 is written, so a present field with another
    // value is tested too.
    if (c.marker >= 0)
      m.set_extend_meeting_type_42(static_cast<proto::MeetingProto::ExtendMeetingType>(c.marker));
    // The cast keeps the bits: ~(1ull << 27) becomes a negative number with every bit but 27 set,
    // and must still answer false. An option of 0 leaves the field out.
    if (c.option) m.set_num_29(static_cast<std::int64_t>(c.option));
    CMeetingInfo record;
    ASSERT_TRUE(record.ParseFromBase64(Base64Of(m)));
    EXPECT_EQ(record.IsUsePmi(), c.usesPmi) << c.marker << " " << std::hex << c.option;
  }
}

TEST(MeetingInfo, EmptyTextGivesFalseAndAnEmptyRecord) {
  proto::MeetingProto m;
  m.set_subject("earlier");
  m.set_meeting_key(5);
  m.set_extend_meeting_type_42(proto::MeetingProto::EXTEND_MEETING_TYPE_1);
  CMeetingInfo record;
  ASSERT_TRUE(record.ParseFromBase64(Base64Of(m)));

  // The record was filled by the call above, so the checks below show that a failed call empties
  // it instead of leaving the earlier meeting behind.
  EXPECT_FALSE(record.ParseFromBase64(L""));
  EXPECT_TRUE(record.GetSubject().IsEmpty());
  EXPECT_TRUE(record.GetMeetingKey().IsEmpty());
  EXPECT_FALSE(record.IsUsePmi());
  // The field is absent from the message, which an empty text from the getter alone would not
  // show.
  EXPECT_FALSE(record.GetMessage().has_subject());
}

TEST(MeetingInfo, DamagedRecordKeepsWhatWasReadBeforeTheDamage) {
  proto::MeetingProto m;
  m.set_subject("kept");
  std::string bytes = m.SerializeAsString();
  // 0x2a is 5 * 8 + 2, field 5 with a length before its bytes; 0x7f announces 127 bytes and none
  // follow. The damage stands at the end, so the subject has been read by then.
  bytes += std::string("\x2a\x7f", 2);  // field 5, longer than what follows
  CMeetingInfo record;
  EXPECT_TRUE(record.ParseFromBase64(Base64Of(bytes)));
  EXPECT_EQ(Wide(record.GetSubject()), L"kept");
}

TEST(MeetingInfo, TextThatIsNoBase64StillAnswersTrue) {
  CMeetingInfo record;
  // A true answer is therefore no proof that a meeting was read; a caller has to look at the
  // fields.
  EXPECT_TRUE(record.ParseFromBase64(L"\u00e9\u00e9 not a record!"));
}

}  // namespace
