// Mutated base64 records of a meeting and of a profile through the add-in's
// two readers: whatever the client sends, reading never crashes and the
// answers stay those of a record that was read.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "brm/text/a2b.h"
#include "mailaddin/commit/meeting_info.h"
#include "mailaddin/state/user_profile.h"
#include "record_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;

constexpr int kRecords = 10000;

std::string ValidMeetingText() {
  proto::MeetingProto m;
  m.set_host_id("host@example.com");
  m.set_subject("Weekly review");
  m.set_start_time(1767225600);
  m.set_duration(45);
  m.set_meeting_key(123456789);
  m.set_original_meeting_number(987654321);
  m.set_invitation_email("Join the meeting");
  m.set_join_url("https://meet.example.com/j/987654321");
  m.set_num_29(1LL << 27);
  m.set_extend_meeting_type_42(proto::MeetingProto::EXTEND_MEETING_TYPE_1);
  m.set_text_79("<p>Join</p>");
  m.add_alternate_hosts()->set_email("alt@example.com");
  return Brm::A2BT<65001, wchar_t, char>(mailaddin_test::Base64Of(m).c_str()).c_str();
}

std::string ValidProfileText() {
  proto::UserProfile p;
  p.set_host_id("me@example.com");
  p.set_basic_user(1);
  p.set_text_14("https://meet.example.com/my");
  p.set_user_option(1LL << 25);
  p.set_user_option2(1LL << 32);
  p.set_user_option3(1LL << 14);
  p.set_lock_option(1LL << 18);
  p.add_tracking_fields()->set_id("t1");
  return Brm::A2BT<65001, wchar_t, char>(mailaddin_test::Base64Of(p).c_str()).c_str();
}

// Bytes of the text flipped, dropped, repeated or cut off: characters from
// inside the alphabet and outside it, padding in the middle, a short tail.
std::string Mutated(const std::string& text, std::mt19937& random) {
  static const std::string kPool = "AQgw/+09azZ=\r\n\t .-_\x7f";
  std::string out = text;
  const int edits = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < edits && !out.empty(); ++i) {
    const size_t at = random() % out.size();
    switch (random() % 4) {
      case 0:
        out[at] = kPool[random() % kPool.size()];
        break;
      case 1:
        out.erase(at, 1 + random() % 8);
        break;
      case 2:
        out.insert(at, out.substr(at, 1 + random() % 16));
        break;
      default:
        out.resize(at + random() % 3);
        break;
    }
  }
  return out;
}

TEST(HostileRecords, MutatedMeetingAndProfileTextsAreReadWithoutCrash) {
  const std::string meeting = ValidMeetingText();
  const std::string profile = ValidProfileText();
  std::mt19937 random(20261213);
  CUserProfile user;  // one profile object across all: fields carry over
  int meetingsRead = 0;
  for (int i = 0; i < kRecords; ++i) {
    const Brm::CStringT<wchar_t> meetingText = Brm::A2BT<65001, char, wchar_t>(Mutated(meeting, random));
    CMeetingInfo record;
    if (record.ParseFromBase64(meetingText)) {
      ++meetingsRead;
      record.IsUsePmi();
      EXPECT_LE(record.GetMeetingKey().GetLength(), 20u);
    } else {
      EXPECT_TRUE(meetingText.IsEmpty());
    }
    const Brm::CStringT<wchar_t> profileText = Brm::A2BT<65001, char, wchar_t>(Mutated(profile, random));
    EXPECT_EQ(user.ParsePB(profileText), !profileText.IsEmpty());
  }
  EXPECT_GT(meetingsRead, kRecords / 2);
  user.IsPaidUser();
  user.IsJoinUrlLocked();
}

}  // namespace
