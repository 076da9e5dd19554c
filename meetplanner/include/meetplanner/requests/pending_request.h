// PendingRequest: one request queued on the pump, from SendRequest until
// its feedback was given (or its requester removed it).
#pragma once

#include <cstdint>
#include <string>

#include "bridge/awaited_replies.h"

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

enum PendingState : int {
  kStateToSend = 2,
  kStateSent = 3,
  kStateReplied = 4,
  kStateFinished = 5,
};

// The reply type a request of `channel` awaits: channel 0 its text's first
// ';'-separated field read as a decimal number (0 when it has none), 1 6,
// 2 9, 3 11; -1 (awaits nothing) for an unknown channel.
int AwaitedReplyType(int channel, const std::wstring& text);

struct PendingRequest {
  int channel = 0;
  int replyType = 0;
  std::wstring requestText;
  // The meeting it names (an update, a delete, a text request); empty: none.
  std::wstring meeting;
  IKivoServiceCallback* callback = nullptr;        // not owned, never null
  IKivoOutlookPluginIPCSink* replySink = nullptr;  // the pump's reply entry
  int state = kStateToSend;
  std::wstring replyText;
  // A create still awaited after its requester stopped waiting (its
  // callback is then a CLateCreate): it takes only a reply of its own.
  bool late = false;
  // The client process it went to; not known before it went out, or when
  // it started the client.
  ClientProcessKey client;
  // Its place in the order in which requests went out (0: not sent yet):
  // an answer can be owed only by a request sent before it came.
  std::uint64_t serial = 0;
  // It started the client, and another send started one again before its
  // client was found: no process is known to owe its answer.
  bool clientLost = false;
  // A create's answer that may be another request's (more than one create
  // was owed one when it came): told to the requester before the answer.
  bool mayBeAnothers = false;
};
