// The portable decisions behind the system facts of system_info.h: how the
// platform's version numbers map to a version code and how the token facts
// map to an elevation type. No Windows calls here.
#pragma once

namespace winhelpers {

// Elevation type codes of GetElevationType().
enum ElevationType {
  kElevationUnknown = 0,  // token unreadable, or an unknown elevation type
  kElevationSystem = 1,   // the System account
  kElevationFull = 2,     // administrator with a full token
  kElevationLimited = 3,  // administrator with the limited half of a split token
  kElevationNone = 4,     // not an administrator
};

// Windows version code from the platform id (1: 9x, 2: NT) and the version
// numbers: 9x 4.0 -> 1, 4.10 -> 2, 4.90 -> 4, other 9x -> 0; NT up to 4 -> 3,
// 5.0 -> 5, 5.1 -> 6, any later -> 8; other platforms -> 0.
int OsVersionCodeFrom(unsigned long platformId, unsigned long major, unsigned long minor);

// What GetElevationType() learns about the process. `tokenElevationType` is
// the TOKEN_ELEVATION_TYPE value (1 default, 2 full, 3 limited), meaningful
// only when `tokenRead` is true.
struct ElevationFacts {
  bool systemAccount = false;
  bool vistaOrLater = true;
  bool userIsAdmin = false;  // IsUserAnAdmin
  bool tokenRead = false;
  unsigned long tokenElevationType = 0;
};

// System account first; before Vista admin -> full, else none; from Vista on
// by the token: default -> full for an admin else none, full -> full,
// limited -> limited, unreadable or other -> unknown.
int ElevationTypeFrom(const ElevationFacts& facts);

}  // namespace winhelpers
