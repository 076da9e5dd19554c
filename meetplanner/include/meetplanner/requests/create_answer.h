// Whose meeting a create's answer is. The client's answer to a create names
// only the new meeting's key; when more than one create may have been
// answered (the user's retry beside the create it replaced, another
// appointment's create beside one whose wait ended), the pump asks for the
// meeting's text before it hands the answer on: the record in it tells which
// create asked for that meeting (its start, duration, topic and passcode).
// The pump holds the answer meanwhile (held_create_answer.h).
#pragma once

#include <string>
#include <vector>

// How well the meeting in `record` (a base64 meeting record; empty: none)
// fits what the create `requestText` asked for: -1 when either cannot be
// read, else a score of the values that agree (passcode, start, duration,
// topic, the waiting room where the record carries it); higher fits
// better. No value is demanded: the client may alter some, and the meeting
// kept is brought to what was asked anyway. `agreesInAll` (may be null):
// every value the record carries is the request's; only such a record
// tells that the meeting is that request's as asked.
int RecordMatch(const std::wstring& record, const std::wstring& requestText, bool* agreesInAll = nullptr);

// Whether the client may have made the meeting in `record` from the create
// `requestText`: the passcode, the duration and the waiting room (where the
// record carries them) are as asked, the topic is as asked or a title made
// after it, and the start or the topic is as asked (it may round the one,
// title the meeting itself after the other). False when either cannot be
// read.
bool RecordMayBeOf(const std::wstring& record, const std::wstring& requestText);

// Whether `record` tells that its meeting is the one `ownerText` asked for,
// as asked, so that no update need bring it there: it agrees with that
// request in every value it carries, and no other create of `others` that
// asked otherwise could have been made into it. The client may round a
// start or title a meeting itself, so two requests differing only in such
// values or in values the record does not carry (a waiting room) make
// records that cannot be told apart; it keeps the passcode as asked.
bool RecordTells(const std::wstring& record, const std::wstring& ownerText,
                 const std::vector<std::wstring>& others);

// Whether two requests of a meeting (a create, an update) ask the same of
// it, the meeting key they name aside.
bool AsksAlike(const std::wstring& first, const std::wstring& second);

// Whether `text`, a meeting's text, shows the meeting as `requestText` (a
// create or an update) asked it: its record agrees with the request in
// every value it carries. False when either cannot be read.
bool TextShows(const std::wstring& text, const std::wstring& requestText);

// The request of the text of meeting `key`, which holds its record: no
// invitation language, it is not written.
std::wstring RecordRequestText(const std::wstring& key);
// The record in `text`, an answer to that request for meeting `key`; empty
// when it is the text of another meeting or holds none: only the record of
// the meeting named tells anything of it.
std::wstring RecordOfMeeting(const std::wstring& text, const std::wstring& key);
