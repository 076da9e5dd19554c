/*
 * Answers questions about the people a user may schedule for, from the bosses text that
 * ParseFromJson stored. One method lists them sorted by name, the other finds the one whose
 * address matches an owner of an appointment. Both parse the text anew and change nothing in the
 * object.
 */
#include <json/value.h>

#include <algorithm>
#include <string>

#include "meetplanner/records/user_config.h"
#include "winhelpers/json_text.h"

using winhelpers::FromUtf8;
using winhelpers::JsonWideString;

namespace {

// An array, or null (which has no elements); false for anything else.
bool ParseArrayOrNull(const Brm::CStringT<wchar_t>& text, Json::Value* value) {
  return winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), value) &&
         (value->isArray() || value->isNull());
}

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. For the
// last part the length runs past the end, which substr cuts to what is there.
std::vector<std::string> SplitAtComma(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

}  // namespace

bool CUserConfig::GetScheduleForHosts(std::vector<ScheduleForEntry>& hosts) const {
  Json::Value bosses;
  if (!ParseArrayOrNull(bossesText_, &bosses)) return false;
  bool appended = false;
  for (const Json::Value& boss : bosses) {
    ScheduleForEntry entry;
    entry.hostId = JsonWideString(boss, "hostId");
    entry.email = JsonWideString(boss, "email");
    entry.displayName = JsonWideString(boss, "displayName");
    // Has to happen before the sort, so that a host without a name is ordered by its e-mail text.
    if (entry.displayName.IsEmpty()) entry.displayName = entry.email;
    entry.pmi = JsonWideString(boss, "pmi");
    hosts.push_back(entry);
    appended = true;
  }
  // Entries the caller already had in the vector are sorted too. Equal names keep their order.
  std::stable_sort(hosts.begin(), hosts.end(), [](const ScheduleForEntry& a, const ScheduleForEntry& b) {
    return a.displayName.CompareNoCase(b.displayName.c_str()) < 0;
  });
  return appended;
}

bool CUserConfig::FindScheduleForHostBySmtp(const Brm::CStringT<wchar_t>& addressesText,
                                            ScheduleForEntry* entry) const {
  Json::Value bosses;
  Json::Value owners;
  if (!ParseArrayOrNull(bossesText_, &bosses) || !ParseArrayOrNull(addressesText, &owners)) return false;
  for (const Json::Value& boss : bosses) {
    std::string emails;
    winhelpers::ReadJsonString(boss, "email", &emails);
    bool matched = false;
    for (const std::string& address : SplitAtComma(emails)) {
      if (address.empty()) continue;  // a boss without an address matches nobody
      const Brm::CStringT<wchar_t> wideAddress = FromUtf8(address);
      for (const Json::Value& owner : owners) {
        const Brm::CStringT<wchar_t> smtp = JsonWideString(owner, "smtp");
        // The search does not stop at a match, so with several matches inside one boss the last
        // one sets the e-mail. It is the owner's single address that is stored, not the boss's
        // comma-separated list. The first boss with a match ends the search.
        if (smtp.CompareNoCase(wideAddress.c_str()) == 0) {
          entry->displayName = JsonWideString(boss, "displayName");
          entry->email = smtp;
          entry->pmi = JsonWideString(boss, "pmi");
          matched = true;
        }
      }
    }
    if (matched) return true;
  }
  return false;
}
