// Whose a create's answer is: the client's answers to creates name no
// request, and may come in any order (kivo_service.h).
#include <algorithm>
#include <string>
#include <utility>

#include "meetplanner/requests/create_answer.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/reply_fields.h"
#include "wlog/wlog.h"

std::vector<OwedRow*> CKivoService::CreatesAwaiting(const ClientProcessKey& from,
                                                    std::uint64_t latestSent) const {
  std::vector<OwedRow*> creates;  // the ledger is in the order sent
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated && row->Owed() && row->state != RowState::kUnheard &&
        row->serial <= latestSent && AskedOf(*row, from))
      creates.push_back(row.get());
  }
  return creates;
}

std::vector<OwedRow*> CKivoService::CreatesOwing(const HeldCreateAnswer& answer) const {
  // A create it might be of when it came stays one after a later send
  // started a client that left it owed by no process found: the answer
  // came from the process it went to.
  const auto wasCandidate = [&](const OwedRow& row) {
    return std::any_of(answer.candidates.begin(), answer.candidates.end(),
                       [&](const auto& candidate) { return candidate.first == row.serial; });
  };
  std::vector<OwedRow*> creates;
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated && row->Owed() && row->state != RowState::kUnheard &&
        row->serial <= answer.latestSent && (AskedOf(*row, answer.from) || wasCandidate(*row)))
      creates.push_back(row.get());
  }
  return creates;
}

OwedRow* CKivoService::CreateOwning(const std::vector<OwedRow*>& candidates, const std::wstring& record,
                                    const std::vector<WaitedCreate>& waitedWhenCame) const {
  // The create whose request the record fits best, of those the client
  // may have made it from if there are any (a start or topic that agrees
  // weighs nothing against a waiting room or passcode the client keeps as
  // asked); of equal ones, the one the user waits for: a create whose wait
  // ended may still get the other answer. Where the record tells neither
  // of two it may be made from (a start the client may have rounded, a
  // title it made), the one the user waits for too; else the one whose
  // user waited when it came (who gave up while the pump held it for its
  // record waited for it all the same). Whether the taker must still
  // bring the meeting to what it asked is RecordTells'.
  const auto waited = [&](const OwedRow* row) {
    if (row->UserWaits()) return 2;
    return std::any_of(waitedWhenCame.begin(), waitedWhenCame.end(),
                       [&](const WaitedCreate& create) { return create.serial == row->serial; })
               ? 1
               : 0;
  };
  OwedRow* fits = nullptr;
  int best = -1;
  bool bestMadeFrom = false;
  bool bestAgrees = false;
  for (OwedRow* create : candidates) {
    bool agrees = false;
    const int score = RecordMatch(record, create->requestText, &agrees);
    if (score < 0) continue;
    const bool madeFrom = RecordMayBeOf(record, create->requestText);
    bool better = fits == nullptr || (madeFrom && !bestMadeFrom);
    if (fits != nullptr && madeFrom == bestMadeFrom) {
      const bool untold = madeFrom && !agrees && !bestAgrees;
      better = untold && waited(fits) != waited(create)
                   ? waited(create) > waited(fits)
                   : score > best || (score == best && waited(create) > waited(fits));
    }
    if (better) {
      fits = create;
      best = score;
      bestMadeFrom = madeFrom;
      bestAgrees = agrees;
    }
  }
  if (fits != nullptr) return fits;
  // Nothing tells. A meeting goes to the first create the user still
  // waits for: it is kept without its text and brought to what the user
  // asked. A create whose wait ended goes on waiting for its own. (A
  // refusal that more than one create may own is held instead while the
  // pump runs: HoldCreateRefusal.) With none, to the first whose user
  // waited when it came.
  for (const int rank : {2, 1}) {
    for (OwedRow* create : candidates) {
      if (waited(create) == rank) return create;
    }
  }
  return candidates.empty() ? nullptr : candidates.front();
}

bool CKivoService::HoldCreateRefusal(const std::wstring& reply, const ClientProcessKey& from,
                                     std::uint64_t latestSent, std::vector<OwedRow*> creates) {
  // A create given up may still be refused, however long ago: its user
  // was told only that the meeting may still be made; so may one whose
  // time ran out (no row is left of it: it stands by its place in the
  // order sent).
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated && row->state == RowState::kUnheard && row->serial <= latestSent &&
        AskedOf(*row, from) && std::find(creates.begin(), creates.end(), row.get()) == creates.end())
      creates.push_back(row.get());
  }
  std::vector<std::uint64_t> mayBeOf;
  for (const OwedRow* create : creates) mayBeOf.push_back(create->serial);
  for (const EndedCreate& ended : endedCreates_) {
    if (ended.serial <= latestSent && AnsweredBy(ended, from)) mayBeOf.push_back(ended.serial);
  }
  std::sort(mayBeOf.begin(), mayBeOf.end());
  if (creates.empty() || mayBeOf.size() < 2) return false;
  WLOG(1) << L"create answer naming no meeting: " << mayBeOf.size() << L" creates may own it";
  OwedRow holder;
  UnplacedAnswer& held = holder.unplaced.emplace();
  held.kind = kReplyCreated;
  held.text = reply;
  held.latestSent = latestSent;
  held.rows = std::move(mayBeOf);
  holder.kind = kReplyCreated;
  holder.client = from;
  holder.state = RowState::kUnplaced;
  ledger_.Open(std::move(holder), false, 0);
  for (OwedRow* create : creates) Move(*create, RowEvent::kAnswerUnplaced);
  PlaceCountedRefusals();
  return true;
}

void CKivoService::PlaceCreateRefusals(OwedRow& create, RowEvent event, RowMessage message) {
  // Each such create answered or told stands for one answer the client
  // may still give; one that ended untold leaves nothing to count by.
  const bool counts = event == RowEvent::kAnswer || event == RowEvent::kMeetingMade ||
                      event == RowEvent::kAnswerUntold || message == RowMessage::kMayStillBeMade ||
                      message == RowMessage::kMayHaveBeenMade || message == RowMessage::kClientGone;
  PlaceCreateRefusals(create.serial, counts, &create);
}

void CKivoService::PlaceCreateRefusals(std::uint64_t serial, bool counts, OwedRow* create) {
  for (OwedRow* holder : HeldCreateRefusals()) {
    std::vector<std::uint64_t>& mayBeOf = holder->unplaced->rows;
    const auto at = std::find(mayBeOf.begin(), mayBeOf.end(), serial);
    if (at == mayBeOf.end()) continue;
    mayBeOf.erase(at);
    // Told that its meeting may still be made, and still owed: the answer
    // it stands for may be any of the others', the refusal its own.
    if (counts && create != nullptr && create->Owed()) {
      for (const std::uint64_t other : mayBeOf) {
        if (const OwedRow* row = ledger_.Find(other); row != nullptr)
          create->standsFor.push_back(row->requestText);
      }
    }
    if (!counts || mayBeOf.empty()) Move(*holder, RowEvent::kDelivered);
  }
  PlaceCountedRefusals();
}

void CKivoService::PlaceCountedRefusals() {
  // As many refusals held as the creates they may be of: each of those
  // creates was refused. Where they read alike, each hears its own.
  for (OwedRow* holder : HeldCreateRefusals()) {
    if (holder->state != RowState::kUnplaced) continue;
    const std::vector<std::uint64_t> mayBeOf = holder->unplaced->rows;
    // Only creates whose time ran out are left: it is the first's, as the
    // client answers in order, and that one owes nothing more.
    if (std::none_of(mayBeOf.begin(), mayBeOf.end(), [&](std::uint64_t serial) {
          const OwedRow* create = ledger_.Find(serial);
          return create != nullptr && create->Owed();
        })) {
      Move(*holder, RowEvent::kDelivered);
      const auto first =
          std::find_if(endedCreates_.begin(), endedCreates_.end(), [&](const EndedCreate& ended) {
            return std::find(mayBeOf.begin(), mayBeOf.end(), ended.serial) != mayBeOf.end();
          });
      if (first != endedCreates_.end()) endedCreates_.erase(first);
      continue;
    }
    const auto within = [&](const OwedRow* other) {
      return std::all_of(other->unplaced->rows.begin(), other->unplaced->rows.end(),
                         [&](std::uint64_t serial) {
                           return std::find(mayBeOf.begin(), mayBeOf.end(), serial) != mayBeOf.end();
                         });
    };
    std::vector<OwedRow*> counted;
    for (OwedRow* other : HeldCreateRefusals()) {
      if (within(other)) counted.push_back(other);
    }
    if (counted.size() != mayBeOf.size()) continue;
    const std::wstring text = holder->unplaced->text;
    const bool alike = std::all_of(counted.begin(), counted.end(),
                                   [&](const OwedRow* other) { return other->unplaced->text == text; });
    WLOG(1) << L"create answers naming no meeting: each of " << counted.size() << L" creates was refused";
    // They end first, so that the moves below find them gone.
    for (OwedRow* other : counted) Move(*other, RowEvent::kDelivered);
    for (const std::uint64_t serial : mayBeOf) {
      // One whose own answer another may have taken in doubt may not have
      // been refused at all: whose each was, nothing tells.
      if (OwedRow* create = ledger_.Find(serial); create != nullptr && create->Owed()) {
        const bool own = alike && !create->doubt;
        Move(*create, own ? RowEvent::kAnswer : RowEvent::kAnswerUntold, own ? text : std::wstring());
      }
      // One whose time ran out was answered so: it owes nothing more.
      endedCreates_.erase(std::remove_if(endedCreates_.begin(), endedCreates_.end(),
                                         [&](const EndedCreate& ended) { return ended.serial == serial; }),
                          endedCreates_.end());
    }
  }
}

std::vector<OwedRow*> CKivoService::HeldCreateRefusals() const {
  std::vector<OwedRow*> held;  // the ledger is in the order they came
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->state == RowState::kUnplaced && row->kind == kReplyCreated) held.push_back(row.get());
  }
  return held;
}

bool CKivoService::HandOn(OwedRow* owner, const std::wstring& reply, const std::wstring& key,
                          const ClientProcessKey& from, std::uint64_t latestSent, bool doubtful) {
  // Which create's answer this was is not known: the answers still owed
  // to the others may be of any of them.
  if (doubtful) {
    for (OwedRow* other : CreatesAwaiting(from, latestSent)) {
      if (other != owner) other->doubt = true;
    }
  }
  if (owner == nullptr) owner = GivenUpCreate(from, latestSent);
  if (owner == nullptr) {
    WLOG(key.empty() ? 2 : 0) << L"reply of kind " << kReplyCreated << L" [" << key
                              << L"]: no create awaits it";
    return false;
  }
  // A create still owed, or given up, whose answer the owner may have taken
  // stands for the owner's own from now on, which may come as long after
  // the owner's send. So does one that asked what the owner asked, though
  // the record tells: the meeting is the same whichever's it was, but the
  // answer still to come may be the owner's.
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row.get() == owner || row->kind != kReplyCreated || !row->Owed() || row->serial > latestSent ||
        !AskedOf(*row, from) || (!doubtful && row->requestText != owner->requestText))
      continue;
    row->sentAt = std::max(row->sentAt, owner->sentAt);
    row->standsFor.push_back(owner->requestText);
    if (doubtful)
      row->standsFor.insert(row->standsFor.end(), owner->standsFor.begin(), owner->standsFor.end());
    if (row->state == RowState::kUnheard)
      row->deadline = std::max(row->deadline, row->sentAt + kUnheardForMs);
  }
  Move(*owner, key.empty() ? RowEvent::kAnswer : RowEvent::kMeetingMade, reply, doubtful);
  return true;
}

bool CKivoService::HandOnRefused(CLateCreate* refusing, const std::wstring& reply) {
  const auto inDoubt = recordsInDoubt_.find(ReplyResultField(reply));
  if (inDoubt == recordsInDoubt_.end()) return false;
  const std::wstring record = inDoubt->second.record;
  const std::vector<WaitedCreate> waited = inDoubt->second.waited;
  recordsInDoubt_.erase(inDoubt);
  // The creates whose own answer another may have taken (doubt), the user
  // waiting for them or a late owner, but the refusing one; of them, those
  // the client may have made the meeting for: a meeting made from another
  // appointment's request is no answer of theirs. Without a record (it
  // never came), nothing tells it is not theirs.
  std::vector<OwedRow*> owing;
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated && row->doubt && row->waiter != refusing &&
        (row->state == RowState::kAwaited || row->state == RowState::kLate) &&
        (record.empty() || RecordMayBeOf(record, row->requestText)))
      owing.push_back(row.get());
  }
  OwedRow* taker = CreateOwning(owing, record);
  if (taker == nullptr) return false;
  WLOG(1) << L"create answer: meeting " << ReplyResultField(reply) << L", refused by a late owner, goes to "
          << (taker->state == RowState::kAwaited ? L"a create awaited" : L"a create whose wait ended");
  // The answer the taker was owed may still come, its own or the one the
  // refused meeting stood in for: its row goes on owing it, in its place in
  // the order sent, to the refusing late create as a create whose user
  // stopped waiting; the meeting goes to the taker's requester, or its late
  // owner, by a row of its own.
  OwedRow handed;
  handed.channel = taker->channel;
  handed.kind = taker->kind;
  handed.requestText = taker->requestText;
  handed.client = taker->client;
  handed.waiter = taker->waiter;
  handed.state = taker->state;
  OwedRow& delivery = ledger_.Open(std::move(handed), false, 0);
  const bool cameInWait = CameInWait(*taker, waited, record);
  taker->waiter = refusing;
  Move(*taker, RowEvent::kLetGoLate);
  Move(delivery, RowEvent::kMeetingMade, reply, true);
  if (cameInWait) TellCameInWait(delivery);
  return true;
}

OwedRow* CKivoService::GivenUpCreate(const ClientProcessKey& from, std::uint64_t latestSent) const {
  // The answer of a create given up, whose user was told.
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated && row->state == RowState::kUnheard && row->serial <= latestSent &&
        AskedOf(*row, from))
      return row.get();
  }
  return nullptr;
}

bool CKivoService::CameInWait(const OwedRow& taker, const std::vector<WaitedCreate>& waited,
                              const std::wstring& record) const {
  // Its user waits still: nothing to tell apart.
  if (taker.UserWaits()) return false;
  const ILateMeetingOwner* const owner = LateOwnerOf(taker);
  const auto mayBeOf = [&](const std::wstring& asked) {
    return record.empty() || RecordMayBeOf(record, asked);
  };
  return std::any_of(waited.begin(), waited.end(), [&](const WaitedCreate& create) {
    if (create.serial == 0) {
      // A save of its appointment whose create had taken another answer:
      // where the taker stands for that answer, the meeting may be the
      // answer of the create its user waited for.
      return owner != nullptr && create.owner == owner &&
             std::any_of(taker.standsFor.begin(), taker.standsFor.end(), mayBeOf);
    }
    if (create.serial == taker.serial) return true;
    // Another create of the same appointment the meeting may have been
    // made from, also one that took another answer since: which of the
    // two made it, nothing tells.
    return owner != nullptr && create.owner == owner && mayBeOf(create.request);
  });
}

std::vector<WaitedCreate> CKivoService::WaitingNow(const std::vector<OwedRow*>& candidates) const {
  std::vector<WaitedCreate> waited;
  for (const OwedRow* create : candidates) {
    if (!create->UserWaits()) continue;
    const ILateMeetingOwner* owner = create->waiter != nullptr ? create->waiter->LateOwner() : nullptr;
    waited.push_back({create->serial, owner, create->requestText});
  }
  // The saves whose user waits for the rest of their requests, their
  // create answered before: one for each appointment with no create here.
  const auto save = [&](const IKivoServiceCallback* requester) {
    if (requester == nullptr || IsLateCreate(requester) || requester->LateOwner() == nullptr) return;
    const ILateMeetingOwner* owner = requester->LateOwner();
    if (std::none_of(waited.begin(), waited.end(),
                     [&](const WaitedCreate& create) { return create.owner == owner; }))
      waited.push_back({0, owner, std::wstring()});
  };
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->Open()) save(row->waiter);
  }
  // Not one that heard its last: its wait may be over.
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->state != kStateFinished) save(request->callback);
  }
  return waited;
}

void CKivoService::TellCameInWait(const OwedRow& taker) {
  for (const std::unique_ptr<PendingRequest>& request : queue_) {
    if (request && request->serial == taker.serial && request->state == kStateReplied)
      request->cameInWait = true;
  }
}

const ILateMeetingOwner* CKivoService::LateOwnerOf(const OwedRow& create) const {
  // Only a waiter known to be there: a requester still waiting, or a late
  // create the pump owns.
  if (create.waiter == nullptr || (create.state != RowState::kAwaited && !IsLateCreate(create.waiter)))
    return nullptr;
  return create.waiter->LateOwner();
}

bool CKivoService::MayTakeHeldAnswer(const OwedRow& create) const {
  for (const OwedRow* holder : HeldAnswers()) {
    for (const auto& [serial, text] : holder->held->candidates) {
      if (serial == create.serial) return true;
    }
    // A create given up takes an answer no create owed takes (HandOn).
    const HeldCreateAnswer& answer = *holder->held;
    if (create.state == RowState::kUnheard && create.serial <= answer.latestSent &&
        AskedOf(create, answer.from))
      return true;
  }
  return false;
}

bool CKivoService::LaterCreateOwed(const OwedRow& create) const {
  return std::any_of(ledger_.rows().begin(), ledger_.rows().end(), [&](const std::unique_ptr<OwedRow>& row) {
    return row->kind == kReplyCreated && row->serial > create.serial && row->Owed() &&
           row->state != RowState::kUnheard && AskedOf(*row, create.client);
  });
}

std::vector<std::uint64_t> CKivoService::MayBeOf(const OwedRow& holder) const {
  if (holder.unplaced) return holder.unplaced->rows;
  std::vector<std::uint64_t> mayBeOf;
  if (!holder.held) return mayBeOf;
  const HeldCreateAnswer& answer = *holder.held;
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind != kReplyCreated || !row->Owed() || row->serial > answer.latestSent) continue;
    const bool candidate = std::any_of(answer.candidates.begin(), answer.candidates.end(),
                                       [&](const auto& asked) { return asked.first == row->serial; });
    if (candidate || (row->state == RowState::kUnheard && AskedOf(*row, answer.from)))
      mayBeOf.push_back(row->serial);
  }
  for (const EndedCreate& ended : endedCreates_) {
    if (ended.serial <= answer.latestSent && AnsweredBy(ended, answer.from)) mayBeOf.push_back(ended.serial);
  }
  return mayBeOf;
}

std::vector<std::uint64_t> CKivoService::CreatesAnsweredInHand() const {
  std::vector<std::vector<std::uint64_t>> held;
  for (const OwedRow* holder : HeldAnswers()) held.push_back(MayBeOf(*holder));
  for (const OwedRow* holder : HeldCreateRefusals()) held.push_back(MayBeOf(*holder));
  std::vector<std::uint64_t> answered;
  for (const std::vector<std::uint64_t>& creates : held) {
    // A create whose user still waits may yet be handed a later answer that
    // fits it as well: the one held for it may be another's.
    if (creates.empty() || std::any_of(creates.begin(), creates.end(), [&](std::uint64_t serial) {
          const OwedRow* row = ledger_.Find(serial);
          return row != nullptr && row->UserWaits();
        }))
      continue;
    const auto within = [&](const std::vector<std::uint64_t>& other) {
      return std::all_of(other.begin(), other.end(), [&](std::uint64_t serial) {
        return std::find(creates.begin(), creates.end(), serial) != creates.end();
      });
    };
    if (static_cast<std::size_t>(std::count_if(held.begin(), held.end(), within)) < creates.size()) continue;
    answered.insert(answered.end(), creates.begin(), creates.end());
  }
  return answered;
}

OwedRow* CKivoService::AloneOwing(const ClientProcessKey& from, std::uint64_t latestSent) const {
  const std::vector<std::uint64_t> inHand = CreatesAnsweredInHand();
  if (inHand.empty()) return nullptr;
  const auto answered = [&](std::uint64_t serial) {
    return std::find(inHand.begin(), inHand.end(), serial) != inHand.end();
  };
  for (const OwedRow* holder : HeldAnswers()) {
    const std::vector<std::uint64_t> mayBeOf = MayBeOf(*holder);
    if (mayBeOf.empty() || !std::all_of(mayBeOf.begin(), mayBeOf.end(), answered)) return nullptr;
  }
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->kind == kReplyCreated && row->state == RowState::kUnheard && AskedOf(*row, from) &&
        !answered(row->serial))
      return nullptr;
  }
  for (const EndedCreate& ended : endedCreates_) {
    if (AnsweredBy(ended, from) && !answered(ended.serial)) return nullptr;
  }
  OwedRow* alone = nullptr;
  for (OwedRow* create : CreatesAwaiting(from, latestSent)) {
    if (answered(create->serial)) continue;
    if (alone != nullptr) return nullptr;
    alone = create;
  }
  return alone;
}

std::vector<OwedRow*> CKivoService::HeldAnswers() const {
  std::vector<OwedRow*> held;
  for (const std::unique_ptr<OwedRow>& row : ledger_.rows()) {
    if (row->Open() && row->held) held.push_back(row.get());
  }
  std::sort(held.begin(), held.end(),
            [](const OwedRow* a, const OwedRow* b) { return a->held->order < b->held->order; });
  return held;
}

void CKivoService::BindClient(const ClientProcessKey& client) {
  if (!client.known()) return;
  // Ended before its client was found, a create went to the one found
  // next; where a later send found none either and this one started after
  // it, the create's own process ended unfound and nothing answers it any
  // more. Before the rows: the ledger forgets those sends once they are
  // bound.
  std::vector<EndedCreate> bound;
  for (EndedCreate& create : endedCreates_) {
    if (create.client.known()) {
      bound.push_back(std::move(create));
    } else if (ledger_.SentTo(create.serial, client)) {
      create.client = client;
      bound.push_back(std::move(create));
    }
  }
  endedCreates_ = std::move(bound);
  ledger_.Bind(client);
}

bool CKivoService::AnsweredBy(const EndedCreate& create, const ClientProcessKey& from) {
  // As a row's (AskedOf): a process not known yet may be the one asked.
  return !from.known() || !create.client.known() || create.client == from;
}

std::vector<std::wstring> CKivoService::EndedCreatesOf(const ClientProcessKey& from) const {
  std::vector<std::wstring> asked;
  for (const EndedCreate& create : endedCreates_) {
    if (AnsweredBy(create, from)) asked.push_back(create.requestText);
  }
  return asked;
}

void CKivoService::TakeCreateAnswer(const std::wstring& reply, const std::wstring& key,
                                    const ClientProcessKey& from) {
  const std::uint64_t sent = ledger_.LastSerial();
  // Creates whose answers are all held already owe none: where one create
  // alone is left that may own this answer, it is that one's at once, a
  // refusal too.
  if (OwedRow* const alone = AloneOwing(from, sent); alone != nullptr) {
    HandOnNow(alone, {alone}, reply, key, from, sent, alone->doubt);
    return;
  }
  const std::vector<OwedRow*> candidates = CreatesAwaiting(from, sent);
  // A create given up may still be answered, also one whose time ran out:
  // this may be its meeting.
  const bool unheard = std::any_of(ledger_.rows().begin(), ledger_.rows().end(), [&](const auto& row) {
    return row->kind == kReplyCreated && row->state == RowState::kUnheard && AskedOf(*row, from);
  });
  const bool older = unheard || !EndedCreatesOf(from).empty();
  const bool mayBeAnothers =
      candidates.size() > 1 || older ||
      std::any_of(candidates.begin(), candidates.end(), [](const OwedRow* row) { return row->doubt; });
  // Answers held before this one are handed on first: the client answers
  // in order, and what they take is no longer this one's to take. A meeting
  // that an older create may own waits for its record too.
  if (!HeldAnswers().empty() || (!key.empty() && (candidates.size() > 1 || (older && !candidates.empty())))) {
    WLOG(2) << L"create answer: " << candidates.size() << L" creates may own meeting [" << key
            << L"]; it waits for its record or its turn";
    OwedRow holder;
    HeldCreateAnswer& answer = holder.held.emplace();
    answer.reply = reply;
    answer.key = key;
    answer.from = from;
    answer.latestSent = sent;
    answer.mayBeAnothers = mayBeAnothers;
    for (const OwedRow* create : candidates)
      answer.candidates.emplace_back(create->serial, create->requestText);
    answer.waited = WaitingNow(candidates);
    // Naming no meeting, it has no record to wait for, only its turn. Else
    // the row holds it until the record's request goes out, whose row then
    // holds it (SendStep).
    holder.state = key.empty() ? RowState::kHeldForTurn : RowState::kRecordToFetch;
    if (!key.empty()) {
      holder.channel = kChannelSchedule;
      holder.requestText = RecordRequestText(key);
      holder.kind = AwaitedReplyType(holder.channel, holder.requestText);
      holder.meeting = key;
    }
    OwedRow& row = ledger_.Open(std::move(holder), false, 0);
    row.held->order = row.serial;
    if (!key.empty()) QueueRequest(row.channel, row.requestText, nullptr, row.serial);
    return;
  }
  if (key.empty() && HoldCreateRefusal(reply, from, sent, candidates)) return;
  if (!HandOnNow(CreateOwning(candidates, std::wstring()), candidates, reply, key, from, sent,
                 mayBeAnothers)) {
    // No create is owed: it is the answer of one whose time ran out, the
    // first, as the client answers in order; that one owes nothing more.
    const auto ended = std::find_if(endedCreates_.begin(), endedCreates_.end(),
                                    [&](const EndedCreate& create) { return AnsweredBy(create, from); });
    if (ended != endedCreates_.end()) {
      const std::uint64_t serial = ended->serial;
      endedCreates_.erase(ended);
      PlaceCreateRefusals(serial, true, nullptr);
    }
  }
}

bool CKivoService::HandOnNow(OwedRow* owner, const std::vector<OwedRow*>& candidates,
                             const std::wstring& reply, const std::wstring& key, const ClientProcessKey& from,
                             std::uint64_t latestSent, bool doubtful) {
  // Who waits is weighed before the hand-on ends the owner's wait.
  const bool cameInWait =
      owner != nullptr && !key.empty() && CameInWait(*owner, WaitingNow(candidates), std::wstring());
  if (!HandOn(owner, reply, key, from, latestSent, doubtful)) return false;
  if (cameInWait) TellCameInWait(*owner);
  return true;
}

bool CKivoService::PairCreateAnswers() {
  bool handed = false;
  for (OwedRow* row : HeldAnswers()) {
    // One whose record is still to come holds back those that came after it.
    if (row->state != RowState::kHeldForTurn && row->state != RowState::kRecordOverdue) return handed;
    handed = true;
    const HeldCreateAnswer answer = std::move(*row->held);
    row->held.reset();
    const std::vector<OwedRow*> creates = CreatesOwing(answer);
    if (answer.key.empty() && HoldCreateRefusal(answer.reply, answer.from, answer.latestSent, creates)) {
      Move(*row, RowEvent::kDelivered);
      continue;
    }
    OwedRow* owner = CreateOwning(creates, answer.record, answer.waited);
    // Weighed against every create that might own it when it came, also
    // those that took another answer since, and those given up: with one
    // alone, the others it may be of are not known; nor are they when a
    // create owed, or given up, is one whose answer another took that may
    // have been its own (doubt): the answer it stands for may have been
    // made from another's request.
    std::vector<const OwedRow*> givenUp;
    for (const std::unique_ptr<OwedRow>& other : ledger_.rows()) {
      if (other->kind == kReplyCreated && other->state == RowState::kUnheard && AskedOf(*other, answer.from))
        givenUp.push_back(other.get());
    }
    // Given up, or its time run out, a create may still have been answered
    // with this meeting: where the record fits one of those better than the
    // owner, or fits the owner not at all, it is the older one's, which
    // takes it (given up) or nobody.
    bool oldersByRecord = false;
    if (owner != nullptr && !answer.record.empty()) {
      const int fit = RecordMatch(answer.record, owner->requestText);
      const bool mayBeOwners = RecordMayBeOf(answer.record, owner->requestText);
      // Only a create the client could have made it from: a better score
      // alone (a start that agrees) does not make it that create's.
      const auto olderFits = [&](const std::wstring& asked) {
        return RecordMayBeOf(answer.record, asked) &&
               (RecordMatch(answer.record, asked) > fit || !mayBeOwners);
      };
      const bool givenUpFits = std::any_of(givenUp.begin(), givenUp.end(), [&](const OwedRow* other) {
        return olderFits(other->requestText);
      });
      const auto ended =
          std::find_if(endedCreates_.begin(), endedCreates_.end(), [&](const EndedCreate& create) {
            return AnsweredBy(create, answer.from) && olderFits(create.requestText);
          });
      if (givenUpFits || ended != endedCreates_.end()) {
        WLOG(1) << L"create answer: meeting " << answer.key << L" is an older create's";
        owner = nullptr;
        oldersByRecord = true;
        // Answered now, it stands for no other answer.
        if (!givenUpFits) {
          const std::uint64_t serial = ended->serial;
          endedCreates_.erase(ended);
          PlaceCreateRefusals(serial, true, nullptr);
        }
      }
    }
    const auto doubt = [](const OwedRow* create) { return create->doubt; };
    const bool doubted = std::any_of(creates.begin(), creates.end(), doubt) ||
                         std::any_of(givenUp.begin(), givenUp.end(), doubt);
    bool told = false;
    if (owner != nullptr && answer.mayBeAnothers && !doubted) {
      std::vector<std::wstring> others;
      for (const auto& [serial, text] : answer.candidates) others.push_back(text);
      for (const OwedRow* other : givenUp) others.push_back(other->requestText);
      for (const std::wstring& asked : EndedCreatesOf(answer.from)) others.push_back(asked);
      // A create standing for another's answer may be owed a meeting made
      // from that one's request.
      for (const OwedRow* other : creates)
        others.insert(others.end(), other->standsFor.begin(), other->standsFor.end());
      for (const OwedRow* other : givenUp)
        others.insert(others.end(), other->standsFor.begin(), other->standsFor.end());
      told = RecordTells(answer.record, owner->requestText, others);
    }
    if (owner != nullptr) {
      WLOG(2) << L"create answer: meeting " << answer.key << L" goes to "
              << (owner->state == RowState::kAwaited ? L"a create awaited" : L"a create whose wait ended")
              << (told ? L", as its record tells" : L"");
    }
    // Where another create still owed asked what the owner asked, the record
    // cannot tell whose the meeting is: told so, an owner whose user stopped
    // waiting hands it on if its appointment refuses it.
    const bool askedAlike = owner != nullptr && !owner->UserWaits() &&
                            std::any_of(creates.begin(), creates.end(), [&](const OwedRow* other) {
                              return other != owner && other->requestText == owner->requestText;
                            });
    // Told by its record as an older create's, it takes no other's answer;
    // but where a create weighed stands in doubt for another's answer, which
    // of them is still owed one is not known: the creates still owed go on
    // standing for the older one's.
    const bool doubtful = answer.mayBeAnothers && (!told || askedAlike) && (!oldersByRecord || doubted);
    const bool cameInWait = owner != nullptr && CameInWait(*owner, answer.waited, answer.record);
    const bool taken = HandOn(owner, answer.reply, answer.key, answer.from, answer.latestSent, doubtful);
    if (taken && cameInWait) TellCameInWait(*owner);
    if (taken && doubtful && !answer.key.empty())
      recordsInDoubt_[answer.key] = {answer.record, answer.waited};
    // Made for one of the creates owed when it came, whose time ran out
    // since: it is the answer of a create nobody waits for.
    if (!taken && !answer.candidates.empty()) {
      OwedRow nobody;
      nobody.kind = kReplyCreated;
      nobody.client = answer.from;
      nobody.state = RowState::kUnowned;
      Move(nobody, answer.key.empty() ? RowEvent::kAnswer : RowEvent::kMeetingMade, answer.reply);
    }
    Move(*row, RowEvent::kDelivered);
  }
  return handed;
}
