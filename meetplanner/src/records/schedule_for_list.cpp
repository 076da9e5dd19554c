/*
 * Keeps the hosts a user may schedule for, taken from a JSON reply, and looks them up by their pmi
 * text. SetScheduleForCountries replaces the whole list. The other methods all go through
 * FindByPmi, which ignores letter case, and one pair of them stores and returns a settings text
 * for a host.
 */
#include "meetplanner/records/schedule_for_list.h"

#include <json/value.h>

#include <string>

#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

using winhelpers::FromUtf8;
using winhelpers::JsonMember;
using winhelpers::ReadJsonBool;
using winhelpers::ReadJsonWideString;

// Builds the new list aside and swaps it in at the end, so an exception midway leaves the old one
// intact. An unreadable reply still returns true, with an empty list. The swap ends the life of
// the old entries: pointers from FindByPmi must not be kept across this call, and stored meeting
// settings are gone after it.
bool CScheduleForList::SetScheduleForCountries(const Brm::CStringT<wchar_t>& replyText) {
  CAutoFunTrace trace(L"CScheduleForList::SetScheduleForCountries");
  std::vector<ScheduleForHost> hosts;
  Json::Value reply;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(replyText.c_str()), &reply)) {
    WLOG(0)
        << L"the schedule-for reply could not be read (no JSON text); the schedule-for list is empty; size "
        << replyText.GetLength();
  }
  const Json::Value& bosses = JsonMember(reply, "bosses");
  if (bosses.isArray()) {
    for (const Json::Value& boss : bosses) {
      ScheduleForHost host;
      ReadJsonWideString(boss, "email", &host.email);
      ReadJsonWideString(boss, "hostId", &host.hostId);
      ReadJsonWideString(boss, "displayName", &host.displayName);
      ReadJsonWideString(boss, "pmi", &host.pmi);
      // With three bosses of which the second has null here, only the first gets into the list.
      const Json::Value& dialin = JsonMember(boss, "availableDialinCountry");
      if (dialin.isNull()) break;  // this host and every later one are left out
      DialinCountryInfo& countries = host.dialinCountryInfo;
      ReadJsonWideString(dialin, "hash", &countries.hash);
      ReadJsonBool(dialin, "includedTollfree", &countries.includedTollFree);
      countries.selectedCountries = winhelpers::JsonWideStrings(dialin, "selectedCountries");
      countries.allCountries = winhelpers::JsonWideStrings(dialin, "allCountries");
      ReadJsonBool(dialin, "enableIncludeTollFree", &countries.enableIncludeTollFree);
      ReadJsonBool(boss, "isSupportAdditionalDc", &host.supportAdditionalDc);
      ReadJsonBool(boss, "isEnableadditionaldc", &host.enableAdditionalDc);
      const Json::Value& unchecked = JsonMember(boss, "webUncheckedDCInfos");
      if (unchecked.isArray()) {
        for (const Json::Value& info : unchecked) {
          std::string dc;
          std::string name;
          // An entry counts only if both texts can be read; otherwise it is skipped and the loop
          // goes on.
          if (winhelpers::ReadJsonString(info, "dc", &dc) &&
              winhelpers::ReadJsonString(info, "name", &name)) {
            host.uncheckedDcInfos.emplace_back(FromUtf8(dc), FromUtf8(name));
          }
        }
      }
      ReadJsonBool(boss, "disablePmi", &host.disablePmi);
      hosts.push_back(host);
    }
  }
  hosts_.swap(hosts);
  return true;
}

ScheduleForHost* CScheduleForList::FindByPmi(const Brm::CStringT<wchar_t>& pmi) {
  if (pmi.IsEmpty()) return nullptr;  // a host without a personal meeting ID is never found by it
  // The first match wins if two hosts share a pmi. The pointer leads into the list itself, so
  // changes made through it stay.
  for (ScheduleForHost& host : hosts_) {
    if (host.pmi.CompareNoCase(pmi.c_str()) == 0) return &host;
  }
  return nullptr;
}

const ScheduleForHost* CScheduleForList::FindByPmi(const Brm::CStringT<wchar_t>& pmi) const {
  // Shares the search of the other overload. Casting const away is harmless because that search
  // modifies nothing.
  return const_cast<CScheduleForList*>(this)->FindByPmi(pmi);
}

void CScheduleForList::SetHostDisplayName(const Brm::CStringT<wchar_t>& pmi,
                                          const Brm::CStringT<wchar_t>& settings) {
  // Stores the settings text, not a display name, with the host of this pmi. If no host has it,
  // the text is dropped.
  if (ScheduleForHost* host = FindByPmi(pmi)) host->pmiMeetingSettings = settings;
}

// Returns the text kept by SetHostDisplayName, looked up by pmi. The result is empty both for an
// unknown pmi and for a host whose settings were not stored.
Brm::CStringT<wchar_t> CScheduleForList::GetHostIdByEmail(const Brm::CStringT<wchar_t>& pmi) const {
  const ScheduleForHost* host = FindByPmi(pmi);
  return host ? host->pmiMeetingSettings : Brm::CStringT<wchar_t>();
}

bool CScheduleForList::HasPmi(const Brm::CStringT<wchar_t>& pmi) const {
  return FindByPmi(pmi) != nullptr;
}
