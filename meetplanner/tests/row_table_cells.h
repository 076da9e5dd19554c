// Every state and every event of a ledger row, for the tests that walk the
// row's table cell by cell.
#pragma once

#include <vector>

#include "meetplanner/requests/owed_row.h"

inline std::vector<RowState> AllStates() {
  std::vector<RowState> states;
  for (int s = 0; s < kRowStates; ++s) states.push_back(static_cast<RowState>(s));
  return states;
}

inline std::vector<RowEvent> AllEvents() {
  std::vector<RowEvent> events;
  for (int e = 0; e < kRowEvents; ++e) events.push_back(static_cast<RowEvent>(e));
  return events;
}
