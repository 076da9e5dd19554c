// UnplacedAnswer: an answer naming no meeting that no ledger row took,
// while requests of its kind for more than one meeting were owed, held by a
// row of its own (RowState::kUnplaced) while it may still be placed
// (reply_routing.h).
//
// It is the answer of the oldest owed request of one of those meetings. The
// client answers each request once, one meeting's in order, so once the
// others took an answer naming their meeting, it is the last one's. When
// one of those rows takes an answer naming its meeting while a later
// request of its meeting is owed, that row is answered either way, and
// the one held is that later request's (whose answer is then the one the
// row took) or another meeting's: the later one stands in its place. Once
// one ends without an answer (its limit, its process), nothing tells whose
// it was, and it is dropped. Where an answer that came before it was
// placed on a row, that meeting's next row owed when it came stands in
// that row's place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UnplacedAnswer {
  int kind = 0;
  std::wstring text;                  // as it came
  std::vector<std::uint64_t> rows;    // the oldest owed row of each meeting
  std::vector<std::wstring> texts;    // the answer each of them would have: `text`, or one a row stood in for
  std::vector<std::uint64_t> shared;  // those of them whose meeting had more rows owed
  std::uint64_t latestSent = 0;       // the last row that had gone out when it came
};
