/*
 * Keeps one set of Word type ids for all callers, and reads or moves a range through its Start and
 * End as a pair.
 */
#include "mailaddin/body/word_automation.h"

namespace word_automation {

TypeIds& Ids() {
  static TypeIds ids;
  return ids;
}

bool SetRange(IDispatch* range, long start, long end) {
  return PutLong(range, Ids().range, L"Start", start) && PutLong(range, Ids().range, L"End", end);
}

bool GetRange(IDispatch* range, long* start, long* end) {
  return GetLong(range, Ids().range, L"Start", start) && GetLong(range, Ids().range, L"End", end);
}

}  // namespace word_automation
