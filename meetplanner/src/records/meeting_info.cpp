/*
 * Turns a Base64 meeting record into a protobuf message, a few plain members and a JSON settings
 * object. ParseFromBase64 drives this: it decodes the bytes, then FillMembers copies single
 * values, then BuildSettings translates fields and option bits into named JSON members. The user
 * configuration decides how audio is described, so it has to be loaded before a record is parsed.
 * GetSettingJson writes out the settings as they stand, including a change made by
 * SetPmiMeetingKey.
 */
#include "meetplanner/records/meeting_info.h"

#include <string>

#include "meetplanner/records/base64_decode.h"
#include "meetplanner/records/option_word.h"
#include "meetplanner/records/user_config.h"
#include "webservice_schema/dialin_country_json.h"
#include "webservice_schema/schema_reader.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace proto = com::quorvex::webapp::proto;
using meetplanner::IsBitSet;
using winhelpers::FromUtf8;

namespace {

Json::Value TrackingFieldJson(const proto::TrackingField& field) {
  Json::Value object(Json::objectValue);
  object["id"] = field.id();
  object["mtValue"] = field.mtvalue();
  object["required"] = field.required();
  object["trackingField"] = field.trackingfield();
  object["trackingValue"] = field.trackingvalue();
  return object;
}

// Writes only the fields that are set, so a reader can tell a missing value from an empty one.
// TrackingFieldJson, by contrast, writes its five members every time.
Json::Value AuthJson(const proto::AuthProto& auth) {
  Json::Value object(Json::objectValue);
  if (auth.has_auth_id()) object["authId"] = auth.auth_id();
  if (auth.has_auth_name()) object["authName"] = auth.auth_name();
  if (auth.has_auth_type()) object["authType"] = auth.auth_type();
  if (auth.has_auth_domain()) object["authDomain"] = auth.auth_domain();
  return object;
}

// The audio option with telephony service provider accounts, by the
// selected account's name.
int TspAudioOption(const std::string& account, bool voip) {
  // The name is compared without regard to case: "TSP2" gives 5 with VoIP and 2 without. An empty
  // or unknown name is logged and gives 3.
  const Brm::CStringT<wchar_t> name = FromUtf8(account);
  if (name.CompareNoCase(L"tsp1") == 0) return voip ? 4 : 1;
  if (name.CompareNoCase(L"tsp2") == 0) return voip ? 5 : 2;
  WLOG(0) << L"selectedTspAccount is " << name.c_str();
  return 3;
}

}  // namespace

CMeetingInfo::CMeetingInfo(const CUserConfig& userConfig) : userConfig_(userConfig) {}

bool CMeetingInfo::ParseFromBase64(const Brm::CStringT<wchar_t>& text) {
  // An empty text leaves the previously parsed meeting and settings in place. Any other text
  // replaces them and returns true, even if little of it could be read.
  if (text.IsEmpty()) return false;
  const std::string bytes = meetplanner::DecodeRecordText(text);
  meeting.Clear();
  // A damaged record keeps what was read before the damage.
  proto::ReadSchemaMessage(bytes, &meeting);
  // The members come first because BuildSettings reads joinOption, which FillMembers sets.
  FillMembers();
  BuildSettings();
  return true;
}

void CMeetingInfo::FillMembers() {
  subject = FromUtf8(meeting.subject());
  joinUrl = FromUtf8(meeting.join_url());
  meetingNumber.Empty();
  if (meeting.has_meeting_key()) meetingNumber = FromUtf8(std::to_string(meeting.meeting_key()));
  // A positive original number takes precedence over the meeting key: key 111 with original number
  // 222 gives "222", while an original number of 0 leaves "111".
  if (meeting.has_original_meeting_number() && meeting.original_meeting_number() > 0) {
    meetingNumber = FromUtf8(std::to_string(meeting.original_meeting_number()));
  }
  selectedAudioAccount.Empty();
  if (userConfig_.HasTspAccounts()) selectedAudioAccount = FromUtf8(meeting.selected_tsp_account());
  joinOption = meeting.extend_meeting_type_42();
  option = meeting.num_29();
  option2 = meeting.num_78();
  option3 = meeting.num_116();
}

// Rebuilds the object from scratch, so nothing from an earlier record survives. Most members
// appear only if the record has the field. Keys, duration and start time are written as strings,
// although the record holds them as numbers.
void CMeetingInfo::BuildSettings() {
  Json::Value& s = settings;
  s = Json::Value(Json::objectValue);
  const proto::MeetingProto& m = meeting;
  if (m.has_subject()) s["subject"] = m.subject();
  if (m.has_join_url()) s["joinUrl"] = m.join_url();
  if (m.has_invitation_email()) s["invitationEmail"] = m.invitation_email();
  if (m.has_meeting_key()) s["meetingKey"] = std::to_string(m.meeting_key());
  if (m.has_original_meeting_number() && m.original_meeting_number() > 0) {
    s["meetingKey"] = std::to_string(m.original_meeting_number());
    s["originalMeetingNumber"] = std::to_string(m.original_meeting_number());
  }
  if (m.has_meeting_password()) s["meetingPassword"] = m.meeting_password();
  // Meeting type 3 alone counts as recurring; any other type that is set writes false.
  if (m.has_meeting_type()) s["recurrence"] = m.meeting_type() == 3;
  if (m.has_duration()) s["duration"] = std::to_string(m.duration());
  if (m.has_start_time()) s["startTime"] = std::to_string(m.start_time());
  if (m.has_third_party_audio()) s["thirdPartyAudio"] = m.third_party_audio();
  if (m.additional_dc_regions_size() > 0) {
    Json::Value& regions = s["additionalDCRegions"] = Json::Value(Json::arrayValue);
    for (const std::string& region : m.additional_dc_regions()) regions.append(region);
  }
  if (m.has_num_116()) s["enableRegionCustomization"] = IsBitSet(m.num_116(), 53);
  if (m.alternate_hosts_size() > 0) {
    Json::Value& hosts = s["alternateHosts"] = Json::Value(Json::arrayValue);
    for (const proto::AlternativeHost& host : m.alternate_hosts()) hosts.append(host.email());
  }
  if (m.tracking_fields_size() > 0) {
    Json::Value& fields = s["trackingFields"] = Json::Value(Json::arrayValue);
    for (const proto::TrackingField& field : m.tracking_fields()) fields.append(TrackingFieldJson(field));
  }
  if (m.has_host_id()) s["hostId"] = m.host_id();
  if (m.has_available_dialin_country()) {
    s["availableDialinCountry"] = proto::DialinCountryToJson(m.available_dialin_country());
  }
  if (m.has_jbh_prior_time()) s["jbhPriorTime"] = m.jbh_prior_time();
  if (m.has_meeting_auth()) s["meetingAuth"] = AuthJson(m.meeting_auth());

  // Without this word none of the members below are written, rather than being written with
  // defaults. Several bits mean "off", so they are negated: a word of 0 turns on both videos,
  // joining before the host, telephony and VoIP. Bit 14 switches off both videos at once, whatever
  // bits 22 and 23 say.
  if (m.has_num_29()) {
    const std::uint64_t word = m.num_29();
    const bool signedInOnly = IsBitSet(word, 59) || IsBitSet(word, 60);
    s["isSignedInUsersMeetingOn"] = signedInOnly;
    if (signedInOnly) s["restrictJoinDomains"] = m.restrict_join_domains();
    s["usePMI"] = joinOption == 1 || IsBitSet(word, 27);
    s["enableHostVideo"] = !IsBitSet(word, 22) && !IsBitSet(word, 14);
    s["enableParticipantsVideo"] = !IsBitSet(word, 23) && !IsBitSet(word, 14);
    s["enableJBH"] = !IsBitSet(word, 8);
    const bool thirdParty = IsBitSet(word, 25);
    const bool telephony = !IsBitSet(word, 20);
    const bool voip = !IsBitSet(word, 21);
    s["enable3rdPartyAudio"] = thirdParty;
    s["enableTelephony"] = telephony;
    s["enableVoIP"] = voip;
    if (userConfig_.HasTspAccounts()) {
      s["tspAudioOption"] = TspAudioOption(m.selected_tsp_account(), voip);
    } else {
      // Third-party audio wins over the rest. With bits 20, 21 and 25 clear, telephony and VoIP
      // are both on and the result is 2. Setting bit 20 leaves VoIP alone and gives 1; setting bit
      // 21 gives 0, as does setting both.
      s["audioOption"] = thirdParty ? 3 : (voip && telephony) ? 2 : voip ? 1 : 0;
    }
  }
  if (m.has_num_78()) {
    const std::uint64_t word = m.num_78();
    s["enableAutoRecordingLocal"] = IsBitSet(word, 18);
    s["enableAutoRecordingCloud"] = IsBitSet(word, 19);
    s["muteOnEntry"] = IsBitSet(word, 5);
    s["enableMeetingToPublicEvent"] = IsBitSet(word, 21);
    s["enableAudioWatermark"] = IsBitSet(word, 49);
    s["enableWaitingRoom"] = IsBitSet(word, 34);
    s["supportWaitingRoom"] = IsBitSet(word, 35);
  }
}

Brm::CStringT<wchar_t> CMeetingInfo::GetSettingJson() const {
  return FromUtf8(winhelpers::WriteCompactJson(settings));
}

// Puts another key into the settings only; the parsed message and meetingNumber keep their values.
// The original number is removed so that it cannot contradict the new key.
void CMeetingInfo::SetPmiMeetingKey(const Brm::CStringT<wchar_t>& meetingKey) {
  if (!settings.isObject()) settings = Json::Value(Json::objectValue);
  settings.removeMember("originalMeetingNumber");
  settings["meetingKey"] = winhelpers::ToUtf8(meetingKey.c_str());
  settings["recurrence"] = true;
}
