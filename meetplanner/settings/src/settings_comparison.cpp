/*
 * Compares two settings texts in JSON and answers whether they differ: old against new, or a
 * profile's defaults against the current choices. Both texts are parsed, and a KeyRules over the
 * two values is asked key by key until one rule reports a difference. The rules vary in what they
 * make of a key found on one side alone: some count it as a change, others ignore it. A text that
 * cannot be parsed counts as a difference. The two profile comparisons also pass over locked
 * settings and need a profile to be present.
 */
#include "settings/settings_comparison.h"

#include <json/value.h>

#include "meetplanner/records/option_word.h"
#include "winhelpers/json_text.h"

using winhelpers::JsonMember;

namespace {

// An empty text fails here without reaching the parser, and the callers then answer "differs".
bool Parse(const Brm::CStringT<wchar_t>& text, Json::Value* value) {
  return !text.IsEmpty() && winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), value);
}

// The type is tested first because jsoncpp's isMember raises an error on a value such as an array
// or a text.
bool Has(const Json::Value& object, const char* key) {
  return object.isObject() && object.isMember(key);
}

// jsoncpp's conversions without its exceptions: null, booleans and numbers
// convert; texts, arrays and objects do not.
bool ToBool(const Json::Value& value, bool* out) {
  // Texts and containers are refused before asBool is called, since jsoncpp would raise an error
  // on them. Null becomes false and a nonzero number true.
  if (!value.isNull() && !value.isBool() && !value.isNumeric()) return false;
  *out = value.isNull() ? false : value.asBool();
  return true;
}

// Null gives 0 and a boolean 0 or 1; numbers go through ReadOptionWord, and whatever it refuses is
// refused here too.
bool ToInt(const Json::Value& value, std::int64_t* out) {
  if (value.isNull() || value.isBool()) {
    *out = value.isNull() ? 0 : value.asBool();
    return true;
  }
  std::uint64_t word = 0;
  if (!value.isNumeric() || !meetplanner::ReadOptionWord(value, &word)) return false;
  *out = static_cast<std::int64_t>(word);
  return true;
}

// Equal by meaning where both convert: true equals 1, and null equals false. If either side does
// not convert, the values are compared as they stand, so the text "true" differs from true.
bool SameBool(const Json::Value& a, const Json::Value& b) {
  bool x = false;
  bool y = false;
  return ToBool(a, &x) && ToBool(b, &y) ? x == y : a == b;
}

// The integer counterpart of SameBool, with the same fallback: null equals 0 and true equals 1,
// while the text "1" differs from 1.
bool SameInt(const Json::Value& a, const Json::Value& b) {
  std::int64_t x = 0;
  std::int64_t y = 0;
  return ToInt(a, &x) && ToInt(b, &y) ? x == y : a == b;
}

// The rules of the comparison tables, each answering "differs".
struct KeyRules {
  // References, not copies: both values must outlive the rules object.
  const Json::Value& a;
  const Json::Value& b;

  const Json::Value& A(const char* key) const { return JsonMember(a, key); }
  const Json::Value& B(const char* key) const { return JsonMember(b, key); }

  // Present in both or neither; when in both, equal as booleans.
  bool PresenceThenBool(const char* key) const {
    // A key on one side alone is a change even if its value is false: {"usePMI": false} differs
    // from {}.
    if (Has(a, key) != Has(b, key)) return true;
    return Has(a, key) && !SameBool(A(key), B(key));
  }
  // A boolean in both, and equal.
  bool StrictBool(const char* key) const { return !A(key).isBool() || !B(key).isBool() || A(key) != B(key); }
  // No test for presence here: a null on one side equals 0 on the other.
  bool Int(const char* key) const { return !SameInt(A(key), B(key)); }
  // A bool in both and equal; absent from both is no change either, since a
  // client without region customization never reports it on either side.
  bool StrictBoolUnlessAbsent(const char* key) const {
    return (Has(a, key) || Has(b, key)) && StrictBool(key);
  }
  // When present in both: equal as booleans.
  bool BoolWhenBoth(const char* key) const { return Has(a, key) && Has(b, key) && !SameBool(A(key), B(key)); }
  // A key missing from one side is no change, so a text that leaves the key out does not count as
  // different for it.
  bool IntWhenBoth(const char* key) const { return Has(a, key) && Has(b, key) && !SameInt(A(key), B(key)); }
  // When present in both: equal values (texts byte by byte).
  bool ValueWhenBoth(const char* key) const { return Has(a, key) && Has(b, key) && A(key) != B(key); }
  // Tests for text instead of presence: where either side holds something other than text, no
  // change is reported. StrictString answers the opposite in that case.
  bool StringWhenBoth(const char* key) const {
    return A(key).isString() && B(key).isString() && A(key).asString() != B(key).asString();
  }
  bool StrictString(const char* key) const {
    return !A(key).isString() || !B(key).isString() || A(key).asString() != B(key).asString();
  }

  // Compares authId and, if asked, authDomain; a change in authName or authType alone goes
  // unreported. Inside the object, a member found on one side alone is no change.
  bool MeetingAuth(bool compareDomain) const {
    if (Has(a, "meetingAuth") != Has(b, "meetingAuth")) return true;
    if (!Has(a, "meetingAuth")) return false;
    const KeyRules auth{A("meetingAuth"), B("meetingAuth")};
    return auth.ValueWhenBoth("authId") || (compareDomain && auth.ValueWhenBoth("authDomain"));
  }

  // Present in both or neither; when in both, the same elements in order.
  bool OrderedList(const char* key) const {
    if (Has(a, key) != Has(b, key)) return true;
    if (!Has(a, key)) return false;
    const Json::Value& x = A(key);
    const Json::Value& y = B(key);
    if (x.size() != y.size()) return true;
    // In jsoncpp null, texts and numbers have size 0, so they pass the size test and are compared
    // whole here. A null and an empty array therefore differ.
    if (!x.isArray() || !y.isArray()) return x != y;
    for (Json::ArrayIndex i = 0; i < x.size(); ++i) {
      if (x[i] != y[i]) return true;
    }
    return false;
  }

  // Present in both or neither; the same count, and "mtValue" equal by index.
  bool TrackingFields() const {
    if (Has(a, "trackingFields") != Has(b, "trackingFields")) return true;
    if (!Has(a, "trackingFields")) return false;
    const Json::Value& x = A("trackingFields");
    const Json::Value& y = B("trackingFields");
    if (x.size() != y.size()) return true;
    if (!x.isArray() || !y.isArray()) return x != y;
    for (Json::ArrayIndex i = 0; i < x.size(); ++i) {
      // Only the value counts: a field with another id or name but the same "mtValue" at the same
      // index is no change.
      if (JsonMember(x[i], "mtValue") != JsonMember(y[i], "mtValue")) return true;
    }
    return false;
  }

  // Present in both or neither; the same count, and every new element among
  // the old ones (order free).
  bool AlternateHosts() const {
    if (Has(a, "alternateHosts") != Has(b, "alternateHosts")) return true;
    if (!Has(a, "alternateHosts")) return false;
    const Json::Value& old = A("alternateHosts");
    const Json::Value& now = B("alternateHosts");
    // The count is what reveals a removed host. With x and y before and x alone now, the loop
    // below would find x among the old ones and report nothing.
    if (old.size() != now.size()) return true;
    if (!old.isArray() || !now.isArray()) return old != now;
    for (const Json::Value& host : now) {
      bool found = false;
      for (const Json::Value& known : old) found = found || known == host;
      if (!found) return true;
    }
    return false;
  }

  // Present in both or neither; then the toll-free flag is compared as a boolean and the countries
  // in their order, so the same countries rearranged are a change. Other members of the object are
  // not looked at.
  bool DialinCountry() const {
    if (Has(a, "availableDialinCountry") != Has(b, "availableDialinCountry")) return true;
    if (!Has(a, "availableDialinCountry")) return false;
    const KeyRules dialin{A("availableDialinCountry"), B("availableDialinCountry")};
    return !SameBool(dialin.A("includedTollfree"), dialin.B("includedTollfree")) ||
           dialin.OrderedList("selectedCountries");
  }
};

bool LockBit(const SettingsLocks& locks, int bit) {
  return meetplanner::IsBitSet(locks.lockWord, bit);
}

}  // namespace

// Locks play no part here: a change counts whether or not the setting is locked.
bool CSettingsComparison::IsSettingChanged(const Brm::CStringT<wchar_t>& oldSettings,
                                           const Brm::CStringT<wchar_t>& newSettings) {
  Json::Value oldValue;
  Json::Value newValue;
  if (!Parse(oldSettings, &oldValue) || !Parse(newSettings, &newValue)) return true;
  const KeyRules r{oldValue, newValue};
  return r.PresenceThenBool("usePMI") || r.StrictBool("enableHostVideo") ||
         r.StrictBool("enableParticipantsVideo") || r.Int("audioOption") || r.Int("tspAudioOption") ||
         r.StringWhenBoth("thirdPartyAudio") || r.BoolWhenBoth("enableWaitingRoom") ||
         r.BoolWhenBoth("supportWaitingRoom") || r.StrictBool("enableJBH") || r.IntWhenBoth("jbhPriorTime") ||
         r.StrictString("meetingPassword") || r.PresenceThenBool("isSignedInUsersMeetingOn") ||
         r.BoolWhenBoth("muteOnEntry") || r.MeetingAuth(true) || r.BoolWhenBoth("enableAudioWatermark") ||
         r.BoolWhenBoth("enableAutoRecordingLocal") || r.BoolWhenBoth("enableAutoRecordingCloud") ||
         r.BoolWhenBoth("enableMeetingToPublicEvent") || r.ValueWhenBoth("language") ||
         r.StrictBoolUnlessAbsent("enableRegionCustomization") || r.OrderedList("additionalDCRegions") ||
         r.TrackingFields() || r.AlternateHosts() || r.DialinCountry();
}

// A locked setting is left out of the comparison, so a difference in it does not count. The
// password, waiting room support, alternate hosts and additional regions, which IsSettingChanged
// compares, are not compared here.
bool CSettingsComparison::IsMeetingSettingDiffWithProfile(const Brm::CStringT<wchar_t>& profileDefaults,
                                                          const Brm::CStringT<wchar_t>& settings,
                                                          const SettingsLocks& locks) {
  Json::Value profile;
  Json::Value current;
  // Without a profile there is nothing to match, so the settings count as different.
  if (!locks.profilePresent || !Parse(profileDefaults, &profile) || !Parse(settings, &current)) return true;
  const KeyRules r{profile, current};
  // Each lock guards its own rules and stands before them, so a locked key is not even looked up.
  // The third-party audio text, the join time, the language, the tracking fields and the dial-in
  // countries have no lock. Unlike in IsSettingChanged, "meetingAuth" on one side alone is no
  // difference, and with the sign-in setting locked its domain is ignored.
  return (!locks.usePmiForced && r.PresenceThenBool("usePMI")) ||
         (!LockBit(locks, 1) && r.StrictBool("enableHostVideo")) ||
         (!LockBit(locks, 2) && r.StrictBool("enableParticipantsVideo")) ||
         (!LockBit(locks, 3) && (r.Int("audioOption") || r.Int("tspAudioOption"))) ||
         r.StringWhenBoth("thirdPartyAudio") ||
         (!LockBit(locks, 17) && r.BoolWhenBoth("enableWaitingRoom")) ||
         (!LockBit(locks, 4) && r.StrictBool("enableJBH")) || r.IntWhenBoth("jbhPriorTime") ||
         (!locks.signedInUsersLocked && r.PresenceThenBool("isSignedInUsersMeetingOn")) ||
         (!LockBit(locks, 5) && r.BoolWhenBoth("muteOnEntry")) ||
         (Has(profile, "meetingAuth") && Has(current, "meetingAuth") &&
          r.MeetingAuth(!locks.signedInUsersLocked)) ||
         (!LockBit(locks, 12) && r.BoolWhenBoth("enableAudioWatermark")) ||
         (!LockBit(locks, 9) &&
          (r.BoolWhenBoth("enableAutoRecordingLocal") || r.BoolWhenBoth("enableAutoRecordingCloud"))) ||
         (!LockBit(locks, 11) && r.BoolWhenBoth("enableMeetingToPublicEvent")) ||
         r.ValueWhenBoth("language") || r.TrackingFields() || r.DialinCountry();
}

// Covers three settings: the personal ID, the invitation language and the join link in the
// location.
bool CSettingsComparison::IsCommonSettingDiffWithProfile(const Brm::CStringT<wchar_t>& profileDefaults,
                                                         const Brm::CStringT<wchar_t>& settings,
                                                         const SettingsLocks& locks,
                                                         const Brm::CStringT<wchar_t>& invitationLanguage,
                                                         const Brm::CStringT<wchar_t>& uiDefaultLanguage) {
  Json::Value profile;
  Json::Value current;
  if (!locks.profilePresent || !Parse(profileDefaults, &profile) || !Parse(settings, &current)) return true;
  const KeyRules r{profile, current};
  if (!locks.usePmiForced && r.PresenceThenBool("usePMI")) return true;
  // The languages come as arguments, not from the JSON texts, and no lock covers them. Case is
  // ignored: "en-US" equals "en-us".
  if (invitationLanguage.CompareNoCase(uiDefaultLanguage.c_str()) != 0) return true;
  return !LockBit(locks, 18) && r.BoolWhenBoth("addJoinUrlToLocation");
}
