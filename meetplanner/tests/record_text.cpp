/*
 * Builds the fixed inputs for tests that need records as base64 text. A message is first
 * serialized to bytes and the bytes are then encoded, so both overloads of Base64Of end in the
 * same encoder call. The two record builders return a new message by value, which a test can alter
 * before encoding without affecting another test.
 */
#include "record_text.h"

#include <cstdint>

#include "brm/text/base64.h"

namespace meetplanner_test {
Brm::CStringT<wchar_t> Base64Of(const std::string& bytes) {
  // The length goes along with the pointer because serialized bytes may contain zeros, which would
  // end a plain C string early.
  return Brm::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                           static_cast<uint32_t>(bytes.size()));
}

Brm::CStringT<wchar_t> Base64Of(const google::protobuf::MessageLite& message) {
  // The partial form skips the check for required fields, so a message with only a few fields set
  // still encodes. The result is a std::string, which selects the byte overload.
  return Base64Of(message.SerializePartialAsString());
}

com::quorvex::webapp::proto::MeetingProto FullMeeting() {
  com::quorvex::webapp::proto::MeetingProto m;
  m.set_host_id("host@example.com");
  m.set_subject("Weekly review; budget");
  m.set_meeting_password("s3cret!");
  m.set_start_time(1767225600);
  m.set_duration(45);
  m.set_meeting_key(123456789);
  m.set_meeting_type(com::quorvex::webapp::proto::MeetingProto::MEETING_TYPE_3);
  m.set_invitation_email("Join the meeting");
  m.set_join_url("https://meet.example.com/j/123456789");
  // The shifts start from 1LL because bit 59 does not fit in a 32-bit int.
  m.set_num_29((1LL << 59) | (1LL << 27) | (1LL << 21));
  m.set_extend_meeting_type_42(com::quorvex::webapp::proto::MeetingProto::EXTEND_MEETING_TYPE_1);
  m.set_third_party_audio("Dial 555");
  m.set_restrict_join_domains("example.com");
  m.add_alternate_hosts()->set_email("alt@example.com");
  m.add_alternate_hosts()->set_email("alt2@example.com");
  m.set_num_78((1LL << 34) | (1LL << 5) | (1LL << 49));
  auto* field = m.add_tracking_fields();
  field->set_id("t1");
  field->set_required(true);
  field->set_trackingfield("Cost centre");
  field->set_trackingvalue("42");
  field->set_mtvalue("m42");
  auto* dialin = m.mutable_available_dialin_country();
  dialin->set_hash("h1");
  dialin->add_selectedcountries("US");
  dialin->add_selectedcountries("DE");
  dialin->set_includedtollfree(true);
  m.set_selected_tsp_account("tsp1");
  m.set_num_116(1LL << 53);
  m.set_jbh_prior_time(10);
  auto* auth = m.mutable_meeting_auth();
  auth->set_auth_id("a1");
  auth->set_auth_name("Signed in");
  auth->set_auth_type(2);
  auth->set_auth_domain("example.com");
  m.add_additional_dc_regions("EU");
  m.add_additional_dc_regions("AP");
  return m;
}

com::quorvex::webapp::proto::UserProfile FullProfile() {
  com::quorvex::webapp::proto::UserProfile p;
  p.set_host_id("me@example.com");
  p.set_num_11(1);
  p.set_basic_user(1);
  p.set_num_30(0);
  p.set_user_option((1LL << 25) | (1LL << 28));
  p.set_user_option2(1LL << 45);
  p.set_user_option3((1LL << 3) | (1LL << 37));
  p.set_lock_option((1LL << 1) | (1LL << 18));
  auto* field = p.add_tracking_fields();
  field->set_id("t1");
  field->set_trackingfield("Cost centre");
  // One colon, two colons and none: a reader that splits these texts meets each shape.
  p.add_dc_regions("US:United States");
  p.add_dc_regions("EU:Europe:West");
  p.add_dc_regions("nocolon");
  return p;
}

}  // namespace meetplanner_test
