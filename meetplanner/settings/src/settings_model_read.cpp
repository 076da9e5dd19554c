// CSettingsModel::SetData: a meeting's settings JSON into the state.
#include <json/value.h>

#include <string>

#include "settings/settings_model.h"
#include "settings/tracking_field_row.h"
#include "winhelpers/json_text.h"

using winhelpers::FromUtf8;
using winhelpers::JsonMember;

namespace {

// Values read without a type check convert as JSON values convert: null,
// booleans and numbers. Texts, arrays and objects are ignored: the settings
// may come from the meeting client and must not end the commit.
bool LooseBool(const Json::Value& value, bool* out) {
  // Null counts as false, and a number as true unless it is zero, so 2 gives true. A refused type
  // returns false and leaves *out alone, which keeps the caller's earlier value.
  if (!value.isNull() && !value.isBool() && !value.isNumeric()) return false;
  *out = value.asBool();
  return true;
}

bool LooseText(const Json::Value& value, Brm::CStringT<wchar_t>* out) {
  // Arrays and objects must be turned away first, because asString() throws on them. Null becomes
  // an empty text, so an explicit null clears the target, and a number such as 5 becomes "5".
  if (value.isArray() || value.isObject()) return false;
  *out = FromUtf8(value.asString());
  return true;
}

// Takes nothing but a real JSON true or false; 1 or "true" leaves *out as it was.
void StrictBool(const Json::Value& object, const char* key, bool* out) {
  const Json::Value& value = JsonMember(object, key);
  if (value.isBool()) *out = value.asBool();
}

// isInt() refuses texts and numbers outside the range of int, so asInt() cannot fail and the state
// survives a bad value.
void StrictInt(const Json::Value& object, const char* key, int* out) {
  const Json::Value& value = JsonMember(object, key);
  if (value.isInt()) *out = value.asInt();
}

// A value that is not an array yields an empty list, so a caller that assigns the result clears
// its old one. Nested arrays and objects are skipped: ["a", [], 3] gives "a" and "3".
std::vector<Brm::CStringT<wchar_t>> LooseTexts(const Json::Value& array) {
  std::vector<Brm::CStringT<wchar_t>> texts;
  if (!array.isArray()) return texts;
  for (const Json::Value& element : array) {
    Brm::CStringT<wchar_t> text;
    if (LooseText(element, &text)) texts.push_back(text);
  }
  return texts;
}

// The isObject() test has to come first, since isMember() may not be called on a text, number or
// array.
bool Has(const Json::Value& object, const char* key) {
  return object.isObject() && object.isMember(key);
}

// A key that is absent keeps the state; one that is present converts.
void PresentBool(const Json::Value& object, const char* key, bool* out) {
  if (Has(object, key)) LooseBool(JsonMember(object, key), out);
}

}  // namespace

// An empty address stands for the user's own meetings. A host found in scheduleForHosts, ignoring
// case, decides by its own flag; an unknown one falls back to the user's permission.
bool CSettingsModel::IsPMIDisabledByEmail(const Brm::CStringT<wchar_t>& email) const {
  if (email.IsEmpty()) return permissions.pmiDisabled;
  for (const ScheduleForHost& host : sources_.scheduleForHosts) {
    if (host.email.CompareNoCase(email.c_str()) == 0) return host.disablePmi;
  }
  return permissions.pmiDisabled;
}

// Here an empty ID answers false instead of falling back to the user's permission. The profile is
// used without a check, so the caller must have made sure there is one, as SetData does.
bool CSettingsModel::IsPMIDisabledByHostId(const Brm::CStringT<wchar_t>& hostId) const {
  if (hostId.IsEmpty()) return false;
  if (hostId.CompareNoCase(sources_.profile->GetEmail().c_str()) == 0) return permissions.pmiDisabled;
  for (const ScheduleForHost& host : sources_.scheduleForHosts) {
    if (host.hostId.CompareNoCase(hostId.c_str()) == 0) return host.disablePmi;
  }
  return permissions.pmiDisabled;
}

// Merges stored settings into the state, skipping what is locked. The order counts:
// personal_meetingid is settled first because the password, authentication and region steps depend
// on it, and chk_joinbeforehost must be read before ReadPassword. Unusable text changes nothing.
void CSettingsModel::SetData(const Brm::CStringT<wchar_t>& settings) {
  Json::Value parsed;
  if (settings.IsEmpty() || !winhelpers::ParseJson(winhelpers::ToUtf8(settings.c_str()), &parsed) ||
      !parsed.isObject()) {
    return;
  }
  // The document is replaced before the check for config and profile. Without them it still
  // carries the new settings, while the state stays as it was.
  document_ = parsed;
  if (!sources_.config || !gates_.HasProfile()) return;
  const Json::Value& s = document_;
  const CUserConfig& config = *sources_.config;
  const CUserProfile& profile = *sources_.profile;

  // The chosen host decides whether the personal meeting ID may be used.
  const Brm::CStringT<wchar_t> scheduleFor = winhelpers::JsonWideString(s, "scheduleFor");
  // A scheduleFor address takes precedence over hostId, and the user's own flag applies only when
  // neither is given.
  bool pmiDisabled = permissions.pmiDisabled;
  if (!scheduleFor.IsEmpty()) {
    pmiDisabled = IsPMIDisabledByEmail(scheduleFor);
  } else if (Has(s, "hostId")) {
    pmiDisabled = IsPMIDisabledByHostId(winhelpers::JsonWideString(s, "hostId"));
  }
  // Lock 16 merely stops the stored usePMI from being taken. A host whose ID is disabled switches
  // the choice off even when it is locked.
  if (!gates_.IsLocked(16) && !pmiDisabled) StrictBool(s, "usePMI", &state.personal_meetingid);
  if (pmiDisabled) state.personal_meetingid = false;

  if (!gates_.IsLocked(1)) StrictBool(s, "enableHostVideo", &state.radiobtn_hostvideoon);
  if (!gates_.IsLocked(2)) StrictBool(s, "enableParticipantsVideo", &state.radiobtn_attendeevideoon);
  // Under lock 3 the audio type stays fixed, and a stored tspAudioOption is taken only with
  // exactly two accounts and a value other than 0 or 3. With two accounts a stored 2 is taken and
  // a stored 3 ignored.
  if (gates_.IsLocked(3)) {
    const Json::Value& tsp = JsonMember(s, "tspAudioOption");
    if (permissions.tspAccountCount == 2 && tsp.isInt() && tsp.asInt() != 0 && tsp.asInt() != 3) {
      state.m_nTspAudioOption = tsp.asInt();
    }
  } else {
    StrictInt(s, "audioOption", &state.m_nAudioOption);
    StrictInt(s, "tspAudioOption", &state.m_nTspAudioOption);
  }
  winhelpers::ReadJsonWideString(s, "thirdPartyAudio", &state.edit_3rdPartyAudio);

  if (!gates_.IsLocked(17)) {
    // Support is assumed unless the settings say false. Unlike the switches around it, this one
    // does not keep the state when its value is missing or unsupported, but returns to the
    // profile's default.
    const Json::Value& support = JsonMember(s, "supportWaitingRoom");
    const bool supported = !support.isBool() || support.asBool();
    const Json::Value& waitingRoom = JsonMember(s, "enableWaitingRoom");
    state.chk_waitingroom =
        waitingRoom.isBool() && supported ? waitingRoom.asBool() : profile.IsWaitingRoomByDefault();
  }
  if (!gates_.IsLocked(4)) StrictBool(s, "enableJBH", &state.chk_joinbeforehost);
  StrictInt(s, "jbhPriorTime", &state.combo_jbhtime);
  if (!gates_.IsLocked(5)) StrictBool(s, "muteOnEntry", &state.chk_muteuponentry);

  // A new meeting without the personal meeting ID does not take the stored password; its present
  // password fields stay.
  if (IsExistingMeeting() || state.personal_meetingid) ReadPassword(s);

  // This step must precede the test for 2 further down. With neither kind allowed, option 3
  // becomes 2 here and 1 there; in the reverse order it would stop at 2.
  if (!permissions.thirdPartyAudioAllowed && state.m_nAudioOption == 3) state.m_nAudioOption = 2;
  if (state.edit_3rdPartyAudio.IsEmpty()) state.edit_3rdPartyAudio = config.GetThirdPartyAudio();
  // Stored text holds what its field would: the field's limit.
  state.edit_3rdPartyAudio.Delete(kThirdPartyAudioMaxLength, state.edit_3rdPartyAudio.GetLength());
  if (!permissions.bothAudioAllowed && state.m_nAudioOption == 2) state.m_nAudioOption = 1;
  if (permissions.enableTsp && !permissions.bothAudioAllowed &&
      (state.m_nTspAudioOption == 4 || state.m_nTspAudioOption == 5)) {
    state.m_nTspAudioOption = 3;
  }
  // Set before ReadScheduleFor, which replaces the number when an existing meeting belongs to one
  // of the bosses.
  permissions.pmiNumber =
      permissions.ownerIsBoss ? permissions.scheduleForHost.pmi : config.GetRoomMeetingId();

  ReadScheduleFor(s);
  ReadMeetingAuth(s);
  if (permissions.audioWatermarkSupported && !gates_.IsLocked(12)) {
    PresentBool(s, "enableAudioWatermark", &state.chk_audiowatermark);
  }
  if (!gates_.IsLocked(9)) {
    PresentBool(s, "enableAutoRecordingLocal", &state.radiobtn_local_record);
    PresentBool(s, "enableAutoRecordingCloud", &state.radiobtn_cloud_record);
  }
  if (!gates_.IsLocked(11)) PresentBool(s, "enableMeetingToPublicEvent", &state.chk_publicEvent);
  ReadLists(s);
}

// First decides whether a password is wanted, then loads its text, so the text stays empty when
// the switch ends up off. The switch can also end up on without a stored text;
// GenerateMissingPassword fills that gap.
void CSettingsModel::ReadPassword(const Json::Value& s) {
  const CUserConfig& config = *sources_.config;
  const Json::Value& password = JsonMember(s, "meetingPassword");
  state.edit_pwd.Empty();
  state.chk_password = password.isString() && !password.asString().empty();
  if (config.IsUserOption4Bit13() && !state.personal_meetingid)
    state.chk_password = config.IsUserOption3Bit16();
  // For the personal meeting ID the switch goes off if neither rule asks for a password, and on if
  // the first does. If only the second does, it goes on when joining before the host is allowed;
  // otherwise the stored password has already decided.
  if (config.IsUserOption4Bit15() && state.personal_meetingid) {
    const bool pmiNeedsPassword = config.IsUserOption3Bit17();
    const bool jbhNeedsPassword = sources_.profile->IsUserOption2Bit45();
    if (!pmiNeedsPassword && !jbhNeedsPassword) {
      state.chk_password = false;
    } else if (pmiNeedsPassword || (jbhNeedsPassword && state.chk_joinbeforehost)) {
      state.chk_password = true;
    }
  }
  if (state.chk_password) LooseText(password, &state.edit_pwd);
}

// A scheduleFor key settles the matter and leaves permissions.scheduleForHost alone. Without it,
// an existing meeting finds its boss through hostId, and a new one clears the host unless the
// owner is a boss.
void CSettingsModel::ReadScheduleFor(const Json::Value& s) {
  if (Has(s, "scheduleFor")) {
    LooseText(JsonMember(s, "scheduleFor"), &state.combo_schedulefor);
    return;
  }
  if (IsExistingMeeting()) {
    // Cleared before the search, so that a meeting of the user's own, or of an unknown host, does
    // not keep the boss of an earlier one.
    permissions.scheduleForHost = ScheduleForEntry();
    const Brm::CStringT<wchar_t> hostId = winhelpers::JsonWideString(s, "hostId");
    if (hostId.IsEmpty() || hostId.CompareNoCase(sources_.profile->GetEmail().c_str()) == 0) return;
    for (const ScheduleForEntry& boss : permissions.bosses) {
      if (boss.hostId.CompareNoCase(hostId.c_str()) == 0) {
        permissions.scheduleForHost = boss;
        permissions.scheduleForHost.displayName.Empty();
        permissions.pmiNumber = boss.pmi;
        return;
      }
    }
  } else if (!permissions.ownerIsBoss) {
    permissions.scheduleForHost = ScheduleForEntry();
  }
}

// The details are read only when the sign-in switch ends up on and meetingAuth is not null. Under
// the lock, the switch keeps its value and a new meeting without the personal meeting ID keeps its
// authentication choice. Other locked meetings take the stored choice, apart from its domain.
void CSettingsModel::ReadMeetingAuth(const Json::Value& s) {
  if (!permissions.signedInUsersLocked)
    LooseBool(JsonMember(s, "isSignedInUsersMeetingOn"), &state.chk_signedinuser);
  const Json::Value& auth = JsonMember(s, "meetingAuth");
  if (!state.chk_signedinuser || auth.isNull()) return;
  if (permissions.signedInUsersLocked && !IsExistingMeeting() && !state.personal_meetingid) return;
  MeetingAuthChoice& chosen = state.combo_authlist;
  LooseText(JsonMember(auth, "authId"), &chosen.authId);
  if (Has(auth, "authName")) LooseText(JsonMember(auth, "authName"), &chosen.authName);
  const Json::Value& type = JsonMember(auth, "authType");
  if (type.isInt()) chosen.authType = type.asInt();
  if (!permissions.signedInUsersLocked && Has(auth, "authDomain")) {
    LooseText(JsonMember(auth, "authDomain"), &chosen.authDomain);
  }
}

// Values go to the fields already in panel_tracking, matched by ID. An unknown ID is dropped, and
// a field that the settings do not mention keeps its value.
void CSettingsModel::ApplyTrackingValues(const Json::Value& fields) {
  if (!fields.isArray()) return;
  for (const Json::Value& element : fields) {
    Brm::CStringT<wchar_t> id;
    Brm::CStringT<wchar_t> value;
    if (!LooseText(JsonMember(element, "id"), &id) || !LooseText(JsonMember(element, "mtValue"), &value))
      continue;
    for (TrackingFieldItem& field : state.panel_tracking) {
      if (field.id == id.c_str()) {
        field.mtValue = value;
        // Cuts the value to the limit that TrackingFieldRow::Build sets on its edit. The count is
        // the full length, which always covers the part to be removed.
        field.mtValue.Delete(TrackingFieldRow::kMaxValueLength, value.GetLength());
      }
    }
  }
}

// Alternate hosts are replaced outright, so a value that is not an array empties them. The dial-in
// members are handled one by one, and an absent one keeps its state.
void CSettingsModel::ReadLists(const Json::Value& s) {
  state.selectedbox_alternatehost = LooseTexts(JsonMember(s, "alternateHosts"));

  ApplyTrackingValues(JsonMember(s, "trackingFields"));

  const Json::Value& dialin = JsonMember(s, "availableDialinCountry");
  DialinCountryInfo& countries = state.panel_country_selector;
  if (Has(dialin, "hash")) LooseText(JsonMember(dialin, "hash"), &countries.hash);
  if (Has(dialin, "includedTollfree"))
    LooseBool(JsonMember(dialin, "includedTollfree"), &countries.includedTollFree);
  if (Has(dialin, "selectedCountries"))
    countries.selectedCountries = LooseTexts(JsonMember(dialin, "selectedCountries"));
  if (Has(dialin, "allCountries")) countries.allCountries = LooseTexts(JsonMember(dialin, "allCountries"));

  if (Has(s, "language")) LooseText(JsonMember(s, "language"), &state.combo_inviteLanguage);
  // With the personal meeting ID, the region choices in the settings are not taken and the state
  // keeps its own.
  if (!state.personal_meetingid) {
    PresentBool(s, "enableRegionCustomization", &state.chk_additional_dc_regions);
    if (Has(s, "additionalDCRegions")) state.panel_dc_list = LooseTexts(JsonMember(s, "additionalDCRegions"));
  }
}
