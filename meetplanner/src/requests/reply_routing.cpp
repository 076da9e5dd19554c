#include "meetplanner/requests/reply_routing.h"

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
  // An update's or a delete's answer that names no meeting (a refusal,
  // "gone") is taken only where no other meeting's is owed: the client
  // answers different meetings in any order, and read for another meeting
  // it would tell a delete that did not happen, or let that meeting's next
  // answer reach a later update that asked other values.
  if (kind == 2 || kind == 3) {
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
