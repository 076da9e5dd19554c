#include "meetplanner/state/default_setting_file.h"

#include <json/value.h>

#include "meetplanner/state/product_file.h"
#include "meetplanner/state/settings_utils.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

Brm::CStringT<wchar_t> ReadDefaultSettingFile(const wchar_t* account) {
  const Brm::CStringT<wchar_t> name = GetDefaultSettingFileName(account);
  Brm::CStringT<wchar_t> text;
  if (ReadProductFile(name.c_str(), &text) != ProductFileState::kRead) return Brm::CStringT<wchar_t>();
  Json::Value settings;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &settings) || !settings.isObject()) {
    WLOG(0) << name.c_str() << L" is empty or damaged; the defaults are used";
    return Brm::CStringT<wchar_t>();
  }
  return text;
}

bool WriteDefaultSettingFile(const wchar_t* account, const Brm::CStringT<wchar_t>& settingsJson) {
  Json::Value settings;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(settingsJson.c_str()), &settings) || !settings.isObject()) {
    WLOG(0) << L"Default settings that are not a JSON object are not stored";
    return false;
  }
  return WriteProductFile(GetDefaultSettingFileName(account).c_str(), winhelpers::WriteCompactJson(settings));
}

bool RemoveDefaultSettingFile(const wchar_t* account) {
  return RemoveProductFile(GetDefaultSettingFileName(account).c_str());
}
