// UnplacedAnswer: an answer naming no meeting that no ledger row took,
// while requests of its kind for more than one meeting were awaited, held by
// a row of its own (RowState::kUnplaced) while it may still be placed
// (reply_routing.h); or a create's refusal while more than one create was
// owed, placed once the others took answers or were told of theirs
// (CKivoService::PlaceCreateRefusals).
//
// It is the answer of one of those requests (one of a meeting and kind is
// awaited at a time). The client answers each request once, so once the
// others took answers, it is the last one's. Once one of them ends without
// an answer (its limit, its process), nothing tells whose it was, and it is
// dropped: a row it may be of that its own answer does not reach is told
// so at its limit (RowEvent::kAnswerUntold), not that no answer came.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UnplacedAnswer {
  int kind = 0;
  std::wstring text;                // as it came
  std::vector<std::uint64_t> rows;  // the rows awaited it may be of, each of another meeting
  std::uint64_t latestSent = 0;     // the last row that had gone out when it came
};
