#include "mailaddin/state/ex2smtp_cache.h"

#include "mailaddin/state/json_text.h"
#include "product_files.h"

namespace mailaddin {

namespace {

constexpr wchar_t kEx2SmtpFile[] = L"ex2smtp.json";

}  // namespace

void CEx2SmtpCache::Load() {
  if (loaded_) return;
  loaded_ = true;
  path_ = ProductFile(kEx2SmtpFile);
  if (path_.empty()) return;
  if (!FileExists(path_)) {
    writable_ = true;
    return;
  }
  // A damaged cache (or one that is not an object) is left for a person to
  // look at, never overwritten.
  Json::Value root;
  if (!ReadJsonFile(path_, &root) || !root.isObject()) return;
  root_ = std::move(root);
  writable_ = true;
}

bool CEx2SmtpCache::Find(const std::wstring& exchangeAddress, std::vector<std::wstring>& smtpAddresses) {
  Load();
  const Json::Value& entry = static_cast<const Json::Value&>(root_)[ToUtf8(exchangeAddress)];
  if (!entry.isArray() || entry.empty()) return false;
  for (const Json::Value& address : entry) {
    if (address.isString()) smtpAddresses.push_back(WideFromUtf8(address.asString()));
  }
  return true;
}

void CEx2SmtpCache::Put(const std::wstring& exchangeAddress, const std::vector<std::wstring>& smtpAddresses) {
  Load();
  if (!writable_) return;
  Json::Value& entry = root_[ToUtf8(exchangeAddress)];
  entry = Json::Value(Json::arrayValue);
  for (const std::wstring& address : smtpAddresses) entry.append(ToUtf8(address));
  changed_ = true;
}

bool CEx2SmtpCache::Save() {
  Load();
  if (!writable_) return false;
  if (!changed_) return true;
  changed_ = false;
  return WriteWholeFile(path_, WriteCompactJson(root_));
}

}  // namespace mailaddin
