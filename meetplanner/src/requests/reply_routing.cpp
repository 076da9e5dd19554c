#include "meetplanner/requests/reply_routing.h"

#include <algorithm>

#include "meetplanner/requests/create_answer.h"
#include "meetplanner/requests/pending_request.h"
#include "meetplanner/requests/pump_clock.h"

std::vector<OwedRow*> RowsTakingAnswer(const PumpLedger::Rows& rows, int kind, const std::wstring& key,
                                       const ClientProcessKey& from) {
  const ULONGLONG now = PumpNow();
  std::vector<OwedRow*> candidates;  // in the order sent
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row->Awaited(now) && row->kind == kind && AskedOf(*row, from)) candidates.push_back(row.get());
  }
  std::vector<OwedRow*> takers;
  if (!key.empty()) {
    // One request of a meeting and kind is awaited at a time; a text read
    // nobody waited for any more is read alike with the next that asked
    // the same.
    for (OwedRow* row : candidates) {
      if (row->meeting != key) continue;
      if (!takers.empty() && (kind != 4 || row->requestText != takers.front()->requestText)) continue;
      takers.push_back(row);
    }
    return takers;
  }
  if (candidates.empty()) return takers;
  // An answer that names no meeting (a refusal, "gone") is taken only where
  // no other meeting's is owed: the client answers different meetings in
  // any order, and read for another meeting it would tell a delete that
  // did not happen, refuse a text that comes, or let that meeting's next
  // answer reach a later update that asked other values.
  if (kind == 2 || kind == 3 || kind == 4) {
    for (const OwedRow* row : candidates) {
      if (row->meeting != candidates.front()->meeting) return takers;
    }
  }
  // An update's, a delete's or a text's refusal is that request's alone: one
  // of its meeting sent later, also one that asked the same, is still owed
  // its own.
  const std::wstring& asked = candidates.front()->requestText;
  for (OwedRow* row : candidates) {
    if (row->requestText == asked) takers.push_back(row);
    if (kind == 2 || kind == 3 || kind == 4) break;
  }
  return takers;
}

std::vector<OwedRow*> LateRows(const PumpLedger::Rows& rows, int kind, const std::wstring& meeting,
                               const ClientProcessKey& from) {
  const ULONGLONG now = PumpNow();
  std::vector<OwedRow*> late;
  for (const std::unique_ptr<OwedRow>& row : rows) {
    const bool owedLate = row->state == RowState::kUnowned || row->state == RowState::kPastLimit;
    if (owedLate && !row->Awaited(now) && row->kind == kind && !row->meeting.empty() &&
        (meeting.empty() || row->meeting == meeting) && AskedOf(*row, from))
      late.push_back(row.get());
  }
  return late;
}

std::wstring MeetingAsOf(const PumpLedger::Rows& rows, const OwedRow& read) {
  // The reads of it owed show the last change done, or will once taken;
  // without one, the row of that change tells: an update of the meeting,
  // or the create of the requester that reads the meeting it made.
  std::wstring asOf;
  if (read.meeting.empty()) return asOf;
  for (const std::unique_ptr<OwedRow>& row : rows) {
    const bool ofMeeting = row->meeting == read.meeting;
    if (ofMeeting && row->kind == kReplyMeetingText && row->Owed())
      return row->changedTo.empty() ? row->asOf : row->changedTo;
    const bool change = (ofMeeting && row->kind == kReplyUpdated) ||
                        (row->kind == kReplyCreated && read.waiter != nullptr && row->waiter == read.waiter);
    if (change && !row->asOf.empty()) asOf = row->asOf;
  }
  return asOf;
}

void LetGoRowsGiveWay(const PumpLedger::Rows& rows, const OwedRow& sent) {
  if (sent.meeting.empty()) return;
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row.get() == &sent || row->meeting != sent.meeting || row->kind != sent.kind || !row->Owed())
      continue;
    // Text reads let go stay awaited beside the next that asks the same, of
    // the meeting as it is: they are read alike. One of the meeting before
    // a change is told apart by what its text shows.
    const bool givesWay = sent.kind == kReplyUpdated || !row->changedTo.empty();
    if (givesWay && row->state == RowState::kUnowned && row->Awaited(sent.sentAt)) row->limit = sent.sentAt;
  }
}

bool EarlierReadOwed(const PumpLedger::Rows& rows, const std::wstring& meeting) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::unique_ptr<OwedRow>& row) {
    return row->kind == kReplyMeetingText && row->meeting == meeting && row->Owed() &&
           !row->changedTo.empty();
  });
}

void MeetingChanged(const PumpLedger::Rows& rows, OwedRow& update) {
  update.asOf = update.requestText;
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row->kind != kReplyMeetingText || row->meeting != update.meeting || !row->Owed()) continue;
    // The client takes requests in the order sent: a read sent before the
    // update shows the meeting before it, unless it asked it so already; one
    // sent after, as the update asked.
    if (row->serial > update.serial) {
      row->asOf = update.requestText;
      row->changedTo.clear();
    } else {
      row->changedTo = AsksAlike(row->asOf, update.requestText) ? std::wstring() : update.requestText;
    }
  }
}

bool MayOweHeldAnswer(const OwedRow& row, unsigned long long now) {
  return row.Awaited(now) || row.state == RowState::kUnowned;
}

bool HoldUnplaced(const PumpLedger::Rows& rows, int kind, const ClientProcessKey& from,
                  UnplacedAnswer* answer) {
  answer->kind = kind;
  answer->rows.clear();
  const ULONGLONG now = PumpNow();
  // One row of a meeting and kind is awaited at a time: each is another
  // meeting's.
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row->Awaited(now) && row->kind == kind && AskedOf(*row, from)) answer->rows.push_back(row->serial);
  }
  return answer->rows.size() > 1;
}

OwedRow* PlaceAnswer(const PumpLedger& ledger, UnplacedAnswer& answer, const std::vector<OwedRow*>& answered,
                     bool* dropped) {
  *dropped = false;
  // The client answers each request once: a row that took another answer
  // is not this one's.
  for (const OwedRow* row : answered) {
    if (row->kind != answer.kind) continue;
    answer.rows.erase(std::remove(answer.rows.begin(), answer.rows.end(), row->serial), answer.rows.end());
  }
  const ULONGLONG now = PumpNow();
  for (const std::uint64_t serial : answer.rows) {
    const OwedRow* row = ledger.Find(serial);
    if (row == nullptr || !MayOweHeldAnswer(*row, now)) {
      *dropped = true;
      return nullptr;
    }
  }
  if (answer.rows.size() != 1) {
    *dropped = answer.rows.empty();
    return nullptr;
  }
  return ledger.Find(answer.rows.front());
}

std::vector<OwedRow*> HeldUnplaced(const PumpLedger& ledger) {
  std::vector<OwedRow*> held;  // the ledger is in the order they came
  for (const std::unique_ptr<OwedRow>& row : ledger.rows()) {
    if (row->state == RowState::kUnplaced && row->kind != kReplyCreated) held.push_back(row.get());
  }
  return held;
}

void PlaceCountedAnswers(const PumpLedger& ledger, const RowMove& move) {
  // Each answer held is the answer of one row awaited of the meetings it
  // may be of, sent before it came: as many held, of some meetings only, as
  // rows awaited of those meetings answer each of them.
  // Where they read alike, whichever a row took is its own.
  const ULONGLONG now = PumpNow();
  const auto meetingOf = [&](std::uint64_t serial) {
    const OwedRow* row = ledger.Find(serial);
    return row != nullptr ? row->meeting : std::wstring();
  };
  std::vector<std::vector<std::wstring>> groups;
  std::vector<std::wstring> all;
  for (const OwedRow* holder : HeldUnplaced(ledger)) {
    std::vector<std::wstring> meetings;
    for (const std::uint64_t serial : holder->unplaced->rows) meetings.push_back(meetingOf(serial));
    all.insert(all.end(), meetings.begin(), meetings.end());
    groups.push_back(std::move(meetings));
  }
  groups.push_back(all);
  for (const std::vector<std::wstring>& meetings : groups) {
    const auto inGroup = [&](const std::wstring& meeting) {
      return std::find(meetings.begin(), meetings.end(), meeting) != meetings.end();
    };
    std::vector<OwedRow*> counted;
    std::uint64_t latest = 0;
    for (OwedRow* holder : HeldUnplaced(ledger)) {
      if (holder->state != RowState::kUnplaced) continue;
      const UnplacedAnswer& held = *holder->unplaced;
      if (!counted.empty() &&
          (holder->kind != counted.front()->kind || !(holder->client == counted.front()->client)))
        continue;
      if (!std::all_of(held.rows.begin(), held.rows.end(),
                       [&](std::uint64_t serial) { return inGroup(meetingOf(serial)); }))
        continue;
      counted.push_back(holder);
      latest = std::max(latest, held.latestSent);
      for (const std::uint64_t serial : held.rows) latest = std::max(latest, serial);
    }
    if (counted.empty()) continue;
    // A row let go counts where a held answer may still be its own.
    const auto heldMayBeOf = [&](const OwedRow& row) {
      return MayOweHeldAnswer(row, now) && std::any_of(counted.begin(), counted.end(), [&](const OwedRow* h) {
               const std::vector<std::uint64_t>& rows = h->unplaced->rows;
               return std::find(rows.begin(), rows.end(), row.serial) != rows.end();
             });
    };
    std::vector<OwedRow*> answered;
    for (const std::unique_ptr<OwedRow>& row : ledger.rows()) {
      if ((row->Awaited(now) || heldMayBeOf(*row)) && row->kind == counted.front()->kind &&
          inGroup(row->meeting) && row->serial <= latest && AskedOf(*row, counted.front()->client))
        answered.push_back(row.get());
    }
    if (answered.size() != counted.size()) continue;
    const std::wstring text = counted.front()->unplaced->text;
    bool alike = true;
    for (const OwedRow* holder : counted) alike &= holder->unplaced->text == text;
    for (OwedRow* holder : counted) move(*holder, RowEvent::kDelivered, std::wstring());
    for (OwedRow* row : answered) {
      if (alike) {
        move(*row, RowEvent::kAnswer, text);
      } else {
        move(*row, RowEvent::kAnswerUntold, std::wstring());
      }
    }
  }
}
