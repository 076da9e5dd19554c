#include "meetplanner/requests/reply_routing.h"

#include <algorithm>

std::vector<OwedRow*> RowsTakingAnswer(const PumpLedger::Rows& rows, int kind, const std::wstring& key,
                                       const ClientProcessKey& from) {
  std::vector<OwedRow*> candidates;  // in the order sent
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row->Owed() && row->kind == kind && AskedOf(*row, from)) candidates.push_back(row.get());
  }
  std::vector<OwedRow*> takers;
  if (!key.empty()) {
    for (OwedRow* row : candidates) {
      if (row->meeting != key) continue;
      takers.push_back(row);
      if (kind != 4) break;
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
  // An update's or a delete's refusal is that request's alone: one of its
  // meeting sent later, also one that asked the same, is still owed its own.
  const std::wstring& asked = candidates.front()->requestText;
  for (OwedRow* row : candidates) {
    if (row->requestText == asked) takers.push_back(row);
    if (kind == 2 || kind == 3) break;
  }
  return takers;
}

bool HoldUnplaced(const PumpLedger::Rows& rows, int kind, const ClientProcessKey& from,
                  UnplacedAnswer* answer) {
  answer->kind = kind;
  answer->rows.clear();
  answer->texts.clear();
  answer->shared.clear();
  std::vector<const OwedRow*> owed;  // in the order sent
  for (const std::unique_ptr<OwedRow>& row : rows) {
    if (row->Owed() && row->kind == kind && AskedOf(*row, from)) owed.push_back(row.get());
  }
  for (std::size_t i = 0; i < owed.size(); ++i) {
    const auto sameMeeting = [&](const OwedRow* other) { return other->meeting == owed[i]->meeting; };
    if (std::find_if(owed.begin(), owed.begin() + static_cast<std::ptrdiff_t>(i), sameMeeting) !=
        owed.begin() + static_cast<std::ptrdiff_t>(i))
      continue;  // not its meeting's oldest
    answer->rows.push_back(owed[i]->serial);
    answer->texts.push_back(answer->text);
    if (std::count_if(owed.begin(), owed.end(), sameMeeting) > 1) answer->shared.push_back(owed[i]->serial);
  }
  return answer->rows.size() > 1;
}

OwedRow* PlaceAnswer(const PumpLedger& ledger, UnplacedAnswer& answer, const std::vector<OwedRow*>& took,
                     const std::wstring& tookText, const std::vector<OwedRow*>& answeredBefore,
                     bool* dropped) {
  *dropped = false;
  const auto among = [](const std::vector<std::uint64_t>& serials, std::uint64_t serial) {
    return std::find(serials.begin(), serials.end(), serial) != serials.end();
  };
  const auto drop = [](std::vector<std::uint64_t>& serials, std::uint64_t serial) {
    serials.erase(std::remove(serials.begin(), serials.end(), serial), serials.end());
  };
  const auto at = [&](std::uint64_t serial) {
    return static_cast<std::size_t>(std::find(answer.rows.begin(), answer.rows.end(), serial) -
                                    answer.rows.begin());
  };
  const auto erase = [&](std::size_t i) {
    answer.rows.erase(answer.rows.begin() + static_cast<std::ptrdiff_t>(i));
    answer.texts.erase(answer.texts.begin() + static_cast<std::ptrdiff_t>(i));
  };
  // The rows of `row`'s meeting owed after it, sent by `latest`.
  const auto next = [&](const OwedRow& row, std::uint64_t latest) {
    std::vector<std::uint64_t> serials;
    for (const std::unique_ptr<OwedRow>& other : ledger.rows()) {
      if (other->Owed() && other->kind == row.kind && other->meeting == row.meeting &&
          other->serial > row.serial && other->serial <= latest)
        serials.push_back(other->serial);
    }
    return serials;
  };
  // Where `row` of the answer's rows is answered, its meeting's next row
  // stands in its place, with `text` the answer it would then have.
  const auto standIn = [&](std::size_t i, const OwedRow& row, const std::vector<std::uint64_t>& later,
                           const std::wstring& text) {
    drop(answer.shared, row.serial);
    if (later.empty()) {
      erase(i);
      return;
    }
    answer.rows[i] = later.front();
    answer.texts[i] = text;
    if (later.size() > 1) answer.shared.push_back(later.front());
  };
  // A row answered before this came: were this its meeting's, it would be
  // the meeting's next row owed then.
  for (const OwedRow* row : answeredBefore) {
    const std::size_t i = at(row->serial);
    if (row->kind != answer.kind || i == answer.rows.size()) continue;
    standIn(i, *row, next(*row, answer.latestSent), answer.texts[i]);
  }
  for (const OwedRow* row : took) {
    const std::size_t i = at(row->serial);
    if (row->kind != answer.kind || i == answer.rows.size()) continue;
    // With another of its meeting owed (then, or sent since), the answer it
    // took may be that one's, and this one its own: the row is answered
    // either way, and this is its meeting's next row's (the answer the row
    // took then being the next one's) or another meeting's.
    const std::vector<std::uint64_t> later = next(*row, ledger.LastSerial());
    if (among(answer.shared, row->serial) || !later.empty()) {
      if (later.empty()) {
        *dropped = true;
        return nullptr;
      }
      standIn(i, *row, later, tookText);
      continue;
    }
    erase(i);
  }
  for (const std::uint64_t serial : answer.rows) {
    const OwedRow* row = ledger.Find(serial);
    if (row == nullptr || !row->Owed()) {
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
    if (row->state == RowState::kUnplaced) held.push_back(row.get());
  }
  return held;
}

void PlaceCountedAnswers(const PumpLedger& ledger, const RowMove& move) {
  // Each answer held is the answer of one row owed of the meetings it may
  // be of, sent before it came (or standing in since): as many held, of
  // some meetings only, as rows owed of those meetings answer each of them.
  // Where they read alike, whichever a row took is its own.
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
    std::vector<OwedRow*> answered;
    for (const std::unique_ptr<OwedRow>& row : ledger.rows()) {
      if (row->Owed() && row->kind == counted.front()->kind && inGroup(row->meeting) &&
          row->serial <= latest && AskedOf(*row, counted.front()->client))
        answered.push_back(row.get());
    }
    if (answered.size() != counted.size()) continue;
    const std::wstring text = counted.front()->unplaced->texts.front();
    bool alike = true;
    for (const OwedRow* holder : counted) {
      for (const std::wstring& each : holder->unplaced->texts) alike &= each == text;
    }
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
