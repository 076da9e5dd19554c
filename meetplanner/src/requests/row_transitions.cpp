// The moves of a ledger row (owed_row.h): one cell for each state and event,
// naming the next state and at most one message. A message is given only by
// a move out of a state in which something is owed the user, so none is
// given twice and none after another about the same request.
#include "meetplanner/requests/owed_row.h"

namespace {

using S = RowState;
using M = RowMessage;

// Columns: kAnswer, kMeetingMade, kLetGo, kLetGoLate, kDeadline,
// kClientEnded, kDelivered, kPumpEnds, kAnswerAlike, kAnswerUntold,
// kAnswerUnplaced.
constexpr RowStep kTable[kRowStates][kRowEvents] = {
    // kAwaited: the answer goes to the requester. Once its wait ends (it let
    // go) the answer is still owed: it is consumed when it comes, and a
    // meeting it made is deleted or taken late. Past its limit the requester
    // is told and lets go next. With the pump gone the wait ends by itself.
    // An answer that cannot be told from another's ends the wait, told so;
    // a create's, while its own may still come, leaves it owed.
    {{S::kAnswered, M::kDeliver},
     {S::kAnsweredMeeting, M::kDeliver},
     {S::kUnowned, M::kNone},
     {S::kLate, M::kNone},
     {S::kPastLimit, M::kNoAnswer},
     {S::kDone, M::kClientGone},
     {S::kAwaited, M::kNone},
     {S::kDone, M::kNone},
     {S::kAnsweredOwed, M::kDeliver},
     {S::kAnswered, M::kUntold},
     {S::kPastLimit, M::kUntold}},
    // kPastLimit: the requester's wait ended without its answer (none came
    // in time, or one that may be its own is another create's as likely),
    // told at the next tick, and it lets go once told. A create's answer before that is told instead (a
    // request's other than a create's is not taken past its limit), and
    // kept for whoever takes the row then (a late owner, or nobody); the
    // end of its process is met by whoever takes the row.
    {{S::kAnswered, M::kDeliver},
     {S::kAnsweredMeeting, M::kDeliver},
     {S::kUnowned, M::kNone},
     {S::kLate, M::kNone},
     {S::kPastLimit, M::kNone},
     {S::kPastLimit, M::kNone},
     {S::kPastLimit, M::kNone},
     {S::kDone, M::kNone},
     {S::kPastLimit, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kPastLimit, M::kNone}},
    // kLate: a meeting made goes to the late owner; an answer that made none
    // ends it with nothing to tell. An answer that can no longer be heard is
    // told once; past its time the client may still make the meeting.
    {{S::kDone, M::kNone},
     {S::kAnsweredLate, M::kDeliver},
     {S::kLate, M::kNone},
     {S::kLate, M::kNone},
     {S::kUnheard, M::kMayStillBeMade},
     {S::kDone, M::kMayHaveBeenMade},
     {S::kLate, M::kNone},
     {S::kDone, M::kMayStillBeMade},
     {S::kLate, M::kNone},
     {S::kDone, M::kNone},
     {S::kLate, M::kNone}},
    // kUnowned: nobody waits; the answer is consumed, a meeting made deleted.
    {{S::kDone, M::kNone},
     {S::kDone, M::kDeleteMade},
     {S::kUnowned, M::kNone},
     {S::kUnowned, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnowned, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnowned, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnowned, M::kNone}},
    // kDeleting: the answer tells whether the meeting made late was deleted;
    // without it, or with one that cannot be told from another's, the
    // meeting may still be there.
    {{S::kAnswered, M::kDeliver},
     {S::kAnswered, M::kDeliver},
     {S::kDeleting, M::kNone},
     {S::kDeleting, M::kNone},
     {S::kDone, M::kNotDeleted},
     {S::kDone, M::kNotDeleted},
     {S::kDeleting, M::kNone},
     {S::kDone, M::kNotDeleted},
     {S::kAnsweredOwed, M::kDeliver},
     {S::kDone, M::kNotDeleted},
     {S::kDeleting, M::kNone}},
    // kUnheard: the user was told to delete a meeting the client may still
    // make; its answer, should it come, is consumed with nothing more told.
    {{S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnheard, M::kNone},
     {S::kUnheard, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnheard, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnheard, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnheard, M::kNone}},
    // kAnswered: the answer is in hand; a requester that let go before it
    // heard it hears nothing.
    {{S::kAnswered, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kAnswered, M::kNone}},
    // kAnsweredOwed: an earlier request's answer read alike is in hand; the
    // client still owes this request its own, which is consumed when it
    // comes (read for a later request it would be another's). Once heard,
    // or let go, nobody waits for that answer.
    {{S::kAnswered, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kUnowned, M::kNone},
     {S::kUnowned, M::kNone},
     {S::kAnsweredOwed, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kUnowned, M::kNone},
     {S::kDone, M::kNone},
     {S::kAnsweredOwed, M::kNone},
     {S::kAnswered, M::kNone},
     {S::kAnsweredOwed, M::kNone}},
    // kAnsweredMeeting: the meeting is in hand; a requester that let go
    // before it heard of it leaves it to its late owner, or to nobody (it is
    // deleted).
    {{S::kAnsweredMeeting, M::kNone},
     {S::kAnsweredMeeting, M::kNone},
     {S::kDone, M::kDeleteMade},
     {S::kAnsweredLate, M::kNone},
     {S::kAnsweredMeeting, M::kNone},
     {S::kAnsweredMeeting, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kAnsweredMeeting, M::kNone},
     {S::kAnsweredMeeting, M::kNone},
     {S::kAnsweredMeeting, M::kNone}},
    // kAnsweredLate: a meeting made late, offered at the next tick; the pump
    // ending first leaves it at the client, its appointment never asked.
    {{S::kAnsweredLate, M::kNone},
     {S::kAnsweredLate, M::kNone},
     {S::kAnsweredLate, M::kNone},
     {S::kAnsweredLate, M::kNone},
     {S::kAnsweredLate, M::kNone},
     {S::kAnsweredLate, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNotHandedOn},
     {S::kAnsweredLate, M::kNone},
     {S::kAnsweredLate, M::kNone},
     {S::kAnsweredLate, M::kNone}},
    // kRecordToFetch: the request of the record a held create answer waits
    // for has not gone out: nothing is owed yet.
    {{S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kDone, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone},
     {S::kRecordToFetch, M::kNone}},
    // kRecordAwaited: the pump waits for the record; it takes it as it
    // comes. Past the limit, or with the process gone, the answer goes on
    // without it. Nobody else lets go of this wait.
    {{S::kHeldForTurn, M::kDeliver},
     {S::kHeldForTurn, M::kDeliver},
     {S::kRecordAwaited, M::kNone},
     {S::kRecordAwaited, M::kNone},
     {S::kRecordOverdue, M::kNoAnswer},
     {S::kHeldForTurn, M::kClientGone},
     {S::kRecordAwaited, M::kNone},
     {S::kDone, M::kNone},
     {S::kRecordAwaited, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kRecordAwaited, M::kNone}},
    // kRecordOverdue: the answer goes on without its record, which is still
    // owed: a record that comes is consumed, also for a while once the
    // answer went on (nobody waits then).
    {{S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kRecordOverdue, M::kNone},
     {S::kRecordOverdue, M::kNone},
     {S::kRecordOverdue, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kUnowned, M::kNone},
     {S::kDone, M::kNone},
     {S::kRecordOverdue, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kRecordOverdue, M::kNone}},
    // kHeldForTurn: nothing is owed; the answer waits for those that came
    // before it, and ends when it is handed on.
    {{S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone},
     {S::kHeldForTurn, M::kNone}},
    // kUnplaced: an answer naming no meeting held for the rows it may be
    // of; nothing is owed of it. It ends when it is placed or dropped, or
    // with the pump.
    {{S::kUnplaced, M::kNone},
     {S::kUnplaced, M::kNone},
     {S::kUnplaced, M::kNone},
     {S::kUnplaced, M::kNone},
     {S::kUnplaced, M::kNone},
     {S::kUnplaced, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kUnplaced, M::kNone},
     {S::kUnplaced, M::kNone},
     {S::kUnplaced, M::kNone}},
    // kDone: nothing moves it.
    {{S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone},
     {S::kDone, M::kNone}},
};

}  // namespace

RowStep NextRowStep(RowState state, RowEvent event) {
  const int s = static_cast<int>(state);
  const int e = static_cast<int>(event);
  if (s < 0 || s >= kRowStates || e < 0 || e >= kRowEvents) return {S::kDone, M::kNone};
  return kTable[s][e];
}
