/*
 * Turns a base64 protobuf record into parallel lists of meeting texts: the invitation as text and
 * as HTML, the dial-in line and the location. Each meeting adds one entry to all four lists, so
 * one index serves them all. Parsing clears the object first, so nothing of an earlier record
 * remains.
 */
#include "mailaddin/state/pac_info.h"

#include "bridge/client_text.h"
#include "meeting.pb.h"
#include "webservice_schema/pac_dial_in_line.h"
#include "webservice_schema/record_base64.h"
#include "webservice_schema/schema_reader.h"
#include "winhelpers/json_text.h"

namespace mailaddin {

namespace proto = com::quorvex::webapp::proto;

bool PacInfo::Parse(const std::wstring& base64Text, const std::wstring& conjunction) {
  if (base64Text.empty()) {
    *this = PacInfo();
    return false;
  }
  return ParseRecord(proto::DecodeRecordBase64(WideToUtf8(base64Text.c_str())), base64Text, conjunction);
}

bool PacInfo::ParseRecord(const std::string& bytes, const std::wstring& sourceText,
                          const std::wstring& conjunction) {
  *this = PacInfo();
  proto::Response response;
  // A record that stops part-way keeps what was read before the fault.
  proto::ReadSchemaMessage(bytes, &response);
  if (!response.has_pacinfo()) return false;

  const std::string conjunctionUtf8 = WideToUtf8(conjunction.c_str());
  const auto& meetings = response.pacinfo().pacmeetings();
  count_ = static_cast<std::size_t>(meetings.size());
  for (const proto::PACMeeting& meeting : meetings) {
    // Whole: a NUL in an invitation is dropped where it is written, not its end.
    invitationTexts_.push_back(winhelpers::WideFromUtf8(meeting.invitationtext()));
    invitationHtmls_.push_back(winhelpers::WideFromUtf8(meeting.invitationhtml()));
    // Going through c_str() ends these two at the first NUL, unlike the invitation texts above.
    dialInLines_.push_back(Utf8ToWide(proto::BuildPacDialInLine(meeting, conjunctionUtf8).c_str()));
    locationTexts_.push_back(Utf8ToWide(meeting.locationtext().c_str()));
  }
  sourceText_ = sourceText;
  // A record with pacinfo but no meetings also gives false, and SetPacInfo then discards the
  // object.
  return count_ > 0;
}

}  // namespace mailaddin
