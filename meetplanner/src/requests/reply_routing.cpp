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
  const std::wstring& asked = candidates.front()->requestText;
  for (OwedRow* row : candidates) {
    if (row->requestText == asked) takers.push_back(row);
  }
  return takers;
}
