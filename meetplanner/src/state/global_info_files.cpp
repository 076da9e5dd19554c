// CGlobalInfo's files: userSetting.json and alternateHosts.json.
#include <json/value.h>

#include <string>

#include "meetplanner/state/global_info.h"
#include "meetplanner/state/product_file.h"
#include "meetplanner/state/user_secret.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

using winhelpers::FromUtf8;
using winhelpers::JsonMember;
using winhelpers::ToUtf8;

namespace {

const wchar_t kUserSettingFile[] = L"userSetting.json";
const wchar_t kAlternateHostsFile[] = L"alternateHosts.json";

// Reads a product file as JSON. A missing file gives `missingText`; a file
// that cannot be read or is not JSON gives false and a log line, and
// `refused` (when given) is set: the file is there but was not read.
bool ReadJsonFile(const wchar_t* leaf, const char* missingText, Json::Value* value, bool* refused = nullptr) {
  if (refused != nullptr) *refused = false;
  Brm::CStringT<wchar_t> text;
  switch (ReadProductFile(leaf, &text)) {
    case ProductFileState::kMissing:
      WLOG(2) << leaf << L" does not exist yet";
      return winhelpers::ParseJson(missingText, value);
    case ProductFileState::kUnreadable:
      if (refused != nullptr) *refused = true;
      return false;
    case ProductFileState::kRead:
      break;
  }
  if (winhelpers::ParseJson(ToUtf8(text.c_str()), value)) return true;
  WLOG(0) << leaf << L" is empty or damaged; it is not used";
  if (refused != nullptr) *refused = true;
  return false;
}

// A string member, or a log line when it is there with another type.
bool ReadStringMember(const Json::Value& object, const char* key, std::string* out) {
  const Json::Value& member = JsonMember(object, key);
  if (member.isString()) {
    *out = member.asString();
    return true;
  }
  if (!member.isNull()) {
    WLOG(0) << L"userSetting.json: \"" << key << L"\" is not a string; it is skipped";
  }
  return false;
}

}  // namespace

bool CGlobalInfo::ReadUserSettingFile() {
  bool unread = false;
  const bool read = ReadUserSettingMembers(&unread);
  storedSetting_ = {unread, profileText_, pacText_};
  return read;
}

bool CGlobalInfo::ReadUserSettingMembers(bool* unread) {
  Json::Value setting;
  if (!ReadJsonFile(kUserSettingFile, "", &setting, unread)) return false;
  if (!setting.isObject()) {
    WLOG(0) << L"userSetting.json does not hold an object; it is not used";
    *unread = true;
    return false;
  }
  std::string profile;
  if (ReadStringMember(setting, "profile", &profile)) {
    const Brm::CStringT<wchar_t> text = FromUtf8(profile);
    if (text.IsEmpty() || IsUsableProfileText(text)) {
      profileText_ = text;
      userConfig_.ParseFromJson(profileText_);
    } else {
      WLOG(0) << L"userSetting.json: \"profile\" is no JSON object; it is skipped";
      *unread = true;
    }
  } else if (!JsonMember(setting, "profile").isNull()) {
    *unread = true;
  }
  std::string pac;
  if (ReadStringMember(setting, "pac", &pac)) {
    SetPacText(FromUtf8(meetplanner::UnprotectUserSecret(pac)));
    // A text stored but not taken (damaged, or protected for another user).
    if (pacText_.IsEmpty() && !pac.empty()) *unread = true;
  } else if (!JsonMember(setting, "pac").isNull()) {
    *unread = true;
  }
  const Brm::CStringT<wchar_t> proto = ExtractProtoText(profileText_);
  if (!proto.IsEmpty()) userProfile_.ParseFromBase64(proto);
  return true;
}

bool CGlobalInfo::WriteUserSettingFile() {
  // What the user had stored is not lost for a file this version could not
  // read: it stays as it is while nothing new came, and is set aside before
  // a new one takes its place (the new one holds what was read of it and
  // not replaced since).
  if (storedSetting_.unread) {
    if (profileText_.Compare(storedSetting_.profile.c_str()) == 0 &&
        pacText_.Compare(storedSetting_.pac.c_str()) == 0) {
      WLOG(0) << L"userSetting.json was not read whole, and nothing new came since; it is left as it is";
      return true;
    }
    if (!SetAsideProductFile(kUserSettingFile)) {
      WLOG(0) << L"userSetting.json was not read whole and cannot be set aside; it is left as it is";
      return false;
    }
  }
  Json::Value setting(Json::objectValue);
  setting["pac"] = meetplanner::ProtectUserSecret(ToUtf8(pacText_.c_str()));
  setting["profile"] = ToUtf8(profileText_.c_str());
  if (!WriteProductFile(kUserSettingFile, winhelpers::WriteCompactJson(setting))) return false;
  storedSetting_ = {false, profileText_, pacText_};
  return true;
}

void CGlobalInfo::LoadAlternateHosts(std::vector<PersonEntry>& hosts) const {
  Json::Value array;
  if (!ReadJsonFile(kAlternateHostsFile, "[]", &array)) return;
  if (!array.isArray() && !array.isNull()) {
    WLOG(0) << L"alternateHosts.json does not hold an array; it is not used";
    return;
  }
  hosts.clear();
  for (const Json::Value& element : array) {
    if (!element.isObject()) {
      WLOG(0) << L"alternateHosts.json: an entry that is not an object is skipped";
      continue;
    }
    PersonEntry person;
    person.displayName = winhelpers::JsonWideString(element, "displayName");
    person.email = winhelpers::JsonWideString(element, "email");
    hosts.push_back(person);
  }
}

int CGlobalInfo::SaveAlternateHosts() {
  if (recentAlternateHosts_.empty()) return 0;
  Json::Value array;
  if (!ReadJsonFile(kAlternateHostsFile, "[]", &array)) return 0;
  if (!array.isArray() && !array.isNull()) {
    WLOG(0) << L"alternateHosts.json does not hold an array; it is left as it is";
    return 0;
  }
  bool appended = false;
  for (const PersonEntry& host : recentAlternateHosts_) {
    bool known = false;
    for (const Json::Value& element : array) {
      if (winhelpers::JsonWideString(element, "email").CompareNoCase(host.email.c_str()) == 0) {
        known = true;
        break;
      }
    }
    if (known) continue;
    Json::Value entry(Json::objectValue);
    entry["displayName"] = ToUtf8(host.displayName.c_str());
    entry["email"] = ToUtf8(host.email.c_str());
    array.append(entry);
    appended = true;
  }
  if (appended && !WriteProductFile(kAlternateHostsFile, winhelpers::WriteCompactJson(array))) return 0;
  return 1;
}
