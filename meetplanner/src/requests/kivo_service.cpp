#include "meetplanner/requests/kivo_service.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/client_identity.h"
#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "meetplanner/requests/client_error_text.h"
#include "meetplanner/requests/meeting_key.h"
#include "meetplanner/requests/planner_strings.h"
#include "wlog/wlog.h"

namespace {

CKivoService* g_service = nullptr;

CKivoService::BridgeCalls DefaultBridgeCalls() {
  return {&RequestSchedule,     &RequestProfile,       &RegisterMsgWindow,
          &UnregisterMsgWindow, &CurrentClientProcess, &HasClientProcessEnded};
}

CKivoService::BridgeCalls g_bridge = DefaultBridgeCalls();

HMODULE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&g_service), &module);
  return module;
}

// Field 0 of a meeting reply without its blanks: the meeting key, which is
// not a secret; the rest of a reply may be.
std::wstring KeyOfReply(const wchar_t* text) {
  std::wstring key;
  for (const wchar_t* p = text; *p != L'\0' && *p != L';'; ++p) {
    if (*p != L' ' && *p != L'\t') key += *p;
  }
  return key;
}

// Whether `request` may take a reply that `from` sent: what another process
// was asked, this one does not answer. A request not sent yet, or one that
// started the client, awaits whichever answers.
bool AskedOf(const PendingRequest& request, const ClientProcessKey& from) {
  return !from.known() || !request.client.known() || request.client == from;
}

}  // namespace

CKivoService::CKivoService() : CMyTimer<CKivoService>(this) {
  CAutoFunTrace trace(L"CKivoService::CKivoService");
  const int result = InitMsgChannel(this, ThisModule());
  WLOG(2) << L"InitIPCChannel([" << std::hex << reinterpret_cast<UINT_PTR>(this) << L"],[" << ThisModule()
          << L"])";
  if (result != 0) {
    WLOG(0) << L"the reply channel could not be opened: " << std::dec << result;
  }
}

CKivoService::~CKivoService() {
  CAutoFunTrace trace(L"CKivoService::~CKivoService");
  UninitMsgChannel();
  WLOG(2) << L"TermIPCChannel";
  KillTimer(kTimerId);
  queue_.clear();
  // Nobody hears the client any more: the user deletes such a meeting, one
  // that may still be made or one made whose delete went unanswered. Each
  // text once, shown now, with nothing left to tick: the process may end next.
  std::vector<UINT> told;
  for (const std::unique_ptr<CLateCreate>& late : late_) {
    const UINT text = late->UnansweredText(false);
    if (std::find(told.begin(), told.end(), text) == told.end()) told.push_back(text);
  }
  late_.clear();
  if (g_service == this) g_service = nullptr;
  for (const UINT text : told) {
    WLOG(0) << L"late create: the pump ends while an answer of the client is awaited";
    ShowPlannerMessage(nullptr, LoadPlannerString(text));
  }
}

CKivoService* CKivoService::Get() {
  return g_service;
}
void CKivoService::SetInstance(CKivoService* service) {
  g_service = service;
}

CKivoService::BridgeCalls CKivoService::SetBridgeCalls(const BridgeCalls& calls) {
  const BridgeCalls previous = g_bridge;
  const BridgeCalls fallback = DefaultBridgeCalls();
  g_bridge.requestSchedule = calls.requestSchedule ? calls.requestSchedule : fallback.requestSchedule;
  g_bridge.requestProfile = calls.requestProfile ? calls.requestProfile : fallback.requestProfile;
  g_bridge.registerMsgWindow = calls.registerMsgWindow ? calls.registerMsgWindow : fallback.registerMsgWindow;
  g_bridge.unregisterMsgWindow =
      calls.unregisterMsgWindow ? calls.unregisterMsgWindow : fallback.unregisterMsgWindow;
  g_bridge.clientProcess = calls.clientProcess ? calls.clientProcess : fallback.clientProcess;
  g_bridge.clientProcessEnded =
      calls.clientProcessEnded ? calls.clientProcessEnded : fallback.clientProcessEnded;
  return previous;
}

void CKivoService::SendRequest(int channel, const std::wstring& text, IKivoServiceCallback* callback) {
  CAutoFunTrace trace(L"CKivoService::SendRequest");
  if (callback == nullptr) return;
  if (queue_.empty()) {
    SetTimer(kTimerId, kTickMs);
    timerRunning_ = true;
  }
  auto request = std::make_unique<PendingRequest>();
  request->channel = channel;
  request->replyType = AwaitedReplyType(channel, text);
  request->requestText = text;
  request->callback = callback;
  request->replySink = this;
  request->state = kStateToSend;
  queue_.push_back(std::move(request));
}

void CKivoService::RemoveRequest(IKivoServiceCallback* callback) {
  CAutoFunTrace trace(L"CKivoService::RemoveRequest");
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const std::unique_ptr<PendingRequest>& request) {
                                return request && request->callback == callback;
                              }),
               queue_.end());
}

void CKivoService::AwaitLateCreate(IKivoServiceCallback* requester, std::unique_ptr<CLateCreate> late) {
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (!request || request->callback != requester || request->replyType != kReplyCreated) continue;
    if (request->state != kStateSent && request->state != kStateReplied) continue;
    WLOG(2) << L"a create's answer is awaited after its wait ended";
    request->callback = late.get();
    request->late = true;
    late_.push_back(std::move(late));
    return;
  }
}

void CKivoService::ForgetLateOwner(const ILateMeetingOwner* owner) {
  for (const std::unique_ptr<CLateCreate>& late : late_) late->ForgetOwner(owner);
}

void CKivoService::EndLateCreates() {
  // By index: what GiveUp shows runs a message loop.
  for (std::size_t i = 0; i < late_.size(); ++i) {
    // A meeting made late waits for its appointment's call to end.
    if (late_[i]->HoldsMeeting()) {
      late_[i]->OfferAgain();
      continue;
    }
    // The process asked ended: a client started again owes nothing of it.
    const PendingRequest* sent = SentRequestOf(late_[i].get());
    const bool clientEnded =
        sent != nullptr && sent->client.known() && g_bridge.clientProcessEnded(sent->client);
    if (!clientEnded && !late_[i]->Expired()) continue;
    RemoveRequest(late_[i].get());
    late_[i]->GiveUp(clientEnded);
  }
  late_.erase(std::remove_if(late_.begin(), late_.end(),
                             [&](const std::unique_ptr<CLateCreate>& late) {
                               return !HasRequestOf(late.get()) && !late->HoldsMeeting();
                             }),
              late_.end());
}

bool CKivoService::HasRequestOf(const IKivoServiceCallback* callback) const {
  return std::any_of(queue_.begin(), queue_.end(), [&](const std::unique_ptr<PendingRequest>& request) {
    return request && request->callback == callback;
  });
}

const PendingRequest* CKivoService::SentRequestOf(const IKivoServiceCallback* callback) const {
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->callback == callback && request->state == kStateSent) return request.get();
  }
  return nullptr;
}

void CKivoService::BindUnknownClients(const ClientProcessKey& client) {
  if (!client.known()) return;
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->serial != 0 && !request->client.known()) request->client = client;
  }
}

std::vector<PendingRequest*> CKivoService::CreatesAwaiting(const ClientProcessKey& from,
                                                           std::uint64_t latestSent) const {
  std::vector<PendingRequest*> creates;
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->replyType == kReplyCreated && request->state == kStateSent &&
        request->serial != 0 && request->serial <= latestSent && AskedOf(*request, from)) {
      creates.push_back(request.get());
    }
  }
  std::sort(creates.begin(), creates.end(),
            [](const PendingRequest* a, const PendingRequest* b) { return a->serial < b->serial; });
  return creates;
}

PendingRequest* CKivoService::CreateOwning(const std::vector<PendingRequest*>& candidates,
                                           const std::wstring& record, bool namesMeeting) const {
  // Of creates that asked alike, the one the user waits for: a create whose
  // wait ended may still get the other answer.
  PendingRequest* fits = nullptr;
  for (PendingRequest* create : candidates) {
    if ((fits == nullptr || (fits->late && !create->late)) && RecordFitsCreate(record, create->requestText))
      fits = create;
  }
  if (fits != nullptr) return fits;
  // Nothing tells. A meeting goes to the first create the user still waits
  // for: its text fetch then fails too, and the meeting is kept without its
  // text and updated with what the user asked at the next save. A failure
  // ends the create sent first: the client answers in the order it got them.
  if (namesMeeting) {
    for (PendingRequest* create : candidates) {
      if (!create->late) return create;
    }
  }
  return candidates.empty() ? nullptr : candidates.front();
}

void CKivoService::TakeCreateAnswer(const std::wstring& reply, const std::wstring& key,
                                    const ClientProcessKey& from) {
  const std::vector<PendingRequest*> candidates = CreatesAwaiting(from, sent_);
  // Answers held before this one are handed on first: the client answers
  // in order, and what they take is no longer this one's to take.
  if (!answers_.empty() || (!key.empty() && candidates.size() > 1)) {
    WLOG(2) << L"create answer: " << candidates.size() << L" creates may own meeting [" << key
            << L"]; it waits for its record or its turn";
    answers_.push_back(std::make_unique<CCreateAnswer>(reply, key, from, sent_));
    if (!key.empty())
      SendRequest(kChannelSchedule, answers_.back()->RecordRequestText(), answers_.back().get());
    return;
  }
  PendingRequest* owner = CreateOwning(candidates, std::wstring(), !key.empty());
  if (owner == nullptr) {
    WLOG(2) << L"reply of kind " << kReplyCreated << L" dropped: no create awaits it";
    return;
  }
  owner->replyText = reply;
  owner->state = kStateReplied;
}

void CKivoService::PairCreateAnswers() {
  // A record that the client process ended before sending never comes.
  if (!answers_.empty() && !answers_.front()->Answered() && answers_.front()->From().known() &&
      g_bridge.clientProcessEnded(answers_.front()->From())) {
    answers_.front()->KivoFeedback(kFeedbackSendFailed, L"");
  }
  while (!answers_.empty() && answers_.front()->Answered()) {
    const CCreateAnswer& answer = *answers_.front();
    PendingRequest* owner = CreateOwning(CreatesAwaiting(answer.From(), answer.LatestSent()), answer.Record(),
                                         !answer.Key().empty());
    if (owner != nullptr) {
      WLOG(2) << L"create answer: meeting " << answer.Key() << L" goes to "
              << (owner->late ? L"a create whose wait ended" : L"a create awaited");
      owner->replyText = answer.Reply();
      owner->state = kStateReplied;
    } else {
      WLOG(0) << L"create answer: no create awaits meeting " << answer.Key() << L" any more";
    }
    RemoveRequest(answers_.front().get());
    answers_.erase(answers_.begin());
  }
}

LRESULT CKivoService::OnTimer(UINT, WPARAM id, LPARAM, BOOL& handled) {
  handled = TRUE;
  if (id == kTimerId) Tick();
  return 0;
}

void CKivoService::Tick() {
  EndLateCreates();
  PairCreateAnswers();
  if (queue_.empty() && late_.empty()) {
    KillTimer(kTimerId);
    timerRunning_ = false;
    return;
  }
  // By index, the length read afresh: a callback may append a request (it
  // is visited in this walk) or remove its own (its slot goes away).
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    PendingRequest* request = queue_[i].get();
    if (request == nullptr) continue;
    switch (request->state) {
      case kStateToSend:
        SendStep(*request);
        break;
      case kStateReplied: {
        request->state = kStateFinished;
        // The callback may remove this request: nothing of it is used after.
        // A meeting's text may run to megabytes: moved, not copied.
        const std::wstring reply = std::move(request->replyText);
        request->callback->KivoFeedback(request->replyType, reply.c_str());
        break;
      }
      case kStateFinished:
        queue_[i].reset();
        break;
      default:
        break;
    }
  }
  queue_.erase(std::remove(queue_.begin(), queue_.end(), nullptr), queue_.end());
}

void CKivoService::SendStep(PendingRequest& request) {
  if (request.channel == kChannelSchedule) {
    WLOG(2) << L"Plugin==>Kivo [" << request.requestText.substr(0, 1) << L"]";
  } else {
    WLOG(2) << L"Plugin==>Kivo [" << request.requestText << L"]";
  }
  if (request.replyType < 0) {
    WLOG(0) << L"Unknown request type " << request.channel;
    request.state = kStateSent;  // never answered; its requester removes it
    return;
  }
  // The client may answer inside the send: the reply then already moved
  // the request to 4, and it stays there.
  request.state = kStateSent;
  request.serial = ++sent_;
  const int result = CallBridge(request);
  // Not taken in time, the request is still in the client's queue: a
  // meeting request is awaited as one sent (a create may still be made).
  namespace cp = client_protocol;
  const bool notTakenInTime = result == cp::kBridgeNotAcceptedInTime;
  if (result == cp::kBridgeDone || (notTakenInTime && request.channel == kChannelSchedule)) {
    if (notTakenInTime) {
      WLOG(1) << L"the client did not take the request in time; its answer is awaited";
    }
    BindUnknownClients(g_bridge.clientProcess());
    return;
  }
  // Reported like a reply (logged), but taken by the failing request only.
  const std::wstring code = std::to_wstring(notTakenInTime ? cp::kBridgeOtherFailure : result);
  WLOG(0) << L"Plugin<==Kivo [" << kFeedbackSendFailed << L"] send failed with " << code;
  request.replyText = code;
  request.replyType = kFeedbackSendFailed;
  request.state = kStateReplied;
}

int CKivoService::CallBridge(const PendingRequest& request) {
  switch (request.channel) {
    case kChannelSchedule:
      return g_bridge.requestSchedule(request.requestText.c_str());
    case kChannelProfile:
      return g_bridge.requestProfile(request.requestText.c_str());
    case kChannelPac:
      return g_bridge.registerMsgWindow();
    case kChannelScheduleFor:
      return g_bridge.unregisterMsgWindow();
    default:
      return 999;
  }
}

void CKivoService::IPCActionReceived(int kind, const wchar_t* text) {
  CAutoFunTrace trace(L"CKivoService::IPCActionReceived");
  const std::wstring_view reply = text != nullptr ? text : L"";
  if (kind >= 1 && kind <= 3) {
    WLOG(2) << L"Plugin<==Kivo [" << kind << L"] key [" << KeyOfReply(reply.data()) << L"] size "
            << reply.size();
  } else {
    WLOG(2) << L"Plugin<==Kivo [" << kind << L"] size " << reply.size();
  }
  const ClientProcessKey from = g_bridge.clientProcess();
  BindUnknownClients(from);
  if (kind == kReplyCreated) {
    std::wstring key = KeyOfReply(reply.data());
    if (key == L"0" || !IsWellFormedMeetingKey(key)) key.clear();
    TakeCreateAnswer(std::wstring(reply), key, from);
    return;
  }
  // The first request that still awaits an answer of the kind; only when
  // none does, one answered already (its answer is replaced).
  const auto takes = [&](const PendingRequest* request, bool unanswered) {
    return request != nullptr && request->replyType == kind && AskedOf(*request, from) &&
           (!unanswered || request->state == kStateToSend || request->state == kStateSent);
  };
  const PendingRequest* taker = nullptr;
  for (const bool unanswered : {true, false}) {
    for (const std::unique_ptr<PendingRequest>& request : queue_) {
      if (takes(request.get(), unanswered) && taker == nullptr) taker = request.get();
    }
    if (taker != nullptr) break;
  }
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (taker == nullptr || !request || request->replyType != kind || !AskedOf(*request, from)) continue;
    if (request.get() != taker && request->requestText != taker->requestText) continue;
    request->replyText.assign(reply);
    request->state = kStateReplied;
  }
  if (taker == nullptr) {
    WLOG(2) << L"reply of kind " << kind << L" dropped: no request awaits it";
  }
}

UINT CKivoService::ErrorStringId(int code) {
  switch (code) {
    case 1:
      return planner_string::kJoinWithoutNumber;
    case 2:
      return planner_string::kNotInstalled;
    case 3:
      return planner_string::kClientNotRunning;
    case 4:
      return planner_string::kExecutableMissing;
    case 6:
      return planner_string::kNoClientWindow;
    case 777:
      return planner_string::kInternalError;
    case 999:
      return planner_string::kUnknownFailure;
    default:
      // The client's own error codes: the texts every request shows.
      return ClientErrorStringId(code);
  }
}

void CKivoService::PopupError(int code) {
  CAutoFunTrace trace(L"CKivoService::PopupError");
  if (code == 0) return;
  const UINT id = ErrorStringId(code);
  ShowPlannerMessage(nullptr, id != 0 ? LoadPlannerString(id) : std::wstring());
}

void CKivoService::PopupUnknownError(const std::wstring& text) {
  CAutoFunTrace trace(L"CKivoService::PopupUnknownError");
  ShowPlannerMessage(nullptr, text);
}
