/*
 * Brings the profile, PAC text and schedule-for list in the global state up to date behind a modal
 * wait dialog. The requests run one after another: each reply in KivoFeedback stores its text and
 * either sends the next request or ends the wait. Audio conference mode starts at the PAC request
 * and skips the profile.
 */
#include "meetplanner/requests/tick_get_user_profile.h"

#include <vector>

#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"

namespace {

std::wstring Text(const Brm::CStringT<wchar_t>& text) {
  return std::wstring(text.c_str());
}

}  // namespace

// One flag shared by all instances for the life of the process; once a PAC reply was seen it stays
// true.
bool& CTickGetUserProfile::PacReplySeen() {
  static bool seen = false;
  return seen;
}

int CTickGetUserProfile::SendProfileRequest() {
  if (!ProbeClientIsInstalled()) {
    ShowPlannerMessage(nullptr, LoadPlannerString(planner_string::kNotInstalled));
    return kNotSent;
  }
  // Without a service kQueued is still returned: the dialog then opens, and its first tick reports
  // the missing pump and ends the wait.
  if (CKivoService* service = CKivoService::Get()) service->SendRequest(kChannelProfile, L"6;;", this);
  return kQueued;
}

// A missing client is told to the user, while a client that does not offer the request gives
// kNotSent silently.
int CTickGetUserProfile::SendOfferedRequest(int channel, const wchar_t* text, std::uint32_t offer) {
  if (!ProbeClientIsInstalled()) {
    ShowPlannerMessage(nullptr, LoadPlannerString(planner_string::kNotInstalled));
    return kNotSent;
  }
  if ((ClientCapabilities() & offer) == 0) return kNotSent;
  if (CKivoService* service = CKivoService::Get()) service->SendRequest(channel, text, this);
  return kQueued;
}

int CTickGetUserProfile::SendPacRequest() {
  return SendOfferedRequest(kChannelPac, L"9;;", client_offer::kPacInformation);
}

int CTickGetUserProfile::SendScheduleForRequest() {
  return SendOfferedRequest(kChannelScheduleFor, L"11;;", client_offer::kScheduleFor);
}

INT_PTR CTickGetUserProfile::Action(HWND parent) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return kNoAnswer;
  // Taken before anything is sent, since the replies overwrite the global texts that KivoFeedback
  // compares with.
  profileAtStart_ = Text(global->GetProfileText());
  pacAtStart_ = Text(global->GetPacText());
  const int sent = audioConferenceMode_ ? SendPacRequest() : SendProfileRequest();
  if (sent == kQueued) return ShowModal(parent);
  profileRequestUnsent_ = !audioConferenceMode_;
  return sent == kNotSent ? kNoAnswer : kDone;
}

void CTickGetUserProfile::KivoFeedback(int type, const wchar_t* text) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return;
  const std::wstring reply = text;
  switch (type) {
    case 6:
      profileAnswered_ = true;
      if (!global->SetProfileText(reply.c_str())) {
        // Nothing more is asked on an answer that could not be read.
        profileReplyUnreadable_ = true;
        // The result is kDone here too, so only profileReplyUnreadable_ tells this case apart.
        EndWait(kDone);
        return;
      }
      // The PAC request is skipped only if the profile is unchanged, a PAC text was there at the
      // start and this process has already had a PAC reply. An unchanged profile alone is not
      // enough.
      if (reply == profileAtStart_ && !pacAtStart_.empty() && PacReplySeen()) {
        EndWait(kDone);
        return;
      }
      if (SendPacRequest() != kQueued) {
        global->SetPacText(Brm::CStringT<wchar_t>());
        EndWait(kDone);
      }
      return;
    case 9: {
      PacReplySeen() = true;
      global->SetPacText(reply.c_str());
      std::vector<ScheduleForEntry> hosts;
      const bool listsHosts = global->GetUserConfig().GetScheduleForHosts(hosts) && !hosts.empty();
      std::vector<ScheduleForHost> known;
      if (CScheduleForList* list = global->GetScheduleForList()) list->GetHosts(known);
      // The last request is needed only when the configuration lists hosts and the current list
      // holds none, so a filled list is neither reset nor asked for again.
      if (!listsHosts || !known.empty()) {
        EndWait(kDone);
        return;
      }
      global->ResetScheduleForList();
      if (SendScheduleForRequest() != kQueued) EndWait(kDone);
      return;
    }
    case 11:
      if (CScheduleForList* list = global->GetScheduleForList()) list->SetScheduleForCountries(reply.c_str());
      EndWait(kDone);
      return;
    case kFeedbackSendFailed:
      // A request that could not be sent is never answered: say why and
      // end the wait instead of leaving it to the user's cancel.
      CKivoService::PopupError(static_cast<int>(std::wcstol(reply.c_str(), nullptr, 10)));
      // A failure after the profile reply concerns a later request, so the profile does not count
      // as unsent.
      profileRequestUnsent_ = !audioConferenceMode_ && !profileAnswered_;
      EndWait(IDCANCEL);
      return;
    default:
      return;
  }
}
