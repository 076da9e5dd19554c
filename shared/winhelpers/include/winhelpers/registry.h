// Registry helpers that reach the logged-on user's hive.
//
// Every helper takes a root (a predefined root or an open key), UTF-16 subkey
// and value names, and last an extra access mask OR-ed into every access it
// asks for (KEY_WOW64_64KEY / KEY_WOW64_32KEY select a registry view).
//
// Redirection: when the root is HKEY_CURRENT_USER and the process runs as the
// System account, or runs as an elevated administrator and the access asked
// includes any bit of KEY_WRITE (KEY_READ shares READ_CONTROL with it, so
// every reader counts), the key is opened in the hive of the user who owns
// the desktop shell ("explorer.exe") instead of the process's own. An
// installer started elevated or as a service thus reads and writes the
// user's own settings. Only RegKeyExists (KEY_QUERY_VALUE) stays in the
// process's own hive under elevation.
//
// Results are 1/0 unless stated. A null root, subkey, value name or data
// pointer gives 0 before the registry is touched; no helper reads or writes a
// key's default value. Readers succeed only when the stored type is exactly
// the one asked for and the value fits the caller's buffer. Writers create a
// missing key (in the redirected hive when the open was redirected). Every
// key a helper opens, and the redirected hive root, is closed before it
// returns.
#pragma once

#include <windows.h>

#include <vector>

#include "brm/text/cstring.h"

// Applies the redirection rule to *root (which may be replaced by the user's
// hive: the caller closes it when it differs from what it passed), then
// RegOpenKeyExW. Returns the Win32 status.
LONG OpenRegKeyForUser(HKEY* root, const wchar_t* subkey, DWORD options, REGSAM access, HKEY* key);

// Replaces *root, when it is HKEY_CURRENT_USER, by the hive of explorer's
// user (impersonation and RegOpenCurrentUser). *root stays HKEY_CURRENT_USER
// when that hive cannot be opened. Always 1.
int OpenUserHiveRoot(HKEY* root);

// A primary token of the shell process's user, or null. The caller closes it.
HANDLE GetExplorerToken();

// The id of the first process named exactly "explorer.exe", cached; looked up
// again when `refresh` is true or nothing is cached. 0 when never found.
DWORD GetExplorerProcessID(bool refresh);

// Opens root\subkey with KEY_ALL_ACCESS, creating missing keys; null when the
// subkey is null or the call fails. No redirection of its own. The caller
// closes the key.
HKEY CreateRegKey(HKEY root, const wchar_t* subkey, REGSAM extra = 0);

int RegKeyExists(HKEY root, const wchar_t* subkey, REGSAM extra = 0);

// Deletes root\subkey and everything below it. When a key below cannot be
// deleted the deletion stops there and the key itself stays (0).
int DeleteRegKeyTree(HKEY root, const wchar_t* subkey, REGSAM extra = 0);

// Append the names of the key's subkeys / values to `names` (never cleared).
// 1 when the last enumeration step (or the count query of an empty key)
// succeeded.
int EnumRegSubKeys(HKEY root, const wchar_t* subkey, std::vector<Brm::CStringT<wchar_t>>& names,
                   REGSAM extra = 0);
int EnumRegValueNames(HKEY root, const wchar_t* subkey, std::vector<Brm::CStringT<wchar_t>>& names,
                      REGSAM extra = 0);

// REG_DWORD of 4 bytes. On failure *value keeps what the caller put there,
// except on a type mismatch, where the bytes that fit are already written.
int ReadRegDword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD* value, REGSAM extra = 0);
// As ReadRegDword, the key opened in the 64-bit view, and in the 32-bit view
// only when it does not open there.
int ReadRegDwordAnyView(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD* value,
                        REGSAM extra = 0);
int WriteRegDword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD value, REGSAM extra = 0);

// REG_SZ into `buffer` of `capacity` characters (zero-filled first). A value
// that does not fit, or that fills the buffer without a terminating NUL,
// gives 0.
int ReadRegStringBuffer(HKEY root, const wchar_t* subkey, const wchar_t* name, wchar_t* buffer,
                        DWORD capacity, REGSAM extra = 0);
// REG_SZ with its terminating NUL.
int WriteRegStringBuffer(HKEY root, const wchar_t* subkey, const wchar_t* name, const wchar_t* text,
                         REGSAM extra = 0);
// REG_SZ of at most 2047 characters and the terminator, or 2048 stored
// without one; `text` is emptied first and stays empty on failure.
int ReadRegString(HKEY root, const wchar_t* subkey, const wchar_t* name, Brm::CStringT<wchar_t>& text,
                  REGSAM extra = 0);
int WriteRegString(HKEY root, const wchar_t* subkey, const wchar_t* name, const Brm::CStringT<wchar_t>& text,
                   REGSAM extra = 0);

// REG_BINARY of at most `size` bytes into `buffer` (zero-filled first).
int ReadRegBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, BYTE* buffer, DWORD size,
                  REGSAM extra = 0);
int WriteRegBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, const BYTE* data, DWORD size,
                   REGSAM extra = 0);

int DeleteRegValue(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM extra = 0);

namespace winhelpers {

// True when an open of HKEY_CURRENT_USER with `access` goes to the logged-on
// user's hive for a process of elevation type `elevationType`.
bool ShouldOpenUserHive(int elevationType, REGSAM access);

// Seams for what a test process cannot be: the elevation type that the
// redirection rule consults (GetElevationType by default) and the opener of
// the user's hive (OpenUserHiveRoot by default). Each setter returns the
// previous function; null restores the default.
using ElevationTypeSource = int (*)();
using UserHiveOpener = int (*)(HKEY* root);
ElevationTypeSource SetRegistryElevationSource(ElevationTypeSource source);
UserHiveOpener SetUserHiveOpener(UserHiveOpener opener);

}  // namespace winhelpers
