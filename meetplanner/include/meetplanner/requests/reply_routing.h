// Which rows of the pump's ledger take an answer of the meeting client.
//
// How the client answers, which every rule here and the pump's simulation
// rest on: it answers each request once, unless the process that took it
// ended or the answer is too large for the bridge (only a meeting's text
// can be); it answers the requests of one meeting in the order they went
// out; answers of different meetings, and the answers to creates (which name
// no request), come in any order.
//
// So an answer that names a meeting goes only to the rows of that meeting:
// an update's or a delete's to the oldest (in order), a text to all of them
// (each is that meeting's text; one lost as too large then holds none of
// the next back). An answer that names none (an error, a key of another
// form) goes to the oldest row of its kind, and, but for an update, to the
// rows that asked the same: a text or profile read twice is read alike.
// A meeting's text is the oldest read's: the other reads still owe their
// own, and consume it when it comes (RowEvent::kAnswerAlike). An
// update's refusal is its own: one that asked the same values is still owed
// its answer, which the next update of its meeting would take in its stead.
// Such an answer is taken only while those owed are all of one meeting
// (or once the others tell it is not theirs, below): read for another, it
// would tell a delete that did not happen, refuse a text that still comes,
// or let that meeting's next answer reach a later update; left alone, they
// end at their limit, told. Only rows that went out and are still owed
// take an answer, and only from the process they went to; a row
// nobody waits for takes its answer too, and consumes it. Creates' answers
// are paired by the pump itself (kivo_service.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meetplanner/requests/pump_ledger.h"

// `key`: the well-formed meeting key the answer names; empty when none.
std::vector<OwedRow*> RowsTakingAnswer(const PumpLedger::Rows& rows, int kind, const std::wstring& key,
                                       const ClientProcessKey& from);

// An answer naming no meeting that no row took, while requests of its kind
// for more than one meeting were owed: it is the answer of the oldest owed
// request of one of those meetings. The client answers each request once,
// so once the others took an answer naming their meeting, it is the last
// one's; once one ends without an answer (its limit, its process), or one
// of a meeting with more requests owed (then or since) takes an answer
// (that may have been its next request's), nothing tells whose it was, and
// it is dropped. Where an answer that came before it was placed on a row,
// that meeting's next row owed when it came stands in that row's place.
struct UnplacedAnswer {
  int kind = 0;
  std::wstring text;
  std::vector<std::uint64_t> rows;    // the oldest owed row of each meeting
  std::vector<std::uint64_t> shared;  // those of them whose meeting had more rows owed
  std::uint64_t latestSent = 0;       // the last row that had gone out when it came
};

// The answer naming no meeting that no row took, held while it may be
// placed (more than one meeting's rows of `kind` owed from `from`); false
// when it cannot be.
bool HoldUnplaced(const PumpLedger::Rows& rows, int kind, const ClientProcessKey& from,
                  UnplacedAnswer* answer);

// `took`: the rows that just took an answer naming their meeting;
// `answeredBefore`: rows that took answers that came before `answer`. The
// row `answer` is then known to be of, or null; `dropped`: nothing can tell
// any more.
OwedRow* PlaceAnswer(const PumpLedger& ledger, UnplacedAnswer& answer, const std::vector<OwedRow*>& took,
                     const std::vector<OwedRow*>& answeredBefore, bool* dropped);
