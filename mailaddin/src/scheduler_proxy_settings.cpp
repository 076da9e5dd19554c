/*
 * Answers the scheduler proxy's questions about the user's profile, loading it anew for each
 * answer.
 */
#include "scheduler_proxy_settings.h"

#include "mailaddin/global_info.h"
#include "mailaddin/user_profile.h"

namespace mailaddin {
namespace {

std::wstring Wide(const Brm::CStringT<wchar_t>& text) {
  return std::wstring(text.c_str(), text.GetLength());
}

// The profile of the current configuration; defaults when there is none.
void LoadProfile(CUserProfile* profile) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return;
  // The configuration is reloaded before the profile text is taken, or the text could be out of
  // date. Without global state the profile keeps its default values.
  global->LoadUserConfig();
  profile->ParsePB(CGlobalInfo::GetProfileProto(global->GetProfileText()));
}

}  // namespace

SchedulerProfile ReadSchedulerProfile() {
  CUserProfile profile;
  LoadProfile(&profile);
  SchedulerProfile answers;
  answers.paidUser = profile.IsPaidUser();
  answers.subjectChangeTracked = profile.IsSubjectChangeTracked();
  answers.personalLink = Wide(profile.GetPersonalLink());
  answers.accountId = Wide(profile.GetAccountId());
  return answers;
}

bool IsAddJoinUrlToLocation() {
  CUserProfile profile;
  LoadProfile(&profile);
  bool add = profile.IsAddJoinUrlDefault();
  // A locked profile ends the decision here, so the settings file is not consulted. Otherwise the
  // profile's value is the starting point, and it stands when there is no global state.
  if (profile.IsJoinUrlLocked()) return add;
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->ReadDefaultSetting("addJoinUrlToLocation", add);
  return add;
}

}  // namespace mailaddin
