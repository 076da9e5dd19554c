// CMeetingInfo: one scheduled meeting as the meeting client describes it, a
// base64 text of MeetingProto, with the meeting settings JSON built from it.
//
// The record is created empty, read once and read by its creator. Reading is
// lenient: a text that stops decoding part-way keeps the fields read before
// the damage, and only an empty text counts as no record.
#pragma once

#include <json/value.h>

#include <cstdint>

#include "brm/text/cstring.h"
#include "meeting.pb.h"

class CUserConfig;

class CMeetingInfo {
 public:
  // `userConfig` tells whether the account has telephony service provider
  // accounts; it must outlive the record.
  explicit CMeetingInfo(const CUserConfig& userConfig);
  CMeetingInfo(const CMeetingInfo&) = delete;
  CMeetingInfo& operator=(const CMeetingInfo&) = delete;

  // False, with nothing changed, for an empty text; true otherwise.
  bool ParseFromBase64(const Brm::CStringT<wchar_t>& text);

  // The settings JSON in compact form, one line feed at the end ("null"
  // before a read).
  Brm::CStringT<wchar_t> GetSettingJson() const;

  // Turns the settings into those of a personal-meeting-ID meeting: no
  // "originalMeetingNumber", "meetingKey" the given text, "recurrence" true.
  void SetPmiMeetingKey(const Brm::CStringT<wchar_t>& meetingKey);

  Brm::CStringT<wchar_t> subject;
  Brm::CStringT<wchar_t> meetingNumber;  // field 12, or 59 when above 0; empty when neither
  Brm::CStringT<wchar_t> joinUrl;
  Brm::CStringT<wchar_t> selectedAudioAccount;  // only with provider accounts
  com::quorvex::webapp::proto::MeetingProto meeting;
  std::int32_t joinOption = 0;  // field 42
  std::int64_t option = 0;      // field 29
  std::int64_t option2 = 0;     // field 78
  std::int64_t option3 = 0;     // field 116
  Json::Value settings;

 private:
  void FillMembers();
  void BuildSettings();

  const CUserConfig& userConfig_;
};
