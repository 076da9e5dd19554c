// The window-message channel with the meeting client.
//
// Requests go as WM_COPYDATA to the client's top-level host window (class
// "ParlantenMeeting_HostWindow"); the client's answers come back as
// WM_COPYDATA to a hidden reply window that this process creates once
// (`InitMsgChannel`) and that hands each answer to the registered
// `IKivoOutlookPluginIPCSink`. Everything runs on the thread that created the
// reply window; replies arrive while it pumps messages or waits in its own
// SendMessage.
//
// Who may answer: only the running meeting client. A reply is taken only
// while a client host window exists, and a reply that names a sender window
// (wParam) must come from the process that owns that host window. The window
// keeps the system's default message filter, so processes of a lower
// integrity level cannot post answers into it.
#pragma once

#include <windows.h>

#include <string>

#include "platform/window.h"

// Receiver of the client's answers. `text` belongs to the channel and is
// valid only during the call; null when the answer carried no text.
class IKivoOutlookPluginIPCSink {
 public:
  virtual void IPCActionReceived(int kind, const wchar_t* text) = 0;

 protected:
  ~IKivoOutlookPluginIPCSink() = default;
};

// The process-wide reply window. Created on first use by `InitMsgChannel`
// and never destroyed before the process ends (only its window is). The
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
// client answered 0, 999 for any other answer.
int SendCopyData(int kind, const void* data, DWORD size);

// Creates the channel and its reply window on first use; later calls only
// replace the sink (even when the window was destroyed meanwhile). 0, or 999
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
