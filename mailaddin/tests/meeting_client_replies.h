// The meeting client's side of a test: scenario lines for the stand-in
// meeting client that answer the profile request and the meeting requests
// with meeting 900111.
#pragma once

#include <cstdint>
#include <string>

namespace client_replies {

// The meeting that the replies describe.
constexpr char kMeetingKey[] = "900111";
constexpr char kJoinUrl[] = "https://meet.example.com/j/900111";
constexpr char kInvitation[] =
    "Join the meeting:\r\nhttps://meet.example.com/j/900111\r\nMeeting number: 900 111\r\n";

// Bytes (a serialized record) in base64, as the client sends records.
std::string Base64(const std::string& bytes);

// The reply to the profile request (kind 6): a user profile of
// host@example.com.
std::string ProfileReply(bool basicUser = false);

// The meeting record of meeting `meetingKey` (base64 of its protocol
// buffer) at `startTime` (seconds since 1970, UTC) for `duration` minutes,
// with its join link and invitation text.
// `password`: its passcode (empty: none).
std::string MeetingRecord(long long startTime, int duration, const std::string& subject,
                          const std::string& joinUrl = kJoinUrl, const std::string& invitation = kInvitation,
                          std::int64_t meetingKey = 900111, const std::string& password = std::string());

// The record of meeting 900111 as MeetingRecord writes it, with its
// invitation also as HTML (field 79), as the client sends the one that the
// meeting service wrote: the add-in writes that one into a Word body.
std::string MeetingRecordWithHtml(long long startTime, int duration, const std::string& subject,
                                  const std::string& invitation, const std::string& html);

// Replies of the meeting client to the meeting-text request (and the fetch
// of a known meeting, request code 4 too) with `record` in field 14: to the
// `nth` such request only (from 1), or with 0 to every one that no numbered
// reply answers.
std::string MeetingTextReply(const std::string& record, int nth = 0);

// The reply to every text request of meeting `key` (request code 4 with
// that key), with `record` in field 14: a client that holds more than one
// meeting answers each with its own.
std::string MeetingTextReplyFor(const std::string& key, const std::string& record);

}  // namespace client_replies
