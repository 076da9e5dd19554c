// PendingRequest: one entry of the pump's queue: a request from SendRequest
// until it goes out, or the feedback of one until it was given.
#pragma once

#include <cstdint>
#include <string>

class IKivoServiceCallback;
class IKivoOutlookPluginIPCSink;

// How a request travels to the meeting client.
enum KivoChannel : int {
  kChannelSchedule = 0,     // RequestSchedule: awaits its request code
  kChannelProfile = 1,      // RequestProfile: awaits 6
  kChannelPac = 2,          // RegisterMsgWindow: awaits 9
  kChannelScheduleFor = 3,  // UnregisterMsgWindow: awaits 11
};

// The feedback type of a request that could not be sent.
constexpr int kFeedbackSendFailed = 753;
// The reply type of a create (request code 1): the new meeting's key.
constexpr int kReplyCreated = 1;
// The reply type of a meeting's update (request code 2).
constexpr int kReplyUpdated = 2;
// The reply type of a meeting's text (request code 4).
constexpr int kReplyMeetingText = 4;

enum PendingState : int {
  kStateToSend = 2,
  kStateSent = 3,  // only a request of an unknown channel: never answered
  kStateReplied = 4,
  kStateFinished = 5,
};

// The bridge code given with feedback 753 to a request whose answer did not
// come within its row's limit; a process that ended gives code 3 (the
// client is not running).
constexpr int kCodeNoAnswerInTime = 778;
constexpr int kCodeClientEnded = 3;
// ... and to one whose answer came among others' that cannot be told apart
// (reply_routing.h).
constexpr int kCodeAnswerUntold = 779;

// The reply type a request of `channel` awaits: channel 0 its text's first
// ';'-separated field read as a decimal number (0 when it has none), 1 6,
// 2 9, 3 11; -1 (awaits nothing) for an unknown channel.
int AwaitedReplyType(int channel, const std::wstring& text);

// A request not sent yet, or the feedback of one to deliver. What went out
// and is owed is a row of the ledger (owed_row.h) until its answer is
// handed on.
struct PendingRequest {
  int channel = 0;
  int replyType = 0;
  std::wstring requestText;
  // The meeting it names (an update, a delete, a text request); empty: none.
  std::wstring meeting;
  // Not owned; null only for the pump's own request of the record that a
  // held create answer waits for.
  IKivoServiceCallback* callback = nullptr;
  IKivoOutlookPluginIPCSink* replySink = nullptr;  // the pump's reply entry
  int state = kStateToSend;
  std::wstring replyText;
  // The ledger row whose answer this feedback hands on (0: none, a failed
  // send); of a request to send, the row holding the create answer whose
  // record it asks for (0: none).
  std::uint64_t serial = 0;
  // Not delivered before this tick of the pump: an answer is heard on the
  // tick after it came.
  std::uint64_t deliverAt = 0;
  // A create's answer that may be another request's (more than one create
  // was owed one when it came): told to the requester before the answer.
  bool mayBeAnothers = false;
  // A create's meeting that came while its user still waited, handed to
  // the create's late owner once that user stopped: told to it before the
  // answer.
  bool cameInWait = false;
};
