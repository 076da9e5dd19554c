// The messages of a ledger row's moves, held by what each event means
// rather than cell by cell: an ending tells the waiter what happened (its
// answer, no answer in time, its process gone, an answer that cannot be
// told apart), a text tells the user what the event left at the client; a
// move that tells nothing owed tells nothing; and a meeting made that
// nobody takes is deleted.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meetplanner/requests/owed_row.h"
#include "row_table_cells.h"

namespace {

using S = RowState;
using E = RowEvent;
using M = RowMessage;

std::string Cell(S s, E e) {
  return "state " + std::to_string(static_cast<int>(s)) + " x event " + std::to_string(static_cast<int>(e));
}

bool IsAnAnswer(E e) {
  return e == E::kAnswer || e == E::kMeetingMade || e == E::kAnswerAlike;
}

// Which events each message may follow: what it tells is what happened.
bool MessageFitsEvent(M m, E e) {
  switch (m) {
    case M::kNone:
      return true;
    case M::kDeliver:  // an answer in hand
      return IsAnAnswer(e);
    case M::kNoAnswer:  // its time passed
      return e == E::kDeadline;
    case M::kClientGone:
    case M::kMayHaveBeenMade:  // the process ended
      return e == E::kClientEnded;
    case M::kUntold:  // an answer came that may be another's as likely
      return e == E::kAnswerUntold || e == E::kAnswerUnplaced;
    case M::kDeleteMade:  // a meeting made, nobody to take it: made now, or its taker let go
      return e == E::kMeetingMade || e == E::kLetGo;
    case M::kMayStillBeMade:  // no answer can be heard any more
      return e == E::kDeadline || e == E::kPumpEnds;
    case M::kNotDeleted:  // the delete's answer will not be heard, or cannot be told apart
      return e == E::kDeadline || e == E::kClientEnded || e == E::kPumpEnds || e == E::kAnswerUntold;
    case M::kNotHandedOn:  // the pump ended before the owner was asked
      return e == E::kPumpEnds;
  }
  return false;
}

TEST(PumpLedgerMessages, EachMessageTellsWhatItsEventWas) {
  for (const S s : AllStates()) {
    for (const E e : AllEvents()) {
      const RowStep step = NextRowStep(s, e);
      EXPECT_TRUE(MessageFitsEvent(step.message, e))
          << Cell(s, e) << " tells " << static_cast<int>(step.message);
    }
  }
}

// A state in which nothing is owed the user any more (the answer is in
// hand and told, held for the pump, or consumed when it comes) tells
// nothing, whatever comes; and no move that leaves a row where it was
// tells anything.
TEST(PumpLedgerMessages, NoMessageWhereNoneIsDue) {
  for (const S s : {S::kUnheard, S::kAnswered, S::kAnsweredOwed, S::kRecordToFetch, S::kRecordOverdue,
                    S::kHeldForTurn, S::kUnplaced, S::kDone}) {
    for (const E e : AllEvents()) EXPECT_EQ(NextRowStep(s, e).message, M::kNone) << Cell(s, e);
  }
  for (const S s : AllStates()) {
    for (const E e : AllEvents()) {
      const RowStep step = NextRowStep(s, e);
      if (step.next == s) {
        EXPECT_EQ(step.message, M::kNone) << Cell(s, e);
      }
    }
  }
}

// Along every run of up to six events of a create, as the pump meets them
// (nobody lets go twice; a late owner takes over only a create not answered
// or answered with a meeting not heard yet): a meeting made that nobody
// takes, its requester gone without a late owner, is deleted by the move
// that leaves it so, and a meeting in hand that someone still waits for or
// a late owner takes is not.
TEST(PumpLedgerMessages, AMeetingNobodyTakesIsDeleted) {
  struct Run {
    bool waits = true;         // the requester still waits
    bool lateOwner = false;    // a late owner took over
    bool meetingHeld = false;  // a meeting in hand, not heard yet
    bool pending = false;      // an ending for the requester, not heard yet
    bool heard = false;        // the requester heard its ending: it lets go next
    std::string trace;
  };
  const auto walk = [&](auto&& self, S state, const Run& run, int depth) -> void {
    if (depth == 6 || state == S::kDone) return;
    for (const E e : AllEvents()) {
      const bool letsGo = e == E::kLetGo || e == E::kLetGoLate;
      if (letsGo && !run.waits) continue;
      if (run.heard && run.waits && !letsGo) continue;
      if (e == E::kLetGoLate && state != S::kAwaited && state != S::kPastLimit &&
          state != S::kAnsweredMeeting)
        continue;
      if (e == E::kPumpEnds) continue;  // what the pump's end leaves is told by the ending pump
      const RowStep step = NextRowStep(state, e);
      Run next = run;
      next.trace += std::to_string(static_cast<int>(e)) + " ";
      const bool nobody = !run.waits && !run.lateOwner;
      if (e == E::kMeetingMade && nobody) {
        EXPECT_EQ(step.message, M::kDeleteMade) << "from awaited: " << next.trace;
      }
      if (e == E::kLetGo && run.meetingHeld) {
        EXPECT_EQ(step.message, M::kDeleteMade) << "from awaited: " << next.trace;
      }
      if (step.message == M::kDeleteMade) {
        EXPECT_TRUE(nobody || e == E::kLetGo)
            << "a meeting someone takes is deleted; from awaited: " << next.trace;
      }
      if (letsGo) {
        next.waits = false;
        next.lateOwner = e == E::kLetGoLate;
        next.pending = false;
        if (e == E::kLetGo) next.meetingHeld = false;
      }
      if (e == E::kMeetingMade && step.message == M::kDeliver) next.meetingHeld = true;
      const bool ending = step.message == M::kDeliver || step.message == M::kNoAnswer ||
                          step.message == M::kClientGone || step.message == M::kUntold;
      if (ending && next.waits) next.pending = true;
      if (e == E::kDelivered && run.pending) {
        next.pending = false;
        next.meetingHeld = false;
        next.heard = true;
      }
      self(self, step.next, next, depth + 1);
    }
  };
  walk(walk, S::kAwaited, Run{}, 0);
}

}  // namespace
