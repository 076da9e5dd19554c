// The add-in's meeting record: the values of a committed meeting that the
// scheduler proxy writes into the appointment, decoded once from the base64
// meeting text that the scheduling component hands over.
//
// This is the add-in's own class; the scheduling component has another of
// the same name, so the two libraries never go into one program.
#pragma once

#include "brm/text/cstring.h"
#include "meeting.pb.h"

class CMeetingInfo {
 public:
  using Text = Brm::CStringT<wchar_t>;

  CMeetingInfo() = default;
  virtual ~CMeetingInfo();
  CMeetingInfo(const CMeetingInfo&) = delete;
  CMeetingInfo& operator=(const CMeetingInfo&) = delete;

  // Decodes a base64 meeting record through the schema's reader; what a
  // damaged record holds before the damage is used as it is. False only for
  // an empty text, which leaves the record empty. Each call starts from an
  // empty record.
  bool ParseFromBase64(const Text& text);

  // The meeting uses the personal meeting ID: field 42 is 1, or bit 27 of the
  // option word (field 29) is set.
  bool IsUsePmi() const;

  const Text& GetSubject() const { return subject_; }
  // Field 59 when it is greater than 0, else field 12; empty without either.
  const Text& GetMeetingKey() const { return meetingKey_; }
  const Text& GetJoinUrl() const { return joinUrl_; }
  const Text& GetInvitationText() const { return invitationText_; }
  const Text& GetInvitationHtml() const { return invitationHtml_; }
  const Text& GetHostId() const { return hostId_; }
  // Seconds since 1970-01-01 UTC, decimal; empty when absent.
  const Text& GetStartTime() const { return startTime_; }
  // Minutes, decimal; empty when absent.
  const Text& GetDuration() const { return duration_; }
  const com::quorvex::webapp::proto::MeetingProto& GetMessage() const { return message_; }

 private:
  void Reset();

  Text subject_;
  Text meetingKey_;
  Text joinUrl_;
  Text invitationText_;
  Text invitationHtml_;
  Text hostId_;
  Text startTime_;
  Text duration_;
  int personalIdMarker_ = 0;
  unsigned long long optionWord_ = 0;
  com::quorvex::webapp::proto::MeetingProto message_;
};
