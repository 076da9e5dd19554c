/*
 * Answers per-customer feature questions and remembers composed device names for the life of the
 * process. The switches compare a customer tag passed by the caller with one built-in name, while
 * the tag itself is loaded and saved through the property store under one key and group. Device
 * names go through a lookup first, and a miss stores the caller's own values for the next call.
 */
#include <brm/pref/brand_switches.h>
#include <brm/pref/client_data.h>

#include <map>

namespace Brm {

namespace {

const wchar_t kCustomer[] = L"tessaro";
const wchar_t kCustomTagKey[] = L"conf.record.passed.device_auth.customer";
const wchar_t kCustomTagGroup[] = L"CorvanthisVideo";

// Orders the cache by Compare alone, so two keys that compare equal share one entry.
struct ByCompare {
  bool operator()(const CStringT<wchar_t>& a, const CStringT<wchar_t>& b) const {
    return a.Compare(b.c_str()) < 0;
  }
};

std::map<CStringT<wchar_t>, DeviceNameCacheEntry, ByCompare>& Cache() {
  static std::map<CStringT<wchar_t>, DeviceNameCacheEntry, ByCompare> cache;
  return cache;
}

// Serves the empty key, which never enters the map; `valid` tells whether it has been filled.
DeviceNameCacheEntry& DefaultEntry() {
  static DeviceNameCacheEntry entry;
  return entry;
}

bool IsCustomer(const CStringT<wchar_t>& text) {
  return text.GetLength() != 0 && text.Compare(kCustomer) == 0;
}

void UpdateUserDeviceNameCache(const CStringT<wchar_t>& keyName, int mode,
                               const CStringT<wchar_t>& deviceName, int flag, int resultCode) {
  // A key holds one entry whatever the mode: storing mode 2 after mode 1 replaces it, and the next
  // lookup with mode 1 misses.
  DeviceNameCacheEntry& entry = keyName.GetLength() == 0 ? DefaultEntry() : Cache()[keyName];
  entry.valid = 1;
  entry.resultCode = resultCode;
  entry.mode = mode;
  entry.composedName = deviceName;
  entry.flag = flag;
}

}  // namespace

DeviceNameCacheEntry::DeviceNameCacheEntry() : valid(0), resultCode(0), mode(0), flag(0) {}

// `deviceName` and `flag` are read on a miss and overwritten on a hit. With key "tessaro", mode 2
// and flag 0, the first call raises flag to 1 and stores it with the given name; a repeat returns
// that name and 1, whatever name is passed in.
int ComposeUserDeviceName(const CStringT<wchar_t>& keyName, int mode, CStringT<wchar_t>& deviceName,
                          int& flag) {
  const DeviceNameCacheEntry* hit = nullptr;
  if (keyName.GetLength() != 0) {
    std::map<CStringT<wchar_t>, DeviceNameCacheEntry, ByCompare>::const_iterator found =
        Cache().find(keyName);
    if (found != Cache().end() && found->second.mode == mode) hit = &found->second;
  } else if (DefaultEntry().valid) {
    hit = &DefaultEntry();
  }
  if (hit) {
    deviceName = hit->composedName;
    flag = hit->flag;
    return hit->resultCode;
  }
  if (IsCustomer(keyName) && mode != 0) flag = 1;
  UpdateUserDeviceNameCache(keyName, mode, deviceName, flag, 0);
  return 0;
}

int LoadCachedAuthedCustomTag(CStringT<wchar_t>& tag) {
  kivo_data::IKivoAppPropData* store = GetKivoAppPropData();
  if (!store) return 0;
  const int read = store->GetPropString(kCustomTagKey, tag, kCustomTagGroup, 1, 0);
  return read && tag.GetLength() != 0 ? 1 : 0;
}

int UpdateAuthedCustomTag(const CStringT<wchar_t>& tag) {
  // An empty tag is refused, so a stored tag cannot be cleared through here.
  if (tag.GetLength() == 0) return 0;
  kivo_data::IKivoAppPropData* store = GetKivoAppPropData();
  if (!store) return 0;
  return store->SetPropString(kCustomTagKey, tag.c_str(), kCustomTagGroup, 1);
}

int NeedShowPresenterNameToWaterMark(const CStringT<wchar_t>& customer) {
  return IsCustomer(customer) ? 1 : 0;
}

int IsSupportE2EExternelKey(const CStringT<wchar_t>& customer, int flag) {
  return IsCustomer(customer) && flag == 0 ? 1 : 0;
}

}  // namespace Brm
