// The add-in's user options: the schedule-for hosts ("bosses") of the
// profile JSON, and the match of an appointment's owner against them.
#pragma once

#include "brm/text/cstring.h"

// A schedule-for host that an owner matched.
struct ScheduleForHost {
  Brm::CStringT<wchar_t> smtp;         // the owner's address that matched
  Brm::CStringT<wchar_t> displayName;  // the host's "displayName"
  Brm::CStringT<wchar_t> pmi;          // the host's "pmi"; empty when it has none
};

class CUserOptions {
 public:
  using Text = Brm::CStringT<wchar_t>;

  // Takes the "bosses" member of the profile JSON (kept in compact form; no
  // member gives an empty list). An empty text or one that does not parse
  // answers false and keeps the list as it was.
  bool Parse(const Text& profileJson);

  // `ownerJson` is the owner array of the appointment service: objects with
  // "smtp". Each host's "email" holds one or more addresses separated by ","
  // (the parts are not trimmed); the first host, in list order, one of whose
  // parts equals an owner address without regard to case wins. False when
  // nothing matches or either text is not an array.
  bool MatchScheduleForHost(const Text& ownerJson, ScheduleForHost* host) const;

  // The hosts as compact JSON; empty when there are none.
  const Text& GetBosses() const { return bosses_; }

 private:
  Text bosses_;
};
