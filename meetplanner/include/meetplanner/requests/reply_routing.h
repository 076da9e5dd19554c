// Which rows of the pump's ledger take an answer of the meeting client.
//
// How the client answers, which every rule here and the pump's simulation
// rest on: it answers each request at most once, and a request that names a
// meeting (an update, a delete, a text) mostly within the request's limit,
// at times after it, or never (the process that took it ended, the text is
// too large for the bridge, or the answer is lost); answers of different
// meetings, and of one meeting's requests of different kinds, come in any
// order; the answers to creates (which name no request) come in any order,
// also after their limit.
//
// The pump sends one request of a meeting and kind at a time (the next once
// it is answered or its limit passed: TurnOf in kivo_service.cpp), so an
// answer that names a meeting goes to the one row of that meeting and kind
// awaited; a row past its limit holds back no request of its meeting, and
// stays owed a while (LateRows): its answer, come late, is consumed, not
// read as the later request's. Where the two cannot be told apart (an
// update's success names only its meeting, a refusal none) the later one's
// waiter hears the first that names the meeting, and should the other
// come and differ, the user is told; a refusal naming none is told to that
// waiter as an answer that cannot be told apart. A text read nobody waits
// for holds back no read that asks the same: the two are read alike, unless
// the meeting changed between them (an update sent after the first was
// answered done): then the text tells whose it is by what it shows
// (kivo_service.h). An answer that names none (an error, a key of another
// form) goes to the oldest row of its kind. A profile or text read twice is read
// alike by the reads that asked the same; each other read still owes its
// own, and consumes it when it comes (RowEvent::kAnswerAlike).
// An answer naming none is taken only while those owed are all of one
// meeting (or once the others tell it is not theirs, unplaced_answer.h):
// read for another, it would tell a delete that did not happen, refuse a
// text that still comes, or let that meeting's next answer reach a later
// update. As many such answers held as the requests they may be of are
// one each: each of those requests is answered, and its waiter hears the
// answer where they read alike, else that its answer cannot be told from
// the others' (RowEvent::kAnswerUntold). Only rows that went out and are
// still awaited take an answer, and only from the process they went to; a
// row nobody waits for takes its answer too, and consumes it. Creates'
// answers are paired by the pump itself (kivo_service.h).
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

// The rows of `meeting`'s requests of `kind` asked of `from` that are
// owed past their limit (the client may answer them late), in the order
// sent; of every meeting's when `meeting` is empty. One whose waiter was
// not told yet that no answer came hears the answer instead.
std::vector<OwedRow*> LateRows(const PumpLedger::Rows& rows, int kind, const std::wstring& meeting,
                               const ClientProcessKey& from);

// The change of its meeting whose values `read`, a text read sent now,
// shows: the last update the client answered done, or the create that
// made it (asOf), where the pump still knows it; empty when it does not.
std::wstring MeetingAsOf(const PumpLedger::Rows& rows, const OwedRow& read);

// `sent` went out. An update: an update of its meeting let go before it is
// awaited as its own no longer (the two answers read alike). A text read:
// a read of its meeting let go, of the meeting before a change, gives way.
// Each row that gives way stays owed past that limit, as any request not
// answered within its own.
void LetGoRowsGiveWay(const PumpLedger::Rows& rows, const OwedRow& sent);

// Whether a text read of `meeting` that shows it before a change of it
// (changedTo) is still owed.
bool EarlierReadOwed(const PumpLedger::Rows& rows, const std::wstring& meeting);

// The client answered `update` done: the meeting is as it asked. The text
// reads of the meeting owed, sent before it, show it as it was before
// (changedTo, unless they asked it so); those sent after, as it asked.
void MeetingChanged(const PumpLedger::Rows& rows, OwedRow& update);

// Whether a held answer may still be `row`'s: it is awaited, or let go
// and owed past its limit (its late answer, naming its meeting, then
// tells that the held one is another row's).
bool MayOweHeldAnswer(const OwedRow& row, unsigned long long now);

// The answer naming no meeting that no row took, held while it may be
// placed (more than one meeting's rows of `kind` awaited from `from`);
// false when it cannot be.
bool HoldUnplaced(const PumpLedger::Rows& rows, int kind, const ClientProcessKey& from,
                  UnplacedAnswer* answer);

// `answered`: rows that took answers since `answer` was held (an answer
// naming their meeting, or a held one placed before it). The row `answer`
// is then known to be of, or null; `dropped`: nothing can tell any more.
OwedRow* PlaceAnswer(const PumpLedger& ledger, UnplacedAnswer& answer, const std::vector<OwedRow*>& answered,
                     bool* dropped);

// The rows holding answers that name no meeting, in the order they came; a
// create's refusal is the pump's to place (kivo_service.h).
std::vector<OwedRow*> HeldUnplaced(const PumpLedger& ledger);

// A move of a row by an event, with the answer it takes (may be empty).
using RowMove = std::function<void(OwedRow& row, RowEvent event, const std::wstring& answer)>;

// The answers held that may be of some meetings only, when there are as
// many as the rows owed of those meetings: each held answer delivered, and
// each of those rows answered, with the answer where they read alike, else
// RowEvent::kAnswerUntold.
void PlaceCountedAnswers(const PumpLedger& ledger, const RowMove& move);
