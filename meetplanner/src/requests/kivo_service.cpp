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
#include "meetplanner/requests/pump_clock.h"
#include "wlog/wlog.h"

namespace {

CKivoService* g_service = nullptr;

// The system time as process start times are read (100 ns since 1601).
unsigned long long SystemTimeNow() {
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

CKivoService::BridgeCalls DefaultBridgeCalls() {
  return {&RequestSchedule,      &RequestProfile,        &RegisterMsgWindow, &UnregisterMsgWindow,
          &CurrentClientProcess, &HasClientProcessEnded, &SystemTimeNow};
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
  if (request.clientLost) return false;
  return !from.known() || !request.client.known() || request.client == from;
}

// The meeting a request of `replyType` names: field 1 of a text or delete
// request, the "meetingKey" of an update's JSON; empty for the others.
std::wstring MeetingOfRequest(int replyType, const std::wstring& text) {
  if (replyType == 3 || replyType == 4) {
    const std::size_t first = text.find(L';');
    if (first == std::wstring::npos) return std::wstring();
    const std::size_t second = text.find(L';', first + 1);
    return text.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
  }
  if (replyType == 2) {
    static const std::wstring kMember = L"\"meetingKey\":\"";
    const std::size_t at = text.find(kMember);
    if (at == std::wstring::npos) return std::wstring();
    const std::size_t start = at + kMember.size();
    const std::size_t end = text.find(L'"', start);
    return end == std::wstring::npos ? std::wstring() : text.substr(start, end - start);
  }
  return std::wstring();
}

// An owed create is forgotten this long after it went out: by then its
// late wait and the delete after it ended, and the user was told.
constexpr ULONGLONG kOwedForMs = 2 * kLateCreateWaitMs + kAnswerWaitMs;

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
  // Nobody hears the client any more: the user deletes such a meeting, one
  // that may still be made or one made whose delete went unanswered. Each
  // text once, shown now, with nothing left to tick: the process may end next.
  // A late create whose answer was handed on already (only waiting to be
  // let go) owes the user nothing more; one answered but not handed on is
  // told by its answer. The queue is read before it is let go.
  std::vector<UINT> told;
  for (const std::unique_ptr<CLateCreate>& late : late_) {
    const PendingRequest* request = AnyRequestOf(late.get());
    const UINT text = request != nullptr
                          ? late->TextAtPumpEnd(request->state, request->replyType, request->replyText)
                          : late->TextAtPumpEnd(kStateFinished, 0, std::wstring());
    if (text != 0 && std::find(told.begin(), told.end(), text) == told.end()) told.push_back(text);
  }
  queue_.clear();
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
  g_bridge.processClock = calls.processClock ? calls.processClock : fallback.processClock;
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
  request->meeting = MeetingOfRequest(request->replyType, text);
  request->callback = callback;
  request->replySink = this;
  request->state = kStateToSend;
  queue_.push_back(std::move(request));
}

void CKivoService::RemoveRequest(IKivoServiceCallback* callback) {
  CAutoFunTrace trace(L"CKivoService::RemoveRequest");
  // The client answers a meeting's requests in order: the answer of one
  // that went out and is let go unanswered is still to come, and is not
  // the next request's of that meeting.
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->callback == callback && request->state == kStateSent && request->serial != 0 &&
        !request->meeting.empty()) {
      unanswered_.push_back(
          {request->replyType, request->meeting, request->client, request->serial, PumpNow()});
    }
  }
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
    // Answered already: it is handed on at this tick, and settled.
    const PendingRequest* awaited = AwaitedRequestOf(late_[i].get());
    if (awaited == nullptr) continue;
    // The process asked ended: a client started again owes nothing of it.
    const bool clientEnded =
        awaited->state == kStateSent &&
        (awaited->clientLost || (awaited->client.known() && g_bridge.clientProcessEnded(awaited->client)));
    if (!clientEnded && !late_[i]->Expired()) continue;
    for (OwedCreate& owed : owed_) {
      if (owed.serial == awaited->serial) owed.told = true;
    }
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

const PendingRequest* CKivoService::AwaitedRequestOf(const IKivoServiceCallback* callback) const {
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->callback == callback &&
        (request->state == kStateSent || request->state == kStateToSend))
      return request.get();
  }
  return nullptr;
}

const PendingRequest* CKivoService::AnyRequestOf(const IKivoServiceCallback* callback) const {
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->callback == callback) return request.get();
  }
  return nullptr;
}

std::vector<CKivoService::OwedCreate*> CKivoService::OwedBy(const ClientProcessKey& from,
                                                            std::uint64_t latestSent) {
  std::vector<OwedCreate*> owed;
  for (OwedCreate& create : owed_) {
    if (create.clientLost || create.serial > latestSent) continue;
    if (from.known() && create.client.known() && !(create.client == from)) continue;
    owed.push_back(&create);
  }
  return owed;
}

void CKivoService::SettleOwed(const ClientProcessKey& from, std::uint64_t latestSent, std::uint64_t serial,
                              const std::wstring& key, bool doubtful) {
  std::vector<OwedCreate*> owed = OwedBy(from, latestSent);
  // Which create's answer this was is not known: the answers still owed
  // to the others may be of any of them.
  if (doubtful) {
    for (OwedCreate* other : owed) other->doubt = true;
  }
  auto settled =
      std::find_if(owed.begin(), owed.end(), [&](const OwedCreate* c) { return c->serial == serial; });
  if (settled == owed.end()) settled = owed.begin();  // the oldest owed one
  if (settled == owed.end()) return;
  const bool told = (*settled)->told;
  const std::uint64_t gone = (*settled)->serial;
  owed_.erase(
      std::remove_if(owed_.begin(), owed_.end(), [&](const OwedCreate& c) { return c.serial == gone; }),
      owed_.end());
  // A meeting nobody took, for a create the user was not told of: none
  // may stay at the client unknown.
  if (serial != 0 || key.empty() || told) return;
  if (from.known() && g_bridge.clientProcessEnded(from)) return;
  late_.push_back(std::make_unique<CLateCreate>(nullptr, nullptr));
  late_.back()->DeleteUnowned(key);
}

void CKivoService::PruneOwed() {
  const ULONGLONG now = PumpNow();
  unanswered_.erase(
      std::remove_if(unanswered_.begin(), unanswered_.end(),
                     [&](const LetGo& letGo) {
                       return now - letGo.at >= kAnswerWaitMs ||
                              (letGo.client.known() && g_bridge.clientProcessEnded(letGo.client));
                     }),
      unanswered_.end());
  owed_.erase(std::remove_if(owed_.begin(), owed_.end(),
                             [&](const OwedCreate& c) {
                               return c.clientLost || now - c.sentAt >= kOwedForMs ||
                                      (c.client.known() && g_bridge.clientProcessEnded(c.client));
                             }),
              owed_.end());
}

void CKivoService::BindUnknownClients(const ClientProcessKey& client) {
  if (!client.known()) return;
  // A request sent while no client was found belongs to the process found
  // next, unless that process started after a later send that found no
  // client either: that send started it, and the client the request
  // started never came; no process owes its answer.
  const auto startedLater = [&](std::uint64_t serial) {
    return std::any_of(unfoundSends_.begin(), unfoundSends_.end(), [&](const UnfoundSend& send) {
      return send.serial > serial && client.startTime >= send.stamp;
    });
  };
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (!request || request->serial == 0 || request->client.known() || request->clientLost) continue;
    if (startedLater(request->serial)) {
      WLOG(1) << L"a request that started the client is owed by no client process found";
      request->clientLost = true;
    } else {
      request->client = client;
    }
  }
  for (OwedCreate& owed : owed_) {
    if (owed.client.known() || owed.clientLost) continue;
    if (startedLater(owed.serial)) {
      owed.clientLost = true;
    } else {
      owed.client = client;
    }
  }
  // What is bound or lost needs those sends no more.
  const bool unknownLeft = std::any_of(queue_.begin(), queue_.end(),
                                       [](const std::unique_ptr<PendingRequest>& r) {
                                         return r && r->serial != 0 && !r->client.known() && !r->clientLost;
                                       }) ||
                           std::any_of(owed_.begin(), owed_.end(), [](const OwedCreate& c) {
                             return !c.client.known() && !c.clientLost;
                           });
  if (!unknownLeft) unfoundSends_.clear();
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
                                           const std::wstring& record, bool* told) const {
  // The create whose request the record fits best; of equal ones, the one
  // the user waits for: a create whose wait ended may still get the other
  // answer. The record tells only when one fits better than all others;
  // else whichever takes it brings it to what it asked.
  PendingRequest* fits = nullptr;
  int best = -1;
  bool tie = false;
  for (PendingRequest* create : candidates) {
    const int score = RecordMatch(record, create->requestText);
    if (score < 0) continue;
    if (fits == nullptr || score > best) {
      tie = false;
    } else if (score == best) {
      tie = true;
    }
    if (fits == nullptr || score > best || (score == best && fits->late && !create->late)) {
      fits = create;
      best = score;
    }
  }
  // One candidate alone: the others the answer may be of are gone, and
  // the record is not compared with them.
  if (told != nullptr) *told = fits != nullptr && !tie && candidates.size() > 1;
  if (fits != nullptr) return fits;
  // Nothing tells. A meeting, or a refusal (no one signed in, no right to
  // schedule), goes to the first create the user still waits for: a
  // refusal is told to the one waiting, and a meeting is kept without its
  // text and brought to what the user asked. A create whose wait ended
  // goes on waiting for its own.
  for (PendingRequest* create : candidates) {
    if (!create->late) return create;
  }
  return candidates.empty() ? nullptr : candidates.front();
}

void CKivoService::HandOn(PendingRequest* owner, const std::wstring& reply, const std::wstring& key,
                          const ClientProcessKey& from, std::uint64_t latestSent, bool mayBeAnothers) {
  SettleOwed(from, latestSent, owner != nullptr ? owner->serial : 0, key, mayBeAnothers);
  if (owner == nullptr) {
    WLOG(key.empty() ? 2 : 0) << L"reply of kind " << kReplyCreated << L" [" << key
                              << L"]: no create awaits it";
    return;
  }
  owner->replyText = reply;
  owner->state = kStateReplied;
  owner->mayBeAnothers = mayBeAnothers;
}

void CKivoService::TakeCreateAnswer(const std::wstring& reply, const std::wstring& key,
                                    const ClientProcessKey& from) {
  const std::vector<PendingRequest*> candidates = CreatesAwaiting(from, sent_);
  const std::vector<OwedCreate*> owed = OwedBy(from, sent_);
  const bool mayBeAnothers =
      owed.size() > 1 || std::any_of(owed.begin(), owed.end(), [](const OwedCreate* c) { return c->doubt; });
  // Answers held before this one are handed on first: the client answers
  // in order, and what they take is no longer this one's to take.
  if (!answers_.empty() || (!key.empty() && candidates.size() > 1)) {
    WLOG(2) << L"create answer: " << candidates.size() << L" creates may own meeting [" << key
            << L"]; it waits for its record or its turn";
    answers_.push_back(std::make_unique<CCreateAnswer>(reply, key, from, sent_));
    answers_.back()->mayBeAnothers = mayBeAnothers;
    for (const PendingRequest* create : candidates)
      answers_.back()->candidates.emplace_back(create->serial, create->requestText);
    if (!key.empty())
      SendRequest(kChannelSchedule, answers_.back()->RecordRequestText(), answers_.back().get());
    return;
  }
  HandOn(CreateOwning(candidates, std::wstring(), nullptr), reply, key, from, sent_, mayBeAnothers);
}

void CKivoService::PairCreateAnswers() {
  // A record that the client process ended before sending never comes, nor
  // one not sent within the limit: nothing tells then, and the answers
  // after it are not held longer.
  for (const std::unique_ptr<CCreateAnswer>& answer : answers_) {
    if (answer->Answered()) continue;
    const bool ended = answer->From().known() && g_bridge.clientProcessEnded(answer->From());
    if (ended || answer->TimedOut()) {
      WLOG(1) << L"create answer: the record of meeting " << answer->Key() << L" did not come";
      answer->KivoFeedback(kFeedbackSendFailed, L"");
    }
  }
  while (!answers_.empty() && answers_.front()->Answered()) {
    const CCreateAnswer& answer = *answers_.front();
    bool told = false;
    PendingRequest* owner =
        CreateOwning(CreatesAwaiting(answer.From(), answer.LatestSent()), answer.Record(), &told);
    if (owner != nullptr) {
      WLOG(2) << L"create answer: meeting " << answer.Key() << L" goes to "
              << (owner->late ? L"a create whose wait ended" : L"a create awaited")
              << (told ? L", as its record tells" : L"");
    }
    // Weighed against every create that might own it when it came, also
    // those that took another answer since.
    if (owner != nullptr && !told) {
      const int score = RecordMatch(answer.Record(), owner->requestText);
      told = score >= 0 && answer.candidates.size() > 1;
      for (const auto& [serial, text] : answer.candidates) {
        // A create that asked the same made the same meeting.
        if (serial != owner->serial && text != owner->requestText &&
            RecordMatch(answer.Record(), text) >= score)
          told = false;
      }
    }
    HandOn(owner, answer.Reply(), answer.Key(), answer.From(), answer.LatestSent(),
           answer.mayBeAnothers && !told);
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
  PruneOwed();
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
        IKivoServiceCallback* const callback = request->callback;
        if (request->mayBeAnothers) callback->KivoAnswerMayBeAnothers();
        callback->KivoFeedback(request->replyType, reply.c_str());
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
  // A request that started the client belongs to the client found next,
  // unless another send that found no client came first. This one belongs
  // to the client its own send finds, which may be a new process: it is
  // bound after the send, not to the one found before.
  const ClientProcessKey before = g_bridge.clientProcess();
  BindUnknownClients(before);
  request.serial = ++sent_;
  if (!before.known()) unfoundSends_.push_back({request.serial, g_bridge.processClock()});
  // Owed from the send on: the client may answer inside it.
  const bool create = request.replyType == kReplyCreated;
  if (create) owed_.push_back({request.serial, request.client, false, PumpNow(), false, false});
  const int result = CallBridge(request);
  BindUnknownClients(g_bridge.clientProcess());
  // Not taken in time, the request is still in the client's queue: a
  // meeting request is awaited as one sent (a create may still be made).
  namespace cp = client_protocol;
  const bool notTakenInTime = result == cp::kBridgeNotAcceptedInTime;
  if (result == cp::kBridgeDone || (notTakenInTime && request.channel == kChannelSchedule)) {
    if (notTakenInTime) {
      WLOG(1) << L"the client did not take the request in time; its answer is awaited";
    }
    return;
  }
  // Not sent: the client owes nothing of it.
  if (create) {
    owed_.erase(std::remove_if(owed_.begin(), owed_.end(),
                               [&](const OwedCreate& c) { return c.serial == request.serial; }),
                owed_.end());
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
  // An update's, a delete's and a text's answer names its meeting: it goes
  // to the requests of that meeting, so that an answer lost, late or
  // refused moves no other one, and a late answer for a request let go is
  // nobody's. An answer that names no meeting (an error), or one that no
  // request names, goes as any other kind to the first request that still
  // awaits an answer of the kind; only when none does, to one answered
  // already (its answer is replaced).
  std::wstring named;
  if (kind == 2 || kind == 3 || kind == 4) {
    named = KeyOfReply(reply.data());
    if (named == L"0" || !IsWellFormedMeetingKey(named)) named.clear();
  }
  // An answer about a meeting is owed only by a request that went out.
  const auto takes = [&](const PendingRequest* request, bool unanswered, bool byKey) {
    return request != nullptr && request->replyType == kind && AskedOf(*request, from) &&
           (!unanswered || request->state == kStateToSend || request->state == kStateSent) &&
           (!byKey || (request->meeting == named && request->serial != 0));
  };
  // The answer of a request let go unanswered, sent before any awaiting
  // one of that meeting, is that request's: nobody's now.
  if (!named.empty()) {
    std::uint64_t oldestAwaiting = sent_ + 1;
    for (const std::unique_ptr<PendingRequest>& request : queue_) {
      if (request && request->replyType == kind && request->meeting == named && request->serial != 0 &&
          request->state == kStateSent && request->serial < oldestAwaiting)
        oldestAwaiting = request->serial;
    }
    const auto gone = std::find_if(unanswered_.begin(), unanswered_.end(), [&](const LetGo& letGo) {
      return letGo.kind == kind && letGo.meeting == named && letGo.serial < oldestAwaiting &&
             (!from.known() || !letGo.client.known() || letGo.client == from);
    });
    if (gone != unanswered_.end()) {
      WLOG(2) << L"reply of kind " << kind << L" for a request let go: dropped";
      unanswered_.erase(gone);
      return;
    }
  }
  const PendingRequest* taker = nullptr;
  bool byKey = false;
  if (!named.empty()) {
    for (const std::unique_ptr<PendingRequest>& request : queue_) {
      if (taker == nullptr && takes(request.get(), true, true)) taker = request.get();
    }
    byKey = taker != nullptr;
  }
  // An answer naming a meeting that no request that went out names goes
  // as any other (a late one of a request let go was dropped above).
  for (const bool unanswered : {true, false}) {
    if (taker != nullptr) break;
    for (const std::unique_ptr<PendingRequest>& request : queue_) {
      if (takes(request.get(), unanswered, false) && taker == nullptr) taker = request.get();
    }
  }
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (taker == nullptr || !request || request->replyType != kind || !AskedOf(*request, from)) continue;
    if (request.get() != taker) {
      if (byKey ? !takes(request.get(), true, true) : request->requestText != taker->requestText) continue;
    }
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
