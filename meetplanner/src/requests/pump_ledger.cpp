/*
 * Records the requests sent as rows and ties each to the client process that owes its answer. Open
 * numbers the rows in send order and notes the sends that found no client; Bind uses those notes
 * to judge whether a client found later can be the one a row was sent to. Rows are held by
 * pointer, so a reference from Open survives further additions, until DropEnded removes the row.
 */
#include "meetplanner/requests/pump_ledger.h"

#include <algorithm>
#include <utility>

#include "wlog/wlog.h"

bool AskedOf(const OwedRow& row, const ClientProcessKey& from) {
  if (row.clientLost) return false;
  // An unknown process on either side counts as a match, since nothing rules it out.
  return !from.known() || !row.client.known() || row.client == from;
}

OwedRow& PumpLedger::Open(OwedRow row, bool foundNone, unsigned long long stamp) {
  row.serial = ++sent_;
  if (foundNone) unfoundSends_.push_back({row.serial, stamp});
  rows_.push_back(std::make_unique<OwedRow>(std::move(row)));
  return *rows_.back();
}

bool PumpLedger::SentTo(std::uint64_t serial, const ClientProcessKey& client) const {
  return std::none_of(unfoundSends_.begin(), unfoundSends_.end(), [&](const UnfoundSend& send) {
    // A later send that found no client shows that a process started since then never got the
    // earlier request. If send 5 found none at stamp 100, row 4 rejects a client started at 100
    // but accepts one started at 99.
    return send.serial > serial && client.startTime >= send.stamp;
  });
}

void PumpLedger::Bind(const ClientProcessKey& client) {
  if (!client.known()) return;
  bool unknownLeft = false;
  for (const std::unique_ptr<OwedRow>& row : rows_) {
    // A row once bound or lost is not judged again when another client appears.
    if (!row->Open() || row->client.known() || row->clientLost) continue;
    if (!SentTo(row->serial, client)) {
      WLOG(1) << L"a request that started the client is owed by no client process found";
      row->clientLost = true;
    } else {
      row->client = client;
    }
  }
  for (const std::unique_ptr<OwedRow>& row : rows_) {
    unknownLeft |= row->Open() && !row->client.known() && !row->clientLost;
  }
  // What is bound or lost needs those sends no more.
  if (!unknownLeft) unfoundSends_.clear();
}

void PumpLedger::DropEnded() {
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                             [](const std::unique_ptr<OwedRow>& row) { return !row->Open(); }),
              rows_.end());
}

OwedRow* PumpLedger::Find(std::uint64_t serial) const {
  for (const std::unique_ptr<OwedRow>& row : rows_) {
    if (row->serial == serial) return row.get();
  }
  return nullptr;
}

bool PumpLedger::AnyWaited() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const std::unique_ptr<OwedRow>& row) {
    // Rows in these three states may still be open, but they do not count as waited for.
    return row->Open() && row->state != RowState::kUnowned && row->state != RowState::kUnheard &&
           row->state != RowState::kUnplaced;
  });
}
