/*
 * Turns the values a test gives into protocol-buffer records in base64 and wraps them in one-line
 * replies. For a meeting, Meeting fills the message and Serialized encodes it; the caller then
 * passes that text to one of the MeetingTextReply functions, which place it behind the key and the
 * filler fields. Profile replies are built in one step, and no state is kept between calls.
 */
#include "meeting_client_replies.h"

#include "meeting.pb.h"
#include "record_text.h"
#include "winhelpers/json_text.h"

namespace client_replies {

namespace proto = com::quorvex::webapp::proto;

std::string Base64(const std::string& bytes) {
  return winhelpers::ToUtf8(mailaddin_test::Base64Of(bytes).c_str());
}

std::string ProfileReply(bool basicUser) {
  proto::UserProfile profile;
  profile.set_host_id("host@example.com");
  if (basicUser) profile.set_basic_user(1);
  std::string bytes;
  profile.SerializeToString(&bytes);
  // Base64 has no quotes or backslashes, so the text needs no JSON escaping.
  return "reply 6 6 text {\"proto\":\"" + Base64(bytes) + "\"}\n";
}

namespace {

proto::MeetingProto Meeting(long long startTime, int duration, const std::string& subject,
                            const std::string& joinUrl, const std::string& invitation,
                            std::int64_t meetingKey, const std::string& password) {
  proto::MeetingProto meeting;
  meeting.set_host_id("host@example.com");
  meeting.set_subject(subject);
  meeting.set_start_time(startTime);
  meeting.set_duration(duration);
  meeting.set_meeting_key(meetingKey);
  meeting.set_join_url(joinUrl);
  meeting.set_invitation_email(invitation);
  // An empty password leaves the field absent instead of present and empty.
  if (!password.empty()) meeting.set_meeting_password(password);
  return meeting;
}

std::string Serialized(const proto::MeetingProto& meeting) {
  std::string bytes;
  meeting.SerializeToString(&bytes);
  return Base64(bytes);
}

}  // namespace

std::string MeetingRecord(long long startTime, int duration, const std::string& subject,
                          const std::string& joinUrl, const std::string& invitation, std::int64_t meetingKey,
                          const std::string& password) {
  return Serialized(Meeting(startTime, duration, subject, joinUrl, invitation, meetingKey, password));
}

std::string MeetingRecordWithHtml(long long startTime, int duration, const std::string& subject,
                                  const std::string& invitation, const std::string& html) {
  proto::MeetingProto meeting = Meeting(startTime, duration, subject, kJoinUrl, invitation, 900111, "");
  meeting.set_text_79(html);
  return Serialized(meeting);
}

std::string MeetingTextReply(const std::string& record, int nth) {
  const std::string request = nth > 0 ? "4:4@" + std::to_string(nth) : "4:4";
  // With the key as field 0 and the letters a to m as fields 1 to 13, the record lands in field
  // 14.
  return "reply " + request + " 4 text 900111;a;b;c;d;e;f;g;h;i;j;k;l;m;" + record + "\n";
}

// The key goes in twice: once to select the request and once as field 0 of the answer.
std::string MeetingTextReplyFor(const std::string& key, const std::string& record) {
  return "reply 4:4:" + key + " 4 text " + key + ";a;b;c;d;e;f;g;h;i;j;k;l;m;" + record + "\n";
}

}  // namespace client_replies
