// The replies that the meeting client owes this process: one entry for each
// request that was sent (or with which the client was started) and whose
// answer has not arrived yet. A reply is taken only when an entry awaits its
// kind from the client process that runs; it then uses that entry up. The
// client sends nothing unasked.
//
// Each entry belongs to the client process that the request went to, known
// by its process id and start time; a request that starts the client awaits
// the client process found next. Entries of a process that ended are dropped:
// a client started again owes nothing that its predecessor was asked.
//
// Bounded: a client that never answers cannot make the list grow; past the
// limit the oldest entry gives way. Nothing here needs windows.h.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

// One client process: its id and start time (a reused id starts later).
// processId 0: not known yet.
struct ClientProcessKey {
  unsigned long processId = 0;
  unsigned long long startTime = 0;

  bool known() const { return processId != 0; }
  bool operator==(const ClientProcessKey& other) const {
    return processId == other.processId && startTime == other.startTime;
  }
};

class AwaitedReplies {
 public:
  static constexpr std::size_t kLimit = 64;

  // One more reply of `kind` (a reply kind as the sink sees it) is awaited
  // from `client`, or from the client found next when it is not known.
  void Expect(int kind, const ClientProcessKey& client);
  // Withdraws one entry of `kind` (its request was never delivered).
  void Cancel(int kind);
  // Withdraws the oldest entry of `kind` awaited from `client` (or from the
  // client found next, when it is not known): its receiver no longer takes
  // that answer.
  void Withdraw(int kind, const ClientProcessKey& client);
  // The entries that await the client found next await `client`.
  void Bind(const ClientProcessKey& client);
  // Drops the entries of every process for which `ended` holds.
  void DropEnded(const std::function<bool(const ClientProcessKey&)>& ended);
  // True, using one entry up, when a reply of `kind` is awaited from `client`.
  bool Take(int kind, const ClientProcessKey& client);
  std::size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    int kind;
    ClientProcessKey client;
  };
  std::deque<Entry> entries_;  // oldest first
};

// The reply kind that a schedule request awaits: its request code, the
// first ';'-separated field of the request text read as a decimal number,
// under the kind the reply window delivers it as (0 when it has none).
int AwaitedKindOfScheduleText(const char* requestText);
