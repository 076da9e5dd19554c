// The moves of a ledger row, held by what the pump promises of them rather
// than cell by cell: where someone waits, every move that ends the wait
// tells it; along any run of events each waiter hears exactly one ending,
// the user reads at most one text, and every row ends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meetplanner/requests/owed_row.h"
#include "row_table_cells.h"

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
  static const char* const kNames[] = {"answer",      "meetingMade",  "letGo",         "letGoLate",
                                       "deadline",    "clientEnded",  "delivered",     "pumpEnds",
                                       "answerAlike", "answerUntold", "answerUnplaced"};
  return kNames[static_cast<int>(e)];
}

// The waiter's wait ends: it hears its answer, or why none came.
bool EndsAWait(M m) {
  return m == M::kDeliver || m == M::kNoAnswer || m == M::kClientGone || m == M::kUntold;
}
// The user reads a text of its own about the meeting (or the meeting is
// deleted, which tells how it went).
bool TellsTheUser(M m) {
  return m == M::kMayStillBeMade || m == M::kMayHaveBeenMade || m == M::kNotDeleted || m == M::kNotHandedOn ||
         m == M::kDeleteMade;
}
bool LetsGo(E e) {
  return e == E::kLetGo || e == E::kLetGoLate;
}
// An answer that made no meeting, for a create whose user stopped waiting:
// nothing is left to tell.
bool MadeNothing(E e) {
  return e == E::kAnswer || e == E::kAnswerUntold;
}

TEST(PumpLedgerTable, DoneIsTheEndAndNothingMovesItOrTellsFromIt) {
  for (const E e : AllEvents()) {
    const RowStep step = NextRowStep(S::kDone, e);
    EXPECT_EQ(step.next, S::kDone) << Name(e);
    EXPECT_EQ(step.message, M::kNone) << Name(e);
  }
  // Every other state can end.
  for (const S s : AllStates()) {
    if (s == S::kDone) continue;
    bool ends = false;
    for (const E e : AllEvents()) ends |= NextRowStep(s, e).next == S::kDone;
    EXPECT_TRUE(ends) << Name(s);
  }
}

// Where a user waits (its request's answer, a late owner's meeting, a late
// meeting's delete), no move tells nothing but its own letting go, the
// pump's end while its dialog still runs (which then tells by itself), and
// an answer to a late owner that made no meeting.
TEST(PumpLedgerTable, NoCellTellsNothingWhereAUserWaits) {
  for (const S s : {S::kAwaited, S::kLate, S::kDeleting}) {
    for (const E e : AllEvents()) {
      const RowStep step = NextRowStep(s, e);
      if (step.next == s || LetsGo(e) || e == E::kDelivered) continue;
      if (s == S::kAwaited && e == E::kPumpEnds) continue;
      if (s == S::kLate && MadeNothing(e)) continue;
      SCOPED_TRACE(std::string(Name(s)) + " x " + Name(e) + " -> " + Name(step.next));
      EXPECT_TRUE(EndsAWait(step.message) || TellsTheUser(step.message));
    }
  }
}

// What each move tells, by who waits for the row and what happened: where
// the requester waits, the ending it hears is the event's own (its answer,
// that none came in time, that the process ended, that its answer cannot be
// told from another's); a late meeting's delete tells whether the meeting
// is gone; a late owner hears its meeting, or the user reads why it may
// still come; where nobody waits no wait is told anything, and a meeting
// made that nobody takes is deleted; and a row whose answer is still owed
// stays owed when its waiter lets go, or when an answer comes that may be
// another create's as likely, so that its own, come late, is consumed or
// handed on and not read as another request's.
TEST(PumpLedgerTable, EachMoveTellsWhatHappenedToWhoeverWaits) {
  const auto isAnswer = [](E e) { return e == E::kAnswer || e == E::kMeetingMade || e == E::kAnswerAlike; };
  for (const E e : AllEvents()) {
    SCOPED_TRACE(Name(e));
    const M awaited = isAnswer(e)                                        ? M::kDeliver
                      : e == E::kDeadline                                ? M::kNoAnswer
                      : e == E::kClientEnded                             ? M::kClientGone
                      : e == E::kAnswerUntold || e == E::kAnswerUnplaced ? M::kUntold
                                                                         : M::kNone;
    EXPECT_EQ(NextRowStep(S::kAwaited, e).message, awaited) << "awaited";
    const M deleting =
        isAnswer(e) ? M::kDeliver
        : e == E::kDeadline || e == E::kClientEnded || e == E::kPumpEnds || e == E::kAnswerUntold
            ? M::kNotDeleted
            : M::kNone;
    EXPECT_EQ(NextRowStep(S::kDeleting, e).message, deleting) << "deleting";
    const M late = e == E::kMeetingMade                     ? M::kDeliver
                   : e == E::kDeadline || e == E::kPumpEnds ? M::kMayStillBeMade
                   : e == E::kClientEnded                   ? M::kMayHaveBeenMade
                                                            : M::kNone;
    EXPECT_EQ(NextRowStep(S::kLate, e).message, late) << "late";
    for (const S nobody : {S::kUnowned, S::kUnheard, S::kAnswered, S::kAnsweredOwed, S::kHeldForTurn,
                           S::kUnplaced, S::kRecordToFetch, S::kDone}) {
      const RowStep step = NextRowStep(nobody, e);
      EXPECT_FALSE(EndsAWait(step.message)) << Name(nobody);
      // Nobody takes it and nobody was told of it: deleted.
      if (nobody == S::kUnowned && e == E::kMeetingMade) {
        EXPECT_EQ(step.message, M::kDeleteMade);
      }
    }
  }
  // A meeting in hand whose requester lets go before hearing of it, with no
  // late owner, is deleted.
  EXPECT_EQ(NextRowStep(S::kAnsweredMeeting, E::kLetGo).message, M::kDeleteMade);
  for (const S s : AllStates()) {
    OwedRow row;
    row.state = s;
    if (!row.Owed()) continue;
    for (const E e : {E::kLetGo, E::kLetGoLate, E::kAnswerUnplaced}) {
      row.state = NextRowStep(s, e).next;
      EXPECT_TRUE(row.Owed()) << Name(s) << " x " << Name(e) << " -> " << Name(row.state);
    }
  }
}

// What one run of events has told so far.
struct Told {
  bool waits = true;         // the requester (or a late meeting's deleter) still waits
  M pending = M::kNone;      // an ending queued for it, not heard yet (a later one replaces it)
  bool heard = false;        // it heard its ending: it lets go next
  int endings = 0;           // endings queued for it, replacements not counted
  bool lateOwner = false;    // a late owner took the row over
  int lateEndings = 0;       // endings queued for the late owner
  bool latePending = false;  // one of them not heard yet
  int lateHeard = 0;
  int texts = 0;  // texts the user read
  bool pumpEnded = false;
  bool madeNothing = false;  // the last move was an answer that made no meeting
  bool owes = true;          // the client still owes the request's own answer
};

// Every run of up to seven events from a request that went out (the user
// waits, a late meeting's delete, or the record a held create answer waits
// for) or from a held answer that waits only for its turn, or one naming no
// meeting held for the rows it may be of. A requester that heard its ending
// lets go next, as every requester does; a late owner takes over only a
// create not answered, or answered with a meeting its requester did not
// hear of yet, and then hears that meeting. Along each run: each waiter hears
// at most one ending (an ending queued and not heard yet is replaced by a
// later one), the user reads at most one text; and once the row is done,
// a requester that never let go, its dialog still running, heard exactly
// one ending (the pump's end aside: its dialog tells that), and a late
// meeting's delete told exactly once how it ended. A request's row whose
// own answer came, whose requester let go (a late meeting's delete is not
// let go of) and has nothing left to hear, ends by that move: staying, it
// would consume another request's answer (the limit and the process's end
// come again at every tick, and the runs below end by them). Every row
// ends: at the pump's end; when its process ended, what is in hand was
// heard and the requester let go; or when its limit passed, what is in
// hand was heard, the requester let go and the limit passed again.
TEST(PumpLedgerTable, AlongEveryRunEachWaitEndsWithExactlyOneMessageAndEveryRowEnds) {
  std::vector<E> run;
  const auto trace = [&] {
    std::string text;
    for (const E e : run) text += std::string(Name(e)) + " ";
    return text;
  };
  const auto walk = [&](auto&& self, S state, S start, const Told& told) -> void {
    const std::vector<std::vector<E>> ends = {{E::kPumpEnds},
                                              {E::kClientEnded, E::kDelivered, E::kLetGo, E::kClientEnded},
                                              {E::kDeadline, E::kDelivered, E::kLetGo, E::kDeadline}};
    for (const std::vector<E>& end : ends) {
      S s = state;
      for (const E e : end) s = NextRowStep(s, e).next;
      EXPECT_EQ(s, S::kDone) << trace() << "then " << Name(end.front());
    }
    if (run.size() == 7) return;
    for (const E e : AllEvents()) {
      // Nobody lets go twice; one that heard its ending lets go next.
      if (LetsGo(e) && !told.waits) continue;
      if (told.heard && told.waits && !LetsGo(e)) continue;
      if (e == E::kLetGoLate && state != S::kAwaited && state != S::kPastLimit &&
          state != S::kAnsweredMeeting)
        continue;
      const RowStep step = NextRowStep(state, e);
      Told next = told;
      next.madeNothing = MadeNothing(e);
      if (e == E::kAnswer || e == E::kMeetingMade || e == E::kAnswerUntold) next.owes = false;
      next.pumpEnded |= e == E::kPumpEnds;
      if (LetsGo(e)) {
        next.waits = false;
        next.lateOwner = e == E::kLetGoLate;
        // A meeting in hand not heard yet is the late owner's.
        if (next.lateOwner && next.pending == M::kDeliver) {
          ++next.lateEndings;
          next.latePending = true;
        }
        next.pending = M::kNone;
      }
      if (e == E::kDelivered && next.pending != M::kNone) {
        next.pending = M::kNone;
        next.heard = true;
      }
      if (e == E::kDelivered && next.latePending) {
        next.latePending = false;
        ++next.lateHeard;
      }
      // What was not heard when the pump ends never is.
      if (e == E::kPumpEnds) next.latePending = false;
      if (EndsAWait(step.message)) {
        if (next.waits) {
          next.endings += next.pending != M::kNone ? 0 : 1;
          next.pending = step.message;
        } else if (next.lateOwner) {
          ++next.lateEndings;
          next.latePending = true;
        }
      }
      if (TellsTheUser(step.message)) ++next.texts;
      run.push_back(e);
      SCOPED_TRACE(std::string("from ") + Name(start) + ": " + trace());
      EXPECT_LE(next.endings, 1);
      EXPECT_LE(next.lateEndings, 1);
      EXPECT_LE(next.texts, 1);
      const bool ends = state != S::kDone && step.next == S::kDone;
      if (ends && next.waits && !next.pumpEnded) {
        if (start == S::kAwaited) {
          EXPECT_EQ(next.endings, 1);
        }
        if (start == S::kDeleting) {
          EXPECT_EQ(next.endings + next.texts, 1);
        }
      }
      if (ends && next.lateOwner && !next.madeNothing) {
        EXPECT_EQ(next.lateHeard + next.texts, 1);
      }
      if (start == S::kAwaited && state != S::kDone && !next.waits && !next.lateOwner && !next.owes &&
          next.pending == M::kNone && !next.latePending) {
        EXPECT_EQ(step.next, S::kDone) << "stays " << Name(step.next);
      }
      // Nothing moves a row that is done.
      if (step.next != S::kDone && next.endings <= 1 && next.lateEndings <= 1 && next.texts <= 1)
        self(self, step.next, start, next);
      run.pop_back();
    }
  };
  for (const S start : {S::kAwaited, S::kDeleting, S::kRecordAwaited, S::kHeldForTurn, S::kUnplaced}) {
    walk(walk, start, start, Told{});
  }
}

}  // namespace
