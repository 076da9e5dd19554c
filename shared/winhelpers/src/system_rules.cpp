/*
 * Turns facts already gathered about the system into version codes and elevation types. It makes
 * no Windows calls, so each rule depends on its arguments alone. Platform ids and token types
 * appear as plain numbers, with their Windows names beside them.
 */
#include "winhelpers/system_rules.h"

namespace winhelpers {

int OsVersionCodeFrom(unsigned long platformId, unsigned long major, unsigned long minor) {
  if (platformId == 1) {  // VER_PLATFORM_WIN32_WINDOWS
    if (major != 4) return 0;
    switch (minor) {
      case 0:
        return 1;
      case 10:
        return 2;
      case 90:
        return 4;
      default:
        return 0;
    }
  }
  if (platformId == 2) {  // VER_PLATFORM_WIN32_NT
    if (major <= 4) return 3;
    if (major == 5 && minor == 0) return 5;
    if (major == 5 && minor == 1) return 6;
    // Everything from 5.2 upwards shares this code, so 6.1 and 10.0 both give 8.
    return 8;
  }
  return 0;
}

// The order matters: the system account wins over everything, and an unread token is reported as
// unknown rather than judged by its type.
int ElevationTypeFrom(const ElevationFacts& facts) {
  if (facts.systemAccount) return kElevationSystem;
  if (!facts.vistaOrLater) return facts.userIsAdmin ? kElevationFull : kElevationNone;
  if (!facts.tokenRead) return kElevationUnknown;
  switch (facts.tokenElevationType) {
    case 1:
      return facts.userIsAdmin ? kElevationFull : kElevationNone;  // TokenElevationTypeDefault
    case 2:
      return kElevationFull;  // TokenElevationTypeFull
    case 3:
      return kElevationLimited;  // TokenElevationTypeLimited
    default:
      return kElevationUnknown;
  }
}

}  // namespace winhelpers
