// Facts about the system and the process: Windows version, word size,
// account and elevation. Each cached fact is computed on first use and kept
// for the process's life; a result of 0 (or an empty name) counts as not
// known and is computed again on the next call. No locks: callers use these
// from the thread that owns their windows.
#pragma once

#include <windows.h>

#include "brm/text/cstring.h"
#include "winhelpers/system_rules.h"

// Windows version code (see OsVersionCodeFrom), cached; 0 when the version
// cannot be read.
int GetOSVersionCode();

// 1 on the NT platform with major version 6 or later. Not cached.
int IsVistaOrLater();

// True on a 64-bit system; decided on the first call. Only a WOW64 folder
// query that fails with ERROR_CALL_NOT_IMPLEMENTED means 32-bit.
bool Is64BitOS();

// GetSystemWow64DirectoryW looked up by name in Kernel32. Non-zero on
// success. When the call fails its last error goes to `error` (when given);
// a null buffer or a missing entry point gives 0 and leaves `error` alone.
UINT GetSystemWow64Dir(wchar_t* buffer, UINT capacity, DWORD* error);

// The account name of the process token's user, cached; empty on failure.
Brm::CStringT<wchar_t> GetProcessUserName();

// 1 when the process runs as the System account ("System", any case).
int IsSystemAccount();

// The process's elevation type (winhelpers::ElevationType), cached once
// non-zero.
int GetElevationType();

// 1 when the elevation type is full or limited administrator.
int IsUserAdmin();

namespace winhelpers {
// True for the System account's name, in any letter case.
bool IsSystemAccountName(const wchar_t* name);
}  // namespace winhelpers
