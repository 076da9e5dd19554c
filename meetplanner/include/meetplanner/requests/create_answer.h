// Whose meeting a create's answer is. The client's answer to a create names
// only the new meeting's key; when more than one create may have been
// answered (the user's retry beside the create it replaced, another
// appointment's create beside one whose wait ended), the pump asks for the
// meeting's text before it hands the answer on: the record in it tells which
// create asked for that meeting (its start, duration, topic and passcode).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bridge/awaited_replies.h"
#include "meetplanner/requests/kivo_service_callback.h"

// How well the meeting in `record` (a base64 meeting record; empty: none)
// fits what the create `requestText` asked for: -1 when either cannot be
// read, else a score of the values that agree (passcode, start, duration,
// topic); higher fits better. No value is demanded: the client may alter
// some, and the meeting kept is brought to what was asked anyway.
// `agreesInAll` (may be null): every value the record carries is the
// request's; only such a record tells that the meeting is that request's as
// asked.
int RecordMatch(const std::wstring& record, const std::wstring& requestText, bool* agreesInAll = nullptr);

// Whether `record` tells that its meeting is the one `ownerText` asked for,
// as asked, so that no update need bring it there: it agrees with that
// request in every value it carries, and no other create of `others` that
// asked otherwise could have been made into it. The client may round a
// start or title a meeting itself, so two requests differing only in such
// values or in values the record does not carry (a waiting room) make
// records that cannot be told apart; it keeps the passcode as asked.
bool RecordTells(const std::wstring& record, const std::wstring& ownerText,
                 const std::vector<std::wstring>& others);

// One create's answer that more than one create may own, held by the pump
// while the meeting's record is fetched (its requester: the record's text
// request goes out with this as callback).
class CCreateAnswer : public IKivoServiceCallback {
 public:
  // `reply`: the answer as it came, naming meeting `key` (empty: none, no
  // record to fetch; it only waits for its turn), from the client process
  // `from`; `latestSent`: the last request that had gone out when it
  // came (only a create sent by then can own it).
  CCreateAnswer(std::wstring reply, std::wstring key, ClientProcessKey from, std::uint64_t latestSent);

  // The record's text request: no invitation language, it is not written.
  std::wstring RecordRequestText() const;
  // The record came, or will not (a failed send, an error, the text of
  // another meeting, no answer within its row's limit): nothing tells.
  void KivoFeedback(int type, const wchar_t* text) override;

  bool Answered() const { return answered_; }
  const std::wstring& Record() const { return record_; }
  const std::wstring& Reply() const { return reply_; }
  const std::wstring& Key() const { return key_; }
  const ClientProcessKey& From() const { return from_; }
  std::uint64_t LatestSent() const { return latestSent_; }
  // More than one create was owed an answer when it came: whichever takes
  // it may hold another request's meeting.
  bool mayBeAnothers = false;
  // The creates that might own it when it came, by their place in the
  // order sent and their request: the record is weighed against them all.
  std::vector<std::pair<std::uint64_t, std::wstring>> candidates;

 private:
  std::wstring reply_;
  std::wstring key_;
  ClientProcessKey from_;
  std::uint64_t latestSent_;
  bool answered_;
  std::wstring record_;
};
