// The machine's current time zone as an offset from UTC, as the Windows
// zone key name ("Pacific Standard Time") and as an IANA identifier
// ("America/Los_Angeles") by two tables: a general one, and one that names
// the zones as the meeting service does. Every call reads the system's
// settings afresh; an empty text means that no zone was found.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

struct _TIME_ZONE_INFORMATION;
struct HKEY__;

namespace Brm {

// Minutes to add to UTC for local time now (positive east of UTC).
BRM_API int GetTimeZoneOffsetMinutes();
// The key name of the current zone under the registry's Time Zones key;
// when none is found, "UTC" (fallback non-zero) or the key name that the
// rename table gives for the standard name (fallback zero; may be empty).
BRM_API CStringT<wchar_t> GetCurrentTimeZone_DisplayName(int fallback);
BRM_API CStringT<wchar_t> GetCurrentTimeZone_DisplayName();
// By the general table ("Etc/GMT" when no zone was found).
BRM_API CStringT<wchar_t> GetCurrentTimeZone();
// By the meeting service's table.
BRM_API CStringT<wchar_t> GetCurrentTimeZoneOfKIVO();

// Seams: the system's GetTimeZoneInformation, and the opening of the Time
// Zones key for reading (an error code, 0 with the key on success). Each
// setter takes the new function (null restores the system's own) and
// returns the one it replaced.
typedef unsigned long (*TimeZoneInformationFunction)(_TIME_ZONE_INFORMATION* information);
BRM_API TimeZoneInformationFunction SetTimeZoneInformationForTesting(TimeZoneInformationFunction function);
typedef long (*TimeZoneKeyOpener)(HKEY__** key);
BRM_API TimeZoneKeyOpener SetTimeZoneKeyOpenerForTesting(TimeZoneKeyOpener opener);

}  // namespace Brm
