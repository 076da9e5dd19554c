/*
 * Refreshes the profile, PAC text and schedule-for list in the global state without showing a
 * window or an error. Action asks for the profile, and the reply comes back through KivoFeedback,
 * whose type 6 branch stores it and sends the two follow-up requests. Their replies arrive as
 * types 9 and 11. The service receives this object as the receiver, so it must outlive the
 * requests.
 */
#include "meetplanner/requests/silent_update_user_profile.h"

#include <string>
#include <vector>

#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/state/global_info.h"

void CSilentUpdateUserProfile::Action() {
  if (ClientIsRunning()) SendGetUserProfileRequest();
}

int CSilentUpdateUserProfile::SendGetUserProfileRequest() {
  if (!ProbeClientIsInstalled()) return kNotSent;
  if (CKivoService* service = CKivoService::Get()) service->SendRequest(kChannelProfile, L"6;;", this);
  return kQueued;
}

int CSilentUpdateUserProfile::SendPacRequest() {
  if (!ProbeClientIsInstalled() || (ClientCapabilities() & client_offer::kPacInformation) == 0)
    return kNotSent;
  if (CKivoService* service = CKivoService::Get()) service->SendRequest(kChannelPac, L"9;;", this);
  return kQueued;
}

int CSilentUpdateUserProfile::SendScheduleForRequest() {
  if (!ProbeClientIsInstalled() || (ClientCapabilities() & client_offer::kScheduleFor) == 0) return kNotSent;
  if (CKivoService* service = CKivoService::Get()) service->SendRequest(kChannelScheduleFor, L"11;;", this);
  return kQueued;
}

void CSilentUpdateUserProfile::KivoFeedback(int type, const wchar_t* text) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return;
  switch (type) {
    case 6: {
      global->SetProfileText(text);
      // When the PAC request is not sent no type 9 reply will replace the old text, so it is
      // emptied here.
      if (SendPacRequest() != kQueued) global->SetPacText(Brm::CStringT<wchar_t>());
      std::vector<ScheduleForEntry> hosts;
      if (global->GetUserConfig().GetScheduleForHosts(hosts) && !hosts.empty()) {
        // Reset before the request goes out, so that the type 11 reply fills a fresh list.
        global->ResetScheduleForList();
        SendScheduleForRequest();
      }
      return;
    }
    case 9:
      global->SetPacText(text);
      return;
    case 11:
      if (CScheduleForList* list = global->GetScheduleForList()) list->SetScheduleForCountries(text);
      return;
    default:
      return;
  }
}
