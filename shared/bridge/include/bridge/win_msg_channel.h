// The window-message channel with the meeting client.
//
// Requests go as WM_COPYDATA to the client's top-level host window (class
// "ParlantenMeeting_HostWindow"); the client's answers come back as
// WM_COPYDATA to a hidden reply window that this process creates when a
// receiver registers (`InitMsgChannel`) and destroys when it ends and that hands each answer to the
// registered `IKivoOutlookPluginIPCSink`. Everything runs on the thread that created the reply window;
// replies arrive while it pumps messages or waits in its own SendMessage.
//
// Who is the client: requests go only to a host window that the installed
// client's process owns (client_identity.h: its program is the client's
// executable in an install folder and passes the publisher check); windows of
// that class in any other process are neither sent to nor believed.
//
// Which replies are taken: one for each request that awaits an answer
// (ExpectReply), only while the installed client process that the request
// went to runs (what a client that ended was asked, a client started again
// does not owe), and, when the reply names a sender window (wParam), only
// when that window is the client's. Anything else is logged and dropped.
// An awaited reply stays awaited when its requester stops waiting for it:
// the receiver decides whether a late reply still counts (the scheduling
// component takes a create's late answer for a bounded time only).
//
// Replies already waiting for this thread when a request goes out are
// handled (and refused) before its answer is awaited, so only a reply sent
// after the request went out can be taken for it.
//
// What this does not stop: the client answers with wParam 0, and a window
// message does not tell its receiver who sent it. So another process of the
// same user, on the same desktop and at the same integrity level, can still
// put a reply of an awaited kind into the sink when it sends it after the
// request went out and before the client's answer: during the send (the
// waiting thread handles incoming sends) or while the thread pumps
// afterwards, for example by sending replies over and over. The reply window
// keeps the system's default message filter (it is never opened to lower
// integrity levels), so less trusted processes cannot send to it at all.
// Sends to the client have a time limit: a client that hangs cannot hang the
// caller's thread.
#pragma once

#include <windows.h>

#include <string>

#include "bridge/awaited_replies.h"
#include "platform/window.h"

// Receiver of the client's answers. `text` belongs to the channel and is
// valid only during the call; null when the answer carried no text.
class IKivoOutlookPluginIPCSink {
 public:
  virtual void IPCActionReceived(int kind, const wchar_t* text) = 0;

 protected:
  ~IKivoOutlookPluginIPCSink() = default;
};

// The process-wide reply channel. Created on first use by `InitMsgChannel`
// and never destroyed before the process ends (only its window is, and
// made again for the next receiver). The
// channel owns its window; GetChannelWindow hands out the handle only.
class CWinMsgChannel : public platform::Window<CWinMsgChannel> {
 public:
  // Stores sink and module and creates the reply window. Always 1; a window
  // that cannot be created leaves the channel without a window.
  int AllocateWnd(HMODULE module, IKivoOutlookPluginIPCSink* sink);

  static platform::MessageMap<CWinMsgChannel> Messages();

  IKivoOutlookPluginIPCSink* sink = nullptr;  // not owned
  HMODULE module = nullptr;                   // not owned: the module the window class belongs to

 private:
  LRESULT OnCopyData(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
};

// The client's host window (looked up twice, by class alone), or null.
HWND FindClientWindow();
bool IsClientWindowPresent();

// Sends one WM_COPYDATA to the host window: 5 with no window, 0 when the
// client answered 0, 999 for any other answer and when the send timed out.
int SendCopyData(int kind, const void* data, DWORD size);

// How long a send waits for the client's window procedure; a client that
// does not pump messages at all fails the send at once.
constexpr UINT kClientSendTimeoutMs = 5000;

// A failed send that returned this much before its time limit was not waited
// out (see SendToClient).
constexpr UINT kSendTimeSlackMs = 500;

// Sends `copy` to `client` with the time limit. False (logged) when the
// send timed out or the client hangs; else the window procedure's answer.
// `stillQueued` (when given) tells, after a failed send, whether the client
// took the message: the send waited out its time limit and the client's
// window is still there, so the message stays in its queue (or in its
// window procedure) and the client may still handle it once it is free.
// False for a send that the system refused at once because the client's
// window counts as hung (it has not asked for messages for some seconds):
// nothing was queued, and nothing of it will ever reach the client.
bool SendToClient(HWND client, const COPYDATASTRUCT& copy, LRESULT* answer, bool* stillQueued = nullptr);

// One more reply of `kind` (as the sink sees it) is awaited from the client:
// called before the request that asks for it goes out, on the reply window's
// thread; the replies already waiting are handled first. The reply is owed
// by the client process that the last lookup found (every request looks the
// client up first), or, when it found none (the client is being started), by
// the first client process found afterwards. A request that could
// not be delivered withdraws its entry again. A change of the sink forgets
// every awaited reply: they belong to the receiver that asked.
void ExpectReply(int kind);
void CancelExpectedReply(int kind);
// The receiver no longer takes the answer of a request of `kind` that went
// to `client` (it stopped waiting for it): one such entry is withdrawn.
void WithdrawExpectedReply(int kind, const ClientProcessKey& client);

// The client process that the last lookup found (not known when it found
// none): right after a request went out, the process it went to; while the
// sink handles a reply, the process that sent it.
ClientProcessKey CurrentClientProcess();

// Creates the channel and its reply window on first use; later calls
// replace the sink and make the window again when it was destroyed
// meanwhile (a receiver that ended and a new one that starts). 0, or 999
// when the channel cannot be allocated.
int InitMsgChannel(IKivoOutlookPluginIPCSink* sink, HMODULE module);

// Destroys the reply window and clears the sink; the channel stays. 999 when
// there is no channel, else 0.
int UninitMsgChannel();

void SetChannelSink(IKivoOutlookPluginIPCSink* sink);
void CloseChannelWindow();    // destroys the window, clears handle and sink
void DestroyChannelWindow();  // destroys the window, clears the handle only
HWND GetChannelWindow();

// The reply window's handle as a signed decimal of its 32-bit value ("0"
// without a window): the payload that tells the client where to answer.
std::string ChannelWindowText();
