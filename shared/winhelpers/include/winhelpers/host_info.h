// Which mail program hosts the system, and its version. Process-wide values
// set by the scheduling component from what the add-in hands it; the add-in
// itself never sets them (kind 0, empty version).
#pragma once

#include "brm/text/cstring.h"

// 0 the desktop mail client, 1 the Notes mail client.
void SetHostProductType(int kind);
int GetHostProductType();

void SetHostVersion(const wchar_t* version);
Brm::CStringT<wchar_t> GetHostVersion();

// The host version's major number (up to the first ".", ignoring case):
// "12" -> 2, "14" -> 3, "15" -> 4, "16" -> 5; anything else, and a version
// without any ".", -> 4.
int GetHostVersionClass();

namespace winhelpers {
// The rule of GetHostVersionClass for a given version text (null: 4).
int HostVersionClassOf(const wchar_t* version);
}  // namespace winhelpers
