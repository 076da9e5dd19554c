#include "bridge/awaited_replies.h"

#include <algorithm>
#include <cstdlib>

#include "bridge/client_protocol.h"

void AwaitedReplies::Expect(int kind) {
  if (kinds_.size() >= kLimit) kinds_.pop_front();
  kinds_.push_back(kind);
}

void AwaitedReplies::Cancel(int kind) {
  // The newest entry of that kind belongs to the request that just failed.
  const auto found = std::find(kinds_.rbegin(), kinds_.rend(), kind);
  if (found != kinds_.rend()) kinds_.erase(std::next(found).base());
}

bool AwaitedReplies::Take(int kind) {
  const auto found = std::find(kinds_.begin(), kinds_.end(), kind);
  if (found == kinds_.end()) return false;
  kinds_.erase(found);
  return true;
}

int AwaitedKindOfScheduleText(const char* requestText) {
  if (requestText == nullptr) return 0;
  char* end = nullptr;
  const long code = std::strtol(requestText, &end, 10);
  if (end == requestText || (*end != ';' && *end != '\0')) return 0;
  return client_protocol::ReplyKindFromData(code);
}
