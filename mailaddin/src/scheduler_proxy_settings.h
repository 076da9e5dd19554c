// What the scheduler proxy asks of the user's profile and settings, read
// afresh from the add-in's global state at every use (the component may have
// fetched a newer profile since).
#pragma once

#include <string>

namespace mailaddin {

struct SchedulerProfile {
  bool paidUser = true;
  bool subjectChangeTracked = true;
  std::wstring personalLink;
  std::wstring accountId;
};

// Reloads the user configuration and reads its profile.
SchedulerProfile ReadSchedulerProfile();

// The join link goes into the location: the profile's default, unless the
// profile locks it, overridden by "addJoinUrlToLocation" of the default
// settings file.
bool IsAddJoinUrlToLocation();

}  // namespace mailaddin
