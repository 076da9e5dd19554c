// OwedRow: one row of the pump's ledger of what the meeting client owes this
// process, one row for each request that went out and whose answer has not
// been handed on. The row knows the meeting its request names, the client
// process that took it, when it went out, until when its answer is awaited
// and who waits for it; its state moves only by NextRowStep (the table in
// row_transitions.cpp), and what the user is told comes from those moves.
//
// Who waits:
//   - the request's own requester: it hears the answer, or that none came;
//   - a late owner: a create whose user stopped waiting; the meeting it
//     makes goes to the appointment that asked (late_create.h);
//   - nobody: the answer is consumed when it comes, and a meeting it made
//     is deleted; or, for a create given up whose user was told that the
//     client may still make the meeting (kUnheard), left to the user. While
//     such a create is owed, another create's answer may be its meeting;
//   - the pump itself: a create's answer that more than one create may own
//     is held by a row (held_create_answer.h), the row of the request that
//     fetches its meeting's record once that went out (before, and for an
//     answer that names no meeting, a row of no request); the answer goes
//     on when the record came, or will not (the row's limit passed, its
//     process ended); and an answer naming no meeting that the requests of
//     more than one meeting, or more than one create, may own is held by a
//     row of no request (unplaced_answer.h) until it is placed or nothing
//     can tell whose it was.
// Nothing here needs windows.h beyond its basic types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/awaited_replies.h"
#include "meetplanner/requests/held_create_answer.h"
#include "meetplanner/requests/unplaced_answer.h"

class IKivoServiceCallback;

enum class RowState {
  kAwaited,          // its requester waits for the answer
  kPastLimit,        // its requester was told its wait ended without its answer, and lets go next
  kLate,             // a create whose user stopped waiting; its late owner takes the meeting
  kUnowned,          // nobody waits: the answer is consumed, a meeting it made deleted
  kDeleting,         // the delete of a meeting made late: how it ends is told
  kUnheard,          // a create given up, the user told: its answer may still come
  kAnswered,         // an answer that made no meeting is taken; its waiter hears it next tick
  kAnsweredOwed,     // an earlier request's answer read alike is taken; its own is still owed
  kAnsweredMeeting,  // a create's meeting is taken; its requester hears it next tick
  kAnsweredLate,     // a meeting made late, offered to its owner at the next tick
  kRecordToFetch,    // a held create answer whose record's request has not gone out yet
  kRecordAwaited,    // a held create answer whose record is awaited
  kRecordOverdue,    // its record came not in time: the answer goes on; the record is still owed
  kHeldForTurn,      // a held create answer, its record in hand or not coming: handed on in its turn
  kUnplaced,         // an answer naming no meeting, held while the rows it may be of tell whose it is
  kDone,             // nothing more is owed or told
};
constexpr int kRowStates = 16;

enum class RowEvent {
  kAnswer,       // an answer that made no meeting (any kind but a create's meeting)
  kMeetingMade,  // a create's answer naming the meeting it made
  kLetGo,        // the requester stopped waiting
  kLetGoLate,    // a create's requester stopped waiting; its late owner takes over
  kDeadline,     // the row's deadline passed
  kClientEnded,  // the process that owes the answer ended, or no process is known to
  kDelivered,    // the waiter heard the answer; a held create answer was handed on
  kPumpEnds,     // the pump ends (the mail client's last window closed)
  kAnswerAlike,  // the answer of an earlier request of its meeting that asked the same
  // Its answer came, with as many others as the rows they may be of, and
  // differs from them: which is its own is not known.
  kAnswerUntold,
  // An answer that may be its own came while other creates it may be of
  // are owed: whose it is nothing tells yet, and its own may still come.
  kAnswerUnplaced,
};
constexpr int kRowEvents = 11;

// What a move does besides changing the state: at most one of these.
enum class RowMessage {
  kNone,
  kDeliver,          // the waiter hears the answer at the next tick (a held create answer: it is its record)
  kNoAnswer,         // the waiter's wait ends: no answer came in time
  kClientGone,       // the waiter's wait ends: the process that owed it ended
  kDeleteMade,       // the meeting its answer made is deleted (nobody takes it)
  kMayStillBeMade,   // told: the client may still make the meeting; delete it if so
  kMayHaveBeenMade,  // told: the client ended; it may have made the meeting
  kNotDeleted,       // told: a meeting made late stays at the client; delete it there
  kNotHandedOn,      // told: a meeting made late never reached its appointment; delete it there
  kUntold,           // the waiter's wait ends: its answer came but cannot be told from another's
};

struct RowStep {
  RowState next;
  RowMessage message;
};

// The one transition function of a row.
RowStep NextRowStep(RowState state, RowEvent event);

struct OwedRow {
  std::uint64_t serial = 0;  // its place in the order requests went out (from 1)
  int channel = 0;
  int kind = 0;  // the reply kind it awaits
  std::wstring requestText;
  std::wstring meeting;  // the meeting it names (update, delete, text); empty: none
  // The process that took it; not known while the client it started was not
  // found yet. `clientLost`: no process is known to owe it.
  ClientProcessKey client;
  bool clientLost = false;
  // When the request whose answer it awaits went out (pump clock): its own;
  // for a create whose answer another took in doubt, the latest such
  // taker's, whose own answer it stands for since.
  unsigned long long sentAt = 0;
  // Until when its answer is awaited as its own (pump clock): a minute from
  // the send for a meeting's update, delete or text, five for the rest; for
  // one nobody waits for, until a later request of its meeting and kind
  // went out (nothing tells their answers apart). A create's answer later
  // than that is still taken (by its late owner, or to delete its meeting);
  // a meeting's request's is consumed, its row owed, nobody waiting, until
  // five minutes from its send: the client may answer it late.
  unsigned long long limit = 0;
  unsigned long long deadline = 0;         // when the row ends, pump clock; 0: none
  IKivoServiceCallback* waiter = nullptr;  // not owned; null: nobody
  RowState state = RowState::kAwaited;
  // A create's answer handed on while more than one create was owed one:
  // whichever took it may hold another request's meeting.
  bool doubt = false;
  // The requests of the creates whose own answer this one may stand for
  // since (doubt, one that asked alike took an answer, or a refusal counted
  // as theirs once this one's user was told): a meeting's record is weighed
  // against them too.
  std::vector<std::wstring> standsFor;
  // An answer naming no meeting that may have been its own came, and went
  // to a read alike sent before it, or was let go once nothing could tell
  // whose it was: past its limit its waiter is told so, not that no answer
  // came.
  bool unplacedInDoubt = false;
  // Past its limit, owed still: a later request of its meeting and kind
  // took an answer naming the meeting, which may have been this one's.
  // That answer's digest: this row's own, should it come and differ,
  // tells that the later one may have heard this one's.
  std::optional<std::size_t> laterTook;
  // A meeting's text read: the change of its meeting whose values its
  // answer shows (the last update the client answered done before it took
  // the read, or the create that made it, where the pump still knew it;
  // empty: none known). An update: its own request, once the client
  // answered it done; a create, once it took a meeting.
  std::wstring asOf;
  // A meeting's text read: an update of its meeting sent after it that the
  // client answered done while it was owed (the last such), where that asked
  // otherwise. Its own answer shows the meeting as it was before that
  // change: a text that agrees with the update in every value its record
  // carries is a later read's.
  std::wstring changedTo;
  // A meeting's text read sent after such a change: the digest of a text
  // that did not show it, which an earlier read took and which may have
  // been this one's own. One that differs from it and does not show the
  // change either, nothing tells from it.
  std::optional<std::size_t> earlierTook;
  // The create's answer this row holds for the pump; none for other rows.
  std::optional<HeldCreateAnswer> held;
  // The answer naming no meeting a kUnplaced row holds.
  std::optional<UnplacedAnswer> unplaced;

  bool Open() const { return state != RowState::kDone; }
  // Still owed an answer by the client.
  bool Owed() const {
    return state == RowState::kAwaited || state == RowState::kPastLimit || state == RowState::kLate ||
           state == RowState::kUnowned || state == RowState::kDeleting || state == RowState::kUnheard ||
           state == RowState::kAnsweredOwed || state == RowState::kRecordAwaited ||
           state == RowState::kRecordOverdue;
  }
  // Owed, and its answer still awaited at `now`.
  bool Awaited(unsigned long long now) const { return Owed() && now < limit; }
  // Its requester still waits: for its answer, or to hear, at the next
  // tick, that its wait ended without it.
  bool UserWaits() const {
    return state == RowState::kAwaited || (state == RowState::kPastLimit && waiter != nullptr);
  }
};
