// The global state's JSON files in the per-user product folder.
#include <json/value.h>

#include <string>

#include "mailaddin/state/ex2smtp_cache.h"
#include "mailaddin/state/global_info.h"
#include "product_files.h"

namespace {

constexpr wchar_t kDefaultSettingFile[] = L"defaultSetting.json";

}  // namespace

// `value` changes only when the file holds a boolean under `name`, so the caller sets the default
// beforehand, as IsAddJoinUrlToLocation does from the profile.
void CGlobalInfo::ReadDefaultSetting(const char* name, bool& value) {
  Json::Value root;
  if (name == nullptr || !mailaddin::ReadJsonFile(mailaddin::ProductFile(kDefaultSettingFile), &root) ||
      !root.isObject())
    return;
  const Json::Value& member = root[name];
  if (member.isBool()) value = member.asBool();
}

bool CGlobalInfo::ReadEx2SmtpCache(const Brm::CStringT<wchar_t>& exchangeAddress,
                                   std::vector<Brm::CStringT<wchar_t>>& smtpAddresses) {
  std::vector<std::wstring> found;
  // A fresh cache object reads the file as it is now; the addresses found are appended to what the
  // caller's vector already holds.
  if (!mailaddin::CEx2SmtpCache().Find(exchangeAddress.c_str(), found)) return false;
  for (const std::wstring& address : found) smtpAddresses.emplace_back(address.c_str());
  return true;
}

bool CGlobalInfo::WriteEx2SmtpCache(const Brm::CStringT<wchar_t>& exchangeAddress,
                                    const std::vector<Brm::CStringT<wchar_t>>& smtpAddresses) {
  std::vector<std::wstring> addresses;
  for (const Brm::CStringT<wchar_t>& address : smtpAddresses) addresses.emplace_back(address.c_str());
  mailaddin::CEx2SmtpCache cache;
  cache.Put(exchangeAddress.c_str(), addresses);
  // Put changes memory only. Save writes the file, and returns false without touching it when its
  // content could not be read as a JSON object.
  return cache.Save();
}
