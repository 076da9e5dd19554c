// The records of the hosts on whose behalf the signed-in user may schedule.
#pragma once

#include <utility>
#include <vector>

#include "brm/text/cstring.h"

// A selection of dial-in countries: the account's ("availableDialinCountry"
// of the profile), a host's, or a meeting's.
struct DialinCountryInfo {
  Brm::CStringT<wchar_t> hash;
  bool includedTollFree = false;
  bool enableIncludeTollFree = false;
  std::vector<Brm::CStringT<wchar_t>> selectedCountries;
  std::vector<Brm::CStringT<wchar_t>> allCountries;
};

// One entry of the profile's "bosses" list.
struct ScheduleForEntry {
  Brm::CStringT<wchar_t> hostId;
  Brm::CStringT<wchar_t> email;
  Brm::CStringT<wchar_t> displayName;
  Brm::CStringT<wchar_t> pmi;
};

// One host of the schedule-for reply, with its dial-in and data-centre
// choices and the cached settings of its personal-meeting-ID meeting.
struct ScheduleForHost {
  Brm::CStringT<wchar_t> hostId;
  Brm::CStringT<wchar_t> email;
  Brm::CStringT<wchar_t> displayName;
  Brm::CStringT<wchar_t> pmi;
  DialinCountryInfo dialinCountryInfo;
  bool supportAdditionalDc = false;
  bool enableAdditionalDc = false;
  std::vector<std::pair<Brm::CStringT<wchar_t>, Brm::CStringT<wchar_t>>> uncheckedDcInfos;  // (dc, name)
  bool disablePmi = false;
  Brm::CStringT<wchar_t> pmiMeetingSettings;  // empty until cached
};
