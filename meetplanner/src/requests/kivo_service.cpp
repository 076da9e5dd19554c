#include "meetplanner/requests/kivo_service.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/client_identity.h"
#include "bridge/client_protocol.h"
#include "bridge/client_requests.h"
#include "meetplanner/requests/client_error_text.h"
#include "meetplanner/requests/create_answer.h"
#include "meetplanner/requests/meeting_key.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/requests/reply_routing.h"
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
          &CurrentClientProcess, &HasClientProcessEnded, &SystemTimeNow,     &WithdrawExpectedReply,
          &InitMsgChannel,       &UninitMsgChannel};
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

// How long the answer of a request is awaited from its send: a meeting's
// update, delete or text a minute (the meeting app answers those at once);
// a create or a profile request as long as a late create (the app may ask
// the user to sign in first, or the process the send started may never be
// found).
ULONGLONG AnswerLimit(int kind) {
  if (kind == 2 || kind == 3 || kind == 4) return kAnswerWaitMs;
  return kLateCreateWaitMs;
}

}  // namespace

CKivoService::CKivoService() : CMyTimer<CKivoService>(this), closeReplies_(g_bridge.closeReplies) {
  CAutoFunTrace trace(L"CKivoService::CKivoService");
  const int result = g_bridge.openReplies(this, ThisModule());
  WLOG(2) << L"InitIPCChannel([" << std::hex << reinterpret_cast<UINT_PTR>(this) << L"],[" << ThisModule()
          << L"])";
  if (result != 0) {
    WLOG(0) << L"the reply channel could not be opened: " << std::dec << result;
  }
}

CKivoService::~CKivoService() {
  CAutoFunTrace trace(L"CKivoService::~CKivoService");
  closeReplies_();
  WLOG(2) << L"TermIPCChannel";
  KillTimer(kTimerId);
  // Nobody hears the client any more: what the open rows owe the user is
  // told. Shown now, with nothing left to tick: the process may end next.
  const std::vector<UINT> told = TextsAtPumpEnd();
  queue_.clear();
  late_.clear();
  if (g_service == this) g_service = nullptr;
  for (const UINT text : told) {
    WLOG(0) << L"the pump ends while an answer of the client is owed the user";
    ShowPlannerMessage(nullptr, LoadPlannerString(text));
  }
}

CKivoService* CKivoService::Get() {
  return g_service;
}
void CKivoService::SetInstance(CKivoService* service) {
  g_service = service;
}

const CKivoService::BridgeCalls& CKivoService::Bridge() {
  return g_bridge;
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
  g_bridge.withdrawReply = calls.withdrawReply ? calls.withdrawReply : fallback.withdrawReply;
  g_bridge.openReplies = calls.openReplies ? calls.openReplies : fallback.openReplies;
  g_bridge.closeReplies = calls.closeReplies ? calls.closeReplies : fallback.closeReplies;
  return previous;
}

std::size_t CKivoService::QueueLength() const {
  std::size_t length = queue_.size();
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->Open() && row->state != RowState::kUnowned && (row->waiter != nullptr || row->held)) ++length;
  }
  return length;
}

std::size_t CKivoService::CreatesOwed() const {
  std::size_t owed = 0;
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated && row->Owed()) ++owed;
  }
  return owed;
}

void CKivoService::SendRequest(int channel, const std::wstring& text, IKivoServiceCallback* callback) {
  CAutoFunTrace trace(L"CKivoService::SendRequest");
  if (callback == nullptr) return;
  QueueRequest(channel, text, callback, 0);
}

void CKivoService::QueueRequest(int channel, const std::wstring& text, IKivoServiceCallback* callback,
                                std::uint64_t heldRow) {
  if (!timerRunning_) {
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
  request->serial = heldRow;
  queue_.push_back(std::move(request));
}

void CKivoService::RemoveRequest(IKivoServiceCallback* callback) {
  CAutoFunTrace trace(L"CKivoService::RemoveRequest");
  // What went out is still owed: its row stays, and nobody waits for it.
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->Open() && row->waiter == callback) Move(*row, RowEvent::kLetGo);
  }
  // A create whose client process ended, let go before its requester heard
  // so: the meeting may have been made, and the user stopped waiting for it.
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->callback == callback && CreateEndedUnheard(*request)) {
      ShowPlannerMessageLater(nullptr, LoadPlannerString(planner_string::kLateMeetingClientEnded));
    }
  }
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const std::unique_ptr<PendingRequest>& request) {
                                return request && request->callback == callback;
                              }),
               queue_.end());
}

LRESULT CKivoService::OnTimer(UINT, WPARAM id, LPARAM, BOOL& handled) {
  handled = TRUE;
  if (id == kTimerId) Tick();
  return 0;
}

void CKivoService::Tick() {
  ++ticks_;
  EndRows();
  EndLateCreates();
  // A create whose time passed while an answer that may be its own was held
  // meets it once the answers went on, before another answer comes.
  if (PairCreateAnswers()) EndRows();
  ledger_.DropEnded();
  if (queue_.empty() && late_.empty() && !ledger_.AnyWaited()) {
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
        // Gone out, what is owed for it is its row now; waiting behind
        // another of its meeting, it stays queued.
        SendStep(*request);
        if (request->state == kStateSent && request->replyType >= 0) queue_[i].reset();
        break;
      case kStateReplied: {
        if (request->deliverAt > ticks_) break;
        request->state = kStateFinished;
        if (OwedRow* row = ledger_.Find(request->serial)) Move(*row, RowEvent::kDelivered);
        // The callback may remove this request: nothing of it is used after.
        // A meeting's text may run to megabytes: moved, not copied.
        const std::wstring reply = std::move(request->replyText);
        IKivoServiceCallback* const callback = request->callback;
        if (request->mayBeAnothers) callback->KivoAnswerMayBeAnothers();
        if (request->cameInWait) callback->KivoAnswerCameInWait();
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

CKivoService::SendTurn CKivoService::TurnOf(const PendingRequest& request) const {
  if (request.meeting.empty()) return SendTurn::kNow;
  // One request of a meeting and kind is awaited at a time: an answer that
  // names the meeting is then that request's, whatever order the client
  // answers in. The next waits for it no longer than its limit; past that
  // its answer is taken as lost.
  // A text read nobody waits for any more is read alike with the next that
  // asks the same: that one goes out at once, and the first text naming
  // the meeting answers both. One of the meeting before a change holds
  // back no read either: its text is told apart by what it shows
  // (TakenAsEarlierText). A text not come within its limit is taken as
  // lost, as an update is, whatever kept it (the client did not send it,
  // or the bridge could not carry it: nothing reaches the reply window
  // then): the next read asks again.
  // Nor does an update let go whose answer may have come already, a refusal
  // naming no meeting held while another meeting's request may be its
  // owner: the next save goes out at once, and the one let go is awaited
  // as its own no longer (LetGoRowsGiveWay). Its answer, should it still
  // come, is the late answer of a request owed past its limit.
  const ULONGLONG now = PumpNow();
  const bool text = request.replyType == kReplyMeetingText;
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind != request.replyType || row->meeting != request.meeting || !row->Awaited(now)) continue;
    if (text && row->waiter == nullptr &&
        (row->requestText == request.requestText || !row->changedTo.empty()))
      continue;
    if (row->kind == kReplyUpdated && row->state == RowState::kUnowned && MayHoldItsAnswer(*row)) continue;
    return SendTurn::kBehind;
  }
  return SendTurn::kNow;
}

void CKivoService::SendStep(PendingRequest& request) {
  // A request that started the client belongs to the client found next,
  // unless another send that found no client came first. This one belongs
  // to the client its own send finds, which may be a new process: it is
  // bound after the send, not to the one found before.
  const ClientProcessKey before = g_bridge.clientProcess();
  BindClient(before);
  const SendTurn turn = TurnOf(request);
  if (turn == SendTurn::kBehind) return;
  if (request.channel == kChannelSchedule) {
    WLOG(2) << L"Plugin==>Kivo [" << request.requestText.substr(0, 1) << L"]";
  } else {
    WLOG(2) << L"Plugin==>Kivo [" << request.requestText << L"]";
  }
  request.state = kStateSent;
  if (request.replyType < 0) {
    WLOG(0) << L"Unknown request type " << request.channel;
    return;  // never answered; its requester removes it
  }
  OwedRow opened;
  opened.channel = request.channel;
  opened.kind = request.replyType;
  opened.requestText = request.requestText;
  opened.meeting = request.meeting;
  opened.sentAt = PumpNow();
  opened.waiter = request.callback;
  if (IsLateCreate(request.callback)) {
    opened.state = RowState::kDeleting;
    opened.deadline = opened.sentAt + kLateCreateWaitMs;
  } else {
    opened.deadline = opened.sentAt + AnswerLimit(opened.kind);
  }
  opened.limit = opened.deadline;
  if (opened.kind == kReplyMeetingText) opened.asOf = MeetingAsOf(ledger_.rows(), opened);
  // The record a held create answer waits for: the row of its request
  // holds the answer from now on.
  if (OwedRow* holder = ledger_.Find(request.serial)) {
    opened.held = std::move(holder->held);
    holder->held.reset();
    holder->state = RowState::kDone;
    opened.state = RowState::kRecordAwaited;
  }
  // Owed from the send on: the client may answer inside it.
  const std::uint64_t serial =
      ledger_.Open(std::move(opened), !before.known(), g_bridge.processClock()).serial;
  LetGoRowsGiveWay(ledger_.rows(), *ledger_.Find(serial));
  const int result = CallBridge(request);
  const ClientProcessKey after = g_bridge.clientProcess();
  BindClient(after);
  // The client found before the send took it and is gone after it: it ended
  // in the send, owing the answer; a client started later owes none of it.
  if (OwedRow* row = ledger_.Find(serial);
      row != nullptr && before.known() && !after.known() && !row->client.known() && !row->clientLost)
    row->client = before;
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
  // Not sent: the client owes nothing of it, and an answer taken inside the
  // send is nobody's.
  // A held answer goes on without its record.
  if (OwedRow* row = ledger_.Find(serial)) row->state = row->held ? RowState::kHeldForTurn : RowState::kDone;
  for (std::unique_ptr<PendingRequest>& r : queue_) {
    if (r && r.get() != &request && r->serial == serial) r.reset();  // in a walk: emptied, not erased
  }
  Unsent(request, notTakenInTime ? cp::kBridgeOtherFailure : result);
}

void CKivoService::Unsent(PendingRequest& request, int code) {
  // Reported like a reply (logged), but taken by the request only.
  WLOG(0) << L"Plugin<==Kivo [" << kFeedbackSendFailed << L"] send failed with " << code;
  if (request.callback == nullptr) {
    request.state = kStateFinished;
    return;
  }
  request.replyText = std::to_wstring(code);
  request.replyType = kFeedbackSendFailed;
  request.state = kStateReplied;
  request.deliverAt = ticks_ + 1;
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
  BindClient(from);
  // A row past its limit, or of a process that ended, takes nothing.
  EndRows();
  // The meeting an answer names: field 0 when it has a key's form. Longer
  // than any key (a text of another form), it names none.
  constexpr std::size_t kLongestKey = 64;
  std::wstring key;
  if (kind >= 1 && kind <= 4) {
    key = KeyOfReply(reply.data());
    if (key == L"0" || key.size() > kLongestKey || !IsWellFormedMeetingKey(key)) key.clear();
  }
  if (kind == kReplyCreated) {
    TakeCreateAnswer(std::wstring(reply), key, from);
    return;
  }
  const std::vector<OwedRow*> takers = RowsTakingAnswer(ledger_.rows(), kind, key, from);
  // The requests of its meeting and kind owed past their limit: the client
  // may answer those late, and their answers read as the later ones'.
  const std::wstring& meeting = !key.empty() ? key : !takers.empty() ? takers.front()->meeting : key;
  const std::vector<OwedRow*> late =
      meeting.empty() ? std::vector<OwedRow*>() : LateRows(ledger_.rows(), kind, meeting, from);
  if (takers.empty() && !late.empty()) {
    // Its meeting's requests sent so far have each had an answer naming
    // it now (whichever took which): none owes an answer held.
    TakeLateAnswer(*late.front(), reply, true);
    PlaceHeldAnswers({late.front()});
    return;
  }
  if (key.empty() && !late.empty()) {
    // A refusal naming no meeting may be the late one's: a text read alike
    // (of the meeting as it is) consumes it, and the waiter hears the text
    // should it come, else that an answer that may be its own came.
    // Otherwise which of the two it is nothing tells, and the waiter is
    // told so now; the other answer, should it come, is consumed.
    OwedRow* const waiting = takers.front();
    const auto alike = std::find_if(late.begin(), late.end(), [&](const OwedRow* row) {
      return kind == kReplyMeetingText && row->requestText == waiting->requestText && row->changedTo.empty();
    });
    if (alike != late.end()) {
      TakeLateAnswer(**alike, reply, true);
      waiting->unplacedInDoubt = true;
    } else {
      WLOG(1) << L"reply of kind " << kind << L" naming no meeting: it may be an earlier request's, late";
      Move(*waiting, RowEvent::kAnswerUntold);
    }
    return;
  }
  if (!takers.empty() && !key.empty() && TakenAsEarlierText(takers, late, reply)) return;
  if (takers.empty()) {
    OwedRow holder;
    UnplacedAnswer& held = holder.unplaced.emplace();
    held.text = std::wstring(reply);
    held.latestSent = ledger_.LastSerial();
    if (key.empty() && HoldUnplaced(ledger_.rows(), kind, from, &held)) {
      WLOG(2) << L"reply of kind " << kind << L" naming no meeting held: " << held.rows.size()
              << L" meetings' requests may own it";
      holder.kind = kind;
      holder.client = from;
      holder.state = RowState::kUnplaced;
      ledger_.Open(std::move(holder), false, 0);
      PlaceCounted();
      return;
    }
    // Owed past its limit, one of another meeting may be its; which, no
    // answer naming none tells: then it is consumed, told to nobody.
    const std::vector<OwedRow*> anyLate = LateRows(ledger_.rows(), kind, std::wstring(), from);
    const bool oneMeeting = std::all_of(anyLate.begin(), anyLate.end(), [&](const OwedRow* row) {
      return row->meeting == anyLate.front()->meeting;
    });
    const auto taker = std::find_if(anyLate.begin(), anyLate.end(), [&](const OwedRow* row) {
      return oneMeeting || row->state == RowState::kUnowned;
    });
    if (taker != anyLate.end()) {
      TakeLateAnswer(**taker, reply, oneMeeting);
      return;
    }
    WLOG(2) << L"reply of kind " << kind << L" dropped: no request that went out awaits it";
    return;
  }
  // Read alike, the answer is taken as one row's own, the others still owing
  // theirs (the client answers each request once): a profile's as the
  // oldest's; a meeting's text as the newest's, so that the read let go,
  // whose own may be lost, owes no answer past its own limit.
  OwedRow* const own = kind == kReplyMeetingText ? takers.back() : takers.front();
  for (OwedRow* row : takers) {
    Move(*row, row != own ? RowEvent::kAnswerAlike : RowEvent::kAnswer, std::wstring(reply));
  }
  // It may be an earlier request's, come late (also one that asked the
  // same: the meeting may have changed since): that one stays owed, and its
  // own answer, should it come and differ, tells that this one may have
  // been its.
  for (OwedRow* row : late) row->laterTook = std::hash<std::wstring_view>{}(reply);
  // A refusal naming no meeting goes to the oldest of a meeting's reads
  // alike (the one let go); it may be a later one's, which hears its own
  // answer should it come, else that one that may be its own came.
  if (key.empty()) {
    const ULONGLONG now = PumpNow();
    for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
      if (row->kind == kind && row->meeting == own->meeting && !own->meeting.empty() && row.get() != own &&
          row->Awaited(now) && AskedOf(*row, from))
        row->unplacedInDoubt = true;
    }
  }
  // Read alike, it is the own answer of one of those rows, which is not
  // known: it tells nothing of the answers held.
  if (key.empty() || takers.size() > 1) return;
  // The row that took it as its own owed none of the answers held: one may
  // now be known as another's.
  PlaceHeldAnswers({takers.front()});
}

bool CKivoService::TakenAsEarlierText(const std::vector<OwedRow*>& takers, const std::vector<OwedRow*>& late,
                                      std::wstring_view text) {
  OwedRow& own = *takers.back();
  if (own.kind != kReplyMeetingText) return false;
  const auto earlier =
      std::find_if(late.begin(), late.end(), [](const OwedRow* row) { return !row->changedTo.empty(); });
  if (earlier == late.end() && !own.earlierTook) return false;
  // It shows the meeting as the read asked: its own.
  if (!own.asOf.empty() && TextShows(std::wstring(text), own.asOf)) return false;
  // It may show the meeting before the change: an earlier read of that
  // takes it, and the later one waits for its own.
  const std::size_t digest = std::hash<std::wstring_view>{}(text);
  if (earlier != late.end()) {
    WLOG(1) << L"a meeting's text that may show it before its last change goes to the read asked before";
    TakeLateAnswer(**earlier, text, false);
    for (OwedRow* row : takers) row->earlierTook = digest;
    return true;
  }
  // The earlier read took one already: alike, this one is as good. Else
  // which was whose nothing tells, but each of the two reads had its
  // answer now: the later one asks again, and the next text is its own.
  if (*own.earlierTook == digest) return false;
  WLOG(1) << L"a meeting's text and one an earlier read took differ: the read asks again";
  for (OwedRow* row : takers) {
    AskAgain(*row);
    Move(*row, RowEvent::kAnswer, std::wstring(text));
  }
  return true;
}

void CKivoService::AskAgain(OwedRow& row) {
  if (row.waiter != nullptr) QueueRequest(row.channel, row.requestText, row.waiter, 0);
  Move(row, RowEvent::kLetGo);
}

void CKivoService::PlaceHeldAnswers(std::vector<OwedRow*> answered) {
  // In the order they came, each owner taking it in turn.
  for (OwedRow* holder : HeldUnplaced(ledger_)) {
    bool dropped = false;
    OwedRow* owner = PlaceAnswer(ledger_, *holder->unplaced, answered, &dropped);
    if (owner == nullptr && !dropped) continue;
    if (owner != nullptr) {
      Move(*owner, RowEvent::kAnswer, holder->unplaced->text);
      answered.push_back(owner);
    }
    Move(*holder, RowEvent::kDelivered);
  }
  // Those left may now be as many as the rows they may be of.
  PlaceCounted();
}

void CKivoService::PlaceCounted() {
  PlaceCountedAnswers(ledger_, [this](OwedRow& row, RowEvent event, const std::wstring& answer) {
    if (event == RowEvent::kAnswerUntold) {
      WLOG(1) << L"answers of kind " << row.kind << L" naming no meeting: whose each is, nothing tells";
    }
    Move(row, event, answer);
  });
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
    case kCodeNoAnswerInTime:
      return planner_string::kNoAnswerInTime;
    case kCodeAnswerUntold:
      return planner_string::kAnswerUnreadable;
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
