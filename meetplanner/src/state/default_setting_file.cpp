#include "meetplanner/state/default_setting_file.h"

#include <json/value.h>

#include "meetplanner/state/product_file.h"
#include "meetplanner/state/settings_utils.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

enum class StoredDefaults { kNone, kRead, kRefused };

// The file `name` as the strict reader takes it: a JSON object, or refused.
StoredDefaults ReadStoredDefaults(const Brm::CStringT<wchar_t>& name, Brm::CStringT<wchar_t>* text) {
  if (ReadProductFile(name.c_str(), text) != ProductFileState::kRead) return StoredDefaults::kNone;
  Json::Value settings;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(text->c_str()), &settings) || !settings.isObject()) {
    return StoredDefaults::kRefused;
  }
  return StoredDefaults::kRead;
}

// A stored file that was refused is the user's all the same: it is set
// aside, never overwritten or removed. False when it is still in the way.
bool SetAsideWhenRefused(const Brm::CStringT<wchar_t>& name) {
  Brm::CStringT<wchar_t> text;
  if (ReadStoredDefaults(name, &text) != StoredDefaults::kRefused) return true;
  return SetAsideProductFile(name.c_str());
}

}  // namespace

Brm::CStringT<wchar_t> ReadDefaultSettingFile(const wchar_t* account) {
  const Brm::CStringT<wchar_t> name = GetDefaultSettingFileName(account);
  Brm::CStringT<wchar_t> text;
  switch (ReadStoredDefaults(name, &text)) {
    case StoredDefaults::kRead:
      return text;
    case StoredDefaults::kRefused:
      WLOG(0) << name.c_str() << L" is empty or damaged; the defaults are used";
      break;
    case StoredDefaults::kNone:
      break;
  }
  return Brm::CStringT<wchar_t>();
}

bool WriteDefaultSettingFile(const wchar_t* account, const Brm::CStringT<wchar_t>& settingsJson) {
  Json::Value settings;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(settingsJson.c_str()), &settings) || !settings.isObject()) {
    WLOG(0) << L"Default settings that are not a JSON object are not stored";
    return false;
  }
  const Brm::CStringT<wchar_t> name = GetDefaultSettingFileName(account);
  if (!SetAsideWhenRefused(name)) return false;
  return WriteProductFile(name.c_str(), winhelpers::WriteCompactJson(settings));
}

bool RemoveDefaultSettingFile(const wchar_t* account) {
  const Brm::CStringT<wchar_t> name = GetDefaultSettingFileName(account);
  return SetAsideWhenRefused(name) && RemoveProductFile(name.c_str());
}
