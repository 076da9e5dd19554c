/*
 * Runs a CTickGetUserProfile request for the profile or the pac and reports how it ended.
 */
#include "meetplanner/requests/profile_fetch.h"

#include "meetplanner/requests/silent_update_user_profile.h"
#include "meetplanner/requests/tick_get_user_profile.h"
#include "meetplanner/state/global_info.h"

ProfileFetch FetchProfile(HWND parent) {
  ProfileFetch fetch;
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return fetch;
  CTickGetUserProfile request;
  const bool answered = request.Action(parent) == CTickDlg::kDone;
  fetch.unreadable = answered && request.ProfileReplyUnreadable();
  fetch.fresh = answered && !fetch.unreadable;
  // Read from the global state whatever this request's outcome, so a text already stored there
  // counts as present even when fresh is false.
  fetch.present = !global->GetProfileText().IsEmpty();
  fetch.unsent = request.ProfileRequestUnsent();
  return fetch;
}

bool FetchPac(HWND parent) {
  CTickGetUserProfile request;
  // The mode has to be set before Action runs the request.
  request.SetMode(true);
  return request.Action(parent) == CTickDlg::kDone;
}

CSilentUpdateUserProfile& SilentProfileUpdater() {
  static CSilentUpdateUserProfile updater;  // lives until the process ends
  return updater;
}
