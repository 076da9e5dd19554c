// CScheduleForList: the hosts on whose behalf the signed-in user may
// schedule, in the order of the meeting client's schedule-for reply, with a
// cache of each host's personal-meeting-ID meeting settings.
#pragma once

#include <vector>

#include "brm/text/cstring.h"
#include "meetplanner/records/schedule_for_host.h"

class CScheduleForList {
 public:
  // Replaces the whole content with the reply's "bosses", in order, up to
  // the first host without "availableDialinCountry". An empty or damaged
  // reply leaves the list empty. Always true.
  bool SetScheduleForCountries(const Brm::CStringT<wchar_t>& replyText);

  void GetHosts(std::vector<ScheduleForHost>& hosts) const { hosts = hosts_; }

  // The first host whose personal meeting ID equals `pmi` (ignoring case)
  // keeps or gives the settings; nothing is stored and an empty text is
  // given when none has it.
  void SetHostDisplayName(const Brm::CStringT<wchar_t>& pmi, const Brm::CStringT<wchar_t>& settings);
  Brm::CStringT<wchar_t> GetHostIdByEmail(const Brm::CStringT<wchar_t>& pmi) const;
  bool HasPmi(const Brm::CStringT<wchar_t>& pmi) const;

 private:
  ScheduleForHost* FindByPmi(const Brm::CStringT<wchar_t>& pmi);
  const ScheduleForHost* FindByPmi(const Brm::CStringT<wchar_t>& pmi) const;

  std::vector<ScheduleForHost> hosts_;
};
