/*
 * Turns the time zone Windows is set to into a UTC offset in minutes or an IANA identifier. The
 * identifier path first finds the zone's registry key name, by opening a key named like the
 * standard name or by searching the keys' "Std" values, and then looks that name up in one of two
 * sorted tables. The two public identifier functions differ in their table and in what they do
 * when the registry gives no name. Both system sources, the zone information and the registry key,
 * can be replaced through process-wide atomic pointers, where null selects the real system call.
 */
#include <windows.h>

#include <string.h>

#include <atomic>
#include <string>

#include <brm/text/a2b.h>
#include <brm/time/time_zone.h>
#include <platform/unique_handle.h>

#include "time_zone_tables.h"

namespace Brm {

namespace {

std::atomic<TimeZoneInformationFunction> g_information{nullptr};
std::atomic<TimeZoneKeyOpener> g_opener{nullptr};

unsigned long SystemInformation(_TIME_ZONE_INFORMATION* information) {
  return ::GetTimeZoneInformation(information);
}

long SystemOpener(HKEY* key) {
  return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones",
                         0, KEY_READ, key);
}

// Zeroed first, so a source that fails without writing leaves an empty standard name. The pointer
// is loaded once, so the null test and the call see the same function even if another thread swaps
// it.
DWORD ReadInformation(TIME_ZONE_INFORMATION& information) {
  memset(&information, 0, sizeof(information));
  const TimeZoneInformationFunction read = g_information;
  return (read ? read : SystemInformation)(&information);
}

// Binary search over the half-open range [low, high). strcmp orders by byte value, the order the
// tables must be sorted in; an empty table gives null.
const char* Lookup(const detail::ZonePair* table, size_t count, const std::string& key) {
  size_t low = 0, high = count;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const int order = strcmp(table[middle].windows, key.c_str());
    if (order == 0) return table[middle].iana;
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return nullptr;
}

CStringT<wchar_t> Identifier(const detail::ZonePair* table, size_t count, const CStringT<wchar_t>& keyName) {
  if (keyName.IsEmpty()) return CStringT<wchar_t>();
  const A2BT<65001, wchar_t, char> utf8(keyName.c_str());
  const char* iana = Lookup(table, count, std::string(utf8.c_str(), utf8.GetLength()));
  // An entry with an empty identifier counts as no match.
  if (!iana || !iana[0]) return CStringT<wchar_t>();
  return CStringT<wchar_t>(A2BT<65001, char, wchar_t>(iana).c_str());
}

// The subkey whose "Std" value is the standard name; empty when none is.
std::wstring KeyWithStandardName(HKEY zones, const wchar_t* standardName) {
  for (DWORD index = 0;; ++index) {
    wchar_t name[64] = {};
    // Counted in characters with the terminator, and set anew each round because the call
    // overwrites it with the length found.
    DWORD nameLength = 64;
    const LONG status = ::RegEnumKeyExW(zones, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
    // A name too long for the buffer is no zone; any other error ends the
    // walk (an error that repeated for every index would never end it).
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return std::wstring();
    platform::UniqueRegKey zone;
    if (::RegOpenKeyExW(zones, name, 0, KEY_READ, zone.put()) != ERROR_SUCCESS) continue;
    // 128 bytes read into a buffer one unit longer, kept zero: the value
    // may come without its terminator.
    wchar_t standard[65] = {};
    DWORD size = 128;
    DWORD type = 0;
    const LONG read =
        ::RegQueryValueExW(zone.get(), L"Std", nullptr, &type, reinterpret_cast<BYTE*>(standard), &size);
    if (read != ERROR_SUCCESS || type != REG_SZ) continue;
    if (wcscmp(standard, standardName) == 0) return name;
  }
}

}  // namespace

// Returns the previous function so a test can put it back; null returns to the system call.
TimeZoneInformationFunction SetTimeZoneInformationForTesting(TimeZoneInformationFunction function) {
  return g_information.exchange(function);
}

TimeZoneKeyOpener SetTimeZoneKeyOpenerForTesting(TimeZoneKeyOpener opener) {
  return g_opener.exchange(opener);
}

int GetTimeZoneOffsetMinutes() {
  TIME_ZONE_INFORMATION information;
  switch (ReadInformation(information)) {
    case TIME_ZONE_ID_UNKNOWN:
      // Windows defines Bias as UTC minus local time, hence the sign change: at UTC+1 Bias is -60
      // and the result 60. With a DaylightBias of -60, summer time gives -(-60 - 60) = 120.
      return -information.Bias;
    case TIME_ZONE_ID_STANDARD:
      return -(information.Bias + information.StandardBias);
    case TIME_ZONE_ID_DAYLIGHT:
      return -(information.Bias + information.DaylightBias);
    default:
      return 0;
  }
}

CStringT<wchar_t> GetCurrentTimeZone_DisplayName(int fallback) {
  TIME_ZONE_INFORMATION information;
  ReadInformation(information);
  // StandardName may fill all 32 units without a terminator; the 33rd stays zero.
  wchar_t standardName[33] = {};
  memcpy(standardName, information.StandardName, sizeof(information.StandardName));
  std::wstring result;
  platform::UniqueRegKey zones;
  const TimeZoneKeyOpener open = g_opener;
  if ((open ? open : SystemOpener)(zones.put()) == ERROR_SUCCESS && zones) {
    platform::UniqueRegKey zone;
    if (standardName[0] &&
        ::RegOpenKeyExW(zones.get(), standardName, 0, KEY_READ, zone.put()) == ERROR_SUCCESS) {
      result = standardName;
    } else {
      // The standard name is localized while key names are not, so on a system in another language
      // only the "Std" values can match.
      result = KeyWithStandardName(zones.get(), standardName);
    }
  }
  if (result.empty()) {
    if (fallback) {
      result = L"UTC";
    } else {
      // Without the fallback, the rename table is the last resort; no match leaves the result
      // empty, and Identifier passes that on as an empty string.
      for (size_t i = 0; i < detail::kZoneRenameCount; ++i) {
        if (wcscmp(detail::kZoneRenames[i].standardName, standardName) == 0) {
          result = detail::kZoneRenames[i].keyName;
          break;
        }
      }
    }
  }
  return CStringT<wchar_t>(result.c_str());
}

CStringT<wchar_t> GetCurrentTimeZone_DisplayName() {
  return GetCurrentTimeZone_DisplayName(1);
}

CStringT<wchar_t> GetCurrentTimeZone() {
  return Identifier(detail::kGeneralZones, detail::kGeneralZoneCount, GetCurrentTimeZone_DisplayName(1));
}

CStringT<wchar_t> GetCurrentTimeZoneOfKIVO() {
  return Identifier(detail::kServiceZones, detail::kServiceZoneCount, GetCurrentTimeZone_DisplayName(0));
}

}  // namespace Brm
