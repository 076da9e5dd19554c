// The time-zone tables: Windows zone key names to IANA identifiers (UTF-8,
// sorted by key byte by byte), and standard names to key names. Internal to
// Brmlib.
#pragma once

#include <stddef.h>

namespace Brm {
namespace detail {

struct ZonePair {
  const char* windows;
  const char* iana;
};

struct ZoneRename {
  const wchar_t* standardName;
  const wchar_t* keyName;
};

extern const ZonePair kGeneralZones[];
extern const size_t kGeneralZoneCount;
extern const ZonePair kServiceZones[];
extern const size_t kServiceZoneCount;
extern const ZoneRename kZoneRenames[];
extern const size_t kZoneRenameCount;

}  // namespace detail
}  // namespace Brm
