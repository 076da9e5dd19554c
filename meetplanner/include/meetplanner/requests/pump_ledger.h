// PumpLedger: the rows of what the meeting client owes this process (one
// OwedRow for each request that went out and whose answer was not handed
// on), and their one binding to a client process.
//
// A request sent while no client was found (the send started it through its
// link) is owed by the client process found next, unless that process
// started after a later send that found no client either: that send started
// it, and the client the earlier send started never came; no process owes
// that request's answer (clientLost).
//
// Rows are owned here and stay at one address until DropEnded erases those
// that ended; the pump calls it only where no row is in use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "meetplanner/requests/owed_row.h"

class PumpLedger {
 public:
  using Rows = std::vector<std::unique_ptr<OwedRow>>;

  // The row of a request going out now, its serial the next in order; or
  // of a create's answer the pump holds before any request of it went out.
  // `foundNone`: the send's lookup found no client; `stamp` is the process
  // clock before the send (a process started after it may be the one the
  // send started).
  OwedRow& Open(OwedRow row, bool foundNone, unsigned long long stamp);
  // The rows not bound yet belong to `client` (a lookup found it, or it
  // answered), or to none when a later send started it.
  void Bind(const ClientProcessKey& client);
  // Whether the request sent as `serial`, to no client found yet, went to
  // `client`, found now with nothing bound since: not when a later send
  // found none either and `client` started after it.
  bool SentTo(std::uint64_t serial, const ClientProcessKey& client) const;
  void DropEnded();

  const Rows& rows() const { return rows_; }
  OwedRow* Find(std::uint64_t serial) const;
  std::uint64_t LastSerial() const { return sent_; }
  // A row that someone waits for, or whose end tells the user something:
  // the pump's timer runs for it. Rows nobody waits for end silently, at
  // the next tick or reply after their limit.
  bool AnyWaited() const;

 private:
  Rows rows_;  // in the order sent
  struct UnfoundSend {
    std::uint64_t serial;
    unsigned long long stamp;
  };
  std::vector<UnfoundSend> unfoundSends_;
  std::uint64_t sent_ = 0;
};

// Whether `row` may take an answer that `from` sent: what another process
// was asked, this one does not answer. A row whose process is not known yet
// awaits whichever answers.
bool AskedOf(const OwedRow& row, const ClientProcessKey& from);
