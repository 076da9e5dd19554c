// Facts about the user and the machine, the per-install configuration
// values, and whether the meeting client starts with Windows.
//
// Text results are assigned only on success (the hard-disk ids are emptied
// first); where a result says "not empty", it tells whether the string is
// non-empty afterwards. Nothing reports an error text. The serials and
// addresses identify the machine: callers must not log them.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

namespace Brm {

BRM_API int GetMachineUserName(CStringT<wchar_t>& name);
BRM_API int GetUserDisplayName(CStringT<wchar_t>& name);
BRM_API int GetMachineDomainName(CStringT<wchar_t>& name);
BRM_API int GetMachineName(CStringT<wchar_t>& name);
// "<major>.<minor>"; is64Bit is set before anything can fail.
BRM_API int GetOSVersion(CStringT<wchar_t>& version, int& is64Bit);
// A REG_SZ or REG_EXPAND_SZ value (not expanded, at most 258 characters,
// NUL-terminated) of the per-install key
// (HKEY_LOCAL_MACHINE\Software\parlantenmeeting\PerInstall) or its
// subkey; empty in every other case.
BRM_API CStringT<wchar_t> GetUserConfigFromRegistry(const CStringT<wchar_t>& valueName,
                                                    const CStringT<wchar_t>& subKey);
// "xxxx-xxxx-xxxx" of the first NetBIOS adapter that answers.
BRM_API int GetMachineMacAddress(CStringT<wchar_t>& address);
// 0 when the SystemInformation key cannot be opened.
BRM_API int GetSystemManufacturer(CStringT<wchar_t>& text);
BRM_API int GetSystemProductName(CStringT<wchar_t>& text);
// "<product id>:<serial>;" per disk that reports both, in enumeration order.
BRM_API int GetMachineHardDiskID(CStringT<wchar_t>& ids);
// The user's SID text, read once per process (empty until a read succeeds);
// any thread may call it, and the text it gives never changes.
BRM_API const CStringT<wchar_t>& GetUserSID();

// Whether the meeting client starts with Windows, and in the background:
// the machine's Run entry wins (locked); else the two autostart policies;
// else, with `sync`, the user's Run entry as remembered (the remembered
// flags only ever rise within a process). With `sync` and both policies
// found, the user's entry is rewritten to match them.
BRM_API void Kivo_QueryAutoStart(bool& enabled, bool& background, bool& locked, bool sync);
// Writes the user's Run entry (an empty value when not enabled).
BRM_API bool Kivo_SetAutoStart(bool enable, bool background);
// Policy 34 from the mandatory sources, else the user's, else the default;
// 0 without a provider.
BRM_API int IsAlwaysShowToolBar(int defaultValue, bool* locked);

// Seams. The storage-device descriptors of the machine's disks: the
// enumerator calls `visit` once per disk with the descriptor the device
// returned and its byte count. The user name: GetUserNameW's contract. The
// user's SID: its text with a terminator in `buffer` of `units` characters,
// non-zero when read; setting one makes the next GetUserSID read again.
// Each setter takes the new function (null restores the system's own) and
// returns the one it replaced.
typedef void (*DiskDescriptorVisit)(const void* descriptor, unsigned long bytes, void* context);
typedef void (*DiskDescriptorEnumerator)(DiskDescriptorVisit visit, void* context);
BRM_API DiskDescriptorEnumerator SetDiskDescriptorEnumeratorForTesting(DiskDescriptorEnumerator enumerator);
typedef int (*UserNameFunction)(wchar_t* buffer, unsigned long* size);
BRM_API UserNameFunction SetUserNameFunctionForTesting(UserNameFunction function);
typedef int (*UserSidFunction)(wchar_t* buffer, unsigned long units);
BRM_API UserSidFunction SetUserSidFunctionForTesting(UserSidFunction function);

}  // namespace Brm
