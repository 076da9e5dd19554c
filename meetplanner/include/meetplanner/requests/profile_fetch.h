// The global state's fetches through the profile request with its wait
// dialog, and the silent profile request that start-up runs.
#pragma once

#include <windows.h>

class CSilentUpdateUserProfile;

struct ProfileFetch {
  bool fresh = false;       // the client answered this fetch with a profile it could be read by
  bool unreadable = false;  // the client answered with a profile that could not be read
  bool present = false;     // a profile text is there afterwards (maybe an older one)
  bool unsent = false;      // the request never reached the client, and the user was told why
};

// Asks for the profile (and what the client offers after it).
ProfileFetch FetchProfile(HWND parent);
// Asks for the personal-audio-conference information; true when answered.
bool FetchPac(HWND parent);

// The process's silent profile request object.
CSilentUpdateUserProfile& SilentProfileUpdater();
