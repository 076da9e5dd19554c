/*
 * Builds the text of a meeting request from a key, appointment JSON and settings JSON. Both JSON
 * texts are parsed, chosen settings are copied into a new object, and the result is written after
 * a short head. The caller gets the full text, while the log gets a copy whose password has been
 * masked.
 */
#include "meetplanner/requests/json_translator.h"

#include <json/value.h>

#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_utils.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

using winhelpers::JsonMember;

namespace {

const char kSeparators[] = ";;;;;;;;;;;;;";

// The settings members that go to the meeting client; "meetingPassword" and
// "kmSrc" are set apart.
const char* const kSettingKeys[] = {
    "audioOption",
    "tspAudioOption",
    "enableHostVideo",
    "enableWaitingRoom",
    "supportWaitingRoom",
    "enableJBH",
    "jbhPriorTime",
    "enableParticipantsVideo",
    "thirdPartyAudio",
    "usePMI",
    "enable3rdPartyAudio",
    "enableTelephony",
    "enableVoIP",
    "originalMeetingNumber",
    "scheduleFor",
    "isSignedInUsersMeetingOn",
    "meetingAuth",
    "enableAudioWatermark",
    "trackingFields",
    "enableAutoRecordingMtgLevelFirst",
    "enableAutoRecordingLocal",
    "enableAutoRecordingCloud",
    "enableMeetingToPublicEvent",
    "alternateHosts",
    "muteOnEntry",
    "availableDialinCountry",
    "language",
    "enableRegionCustomization",
    "additionalDCRegions",
};

Json::Value ParseOrNull(const Brm::CStringT<wchar_t>& text) {
  Json::Value value;
  winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &value);
  return value;
}

}  // namespace

// An empty key gives a head starting with "1" and no "meetingKey" member; key "123" gives "2" and
// the member.
Brm::CStringT<wchar_t> CJsonTranslator::TranslateToRequest(const Brm::CStringT<wchar_t>& meetingKey,
                                                           const Brm::CStringT<wchar_t>& apptInfo,
                                                           const Brm::CStringT<wchar_t>& settings) {
  // Any other format version yields an empty string, so callers must expect one.
  if (CGlobalInfo::GetRequestFormatVersion() != 2) return Brm::CStringT<wchar_t>();
  const Json::Value source = ParseOrNull(settings);

  Json::Value request(Json::objectValue);
  if (!meetingKey.IsEmpty()) request["meetingKey"] = winhelpers::ToUtf8(meetingKey.c_str());
  request["apptInfo"] = ParseOrNull(apptInfo);
  Json::Value& setting = request["setting"] = Json::Value(Json::objectValue);
  // jsoncpp's isMember fails on an array or a plain value, so settings of another type count as
  // having no members.
  const bool haveSettings = source.isObject();
  for (const char* key : kSettingKeys) {
    if (haveSettings && source.isMember(key)) setting[key] = source[key];
  }
  // Unlike the keys above, which are left out when absent, the password is present in every
  // request, if only as an empty string.
  setting["meetingPassword"] =
      haveSettings && source.isMember("meetingPassword") ? source["meetingPassword"] : Json::Value("");
  setting["kmSrc"] = GetHostClientKind() == 1 ? "ibmNotes" : "msOutlook";

  const std::string head = std::string(meetingKey.IsEmpty() ? "1" : "2") + kSeparators;
  // Must stay compact: MeetingOfRequest searches an update for "meetingKey":" without blanks, and
  // finding no meeting, TurnOf would send it without waiting its turn.
  std::string logCopy = winhelpers::WriteCompactJson(request);
  const Brm::CStringT<wchar_t> text = winhelpers::FromUtf8(head + logCopy);
  MaskPassword(logCopy);
  WLOG(2) << winhelpers::FromUtf8(head + logCopy).c_str();
  return text;
}

// Membership is checked first because the non-const operator[] would add a missing member to the
// logged copy.
void CJsonTranslator::MaskPassword(std::string& json) {
  Json::Value value;
  if (!winhelpers::ParseJson(json, &value)) return;
  const Json::Value& setting = JsonMember(value, "setting");
  if (!setting.isObject() || !setting.isMember("meetingPassword")) return;
  value["setting"]["meetingPassword"] = "******";
  json = winhelpers::WriteCompactJson(value);
}
