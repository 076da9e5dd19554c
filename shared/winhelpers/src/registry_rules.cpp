/*
 * Decides from the elevation type and the requested access rights whether the user hive should be
 * opened.
 */
#include <windows.h>

#include "winhelpers/registry.h"
#include "winhelpers/system_rules.h"

namespace winhelpers {

bool ShouldOpenUserHive(int elevationType, REGSAM access) {
  if (elevationType == kElevationSystem) return true;
  return elevationType == kElevationFull && (access & KEY_WRITE) != 0;
}

}  // namespace winhelpers
