/*
 * Checks how the library names the current time zone and computes its offset, with the two system
 * inputs replaced by fakes. The fixture installs the fakes in SetUp and puts the previous
 * functions back in TearDown; between the two, tests steer the results through g_zone, g_state and
 * g_keyReadable, and through subkeys written with AddZone. The last test stands outside the
 * fixture and compares the library with what Windows itself reports for the zone in TZ.
 */
#include <windows.h>

#include <brm/time/time_zone.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The zone the seam reports.
TIME_ZONE_INFORMATION g_zone;
// Stands in for the return value of GetTimeZoneInformation, which tells whether daylight time is
// in force.
DWORD g_state = TIME_ZONE_ID_STANDARD;

DWORD FakeInformation(TIME_ZONE_INFORMATION* information) {
  *information = g_zone;
  return g_state;
}

const wchar_t kTestZones[] = L"Software\\BrmlibTests\\TimeZones";
bool g_keyReadable = true;

// Refuses before touching the registry when the test wants an unreadable key. Otherwise it opens
// the test's own key, which exists only once AddZone has made a subkey.
LONG OpenTestZones(HKEY* key) {
  if (!g_keyReadable) return ERROR_ACCESS_DENIED;
  return ::RegOpenKeyExW(HKEY_CURRENT_USER, kTestZones, 0, KEY_READ, key);
}

void SetZoneName(const wchar_t* standardName) {
  memset(g_zone.StandardName, 0, sizeof(g_zone.StandardName));
  // StandardName holds 32 units. wcsncpy writes no terminator for a name of 31 units or more, so
  // the last unit, zeroed above, ends the string.
  wcsncpy(g_zone.StandardName, standardName, 31);
}

// A Time Zones key of the test's own under HKEY_CURRENT_USER: a subkey per
// zone, with "Std" values where the test sets them.
class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestZones);
    g_zone = TIME_ZONE_INFORMATION();
    g_state = TIME_ZONE_ID_STANDARD;
    g_keyReadable = true;
    // Each setter hands back the function it replaces, which TearDown needs to undo the change for
    // later tests.
    previousInformation_ = Brm::SetTimeZoneInformationForTesting(&FakeInformation);
    previousOpener_ = Brm::SetTimeZoneKeyOpenerForTesting(&OpenTestZones);
  }
  void TearDown() override {
    Brm::SetTimeZoneInformationForTesting(previousInformation_);
    Brm::SetTimeZoneKeyOpenerForTesting(previousOpener_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestZones);
  }
  // Takes the Std value as raw memory with its size in bytes, so a test can store a string without
  // its terminator. With a null `standard` the subkey gets no Std value at all.
  void AddZone(const wchar_t* name, const void* standard = nullptr, DWORD bytes = 0) {
    HKEY key = nullptr;
    // A failed assertion in this helper leaves only the helper; the calling test goes on and is
    // marked as failed.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kTestZones) + L"\\" + name).c_str(), 0,
                                nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (standard) ::RegSetValueExW(key, L"Std", 0, REG_SZ, static_cast<const BYTE*>(standard), bytes);
    ::RegCloseKey(key);
  }
  // The argument decides what happens when no key matches: in the tests below, 1 gives "UTC" and 0
  // tries the renamed zones and may end in an empty string.
  std::wstring Name(int fallback) { return Brm::GetCurrentTimeZone_DisplayName(fallback).c_str(); }
  std::wstring General() { return Brm::GetCurrentTimeZone().c_str(); }
  std::wstring Service() { return Brm::GetCurrentTimeZoneOfKIVO().c_str(); }

  Brm::TimeZoneInformationFunction previousInformation_ = nullptr;
  Brm::TimeZoneKeyOpener previousOpener_ = nullptr;
};

TEST_F(TimeZoneTest, OffsetFollowsTheState) {
  struct Case {
    DWORD state;
    LONG bias, standardBias, daylightBias;
    int offset;
  };
  // The offset is minutes to add to UTC, the opposite sign of the Windows bias. In daylight time,
  // -60 and -60 add up to -120 and give 120. In the unknown state only Bias counts: 300 gives -300
  // although StandardBias is 10. The invalid state gives 0 whatever the biases are.
  const Case cases[] = {
      {TIME_ZONE_ID_DAYLIGHT, -60, 0, -60, 120},  {TIME_ZONE_ID_STANDARD, -60, 0, -60, 60},
      {TIME_ZONE_ID_UNKNOWN, 300, 10, -60, -300}, {TIME_ZONE_ID_STANDARD, 360, 0, -60, -360},
      {TIME_ZONE_ID_INVALID, 360, 0, -60, 0},
  };
  for (const Case& c : cases) {
    g_state = c.state;
    g_zone.Bias = c.bias;
    g_zone.StandardBias = c.standardBias;
    g_zone.DaylightBias = c.daylightBias;
    EXPECT_EQ(Brm::GetTimeZoneOffsetMinutes(), c.offset) << c.state << " " << c.bias;
  }
}

TEST_F(TimeZoneTest, KeyNamesGiveTheTablesIdentifiers) {
  struct Case {
    const wchar_t* zone;
    const wchar_t* general;
    const wchar_t* service;
  };
  // The two identifiers come from separate mappings: Central Standard Time is CST6CDT in one and
  // America/Chicago in the other. An empty string means that the mapping is expected to have no
  // entry for that zone.
  const Case cases[] = {
      {L"Pacific Standard Time", L"America/Los_Angeles", L"America/Los_Angeles"},
      {L"Central Standard Time", L"CST6CDT", L"America/Chicago"},
      {L"UTC", L"Etc/GMT", L"UTC"},
      {L"Kamchatka Standard Time", L"", L"Asia/Kamchatka"},
      {L"Easter Island Standard Time", L"Pacific/Easter", L""},
      {L"Pakistan Standard Time", L"Asia/Karachi", L"Asia/Tashkent"},
      // The three zones whose identifiers follow the standard mapping.
      {L"Astrakhan Standard Time", L"Europe/Astrakhan", L""},
      {L"Samoa Standard Time", L"Pacific/Apia", L"Pacific/Apia"},
      {L"E. Europe Standard Time", L"Europe/Chisinau", L"Europe/Chisinau"},
      {L"Dateline Standard Time", L"Etc/GMT+12", L""},
      {L"Belarus Standard Time", L"Europe/Minsk", L"Europe/Minsk"},
  };
  // All the keys are made before the first lookup, so each lookup has to pick its zone from among
  // the others. None has a Std value, so only the key name can match.
  for (const Case& c : cases) AddZone(c.zone);
  for (const Case& c : cases) {
    SetZoneName(c.zone);
    EXPECT_EQ(Name(1), c.zone);
    EXPECT_EQ(General(), c.general) << std::wstring(c.zone).c_str();
    EXPECT_EQ(Service(), c.service) << std::wstring(c.zone).c_str();
  }
}

TEST_F(TimeZoneTest, KeyIsFoundByItsStdValueEvenBesideAnUnterminatedOne) {
  // 64 units without a terminator, then the zone sought.
  const std::wstring unterminated(64, L'A');
  // 128 bytes are the 64 two-byte units and nothing more, so a reader that trusts the stored
  // string to end itself would run past the data.
  AddZone(L"Aaa Broken Time", unterminated.data(), 128);
  const wchar_t malay[] = L"Malay Peninsula Standard Time";
  // Here the size includes the terminator: 29 characters and the zero make 30 units, or 60 bytes.
  // The name reported is then the key's, not the Std text that was matched.
  AddZone(L"Singapore Standard Time", malay, sizeof(malay));
  SetZoneName(malay);
  EXPECT_EQ(Name(1), L"Singapore Standard Time");
  EXPECT_EQ(General(), L"Asia/Singapore");
  EXPECT_EQ(Service(), L"Asia/Singapore");
  SetZoneName(L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");  // a prefix of the broken value
  // The Std value has to match as a whole. A name that is only its beginning finds no key, and
  // fallback 0 turns that into an empty string.
  EXPECT_EQ(Name(0), L"");
}

TEST_F(TimeZoneTest, UnreadableKeyFallsBackToUtcOrTheRenameTable) {
  g_keyReadable = false;
  SetZoneName(L"Russia TZ 2 Standard Time");
  EXPECT_EQ(Name(1), L"UTC");
  // Without an argument the call behaves here as with 1.
  EXPECT_EQ(Brm::GetCurrentTimeZone_DisplayName().c_str(), std::wstring(L"UTC"));
  EXPECT_EQ(General(), L"Etc/GMT");
  // With fallback 0 the renamed zone is translated, "Russia TZ 2 Standard Time" to "Russian
  // Standard Time", and Service finds Europe/Moscow from that. General still answers as for UTC.
  EXPECT_EQ(Name(0), L"Russian Standard Time");
  EXPECT_EQ(Service(), L"Europe/Moscow");
  SetZoneName(L"Nowhere Standard Time");
  EXPECT_EQ(Name(0), L"");
  EXPECT_EQ(Service(), L"");
  SetZoneName(L"Coordinated Universal Time");
  EXPECT_EQ(Name(0), L"UTC");
}

// Both zones exist from the start and only the reported name changes, so a result cached from the
// first call would show up as Asia/Tokyo again.
TEST_F(TimeZoneTest, EveryCallReadsTheZoneAfresh) {
  AddZone(L"Tokyo Standard Time");
  AddZone(L"Romance Standard Time");
  SetZoneName(L"Tokyo Standard Time");
  EXPECT_EQ(General(), L"Asia/Tokyo");
  SetZoneName(L"Romance Standard Time");
  EXPECT_EQ(General(), L"Europe/Paris");
}

// Run with TZ set (see CMakeLists.txt): what the system reports for that zone.
TEST(RealTimeZone, NamesAndStateForTheZoneOfTz) {
  char tz[64] = {};
  // The call returns 0 when TZ is not set, so a run without it fails here rather than passing
  // unchecked.
  ASSERT_GT(::GetEnvironmentVariableA("TZ", tz, sizeof(tz)), 0u) << "run with TZ set";
  struct Case {
    const char* tz;
    const wchar_t* name;
    const wchar_t* general;
    const wchar_t* service;
    int standardOffset;
    int daylightOffset;
  };
  const Case cases[] = {
      {"America/Chicago", L"Central Standard Time", L"CST6CDT", L"America/Chicago", -360, -300},
      {"Pacific/Easter", L"Easter Island Standard Time", L"Pacific/Easter", L"", -360, -300},
      {"UTC", L"Greenwich Standard Time", L"Atlantic/Reykjavik", L"Atlantic/Reykjavik", 0, 0},
  };
  const Case* match = nullptr;
  for (const Case& c : cases)
    if (std::string(c.tz) == tz) match = &c;
  // TZ must be one of the zones in the table; for another value the test stops and prints it.
  ASSERT_NE(match, nullptr) << tz;
  EXPECT_EQ(std::wstring(Brm::GetCurrentTimeZone_DisplayName().c_str()), match->name);
  EXPECT_EQ(std::wstring(Brm::GetCurrentTimeZone().c_str()), match->general);
  EXPECT_EQ(std::wstring(Brm::GetCurrentTimeZoneOfKIVO().c_str()), match->service);
  TIME_ZONE_INFORMATION information;
  // Asks the system for the state first, so that the expected offset follows the date of the run.
  // For Chicago it is -360 in winter and -300 in summer.
  const DWORD state = ::GetTimeZoneInformation(&information);
  const int offset = Brm::GetTimeZoneOffsetMinutes();
  if (state == TIME_ZONE_ID_DAYLIGHT)
    EXPECT_EQ(offset, match->daylightOffset);
  else
    EXPECT_EQ(offset, match->standardOffset);
  // Easter Island keeps daylight time through the southern summer.
  SYSTEMTIME now;
  ::GetSystemTime(&now);
  // The southern summer spans the turn of the year, hence "or" between the two month ranges. From
  // April to September the state is not checked.
  if (std::string(tz) == "Pacific/Easter" && (now.wMonth <= 3 || now.wMonth >= 10)) {
    EXPECT_EQ(state, static_cast<DWORD>(TIME_ZONE_ID_DAYLIGHT));
  }
  // Windows reports the unknown state for a zone that has no daylight time.
  if (std::string(tz) == "UTC") {
    EXPECT_EQ(state, static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  }
  std::printf("TZ=%s: state %lu, offset %d\n", tz, state, offset);
}

}  // namespace
