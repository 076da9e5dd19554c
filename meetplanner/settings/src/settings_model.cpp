/*
 * Fills the settings state from the account's configuration and profile and writes it out as
 * compact JSON. The constructor loads the defaults, keeps their text as the profile's, and then,
 * for a new meeting, applies the stored personal ID choice and what overrides it. Both writers
 * fill one document through a common step and add members of their own. That document lives as
 * long as the model, so a member that is neither rewritten nor removed keeps its earlier value.
 */
#include "settings/settings_model.h"

#include <string>

#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/settings_registry.h"
#include "settings/default_settings.h"
#include "winhelpers/json_text.h"

using winhelpers::ToUtf8;

namespace {

// An empty list is written as null, not as []; the first append turns the null into an array.
Json::Value TextList(const std::vector<Brm::CStringT<wchar_t>>& texts) {
  Json::Value list;  // null while empty
  for (const Brm::CStringT<wchar_t>& text : texts) list.append(ToUtf8(text.c_str()));
  return list;
}

}  // namespace

CSettingsModel::CSettingsModel(const SettingsSources& sources, const Brm::CStringT<wchar_t>& ownerText,
                               const Brm::CStringT<wchar_t>& meetingNumber)
    : sources_(sources),
      gates_(sources),
      ownerText_(ownerText),
      meetingNumber_(meetingNumber),
      document_(Json::objectValue) {
  state.combo_inviteLanguage = sources_.uiDefaultLanguage;
  // Inverted: the box is ticked when the stored setting says not to show the window.
  state.chk_saveandnotshowagain = !ReadShowSetting(nullptr);
  LoadConfigDefaults();
  // Taken before the stored choice is applied, so this text holds the defaults alone and later
  // choices can be compared with it.
  profileDefaultSettings_ = FormatSettings2JsonStr();
  if (!IsExistingMeeting()) {
    // The order sets the precedence: the stored choice first, then the forced setting, then the
    // ban. With false stored, a forced ID gives true; if personal IDs are disabled as well, the
    // result is false.
    SetSavedUsePMI(ReadStoredDefaultSettings());
    if (IsUsePmiForced()) state.personal_meetingid = true;
    if (permissions.pmiDisabled) state.personal_meetingid = false;
  }
}

void CSettingsModel::LoadConfigDefaults() {
  const CUserConfig* config = sources_.config;
  // Without a configuration the profile is not read either, since LoadProfileDefaults is called
  // from here.
  if (!config) return;
  state.m_nAudioOption = config->GetDefaultAudioType();
  state.chk_password = config->IsRandomPasswordByDefault();
  permissions.passwordLocked = config->IsUserOption4Bit13();
  // Can only switch the password on: it overrides a default of false, but leaves true as it is.
  if (config->IsUserOption3Bit16()) state.chk_password = true;
  permissions.hasBosses = config->GetScheduleForHosts(permissions.bosses);
  // Must be known before the stored defaults are read: ReadStoredDefaultSettings picks the file by
  // it.
  permissions.ownerIsBoss = config->FindScheduleForHostBySmtp(ownerText_, &permissions.scheduleForHost);
  if (config->IsJoinBeforeHostByDefault()) state.chk_joinbeforehost = true;
  // These replace the type read above, and the last that holds wins: if both the first and the
  // third do, the option goes from 2 to 0.
  if (config->IsAudioBothByDefault()) state.m_nAudioOption = 2;
  if (config->IsAudioVoipByDefault()) state.m_nAudioOption = 1;
  if (config->IsAudioTelephonyByDefault()) state.m_nAudioOption = 0;
  if (config->IsHostVideoOnByDefault()) state.radiobtn_hostvideoon = true;
  if (config->IsParticipantVideoOnByDefault()) state.radiobtn_attendeevideoon = true;
  state.panel_country_selector = config->GetDialinCountryInfo();
  permissions.enableTsp = config->HasTspAccounts();
  if (permissions.enableTsp) permissions.tspAccountCount = config->GetTspAccountCount();
  LoadProfileDefaults();
  // The TSP option has numbers of its own: both is 4 here but 2 above, VoIP 3 instead of 1,
  // telephony 1 instead of 0. Again the last that holds wins.
  if (permissions.enableTsp) {
    if (config->IsAudioBothByDefault()) state.m_nTspAudioOption = 4;
    if (config->IsAudioVoipByDefault()) state.m_nTspAudioOption = 3;
    if (config->IsAudioTelephonyByDefault()) state.m_nTspAudioOption = 1;
  }
  permissions.meetingAuths = config->GetMeetingAuths();
  permissions.signedInUsersLocked = config->IsUserOption4Bit20();
  state.chk_signedinuser = config->IsSignedInUsersOnlyByDefault();
  for (const MeetingAuthItem& item : permissions.meetingAuths) {
    // The first entry marked as default is taken; with none marked, the choice stays as it was.
    if (item.defaultAuth) {
      state.combo_authlist = MeetingAuthChoice(item);
      break;
    }
  }
  permissions.pmiDisabled = config->IsUserOption3Bit39();
}

// Without a profile the state and permissions keep their values.
void CSettingsModel::LoadProfileDefaults() {
  if (!gates_.HasProfile()) return;
  const CUserProfile& profile = *sources_.profile;
  if (gates_.IsAutoRecordingByDefault()) {
    state.radiobtn_cloud_record = gates_.IsCloudRecordingByDefault();
    // Local is the opposite of cloud, so exactly one is on when recording is automatic, and
    // neither otherwise.
    state.radiobtn_local_record = !state.radiobtn_cloud_record;
  } else {
    state.radiobtn_cloud_record = false;
    state.radiobtn_local_record = false;
  }
  std::vector<TrackingFieldItem> fields;
  // Read into a local list first, so a failed read leaves the state's fields alone.
  if (profile.GetTrackingFields(fields)) state.panel_tracking = fields;
  permissions.bothAudioAllowed = profile.IsUserOption2Bit31Clear();
  permissions.thirdPartyAudioAllowed = profile.IsUserOptionBit25Flag();
  permissions.publicEventSupported = gates_.IsPublicEventSupported();
  state.chk_publicEvent = profile.IsPublicEventByDefault();
  state.chk_muteuponentry = profile.IsMuteUponEntryByDefault();
  permissions.audioWatermarkSupported = gates_.IsAudioWatermarkOffered();
  // Uses the permission set just above, so the order matters: a locked watermark is ticked only
  // where it is offered.
  state.chk_audiowatermark = permissions.audioWatermarkSupported && profile.IsAudioWatermarkLocked();
  state.personal_meetingid = profile.IsUsePMIByDefault();
  state.chk_waitingroom = profile.IsWaitingRoomByDefault();
  state.chk_url_in_location = profile.IsUserOption3Bit14Clear();
}

// When the owner is found among those scheduled for, the file is chosen by that person's email;
// otherwise null is passed.
Brm::CStringT<wchar_t> CSettingsModel::ReadStoredDefaultSettings() const {
  const wchar_t* account = permissions.ownerIsBoss ? permissions.scheduleForHost.email.c_str() : nullptr;
  return ReadDefaultSettingFile(account);
}

// Text that does not parse, a "usePMI" that is not a boolean, or a lock on bit 16 leaves the
// current choice in place.
void CSettingsModel::SetSavedUsePMI(const Brm::CStringT<wchar_t>& text) {
  Json::Value stored;
  if (!winhelpers::ParseJson(ToUtf8(text.c_str()), &stored)) return;
  const Json::Value& usePmi = winhelpers::JsonMember(stored, "usePMI");
  if (!gates_.IsLocked(16) && usePmi.isBool()) state.personal_meetingid = usePmi.asBool();
}

// The form matters in one place: the profile form writes the sign-in members even without a
// profile.
void CSettingsModel::WriteCommonMembers(bool profileForm) {
  Json::Value& d = document_;
  d["usePMI"] = state.personal_meetingid;
  d["enableHostVideo"] = state.radiobtn_hostvideoon;
  d["enableParticipantsVideo"] = state.radiobtn_attendeevideoon;
  if (permissions.enableTsp) {
    d["tspAudioOption"] = state.m_nTspAudioOption;
    // The kept document may still hold the other audio key from an earlier call; removing it
    // leaves one of the two.
    d.removeMember("audioOption");
  } else {
    d["audioOption"] = state.m_nAudioOption;
    d.removeMember("tspAudioOption");
  }
  if (state.m_nAudioOption == 3) d["thirdPartyAudio"] = ToUtf8(state.edit_3rdPartyAudio.c_str());
  d["enableWaitingRoom"] = state.chk_waitingroom;
  d["enableJBH"] = state.chk_joinbeforehost;
  if (gates_.IsMuteOnEntryOffered()) d["muteOnEntry"] = state.chk_muteuponentry;
  // Written even when the password is off, as an empty text, because the comparison counts a
  // password that is not text as a difference.
  d["meetingPassword"] = state.chk_password ? ToUtf8(state.edit_pwd.c_str()) : std::string();
  if (gates_.IsMeetingAuthSupported() && (profileForm || gates_.HasProfile())) {
    d["isSignedInUsersMeetingOn"] = state.chk_signedinuser;
    // With sign-in off or an authType of -1, no "meetingAuth" is written in this call.
    if (state.chk_signedinuser && state.combo_authlist.authType != -1) {
      Json::Value auth(Json::objectValue);
      auth["authId"] = ToUtf8(state.combo_authlist.authId.c_str());
      auth["authName"] = ToUtf8(state.combo_authlist.authName.c_str());
      auth["authType"] = state.combo_authlist.authType;
      auth["authDomain"] = ToUtf8(state.combo_authlist.authDomain.c_str());
      d["meetingAuth"] = auth;
    }
  }
  if (permissions.audioWatermarkSupported && gates_.HasProfile())
    d["enableAudioWatermark"] = state.chk_audiowatermark;
  if (gates_.IsAutoRecordingOffered()) {
    d["enableAutoRecordingMtgLevelFirst"] = true;
    d["enableAutoRecordingLocal"] = state.radiobtn_local_record;
    d["enableAutoRecordingCloud"] = state.radiobtn_cloud_record;
  }
  // An empty list writes no key, and the comparison treats a key on one side alone as a change.
  if (gates_.HasProfile() && !state.panel_tracking.empty()) {
    Json::Value fields(Json::arrayValue);
    for (const TrackingFieldItem& item : state.panel_tracking) {
      Json::Value field(Json::objectValue);
      field["id"] = ToUtf8(item.id.c_str());
      field["trackingField"] = ToUtf8(item.trackingField.c_str());
      field["trackingValue"] = ToUtf8(item.trackingValue.c_str());
      field["mtValue"] = ToUtf8(item.mtValue.c_str());
      field["required"] = item.required;
      fields.append(field);
    }
    d["trackingFields"] = fields;
  }
  if (gates_.IsDialinCountrySelectable()) {
    Json::Value dialin(Json::objectValue);
    dialin["hash"] = ToUtf8(state.panel_country_selector.hash.c_str());
    dialin["includedTollfree"] = state.panel_country_selector.includedTollFree;
    dialin["selectedCountries"] = TextList(state.panel_country_selector.selectedCountries);
    d["availableDialinCountry"] = dialin;
  }
  d["language"] = ToUtf8(GetInvitationLanguage().c_str());
}

// The form for defaults: it adds the join link choice, which GetData does not write itself.
Brm::CStringT<wchar_t> CSettingsModel::FormatSettings2JsonStr() {
  WriteCommonMembers(true);
  document_["addJoinUrlToLocation"] = state.chk_url_in_location;
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(document_));
}

// The form for a meeting: it adds what belongs to one meeting, such as the alternate hosts and
// whom it is scheduled for.
Brm::CStringT<wchar_t> CSettingsModel::GetData() {
  WriteCommonMembers(false);
  Json::Value& d = document_;
  d["supportWaitingRoom"] = true;
  d["jbhPriorTime"] = state.combo_jbhtime;
  if (permissions.publicEventSupported) d["enableMeetingToPublicEvent"] = state.chk_publicEvent;
  if (state.combo_schedulefor.IsEmpty()) {
    // Removed, not just skipped, so that a name from an earlier call does not stay in the
    // document.
    d.removeMember("scheduleFor");
  } else {
    d["scheduleFor"] = ToUtf8(state.combo_schedulefor.c_str());
  }
  if (gates_.IsAlternateHostOffered()) d["alternateHosts"] = TextList(state.selectedbox_alternatehost);
  // The region members are written only for a meeting without the personal ID.
  if (!state.personal_meetingid && gates_.IsAdditionalRegionsOffered()) {
    d["enableRegionCustomization"] = state.chk_additional_dc_regions;
    d["additionalDCRegions"] = TextList(state.panel_dc_list);
  }
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(d));
}
