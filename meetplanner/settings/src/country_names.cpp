/*
 * Turns a JSON array of one-member objects, such as [{"DE":"Germany"}], into two lookup tables,
 * code to name and name to code, and compares two selections of codes. Text that is not a JSON
 * array yields empty tables, and unusable elements are skipped.
 */
#include "settings/country_names.h"

#include <json/value.h>

#include <algorithm>
#include <string>

#include "winhelpers/json_text.h"

CountryNameTables ReadCountryNames(const Brm::CStringT<wchar_t>& listText,
                                   const Brm::CStringT<wchar_t>& taiwanName) {
  CountryNameTables tables;
  Json::Value list;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(listText.c_str()), &list) || !list.isArray()) return tables;
  for (const Json::Value& element : list) {
    if (!element.isObject() || element.empty()) continue;
    // The reader keeps members ordered by name: the first is the lowest.
    const std::string key = element.getMemberNames().front();
    const Brm::CStringT<wchar_t> code = winhelpers::FromUtf8(key);
    Brm::CStringT<wchar_t> name;
    // The caller's name replaces the list's value here, which is not even checked for being a
    // string.
    if (code.CompareNoCase(L"TW") == 0) {
      name = taiwanName;
    } else {
      const Json::Value& value = element[key];
      if (!value.isString()) continue;
      name = winhelpers::FromUtf8(value.asString());
    }
    tables.names[code] = name;
    tables.codes[name] = code;
  }
  return tables;
}

// Order does not count: {US, DE} and {DE, US} are the same choice.
bool IsCountryChoiceChanged(const std::vector<Brm::CStringT<wchar_t>>& current,
                            const std::vector<Brm::CStringT<wchar_t>>& chosen) {
  if (current.size() != chosen.size()) return true;
  for (const Brm::CStringT<wchar_t>& code : current) {
    if (std::find(chosen.begin(), chosen.end(), code) == chosen.end()) return true;
  }
  return false;
}
