/*
 * Decodes the base64 text of a meeting record into string and number members that callers then
 * read. ParseFromBase64 clears the object before filling it, so one instance can be parsed into
 * repeatedly, and a field absent from the record stays empty or zero.
 */
#include "mailaddin/commit/meeting_info.h"

#include "winhelpers/json_text.h"

#include <string>

#include "webservice_schema/record_base64.h"
#include "webservice_schema/schema_reader.h"

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;

namespace {

constexpr int kPmiOptionBit = 27;

Brm::CStringT<wchar_t> Decimal(long long value) {
  return std::to_wstring(value).c_str();
}

}  // namespace

CMeetingInfo::~CMeetingInfo() = default;

void CMeetingInfo::Reset() {
  subject_.Empty();
  meetingKey_.Empty();
  joinUrl_.Empty();
  invitationText_.Empty();
  invitationHtml_.Empty();
  hostId_.Empty();
  startTime_.Empty();
  duration_.Empty();
  personalIdMarker_ = 0;
  optionWord_ = 0;
  message_.Clear();
}

bool CMeetingInfo::ParseFromBase64(const Text& text) {
  Reset();
  if (text.IsEmpty()) return false;
  // A damaged record keeps what was read before the damage.
  proto::ReadSchemaMessage(proto::DecodeRecordBase64(winhelpers::ToUtf8(text.c_str())), &message_);
  const proto::MeetingProto& m = message_;
  if (m.has_subject()) subject_ = FromUtf8(m.subject());
  // A positive original number wins over the meeting key: with original 0 and key 123 the result
  // is "123". With neither present the key stays empty, though the parse still returns true.
  if (m.has_original_meeting_number() && m.original_meeting_number() > 0) {
    meetingKey_ = Decimal(m.original_meeting_number());
  } else if (m.has_meeting_key()) {
    meetingKey_ = Decimal(m.meeting_key());
  }
  if (m.has_join_url()) joinUrl_ = FromUtf8(m.join_url());
  if (m.has_invitation_email()) invitationText_ = FromUtf8(m.invitation_email());
  if (m.has_text_79()) invitationHtml_ = FromUtf8(m.text_79());
  if (m.has_host_id()) hostId_ = FromUtf8(m.host_id());
  if (m.has_start_time()) startTime_ = Decimal(m.start_time());
  if (m.has_duration()) duration_ = Decimal(m.duration());
  if (m.has_extend_meeting_type_42()) personalIdMarker_ = m.extend_meeting_type_42();
  if (m.has_num_29()) optionWord_ = static_cast<unsigned long long>(m.num_29());
  return true;
}

bool CMeetingInfo::IsUsePmi() const {
  // The marker alone is enough; otherwise bit 27 decides, so an option word of 134217728 answers
  // true and 134217727 false.
  return personalIdMarker_ == 1 || ((optionWord_ >> kPmiOptionBit) & 1u) != 0;
}
