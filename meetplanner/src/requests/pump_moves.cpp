// The pump's side of its ledger: how a row moves and what each move does,
// the rows' limits and client processes, the late creates.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "meetplanner/requests/create_answer.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/meeting_key.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/pump_clock.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/requests/reply_routing.h"
#include "meetplanner/requests/tick_delete_meet.h"
#include "wlog/wlog.h"

namespace {

// Until when a row that nobody waits for stays: a create's answer (or a
// profile's) is consumed a while longer, as a late create's is; a
// meeting's update, delete or text as long from its send, since the client
// may answer it after its limit too. Meanwhile the bridge lets its answer
// in, and it is not read as a later request's.
ULONGLONG UnownedUntil(const OwedRow& row, ULONGLONG now) {
  return row.meeting.empty() ? now + kLateCreateWaitMs : std::max(row.limit, row.sentAt + kLateCreateWaitMs);
}

// The text told for a row's message; 0 when it tells nothing.
UINT ToldText(RowMessage message) {
  switch (message) {
    case RowMessage::kMayStillBeMade:
      return planner_string::kLateMeetingUnknown;
    case RowMessage::kMayHaveBeenMade:
      return planner_string::kLateMeetingClientEnded;
    case RowMessage::kNotDeleted:
      return planner_string::kLateMeetingNotDeleted;
    case RowMessage::kNotHandedOn:
      return planner_string::kLateMeetingNotHandedOn;
    default:
      return 0;
  }
}

}  // namespace

void CKivoService::AwaitLateCreate(IKivoServiceCallback* requester, std::unique_ptr<CLateCreate> late) {
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->waiter != requester || row->kind != kReplyCreated) continue;
    if (row->state != RowState::kAwaited && row->state != RowState::kPastLimit &&
        row->state != RowState::kAnsweredMeeting)
      continue;
    WLOG(2) << L"a create's answer is awaited after its wait ended";
    // Its feedback, when the answer is in hand (it came while the user
    // waited), goes to the late create; that its wait ended without one is
    // its requester's alone, and leaves with it.
    for (const std::unique_ptr<PendingRequest>& request : queue_) {
      if (request && request->serial == row->serial && request->replyType == kReplyCreated) {
        request->callback = late.get();
        request->cameInWait = true;
      }
    }
    row->waiter = late.get();
    Move(*row, RowEvent::kLetGoLate);
    late_.push_back(std::move(late));
    return;
  }
}

void CKivoService::ForgetLateOwner(const ILateMeetingOwner* owner) {
  for (const std::unique_ptr<CLateCreate>& late : late_) late->ForgetOwner(owner);
  // Another scheduler may come to the same address.
  const auto forget = [&](std::vector<WaitedCreate>& waited) {
    for (WaitedCreate& create : waited) {
      if (create.owner == owner) create.owner = nullptr;
    }
  };
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->held) forget(row->held->waited);
  }
  for (auto& [key, inDoubt] : recordsInDoubt_) forget(inDoubt.waited);
}

void CKivoService::Move(OwedRow& row, RowEvent event, const std::wstring& answer, bool mayBeAnothers) {
  const RowState before = row.state;
  const RowStep step = NextRowStep(before, event);
  const bool createOwed = row.kind == kReplyCreated && row.Owed();
  row.state = step.next;
  switch (step.message) {
    case RowMessage::kNone:
      break;
    case RowMessage::kDeliver:
      if (row.held) {
        row.held->record = RecordOfMeeting(answer, row.held->key);
      } else {
        QueueFeedback(row, row.kind, answer, mayBeAnothers);
      }
      break;
    case RowMessage::kNoAnswer:
      WLOG(0) << L"reply of kind " << row.kind << L" did not come in time";
      QueueFeedback(row, kFeedbackSendFailed, std::to_wstring(kCodeNoAnswerInTime), false);
      break;
    case RowMessage::kUntold:
      QueueFeedback(row, kFeedbackSendFailed, std::to_wstring(kCodeAnswerUntold), false);
      break;
    case RowMessage::kClientGone:
      WLOG(0) << L"the client process asked ended before it answered a request of kind " << row.kind;
      QueueFeedback(row, kFeedbackSendFailed, std::to_wstring(kCodeClientEnded), false);
      break;
    case RowMessage::kDeleteMade: {
      // Let go of with the answer in hand: the answer is its feedback's.
      std::wstring made = answer;
      for (const std::unique_ptr<PendingRequest>& request : queue_) {
        if (made.empty() && request && request->serial == row.serial) made = request->replyText;
      }
      DeleteUnowned(ReplyResultField(made), row.client);
      break;
    }
    case RowMessage::kMayStillBeMade:
    case RowMessage::kMayHaveBeenMade:
    case RowMessage::kNotDeleted:
    case RowMessage::kNotHandedOn:
      WLOG(0) << L"late create: an answer of the client will not be heard";
      ShowPlannerMessageLater(nullptr, LoadPlannerString(ToldText(step.message)));
      break;
  }
  // Done as it asked, an update changed its meeting; a create's meeting is
  // as it asked, unless it is another's (its requester then updates it).
  const bool taken = event == RowEvent::kAnswer || event == RowEvent::kAnswerAlike;
  if (row.kind == kReplyUpdated && taken && !row.meeting.empty() && ReplyResultField(answer) == row.meeting)
    MeetingChanged(ledger_.rows(), row);
  if (row.kind == kReplyCreated && event == RowEvent::kMeetingMade) row.asOf = row.requestText;
  const ULONGLONG now = PumpNow();
  if (step.next == RowState::kUnheard && before != RowState::kUnheard) {
    // Answered after that, it is one create fewer whose answer another's may be.
    row.waiter = nullptr;
    row.deadline = row.sentAt + kUnheardForMs;
  } else if (step.next == RowState::kUnowned && before != RowState::kUnowned) {
    // Nobody waits: its answer is still consumed for a while.
    row.waiter = nullptr;
    row.deadline = UnownedUntil(row, now);
  } else if (step.next == RowState::kLate && before != RowState::kLate) {
    row.deadline = now + kLateCreateWaitMs;
  }
  // A refusal held for it and others may now tell whose it is: it was told
  // of, or it owes nothing any more (also one given up before the refusal
  // came, which the refusal may be of).
  if (createOwed && (!row.Owed() || (row.state == RowState::kUnheard && before != RowState::kUnheard)))
    PlaceCreateRefusals(row, event, step.message);
  // The bridge lets in no answer of a row that ended without one.
  const bool wasOwed = before == RowState::kLate || before == RowState::kUnowned ||
                       before == RowState::kDeleting || before == RowState::kUnheard;
  if (event == RowEvent::kDeadline && wasOwed && !row.Open()) {
    Bridge().withdrawReply(row.kind, row.client);
    // Its meeting may still be made and come with another create's answer.
    if (row.kind == kReplyCreated && !row.clientLost)
      endedCreates_.push_back({row.client, row.requestText, row.serial});
  }
}

void CKivoService::QueueFeedback(const OwedRow& row, int type, const std::wstring& text, bool mayBeAnothers) {
  if (row.waiter == nullptr) return;
  // An earlier answer of this row not delivered yet is replaced.
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->serial == row.serial && request->state == kStateReplied) {
      request->replyType = type;
      request->replyText = text;
      request->mayBeAnothers = mayBeAnothers;
      request->cameInWait = false;  // of the answer replaced
      return;
    }
  }
  auto feedback = std::make_unique<PendingRequest>();
  feedback->channel = row.channel;
  feedback->replyType = type;
  feedback->requestText = row.requestText;
  feedback->meeting = row.meeting;
  feedback->callback = row.waiter;
  feedback->replySink = this;
  feedback->state = kStateReplied;
  feedback->replyText = text;
  feedback->serial = row.serial;
  feedback->deliverAt = ticks_ + 1;
  feedback->mayBeAnothers = mayBeAnothers;
  queue_.push_back(std::move(feedback));
}

void CKivoService::DeleteUnowned(const std::wstring& key, const ClientProcessKey& from) {
  // None may stay at the client unknown.
  if (key.empty() || key == L"0" || !IsWellFormedMeetingKey(key)) return;
  if (from.known() && Bridge().clientProcessEnded(from)) {
    // A process that ended deletes nothing: its delete ends as the row of
    // one owed by a process that ended, and the user is told to delete it.
    WLOG(0) << L"a meeting that no create awaits any more was made by a client process that ended: " << key;
    OwedRow unsent;
    unsent.kind = 3;  // a delete (request 3)
    unsent.meeting = key;
    unsent.client = from;
    unsent.state = RowState::kDeleting;
    Move(unsent, RowEvent::kClientEnded);
    return;
  }
  late_.push_back(std::make_unique<CLateCreate>(nullptr, nullptr));
  late_.back()->DeleteUnowned(key);
}

void CKivoService::EndRows() {
  const ULONGLONG now = PumpNow();
  // A process that ended answers none of its creates any more.
  endedCreates_.erase(std::remove_if(endedCreates_.begin(), endedCreates_.end(),
                                     [](const EndedCreate& create) {
                                       return create.client.known() &&
                                              Bridge().clientProcessEnded(create.client);
                                     }),
                      endedCreates_.end());
  // By index: a move may queue a request (a delete), never a row.
  const PumpLedger::Rows& rows = ledger_.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    OwedRow& row = *rows[i];
    if (!row.Owed()) continue;
    // A client started again owes nothing of what its predecessor was asked.
    if (row.clientLost || (row.client.known() && Bridge().clientProcessEnded(row.client))) {
      // An answer it sent before it ended, held for its record or its turn,
      // may be this create's: it is handed on first, and one of the creates
      // it may be of is answered.
      if (row.kind == kReplyCreated && MayTakeHeldAnswer(row)) continue;
      Move(row, RowEvent::kClientEnded);
    } else if (row.deadline != 0 && now >= row.deadline) {
      // So too for a late create, or one given up whose user was told
      // (nobody waits): its answer may have come in time and wait for its
      // record or its turn. A create given up also waits while a create sent
      // after it is owed, whose answer, another's taken instead, may be the
      // one it stands for.
      if ((row.state == RowState::kLate || row.state == RowState::kUnheard) && MayTakeHeldAnswer(row))
        continue;
      if (row.state == RowState::kUnheard && LaterCreateOwed(row)) continue;
      // The one text that came went to an earlier read, of the meeting
      // before its change, and may have been this one's (a client that
      // keeps a value of its own). With no such read owed any more, a read
      // sent again shows the meeting as it is.
      if (row.state == RowState::kAwaited && row.earlierTook && row.waiter != nullptr &&
          !row.unplacedInDoubt && !MayHoldItsAnswer(row) && !EarlierReadOwed(rows, row.meeting)) {
        WLOG(1) << L"a meeting's text an earlier read took may have been the read's own: it asks again";
        AskAgain(row);
        continue;
      }
      // An answer naming no meeting that may be its own came in time, or a
      // text an earlier read took that may have been its own: its waiter
      // hears that whose it was nothing tells, not that none came.
      const bool inDoubt = row.state == RowState::kAwaited &&
                           (row.unplacedInDoubt || row.earlierTook || MayHoldItsAnswer(row));
      Move(row, inDoubt ? RowEvent::kAnswerUntold : RowEvent::kDeadline);
    }
  }
  // An answer held for rows of which one ended unanswered: nothing tells
  // whose it was any more. The rows still awaited hear their own answers
  // should they come; otherwise that one that may have been theirs came.
  for (OwedRow* holder : HeldUnplaced(ledger_)) {
    const std::vector<std::uint64_t>& mayBeOf = holder->unplaced->rows;
    const bool undecidable = std::any_of(mayBeOf.begin(), mayBeOf.end(), [&](std::uint64_t serial) {
      const OwedRow* row = ledger_.Find(serial);
      return row == nullptr || !MayOweHeldAnswer(*row, now);
    });
    if (!undecidable) continue;
    for (const std::uint64_t serial : mayBeOf) {
      if (OwedRow* row = ledger_.Find(serial); row != nullptr && row->Awaited(now))
        row->unplacedInDoubt = true;
    }
    Move(*holder, RowEvent::kDelivered);
  }
}

void CKivoService::TakeLateAnswer(OwedRow& row, std::wstring_view answer, bool mayTell) {
  // A text of the meeting before its change, which this read asked about,
  // tells that the later read's, which differs, was not this one's.
  const bool differs = row.laterTook && *row.laterTook != std::hash<std::wstring_view>{}(answer) &&
                       (row.changedTo.empty() || TextShows(std::wstring(answer), row.changedTo));
  // Its waiter hears the answer in place of "no answer in time" not heard
  // yet; once it heard that, the answer is consumed as its waiter lets go.
  const bool endHeard =
      std::none_of(queue_.begin(), queue_.end(), [&](const std::unique_ptr<PendingRequest>& r) {
        return r && r->serial == row.serial && r->state == kStateReplied;
      });
  if (row.state == RowState::kPastLimit && endHeard) Move(row, RowEvent::kLetGo);
  Move(row, RowEvent::kAnswer, std::wstring(answer));
  if (!differs || !mayTell) return;
  // The later request's waiter heard one of two answers that differ: its
  // own, or this one's. What the meeting holds now may not be what it was
  // told.
  WLOG(0) << L"reply of kind " << row.kind << L" came late, and differs from the one a later request took";
  ShowPlannerMessageLater(nullptr, LoadPlannerString(planner_string::kAnswerUnreadable));
}

bool CKivoService::MayHoldItsAnswer(const OwedRow& row) const {
  const std::vector<OwedRow*> held = HeldUnplaced(ledger_);
  return std::any_of(held.begin(), held.end(), [&](const OwedRow* holder) {
    const std::vector<std::uint64_t>& mayBeOf = holder->unplaced->rows;
    return std::find(mayBeOf.begin(), mayBeOf.end(), row.serial) != mayBeOf.end();
  });
}

void CKivoService::EndLateCreates() {
  // By index: what an offer shows runs a message loop.
  for (std::size_t i = 0; i < late_.size(); ++i) {
    if (late_[i]->HoldsMeeting()) late_[i]->OfferAgain();
  }
  late_.erase(std::remove_if(late_.begin(), late_.end(),
                             [&](const std::unique_ptr<CLateCreate>& late) {
                               return !Waits(late.get()) && !late->HoldsMeeting();
                             }),
              late_.end());
  // No late create is left to refuse a meeting.
  if (late_.empty()) recordsInDoubt_.clear();
}

bool CKivoService::Waits(const IKivoServiceCallback* callback) const {
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->callback == callback) return true;
  }
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->Open() && row->waiter == callback) return true;
  }
  return false;
}

bool CKivoService::IsLateCreate(const IKivoServiceCallback* callback) const {
  return std::any_of(late_.begin(), late_.end(),
                     [&](const std::unique_ptr<CLateCreate>& late) { return late.get() == callback; });
}

bool CKivoService::CreateEndedUnheard(const PendingRequest& request) {
  return request.state == kStateReplied && request.replyType == kFeedbackSendFailed &&
         request.replyText == std::to_wstring(kCodeClientEnded) && request.serial != 0 &&
         AwaitedReplyType(request.channel, request.requestText) == kReplyCreated;
}

std::vector<UINT> CKivoService::TextsAtPumpEnd() {
  // One text for each meeting that may be left. An answer held for its
  // record or its turn came: it answers the create it goes to now (its
  // record, if it came, tells which) by that create's move, so that create
  // tells what its answer leaves (a meeting made late not handed on, or one
  // nobody takes that nothing deletes now), and not that the client may
  // still make one. A meeting made late that its owner was still to be
  // offered stays too.
  std::vector<UINT> told;
  for (const OwedRow* holder : HeldAnswers()) {
    const HeldCreateAnswer& answer = *holder->held;
    OwedRow* taker = CreateOwning(CreatesOwing(answer), answer.record, answer.waited);
    if (taker == nullptr) taker = GivenUpCreate(answer.from, answer.latestSent);
    // Made for a create owed when it came, whose time ran out since, it is
    // a meeting nobody waits for.
    if (taker == nullptr && answer.candidates.empty()) continue;
    const RowEvent event = answer.key.empty() ? RowEvent::kAnswer : RowEvent::kMeetingMade;
    const RowStep step = NextRowStep(taker != nullptr ? taker->state : RowState::kUnowned, event);
    if (taker != nullptr) {
      const bool owed = taker->Owed() && taker->state != RowState::kUnheard;
      taker->state = step.next;
      // Answered, it may tell whose a refusal held for it was.
      if (owed && !taker->Owed()) PlaceCreateRefusals(*taker, event, step.message);
    }
    // Nobody takes the meeting, and nothing deletes it now.
    if (step.message == RowMessage::kDeleteMade) told.push_back(planner_string::kLateMeetingNotDeleted);
  }
  // A late meeting's delete answered but not yet heard: a refusal leaves
  // the meeting at the client, and nothing else will say so.
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->state == kStateReplied && request->replyType != kReplyCreated &&
        IsLateCreate(request->callback) &&
        !CTickDeleteMeet::IsDeletedReply(request->replyType, request->replyText))
      told.push_back(planner_string::kLateMeetingNotDeleted);
  }
  // Nor will its requester hear that a create's process ended: as when it
  // lets go, the meeting may have been made.
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && CreateEndedUnheard(*request)) told.push_back(planner_string::kLateMeetingClientEnded);
  }
  // A refusal held for creates still owed is one of theirs: one of them
  // (the last sent still owed) has no meeting left to tell of.
  for (OwedRow* holder : HeldCreateRefusals()) {
    if (holder->state != RowState::kUnplaced) continue;
    const std::vector<std::uint64_t> mayBeOf = holder->unplaced->rows;
    Move(*holder, RowEvent::kDelivered);
    for (auto serial = mayBeOf.rbegin(); serial != mayBeOf.rend(); ++serial) {
      OwedRow* create = ledger_.Find(*serial);
      if (create == nullptr || !create->Owed() || create->state == RowState::kUnheard) continue;
      Move(*create, RowEvent::kAnswer, holder->unplaced->text);
      break;
    }
  }
  // The pump's end ends the user's wait for a create: from then on it is
  // a late one, told as such (the client may still make its meeting; or
  // made it, and nothing hands it on).
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated) row->state = NextRowStep(row->state, RowEvent::kLetGoLate).next;
  }
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    const RowStep step = NextRowStep(row->state, RowEvent::kPumpEnds);
    row->state = step.next;
    if (const UINT text = ToldText(step.message)) told.push_back(text);
  }
  // Held while its owner was busy: no appointment refused it.
  for (const std::unique_ptr<CLateCreate>& late : late_) {
    if (late->HoldsMeeting()) told.push_back(planner_string::kLateMeetingNotHandedOn);
  }
  return told;
}
