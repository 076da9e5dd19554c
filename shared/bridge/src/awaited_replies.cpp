/*
 * Keeps the list of replies that are still owed, oldest first, each as a kind and the client
 * process that owes it. An entry may be made before its process is known; Bind then fills in the
 * process, and until that happens Take cannot match it. Each accepted reply uses up one entry, so
 * a repeated reply needs a second entry.
 */
#include "bridge/awaited_replies.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bridge/client_protocol.h"

void AwaitedReplies::Expect(int kind, const ClientProcessKey& client) {
  // At the limit the oldest entry gives way, so the newest request can still be answered.
  if (entries_.size() >= kLimit) entries_.pop_front();
  entries_.push_back({kind, client});
}

void AwaitedReplies::Cancel(int kind) {
  // The newest entry of that kind belongs to the request that just failed.
  const auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                  [&](const Entry& entry) { return entry.kind == kind; });
  // The base of a reverse iterator points one past its element, hence the step before converting.
  // With kinds 4, 6, 4, Cancel(4) erases the last.
  if (found != entries_.rend()) entries_.erase(std::next(found).base());
}

void AwaitedReplies::Withdraw(int kind, const ClientProcessKey& client) {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    // An entry not yet bound matches too, since its process was unknown when the request was made.
    return entry.kind == kind && (entry.client == client || !entry.client.known());
  });
  if (found != entries_.end()) entries_.erase(found);
}

void AwaitedReplies::Bind(const ClientProcessKey& client) {
  if (!client.known()) return;
  for (Entry& entry : entries_) {
    if (!entry.client.known()) entry.client = client;
  }
}

void AwaitedReplies::DropEnded(const std::function<bool(const ClientProcessKey&)>& ended) {
  // Asked once per process: the entries mostly share one.
  std::vector<std::pair<ClientProcessKey, bool>> verdicts;
  const auto hasEnded = [&](const ClientProcessKey& client) {
    for (const auto& verdict : verdicts) {
      if (verdict.first == client) return verdict.second;
    }
    verdicts.emplace_back(client, ended(client));
    return verdicts.back().second;
  };
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return entry.client.known() && hasEnded(entry.client); }),
      entries_.end());
}

bool AwaitedReplies::Take(int kind, const ClientProcessKey& client) {
  if (!client.known()) return false;
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.kind == kind && entry.client == client;
  });
  if (found == entries_.end()) return false;
  entries_.erase(found);
  return true;
}

// The number must be followed by ';' or the end: "4;x" gives 4, while "4x", an empty text and the
// unanswered kind 7 give 0.
int AwaitedKindOfScheduleText(const char* requestText) {
  if (requestText == nullptr) return 0;
  char* end = nullptr;
  const long code = std::strtol(requestText, &end, 10);
  if (end == requestText || (*end != ';' && *end != '\0')) return 0;
  return client_protocol::ReplyKindFromData(code);
}
