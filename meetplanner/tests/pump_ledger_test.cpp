// The moves of a ledger row: every cell of the table as the pump's promises
// read it, and what must hold along any run of events (each wait ends with
// one message, nothing is told twice, every row ends).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meetplanner/requests/owed_row.h"

namespace {

using S = RowState;
using E = RowEvent;
using M = RowMessage;

const char* Name(S s) {
  static const char* const kNames[] = {"awaited",         "pastLimit",    "late",          "unowned",
                                       "deleting",        "unheard",      "answered",      "answeredOwed",
                                       "answeredMeeting", "answeredLate", "recordToFetch", "recordAwaited",
                                       "recordOverdue",   "heldForTurn",  "unplaced",      "done"};
  return kNames[static_cast<int>(s)];
}
const char* Name(E e) {
  static const char* const kNames[] = {"answer",      "meetingMade", "letGo",     "letGoLate",
                                       "deadline",    "clientEnded", "delivered", "pumpEnds",
                                       "answerAlike", "answerUntold"};
  return kNames[static_cast<int>(e)];
}

struct Cell {
  S state;
  E event;
  S next;
  M message;
};

// Every cell, read as what the user meets.
const Cell kCells[] = {
    // The requester waits: it hears the answer; its wait ends with a message
    // when no answer came in time (it lets go next) or the process that owed
    // it ended, or its answer came but cannot be told from another's; once
    // it let go the answer is still owed (consumed, or a meeting taken late).
    {S::kAwaited, E::kAnswer, S::kAnswered, M::kDeliver},
    {S::kAwaited, E::kMeetingMade, S::kAnsweredMeeting, M::kDeliver},
    {S::kAwaited, E::kLetGo, S::kUnowned, M::kNone},
    {S::kAwaited, E::kLetGoLate, S::kLate, M::kNone},
    {S::kAwaited, E::kDeadline, S::kPastLimit, M::kNoAnswer},
    {S::kAwaited, E::kClientEnded, S::kDone, M::kClientGone},
    {S::kAwaited, E::kDelivered, S::kAwaited, M::kNone},
    {S::kAwaited, E::kPumpEnds, S::kDone, M::kNone},
    {S::kAwaited, E::kAnswerAlike, S::kAnsweredOwed, M::kDeliver},
    {S::kAwaited, E::kAnswerUntold, S::kAnswered, M::kUntold},
    // Told that no answer came: an answer before the requester lets go is
    // kept for whoever takes the row then.
    {S::kPastLimit, E::kAnswer, S::kAnswered, M::kNone},
    {S::kPastLimit, E::kMeetingMade, S::kAnsweredMeeting, M::kNone},
    {S::kPastLimit, E::kLetGo, S::kUnowned, M::kNone},
    {S::kPastLimit, E::kLetGoLate, S::kLate, M::kNone},
    {S::kPastLimit, E::kDeadline, S::kPastLimit, M::kNone},
    {S::kPastLimit, E::kClientEnded, S::kDone, M::kNone},
    {S::kPastLimit, E::kDelivered, S::kPastLimit, M::kNone},
    {S::kPastLimit, E::kPumpEnds, S::kDone, M::kNone},
    {S::kPastLimit, E::kAnswerAlike, S::kPastLimit, M::kNone},
    {S::kPastLimit, E::kAnswerUntold, S::kAnswered, M::kNone},
    // A create the user stopped waiting for: its meeting goes to the late
    // owner; an answer that can no longer be heard is told once, and past
    // its time the client may still make the meeting.
    {S::kLate, E::kAnswer, S::kDone, M::kNone},
    {S::kLate, E::kMeetingMade, S::kAnsweredLate, M::kDeliver},
    {S::kLate, E::kLetGo, S::kLate, M::kNone},
    {S::kLate, E::kLetGoLate, S::kLate, M::kNone},
    {S::kLate, E::kDeadline, S::kUnheard, M::kMayStillBeMade},
    {S::kLate, E::kClientEnded, S::kDone, M::kMayHaveBeenMade},
    {S::kLate, E::kDelivered, S::kLate, M::kNone},
    {S::kLate, E::kPumpEnds, S::kDone, M::kMayStillBeMade},
    {S::kLate, E::kAnswerAlike, S::kLate, M::kNone},
    {S::kLate, E::kAnswerUntold, S::kDone, M::kNone},
    // Nobody waits: the answer is consumed, a meeting it made deleted.
    {S::kUnowned, E::kAnswer, S::kDone, M::kNone},
    {S::kUnowned, E::kMeetingMade, S::kDone, M::kDeleteMade},
    {S::kUnowned, E::kLetGo, S::kUnowned, M::kNone},
    {S::kUnowned, E::kLetGoLate, S::kUnowned, M::kNone},
    {S::kUnowned, E::kDeadline, S::kDone, M::kNone},
    {S::kUnowned, E::kClientEnded, S::kDone, M::kNone},
    {S::kUnowned, E::kDelivered, S::kUnowned, M::kNone},
    {S::kUnowned, E::kPumpEnds, S::kDone, M::kNone},
    {S::kUnowned, E::kAnswerAlike, S::kUnowned, M::kNone},
    {S::kUnowned, E::kAnswerUntold, S::kDone, M::kNone},
    // The delete of a meeting made late: its answer tells; none, or one that
    // cannot be told from another's, leaves the meeting at the client, told
    // once.
    {S::kDeleting, E::kAnswer, S::kAnswered, M::kDeliver},
    {S::kDeleting, E::kMeetingMade, S::kAnswered, M::kDeliver},
    {S::kDeleting, E::kLetGo, S::kDeleting, M::kNone},
    {S::kDeleting, E::kLetGoLate, S::kDeleting, M::kNone},
    {S::kDeleting, E::kDeadline, S::kDone, M::kNotDeleted},
    {S::kDeleting, E::kClientEnded, S::kDone, M::kNotDeleted},
    {S::kDeleting, E::kDelivered, S::kDeleting, M::kNone},
    {S::kDeleting, E::kPumpEnds, S::kDone, M::kNotDeleted},
    {S::kDeleting, E::kAnswerAlike, S::kAnsweredOwed, M::kDeliver},
    {S::kDeleting, E::kAnswerUntold, S::kDone, M::kNotDeleted},
    // A create given up, its user told: its answer is consumed, nothing more
    // told.
    {S::kUnheard, E::kAnswer, S::kDone, M::kNone},
    {S::kUnheard, E::kMeetingMade, S::kDone, M::kNone},
    {S::kUnheard, E::kLetGo, S::kUnheard, M::kNone},
    {S::kUnheard, E::kLetGoLate, S::kUnheard, M::kNone},
    {S::kUnheard, E::kDeadline, S::kDone, M::kNone},
    {S::kUnheard, E::kClientEnded, S::kDone, M::kNone},
    {S::kUnheard, E::kDelivered, S::kUnheard, M::kNone},
    {S::kUnheard, E::kPumpEnds, S::kDone, M::kNone},
    {S::kUnheard, E::kAnswerAlike, S::kUnheard, M::kNone},
    {S::kUnheard, E::kAnswerUntold, S::kDone, M::kNone},
    // An answer in hand: heard at the next tick, or by nobody.
    {S::kAnswered, E::kAnswer, S::kAnswered, M::kNone},
    {S::kAnswered, E::kMeetingMade, S::kAnswered, M::kNone},
    {S::kAnswered, E::kLetGo, S::kDone, M::kNone},
    {S::kAnswered, E::kLetGoLate, S::kDone, M::kNone},
    {S::kAnswered, E::kDeadline, S::kAnswered, M::kNone},
    {S::kAnswered, E::kClientEnded, S::kAnswered, M::kNone},
    {S::kAnswered, E::kDelivered, S::kDone, M::kNone},
    {S::kAnswered, E::kPumpEnds, S::kDone, M::kNone},
    {S::kAnswered, E::kAnswerAlike, S::kAnswered, M::kNone},
    {S::kAnswered, E::kAnswerUntold, S::kAnswered, M::kNone},
    // Another request's answer read alike, heard at the next tick: its own
    // is still owed, consumed when it comes, also once heard or let go.
    {S::kAnsweredOwed, E::kAnswer, S::kAnswered, M::kNone},
    {S::kAnsweredOwed, E::kMeetingMade, S::kAnswered, M::kNone},
    {S::kAnsweredOwed, E::kLetGo, S::kUnowned, M::kNone},
    {S::kAnsweredOwed, E::kLetGoLate, S::kUnowned, M::kNone},
    {S::kAnsweredOwed, E::kDeadline, S::kAnsweredOwed, M::kNone},
    {S::kAnsweredOwed, E::kClientEnded, S::kAnswered, M::kNone},
    {S::kAnsweredOwed, E::kDelivered, S::kUnowned, M::kNone},
    {S::kAnsweredOwed, E::kPumpEnds, S::kDone, M::kNone},
    {S::kAnsweredOwed, E::kAnswerAlike, S::kAnsweredOwed, M::kNone},
    {S::kAnsweredOwed, E::kAnswerUntold, S::kAnswered, M::kNone},
    // A meeting in hand: its requester letting go first leaves it to the
    // late owner, or it is deleted.
    {S::kAnsweredMeeting, E::kAnswer, S::kAnsweredMeeting, M::kNone},
    {S::kAnsweredMeeting, E::kMeetingMade, S::kAnsweredMeeting, M::kNone},
    {S::kAnsweredMeeting, E::kLetGo, S::kDone, M::kDeleteMade},
    {S::kAnsweredMeeting, E::kLetGoLate, S::kAnsweredLate, M::kNone},
    {S::kAnsweredMeeting, E::kDeadline, S::kAnsweredMeeting, M::kNone},
    {S::kAnsweredMeeting, E::kClientEnded, S::kAnsweredMeeting, M::kNone},
    {S::kAnsweredMeeting, E::kDelivered, S::kDone, M::kNone},
    {S::kAnsweredMeeting, E::kPumpEnds, S::kDone, M::kNone},
    {S::kAnsweredMeeting, E::kAnswerAlike, S::kAnsweredMeeting, M::kNone},
    {S::kAnsweredMeeting, E::kAnswerUntold, S::kAnsweredMeeting, M::kNone},
    // A meeting made late, offered at the next tick; the pump ending first
    // leaves it at the client, told.
    {S::kAnsweredLate, E::kAnswer, S::kAnsweredLate, M::kNone},
    {S::kAnsweredLate, E::kMeetingMade, S::kAnsweredLate, M::kNone},
    {S::kAnsweredLate, E::kLetGo, S::kAnsweredLate, M::kNone},
    {S::kAnsweredLate, E::kLetGoLate, S::kAnsweredLate, M::kNone},
    {S::kAnsweredLate, E::kDeadline, S::kAnsweredLate, M::kNone},
    {S::kAnsweredLate, E::kClientEnded, S::kAnsweredLate, M::kNone},
    {S::kAnsweredLate, E::kDelivered, S::kDone, M::kNone},
    {S::kAnsweredLate, E::kPumpEnds, S::kDone, M::kNotHandedOn},
    {S::kAnsweredLate, E::kAnswerAlike, S::kAnsweredLate, M::kNone},
    {S::kAnsweredLate, E::kAnswerUntold, S::kAnsweredLate, M::kNone},
    // A create's answer held for its meeting's record, whose request has
    // not gone out: nothing is owed, nothing moves it but the pump's end.
    {S::kRecordToFetch, E::kAnswer, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kMeetingMade, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kLetGo, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kLetGoLate, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kDeadline, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kClientEnded, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kDelivered, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kPumpEnds, S::kDone, M::kNone},
    {S::kRecordToFetch, E::kAnswerAlike, S::kRecordToFetch, M::kNone},
    {S::kRecordToFetch, E::kAnswerUntold, S::kRecordToFetch, M::kNone},
    // Its record awaited: the pump takes it as it comes; past the limit or
    // with the process gone the answer goes on without it. Nobody lets go
    // of the pump's wait, and the answer is not handed on before.
    {S::kRecordAwaited, E::kAnswer, S::kHeldForTurn, M::kDeliver},
    {S::kRecordAwaited, E::kMeetingMade, S::kHeldForTurn, M::kDeliver},
    {S::kRecordAwaited, E::kLetGo, S::kRecordAwaited, M::kNone},
    {S::kRecordAwaited, E::kLetGoLate, S::kRecordAwaited, M::kNone},
    {S::kRecordAwaited, E::kDeadline, S::kRecordOverdue, M::kNoAnswer},
    {S::kRecordAwaited, E::kClientEnded, S::kHeldForTurn, M::kClientGone},
    {S::kRecordAwaited, E::kDelivered, S::kRecordAwaited, M::kNone},
    {S::kRecordAwaited, E::kPumpEnds, S::kDone, M::kNone},
    {S::kRecordAwaited, E::kAnswerAlike, S::kRecordAwaited, M::kNone},
    {S::kRecordAwaited, E::kAnswerUntold, S::kHeldForTurn, M::kNone},
    // Its record late: a record that comes is consumed, before the answer
    // went on or after (nobody waits for it then).
    {S::kRecordOverdue, E::kAnswer, S::kHeldForTurn, M::kNone},
    {S::kRecordOverdue, E::kMeetingMade, S::kHeldForTurn, M::kNone},
    {S::kRecordOverdue, E::kLetGo, S::kRecordOverdue, M::kNone},
    {S::kRecordOverdue, E::kLetGoLate, S::kRecordOverdue, M::kNone},
    {S::kRecordOverdue, E::kDeadline, S::kRecordOverdue, M::kNone},
    {S::kRecordOverdue, E::kClientEnded, S::kHeldForTurn, M::kNone},
    {S::kRecordOverdue, E::kDelivered, S::kUnowned, M::kNone},
    {S::kRecordOverdue, E::kPumpEnds, S::kDone, M::kNone},
    {S::kRecordOverdue, E::kAnswerAlike, S::kRecordOverdue, M::kNone},
    {S::kRecordOverdue, E::kAnswerUntold, S::kHeldForTurn, M::kNone},
    // Its record in hand, or none coming: it ends when it is handed on.
    {S::kHeldForTurn, E::kAnswer, S::kHeldForTurn, M::kNone},
    {S::kHeldForTurn, E::kMeetingMade, S::kHeldForTurn, M::kNone},
    {S::kHeldForTurn, E::kLetGo, S::kHeldForTurn, M::kNone},
    {S::kHeldForTurn, E::kLetGoLate, S::kHeldForTurn, M::kNone},
    {S::kHeldForTurn, E::kDeadline, S::kHeldForTurn, M::kNone},
    {S::kHeldForTurn, E::kClientEnded, S::kHeldForTurn, M::kNone},
    {S::kHeldForTurn, E::kDelivered, S::kDone, M::kNone},
    {S::kHeldForTurn, E::kPumpEnds, S::kDone, M::kNone},
    {S::kHeldForTurn, E::kAnswerAlike, S::kHeldForTurn, M::kNone},
    {S::kHeldForTurn, E::kAnswerUntold, S::kHeldForTurn, M::kNone},
    // An answer naming no meeting held for the rows it may be of: nothing
    // is owed of it; it ends when it is placed or dropped, or with the pump.
    {S::kUnplaced, E::kAnswer, S::kUnplaced, M::kNone},
    {S::kUnplaced, E::kMeetingMade, S::kUnplaced, M::kNone},
    {S::kUnplaced, E::kLetGo, S::kUnplaced, M::kNone},
    {S::kUnplaced, E::kLetGoLate, S::kUnplaced, M::kNone},
    {S::kUnplaced, E::kDeadline, S::kUnplaced, M::kNone},
    {S::kUnplaced, E::kClientEnded, S::kUnplaced, M::kNone},
    {S::kUnplaced, E::kDelivered, S::kDone, M::kNone},
    {S::kUnplaced, E::kPumpEnds, S::kDone, M::kNone},
    {S::kUnplaced, E::kAnswerAlike, S::kUnplaced, M::kNone},
    {S::kUnplaced, E::kAnswerUntold, S::kUnplaced, M::kNone},
};

TEST(PumpLedgerTable, EveryCellNamesItsNextStateAndItsMessage) {
  ASSERT_EQ(std::size(kCells), static_cast<std::size_t>((kRowStates - 1) * kRowEvents));
  for (const Cell& c : kCells) {
    SCOPED_TRACE(std::string(Name(c.state)) + " x " + Name(c.event));
    const RowStep step = NextRowStep(c.state, c.event);
    EXPECT_EQ(step.next, c.next) << Name(step.next);
    EXPECT_EQ(step.message, c.message);
  }
  for (int e = 0; e < kRowEvents; ++e) {
    const RowStep step = NextRowStep(S::kDone, static_cast<E>(e));
    EXPECT_EQ(step.next, S::kDone) << Name(static_cast<E>(e));
    EXPECT_EQ(step.message, M::kNone) << Name(static_cast<E>(e));
  }
}

bool EndsAWait(M m) {
  return m == M::kDeliver || m == M::kNoAnswer || m == M::kClientGone || m == M::kUntold;
}
bool TellsTheUser(M m) {
  return m == M::kMayStillBeMade || m == M::kMayHaveBeenMade || m == M::kNotDeleted || m == M::kNotHandedOn ||
         m == M::kDeleteMade;
}

// Every run of up to six events from a request that went out (the user
// waits, a late meeting's delete, or the record a held create answer waits
// for) or from a held answer that waits only for its turn, or one naming no
// meeting held for the rows it may be of: each waiter hears at most one
// ending, the user reads at most one text of it, and every row ends: at the pump's
// end; when its process ended and what is in hand was heard; or when its
// limit passed, what is in hand was heard, the requester let go (as every
// requester does once its wait ended) and the limit passed again.
TEST(PumpLedgerTable, NoRunTellsTwiceAndEveryRowEnds) {
  std::vector<E> run;
  const auto walk = [&](auto&& self, S state, int waitEnds, int told) -> void {
    const auto trace = [&] {
      std::string text;
      for (const E e : run) text += std::string(Name(e)) + " ";
      return text;
    };
    const std::vector<std::vector<E>> ends = {{E::kPumpEnds},
                                              {E::kClientEnded, E::kDelivered},
                                              {E::kDeadline, E::kDelivered, E::kLetGo, E::kDeadline}};
    for (const std::vector<E>& end : ends) {
      S s = state;
      for (const E e : end) s = NextRowStep(s, e).next;
      EXPECT_EQ(s, S::kDone) << trace() << "then " << Name(end.front());
    }
    if (run.size() == 6) return;
    for (int e = 0; e < kRowEvents; ++e) {
      const RowStep step = NextRowStep(state, static_cast<E>(e));
      run.push_back(static_cast<E>(e));
      // A late owner that takes the row over waits on its own.
      const int ends =
          (e == static_cast<int>(E::kLetGoLate) ? 0 : waitEnds) + (EndsAWait(step.message) ? 1 : 0);
      const int texts = told + (TellsTheUser(step.message) ? 1 : 0);
      EXPECT_LE(ends, 1) << trace();
      EXPECT_LE(texts, 1) << trace();
      if (ends <= 1 && texts <= 1) self(self, step.next, ends, texts);
      run.pop_back();
    }
  };
  walk(walk, S::kAwaited, 0, 0);
  walk(walk, S::kDeleting, 0, 0);
  walk(walk, S::kRecordAwaited, 0, 0);
  walk(walk, S::kHeldForTurn, 0, 0);
  walk(walk, S::kUnplaced, 0, 0);
}

}  // namespace
