#include "mailaddin/state/ex2smtp_cache.h"

#include <windows.h>

#include <utility>

#include "product_files.h"
#include "winhelpers/json_text.h"

namespace mailaddin {

namespace {

constexpr wchar_t kEx2SmtpFile[] = L"ex2smtp.json";

// The file's size and time of last write, by which a write of another
// walk since the file was read shows; zeros when it is missing.
std::pair<ULONGLONG, ULONGLONG> FileStamp(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {0, 0};
  return {(static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
          (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
              data.ftLastWriteTime.dwLowDateTime};
}

}  // namespace

void CEx2SmtpCache::Load() {
  if (loaded_) return;
  loaded_ = true;
  path_ = ProductFile(kEx2SmtpFile);
  Read();
}

void CEx2SmtpCache::Read() {
  root_ = Json::Value(Json::objectValue);
  writable_ = false;
  if (path_.empty()) return;
  stamp_ = FileStamp(path_);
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
  const Json::Value& entry = static_cast<const Json::Value&>(root_)[winhelpers::ToUtf8(exchangeAddress)];
  if (!entry.isArray() || entry.empty()) return false;
  for (const Json::Value& address : entry) {
    if (address.isString()) smtpAddresses.push_back(winhelpers::WideFromUtf8(address.asString()));
  }
  return true;
}

void CEx2SmtpCache::Put(const std::wstring& exchangeAddress, const std::vector<std::wstring>& smtpAddresses) {
  Load();
  if (!writable_) return;
  Json::Value& entry = root_[winhelpers::ToUtf8(exchangeAddress)];
  entry = Json::Value(Json::arrayValue);
  for (const std::wstring& address : smtpAddresses) entry.append(winhelpers::ToUtf8(address));
  put_[winhelpers::ToUtf8(exchangeAddress)] = entry;
  changed_ = true;
}

bool CEx2SmtpCache::Save() {
  Load();
  if (!writable_) return false;
  if (!changed_) return true;
  if (FileStamp(path_) != stamp_) {
    // Another walk wrote the file since it was read: what it wrote stays.
    Read();
    if (!writable_) return false;
    for (const std::string& name : put_.getMemberNames()) root_[name] = put_[name];
  }
  changed_ = false;
  if (!WriteWholeFile(path_, winhelpers::WriteCompactJson(root_))) return false;
  put_ = Json::Value(Json::objectValue);
  stamp_ = FileStamp(path_);
  return true;
}

}  // namespace mailaddin
