// HeldCreateAnswer: a create's answer that more than one create may own,
// held by a row of the pump's ledger (owed_row.h) until the record of the
// meeting it names came or will not, or, naming none, until the answers
// held before it were handed on (create_pairing.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bridge/awaited_replies.h"

class ILateMeetingOwner;

// A create whose user waited when an answer came: its place in the order
// sent, the scheduler it asked for (null: none known, or gone since) and
// its request. Its row may end before the answer goes on; who waited then
// is still known. Serial 0, no request: a save whose user waited for the
// rest of its requests, its create answered before (the answer may be
// that create's, where another create stands for it).
struct WaitedCreate {
  std::uint64_t serial = 0;
  const ILateMeetingOwner* owner = nullptr;
  std::wstring request;
};

struct HeldCreateAnswer {
  // Held answers are handed on in the order they came: the client answers
  // in order, and what one takes is no longer the next one's to take.
  std::uint64_t order = 0;
  std::wstring reply;  // as it came
  std::wstring key;    // the meeting it names; empty: none, no record to fetch
  ClientProcessKey from;
  // The last request that had gone out when it came: only a create sent by
  // then can own it.
  std::uint64_t latestSent = 0;
  // More than one create was owed an answer when it came: whichever takes
  // it may hold another request's meeting.
  bool mayBeAnothers = false;
  // The creates that might own it when it came, by their place in the
  // order sent and their request: the record is weighed against them all.
  std::vector<std::pair<std::uint64_t, std::wstring>> candidates;
  // Of those, the ones whose user waited when it came, and the saves
  // waited for then whose create is none of them: a wait given up while
  // the pump held the answer for its record still counts.
  std::vector<WaitedCreate> waited;
  std::wstring record;  // the meeting's record once it came; empty: none
};
