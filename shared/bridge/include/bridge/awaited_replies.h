// The replies that the meeting client owes this process: one entry for each
// request that was sent (or with which the client was started) and whose
// answer has not arrived yet. A reply is taken only when an entry awaits its
// kind; it then uses that entry up. The client sends nothing unasked.
//
// Bounded: a client that never answers cannot make the list grow; past the
// limit the oldest entry gives way. Nothing here needs windows.h.
#pragma once

#include <cstddef>
#include <deque>

class AwaitedReplies {
 public:
  static constexpr std::size_t kLimit = 64;

  // One more reply of `kind` (a reply kind as the sink sees it) is awaited.
  void Expect(int kind);
  // Withdraws one entry of `kind` (its request was never delivered).
  void Cancel(int kind);
  // True, using one entry up, when a reply of `kind` is awaited.
  bool Take(int kind);
  std::size_t size() const { return kinds_.size(); }
  void Clear() { kinds_.clear(); }

 private:
  std::deque<int> kinds_;  // oldest first
};

// The reply kind that a schedule request awaits: its request code, the
// first ';'-separated field of the request text read as a decimal number,
// under the kind the reply window delivers it as (0 when it has none).
int AwaitedKindOfScheduleText(const char* requestText);
