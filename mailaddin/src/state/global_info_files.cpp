// The global state's JSON files in the per-user product folder.
#include <json/value.h>

#include <string>

#include "mailaddin/state/global_info.h"
#include "mailaddin/state/json_text.h"
#include "platform/unique_handle.h"
#include "winhelpers/paths.h"

namespace {

constexpr wchar_t kDefaultSettingFile[] = L"defaultSetting.json";
constexpr wchar_t kEx2SmtpFile[] = L"ex2smtp.json";

std::wstring ProductFile(const wchar_t* leaf) {
  wchar_t path[MAX_PATH] = {};
  if (GetAppDataProductPath(leaf, path) == 0) return std::wstring();
  return path;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The file parsed as JSON; false when it is missing or does not parse.
bool ReadJsonFile(const std::wstring& path, Json::Value* root) {
  if (path.empty() || !FileExists(path)) return false;
  return mailaddin::ParseJson(mailaddin::ToUtf8(ReadTextFile(path.c_str()).c_str()), root);
}

// Replaces the file with `bytes`.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  platform::UniqueKernelHandle file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

void CGlobalInfo::ReadDefaultSetting(const char* name, bool& value) {
  Json::Value root;
  if (name == nullptr || !ReadJsonFile(ProductFile(kDefaultSettingFile), &root) || !root.isObject()) return;
  const Json::Value& member = root[name];
  if (member.isBool()) value = member.asBool();
}

bool CGlobalInfo::ReadEx2SmtpCache(const Brm::CStringT<wchar_t>& exchangeAddress,
                                   std::vector<Brm::CStringT<wchar_t>>& smtpAddresses) {
  Json::Value root;
  if (!ReadJsonFile(ProductFile(kEx2SmtpFile), &root) || !root.isObject()) return false;
  const Json::Value& entry = root[mailaddin::ToUtf8(exchangeAddress.c_str())];
  if (!entry.isArray() || entry.empty()) return false;
  for (const Json::Value& address : entry) {
    if (address.isString()) smtpAddresses.push_back(mailaddin::FromUtf8(address.asString()));
  }
  return true;
}

bool CGlobalInfo::WriteEx2SmtpCache(const Brm::CStringT<wchar_t>& exchangeAddress,
                                    const std::vector<Brm::CStringT<wchar_t>>& smtpAddresses) {
  const std::wstring path = ProductFile(kEx2SmtpFile);
  if (path.empty()) return false;
  Json::Value root(Json::objectValue);
  if (FileExists(path)) {
    // A damaged cache (or one that is not an object) is left for a person to
    // look at, never overwritten.
    if (!ReadJsonFile(path, &root) || !root.isObject()) return false;
  }
  Json::Value& entry = root[mailaddin::ToUtf8(exchangeAddress.c_str())];
  entry = Json::Value(Json::arrayValue);
  for (const Brm::CStringT<wchar_t>& address : smtpAddresses)
    entry.append(mailaddin::ToUtf8(address.c_str()));
  return WriteWholeFile(path, mailaddin::WriteCompactJson(root));
}
