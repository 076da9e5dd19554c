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
// form) goes to the oldest row of its kind. An update's or a delete's is
// that request's alone: the next of its meeting, also one that asked the
// same, is owed its own answer, and read one request early it would tell
// a delete or an update that did not happen. A text or profile read twice
// is read alike by the reads that asked the same (the oldest one's may be
// lost as too large). Each answer the oldest read's, the other reads still
// owe their own, and consume it when it comes (RowEvent::kAnswerAlike).
// An answer naming none is taken only while those owed are all of one
// meeting (or once the others tell it is not theirs, unplaced_answer.h):
// read for another, it would tell a delete that did not happen, refuse a
// text that still comes, or let that meeting's next answer reach a later
// update. As many such answers held as the requests they may be of are
// one each: each of those requests is answered, and its waiter hears the
// answer where they read alike, else that its answer cannot be told from
// the others' (RowEvent::kAnswerUntold). Only rows that went out and are
// still owed take an answer, and only from the process they went to; a row
// nobody waits for takes its answer too, and consumes it. Creates' answers
// are paired by the pump itself (kivo_service.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "meetplanner/requests/pump_ledger.h"
#include "meetplanner/requests/unplaced_answer.h"

// `key`: the well-formed meeting key the answer names; empty when none.
std::vector<OwedRow*> RowsTakingAnswer(const PumpLedger::Rows& rows, int kind, const std::wstring& key,
                                       const ClientProcessKey& from);

// The answer naming no meeting that no row took, held while it may be
// placed (more than one meeting's rows of `kind` owed from `from`); false
// when it cannot be.
bool HoldUnplaced(const PumpLedger::Rows& rows, int kind, const ClientProcessKey& from,
                  UnplacedAnswer* answer);

// `took`: the rows that just took `tookText`, an answer naming their
// meeting; `answeredBefore`: rows that took answers that came before
// `answer`. The row `answer` is then known to be of (its answer
// answer.texts.front()), or null; `dropped`: nothing can tell any more.
OwedRow* PlaceAnswer(const PumpLedger& ledger, UnplacedAnswer& answer, const std::vector<OwedRow*>& took,
                     const std::wstring& tookText, const std::vector<OwedRow*>& answeredBefore,
                     bool* dropped);

// The rows holding answers that name no meeting, in the order they came.
std::vector<OwedRow*> HeldUnplaced(const PumpLedger& ledger);

// A move of a row by an event, with the answer it takes (may be empty).
using RowMove = std::function<void(OwedRow& row, RowEvent event, const std::wstring& answer)>;

// The answers held that may be of some meetings only, when there are as
// many as the rows owed of those meetings: each held answer delivered, and
// each of those rows answered, with the answer where they read alike, else
// RowEvent::kAnswerUntold.
void PlaceCountedAnswers(const PumpLedger& ledger, const RowMove& move);
