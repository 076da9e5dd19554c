/*
 * Checks the rules that decide whether two settings texts, JSON objects held as wide strings,
 * count as different: one text against another, and a text against the profile's under a set of
 * locks. Many cases take one base text and replace or remove a single member, so an unexpected
 * result points at one key. The tests share nothing but that constant text and build their own
 * locks, so they can run in any order.
 */
#include "settings/settings_comparison.h"

#include <gtest/gtest.h>

#include <string>

#include "winhelpers/json_text.h"

namespace {

// Settings that every rule accepts as equal to themselves.
const char kBase[] =
    "{\"usePMI\":false,\"enableHostVideo\":true,\"enableParticipantsVideo\":false,\"audioOption\":2,"
    "\"enableJBH\":false,\"meetingPassword\":\"pw\",\"enableRegionCustomization\":false,\"language\":\"en-"
    "US\","
    "\"alternateHosts\":[\"a@x.com\",\"b@x.com\"],\"additionalDCRegions\":[\"EU\",\"AP\"],"
    "\"trackingFields\":[{\"id\":\"1\",\"mtValue\":\"x\"}],\"meetingAuth\":{\"authId\":\"1\",\"authDomain\":"
    "\"d.com\"},"
    "\"availableDialinCountry\":{\"hash\":\"h\",\"includedTollfree\":true,\"selectedCountries\":[\"US\"]},"
    "\"hostId\":\"me\",\"scheduleFor\":\"boss@x.com\"}";

// kBase with one member replaced (a null `value` removes it).
Brm::CStringT<wchar_t> With(const char* key, const char* value) {
  // `value` is JSON text and not a plain string: a string member brings its own quotes, as in
  // "\"PW\"", while 1 and true stand bare and keep their JSON type.
  Json::Value settings;
  winhelpers::ParseJson(kBase, &settings);
  if (value) {
    Json::Value member;
    EXPECT_TRUE(winhelpers::ParseJson(value, &member)) << value;
    settings[key] = member;
  } else {
    settings.removeMember(key);
  }
  // The text is written anew from the parsed tree, while Base() hands out kBase as typed. Rows
  // that expect no change therefore also show that layout and member order do not matter.
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(settings));
}

const Brm::CStringT<wchar_t> Base() {
  return winhelpers::FromUtf8(kBase);
}

// Each row compares kBase with a copy that has one member changed. The rows pin down the rule for
// each key: alternateHosts is compared as a set, so b,a equals a,b, but additionalDCRegions is
// ordered, so AP,EU differs from EU,AP. A tracking field counts by its mtValue, so id 9 with value
// x is no change. For meetingAuth a missing authDomain is accepted but another one is not, and
// audioOption 2.0 equals 2 while the string "2" does not.
TEST(SettingsComparison, IsSettingChanged) {
  struct Case {
    const char* key;
    const char* value;  // null: the key removed from the new settings
    bool changed;
  } const cases[] = {
      {"hostId", "\"other\"", false},
      {"scheduleFor", nullptr, false},
      {"enableAutoRecordingMtgLevelFirst", "true", false},
      {"addJoinUrlToLocation", "true", false},
      {"unknownKey", "1", false},
      {"alternateHosts", "[\"b@x.com\",\"a@x.com\"]", false},
      {"alternateHosts", "[\"a@x.com\"]", true},
      {"alternateHosts", "[\"a@x.com\",\"c@x.com\"]", true},
      {"alternateHosts", nullptr, true},
      {"additionalDCRegions", "[\"AP\",\"EU\"]", true},
      {"trackingFields", "[{\"id\":\"1\",\"mtValue\":\"x\"},{\"id\":\"2\",\"mtValue\":\"y\"}]", true},
      {"trackingFields", "[{\"id\":\"9\",\"mtValue\":\"x\"}]", false},
      {"trackingFields", "[{\"id\":\"1\",\"mtValue\":\"z\"}]", true},
      {"meetingAuth", "{\"authId\":\"1\",\"authDomain\":\"e.com\"}", true},
      {"meetingAuth", "{\"authId\":\"1\",\"authName\":\"other\",\"authDomain\":\"d.com\"}", false},
      {"meetingAuth", "{\"authId\":\"1\"}", false},
      {"meetingAuth", nullptr, true},
      {"availableDialinCountry",
       "{\"hash\":\"other\",\"includedTollfree\":true,\"selectedCountries\":[\"US\"]}", false},
      {"availableDialinCountry", "{\"includedTollfree\":false,\"selectedCountries\":[\"US\"]}", true},
      {"availableDialinCountry", "{\"includedTollfree\":true,\"selectedCountries\":[\"US\",\"DE\"]}", true},
      {"availableDialinCountry", "{\"includedTollfree\":true}", true},
      {"usePMI", "true", true},
      {"usePMI", nullptr, true},
      {"enableHostVideo", "1", true},  // must stay a bool
      {"audioOption", "2.0", false},
      {"audioOption", "\"2\"", true},
      {"audioOption", nullptr, true},  // absent reads as 0
      {"tspAudioOption", "0", false},
      {"meetingPassword", "\"PW\"", true},
      {"enableRegionCustomization", "0", true},
      {"enableRegionCustomization", nullptr, true},  // only in the old settings
      {"language", "\"EN-us\"", true},
      {"enableWaitingRoom", "true", false},  // only in one of them
      {"jbhPriorTime", "10", false},
  };
  // The control for the rows below: if kBase differed from itself, a row expecting a change would
  // prove nothing.
  EXPECT_FALSE(CSettingsComparison::IsSettingChanged(Base(), Base()));
  for (const Case& c : cases) {
    EXPECT_EQ(CSettingsComparison::IsSettingChanged(Base(), With(c.key, c.value)), c.changed)
        << c.key << " = " << (c.value ? c.value : "(removed)");
  }
}

TEST(SettingsComparison, ReorderedTextsAreEqualAndDamagedTextsChanged) {
  // `a` and `b` hold the same six members in another order and with other spacing, so a plain
  // comparison of the texts would call them different.
  const Brm::CStringT<wchar_t> a =
      L"{\"enableHostVideo\":true,\"enableParticipantsVideo\":true,\"enableJBH\":true,\"meetingPassword\":"
      L"\"\","
      L"\"enableRegionCustomization\":false,\"audioOption\":1}";
  const Brm::CStringT<wchar_t> b =
      L"{ \"audioOption\" : 1, "
      L"\"enableRegionCustomization\":false,\"meetingPassword\":\"\",\"enableJBH\":true,"
      L"\"enableParticipantsVideo\":true,\"enableHostVideo\":true }";
  EXPECT_FALSE(CSettingsComparison::IsSettingChanged(a, b));
  // The damaged text stands once on the old side and once on the new one; text that cannot be read
  // as settings counts as a change on either.
  EXPECT_TRUE(CSettingsComparison::IsSettingChanged(L"", b));
  EXPECT_TRUE(CSettingsComparison::IsSettingChanged(a, L"{broken"));
  // Without the keys that must be there in both, equal texts still count as changed.
  EXPECT_TRUE(CSettingsComparison::IsSettingChanged(L"{}", L"{}"));
  EXPECT_TRUE(CSettingsComparison::IsSettingChanged(L"[]", L"[]"));
  // Region customization absent from both (a client without it): unchanged.
  const Brm::CStringT<wchar_t> noRegions =
      L"{\"enableHostVideo\":true,\"enableParticipantsVideo\":true,"
      L"\"enableJBH\":true,\"meetingPassword\":\"\"}";
  // Being absent from both sides is what makes this pass. The table above expects a change when
  // enableRegionCustomization is missing from only one of them.
  EXPECT_FALSE(CSettingsComparison::IsSettingChanged(noRegions, noRegions));
}

TEST(SettingsComparison, MeetingSettingsAgainstTheProfileSkipLockedSettings) {
  // profilePresent has to be set before anything else can be tested: without it even equal texts
  // differ, as the default SettingsLocks further down shows.
  SettingsLocks locks;
  locks.profilePresent = true;
  EXPECT_FALSE(CSettingsComparison::IsMeetingSettingDiffWithProfile(Base(), Base(), locks));
  struct Case {
    const char* key;
    const char* value;
    // Position of the key's bit in lockWord: 3 for audioOption gives 1 << 3, which is 8.
    int lockBit;  // -1: none
  } const cases[] = {
      {"enableHostVideo", "false", 1},
      {"enableParticipantsVideo", "true", 2},
      {"audioOption", "0", 3},
      {"enableJBH", "true", 4},
      {"muteOnEntry", "true", 5},
      {"enableMeetingToPublicEvent", "true", 11},
      {"enableWaitingRoom", "true", 17},
      {"language", "\"de\"", -1},
      {"meetingAuth", "{\"authId\":\"2\"}", -1},
  };
  for (const Case& c : cases) {
    // Keys compared only when present in both get a value in the profile side too.
    Brm::CStringT<wchar_t> profile = Base();
    // The key is wrapped in std::string because == on two const char pointers would compare
    // addresses and not letters.
    if (std::string(c.key) == "muteOnEntry" || std::string(c.key) == "enableMeetingToPublicEvent" ||
        std::string(c.key) == "enableWaitingRoom") {
      // The rows for these three keys use true, so false here makes the two sides differ.
      profile = With(c.key, "false");
    }
    SettingsLocks unlocked = locks;
    // The difference has to be seen without a lock first; only then does the locked check below
    // show that the bit hides it.
    EXPECT_TRUE(CSettingsComparison::IsMeetingSettingDiffWithProfile(profile, With(c.key, c.value), unlocked))
        << c.key;
    // Rows with -1 have no bit to try, and shifting by a negative count is undefined.
    if (c.lockBit >= 0) {
      SettingsLocks locked = locks;
      locked.lockWord = 1ULL << c.lockBit;
      EXPECT_FALSE(
          CSettingsComparison::IsMeetingSettingDiffWithProfile(profile, With(c.key, c.value), locked))
          << c.key;
    }
  }
  SettingsLocks forced = locks;
  forced.usePmiForced = true;
  // usePMI goes from false to true, but a forced value is not the user's choice and is left out of
  // the comparison.
  EXPECT_FALSE(CSettingsComparison::IsMeetingSettingDiffWithProfile(Base(), With("usePMI", "true"), forced));
  SettingsLocks signedIn = locks;
  signedIn.signedInUsersLocked = true;
  // authId stays 1 and only the domain changes, which IsSettingChanged would report;
  // signedInUsersLocked takes it out here.
  EXPECT_FALSE(CSettingsComparison::IsMeetingSettingDiffWithProfile(
      Base(), With("meetingAuth", "{\"authId\":\"1\",\"authDomain\":\"other.com\"}"), signedIn));
  EXPECT_TRUE(CSettingsComparison::IsMeetingSettingDiffWithProfile(Base(), Base(), SettingsLocks()))
      << "no profile: differs";
  EXPECT_FALSE(
      CSettingsComparison::IsMeetingSettingDiffWithProfile(Base(), With("alternateHosts", "[]"), locks))
      << "per-meeting keys are not compared";
}

TEST(SettingsComparison, CommonSettingsAgainstTheProfile) {
  SettingsLocks locks;
  locks.profilePresent = true;
  // kBase has no addJoinUrlToLocation, so it is added on the profile side to give the link checks
  // a value to differ from.
  const Brm::CStringT<wchar_t> profile = With("addJoinUrlToLocation", "true");
  EXPECT_FALSE(
      CSettingsComparison::IsCommonSettingDiffWithProfile(profile, profile, locks, L"EN-us", L"en-US"))
      << "the language ignores letter case";
  // Both texts are the same object, so the true result comes from the two language arguments
  // alone.
  EXPECT_TRUE(
      CSettingsComparison::IsCommonSettingDiffWithProfile(profile, profile, locks, L"de-DE", L"en-US"));
  const Brm::CStringT<wchar_t> noLink = With("addJoinUrlToLocation", "false");
  EXPECT_TRUE(
      CSettingsComparison::IsCommonSettingDiffWithProfile(profile, noLink, locks, L"en-US", L"en-US"));
  SettingsLocks linkLocked = locks;
  // Bit 18 covers addJoinUrlToLocation; the same pair of texts differed just above without it.
  linkLocked.lockWord = 1ULL << 18;
  EXPECT_FALSE(
      CSettingsComparison::IsCommonSettingDiffWithProfile(profile, noLink, linkLocked, L"en-US", L"en-US"));
  // This text is built from kBase and has no addJoinUrlToLocation, though the profile has true.
  // The forced case below uses the same pair and expects no difference, so the missing key does
  // not count and usePMI alone decides here.
  EXPECT_TRUE(CSettingsComparison::IsCommonSettingDiffWithProfile(profile, With("usePMI", "true"), locks,
                                                                  L"en-US", L"en-US"));
  SettingsLocks forced = locks;
  forced.usePmiForced = true;
  EXPECT_FALSE(CSettingsComparison::IsCommonSettingDiffWithProfile(profile, With("usePMI", "true"), forced,
                                                                   L"en-US", L"en-US"));
  EXPECT_TRUE(CSettingsComparison::IsCommonSettingDiffWithProfile(profile, L"", locks, L"en-US", L"en-US"));
}

}  // namespace
