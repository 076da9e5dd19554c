// Switches for particular customers and brands: a per-name cache of composed
// device names, the authorised custom tag kept in the data module's property
// store, and two tests for the customer "tessaro" (exact, case-sensitive).
//
// The cache keeps one entry per key name (the empty name has an entry of its
// own) until the library is unloaded. No locks: the client's main thread.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

namespace Brm {

struct BRM_API DeviceNameCacheEntry {
  DeviceNameCacheEntry();
  int valid;
  int resultCode;
  int mode;
  CStringT<wchar_t> composedName;
  int flag;
};

// On a hit (same mode; any mode for the empty key name) the stored name and
// flag come back with the stored result code. On a miss "tessaro" with a
// non-zero mode sets the flag to 1, the entry is stored with the device name
// as passed, and 0 is returned.
BRM_API int ComposeUserDeviceName(const CStringT<wchar_t>& keyName, int mode, CStringT<wchar_t>& deviceName,
                                  int& flag);
// 1 when a non-empty tag was read.
BRM_API int LoadCachedAuthedCustomTag(CStringT<wchar_t>& tag);
// The store's answer; 0 for an empty tag or without the data module.
BRM_API int UpdateAuthedCustomTag(const CStringT<wchar_t>& tag);
BRM_API int NeedShowPresenterNameToWaterMark(const CStringT<wchar_t>& customer);
BRM_API int IsSupportE2EExternelKey(const CStringT<wchar_t>& customer, int flag);

}  // namespace Brm
