/*
 * Keeps the "bosses" member of a profile text and looks up in it the entry that belongs to one of
 * the given owners. Parse has to come first: it stores the member as compact JSON text in bosses_,
 * and MatchScheduleForHost parses that text again on each call. While nothing is stored the list
 * counts as empty, so no owner matches.
 */
#include "mailaddin/state/user_options.h"

#include <json/value.h>

#include <string>
#include <vector>

#include "winhelpers/json_text.h"

using winhelpers::ParseJson;
using winhelpers::WideStringMember;

namespace {

// A text that is empty or does not parse counts as an empty array.
Json::Value ParseArray(const Brm::CStringT<wchar_t>& text) {
  Json::Value value;
  if (!ParseJson(winhelpers::ToUtf8(text.c_str()), &value)) return Json::Value(Json::arrayValue);
  // May be something other than an array if the text holds other JSON, so callers check isArray()
  // themselves.
  return value;
}

// Every part between the commas; none for an empty text.
std::vector<Brm::CStringT<wchar_t>> SplitAtCommas(const std::wstring& text) {
  std::vector<Brm::CStringT<wchar_t>> parts;
  if (text.empty()) return parts;
  std::wstring::size_type start = 0;
  for (;;) {
    const std::wstring::size_type comma = text.find(L',', start);
    // After the last comma `comma` is npos, and npos - start still exceeds what is left, so substr
    // takes the rest. "a,b," gives "a", "b" and an empty part.
    parts.push_back(text.substr(start, comma - start).c_str());
    if (comma == std::wstring::npos) return parts;
    start = comma + 1;
  }
}

}  // namespace

bool CUserOptions::Parse(const Text& profileJson) {
  Json::Value profile;
  if (!ParseJson(winhelpers::ToUtf8(profileJson.c_str()), &profile)) return false;
  // Cleared only once the text has parsed: a damaged text keeps the former list, while a profile
  // without "bosses" empties it.
  bosses_.Empty();
  // find() takes the key as begin and end pointers, so the 6 must stay the length of "bosses".
  const Json::Value* bosses = profile.isObject() ? profile.find("bosses", "bosses" + 6) : nullptr;
  if (bosses) bosses_ = winhelpers::WriteCompactWideJson(*bosses).c_str();
  return true;
}

// The first match wins, in the order of the stored entries, then of the owners. `host` may be null
// when only the answer matters, and it is left untouched when nothing matches.
bool CUserOptions::MatchScheduleForHost(const Text& ownerJson, ScheduleForHost* host) const {
  const Json::Value hosts = ParseArray(bosses_);
  const Json::Value owners = ParseArray(ownerJson);
  if (!hosts.isArray() || !owners.isArray()) return false;
  for (const Json::Value& candidate : hosts) {
    const std::vector<Text> parts = SplitAtCommas(WideStringMember(candidate, "email"));
    for (const Json::Value& owner : owners) {
      const Text smtp = WideStringMember(owner, "smtp").c_str();
      for (const Text& part : parts) {
        if (smtp.CompareNoCase(part.c_str()) != 0) continue;
        if (host) {
          host->smtp = smtp;
          host->displayName = WideStringMember(candidate, "displayName");
          host->pmi = WideStringMember(candidate, "pmi");
        }
        return true;
      }
    }
  }
  return false;
}
