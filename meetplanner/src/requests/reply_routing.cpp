#include "meetplanner/requests/reply_routing.h"

#include <algorithm>

std::vector<OwedRow*> RowsTakingAnswer(const PumpLedger::Rows& rows, int kind, const std::wstring& key,
                                       const ClientProcessKey& from) {
  std::vector<OwedRow*> candidates;  // in the order sent
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row->Owed() && row->kind == kind && AskedOf(*row, from)) candidates.push_back(row.get());
  }
  std::vector<OwedRow*> takers;
  if (!key.empty()) {
    for (OwedRow* row : candidates) {
      if (row->meeting != key) continue;
      takers.push_back(row);
      if (kind != 4) break;
    }
    return takers;
  }
  if (candidates.empty()) return takers;
  // An answer that names no meeting (a refusal, "gone") is taken only where
  // no other meeting's is owed: the client answers different meetings in
  // any order, and read for another meeting it would tell a delete that
  // did not happen, refuse a text that comes, or let that meeting's next
  // answer reach a later update that asked other values.
  if (kind == 2 || kind == 3 || kind == 4) {
    for (const OwedRow* row : candidates) {
      if (row->meeting != candidates.front()->meeting) return takers;
    }
  }
  // An update's refusal is that update's alone: one that asked the same is
  // still owed its own answer, which would otherwise go to the next update
  // of its meeting, one that asked other values.
  const std::wstring& asked = candidates.front()->requestText;
  for (OwedRow* row : candidates) {
    if (row->requestText == asked) takers.push_back(row);
    if (kind == 2) break;
  }
  return takers;
}

bool HoldUnplaced(const PumpLedger::Rows& rows, int kind, const ClientProcessKey& from,
                  UnplacedAnswer* answer) {
  answer->kind = kind;
  answer->rows.clear();
  answer->shared.clear();
  std::vector<const OwedRow*> owed;  // in the order sent
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row->Owed() && row->kind == kind && AskedOf(*row, from)) owed.push_back(row.get());
  }
  for (std::size_t i = 0; i < owed.size(); ++i) {
    const auto sameMeeting = [&](const OwedRow* other) { return other->meeting == owed[i]->meeting; };
    if (std::find_if(owed.begin(), owed.begin() + static_cast<std::ptrdiff_t>(i), sameMeeting) !=
        owed.begin() + static_cast<std::ptrdiff_t>(i))
      continue;  // not its meeting's oldest
    answer->rows.push_back(owed[i]->serial);
    if (std::count_if(owed.begin(), owed.end(), sameMeeting) > 1) answer->shared.push_back(owed[i]->serial);
  }
  return answer->rows.size() > 1;
}

OwedRow* PlaceAnswer(const PumpLedger& ledger, UnplacedAnswer& answer, const std::vector<OwedRow*>& took,
                     const std::vector<OwedRow*>& answeredBefore, bool* dropped) {
  *dropped = false;
  const auto among = [](const std::vector<std::uint64_t>& serials, std::uint64_t serial) {
    return std::find(serials.begin(), serials.end(), serial) != serials.end();
  };
  const auto drop = [](std::vector<std::uint64_t>& serials, std::uint64_t serial) {
    serials.erase(std::remove(serials.begin(), serials.end(), serial), serials.end());
  };
  // A row answered before this came: were this its meeting's, it would be
  // the meeting's next row owed then.
  for (const OwedRow* row : answeredBefore) {
    if (row->kind != answer.kind || !among(answer.rows, row->serial)) continue;
    std::vector<std::uint64_t> next;
    for (const std::unique_ptr<OwedRow>& other : ledger.rows()) {
      if (other->Owed() && other->kind == row->kind && other->meeting == row->meeting &&
          other->serial > row->serial && other->serial <= answer.latestSent)
        next.push_back(other->serial);
    }
    std::replace(answer.rows.begin(), answer.rows.end(), row->serial, next.empty() ? 0 : next.front());
    drop(answer.rows, 0);
    drop(answer.shared, row->serial);
    if (next.size() > 1) answer.shared.push_back(next.front());
  }
  for (const OwedRow* row : took) {
    if (row->kind != answer.kind || !among(answer.rows, row->serial)) continue;
    // Another of its meeting owed (sent since) may be what that answer was.
    const bool another = std::any_of(ledger.rows().begin(), ledger.rows().end(), [&](const auto& other) {
      return other->Owed() && other->kind == row->kind && other->meeting == row->meeting;
    });
    if (among(answer.shared, row->serial) || another) {
      *dropped = true;
      return nullptr;
    }
    drop(answer.rows, row->serial);
  }
  for (const std::uint64_t serial : answer.rows) {
    const OwedRow* row = ledger.Find(serial);
    if (row == nullptr || !row->Owed()) {
      *dropped = true;
      return nullptr;
    }
  }
  if (answer.rows.size() != 1) {
    *dropped = answer.rows.empty();
    return nullptr;
  }
  return ledger.Find(answer.rows.front());
}
