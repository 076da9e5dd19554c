#include "bridge/win_msg_channel.h"

#include <cstdio>
#include <memory>
#include <new>

#include "bridge/awaited_replies.h"
#include "bridge/client_identity.h"
#include "bridge/client_protocol.h"
#include "bridge/client_text.h"
#include "wlog/wlog.h"

namespace cp = client_protocol;

namespace {

CWinMsgChannel* g_channel = nullptr;  // created once, lives until the process ends

// Replies larger than this are still delivered, but logged: the protocol's
// texts are a few kilobytes.
constexpr DWORD kLargeReplyBytes = 1u << 20;

AwaitedReplies g_awaited;  // replies the client owes, on the reply window's thread

// The client process of the last lookup that found one, or none: the process
// that a request goes to, since every request looks the client up first.
ClientProcessKey g_lastClientFound;

constexpr int kWaitingReplyRounds = 256;

// True when the answer may come from the running meeting client (see the
// header): the installed client runs, and a sender window, when one is
// named, is one of the client's.
bool IsReplyFromClient(WPARAM senderWindow) {
  const HWND client = FindClientWindow();
  if (client == nullptr) return false;
  if (senderWindow == 0) return true;
  const HWND sender = reinterpret_cast<HWND>(senderWindow);
  if (!::IsWindow(sender)) return false;
  DWORD senderProcess = 0;
  DWORD clientProcess = 0;
  ::GetWindowThreadProcessId(sender, &senderProcess);
  ::GetWindowThreadProcessId(client, &clientProcess);
  return senderProcess != 0 && senderProcess == clientProcess;
}

}  // namespace

int CWinMsgChannel::AllocateWnd(HMODULE moduleHandle, IKivoOutlookPluginIPCSink* replySink) {
  sink = replySink;
  module = moduleHandle;
  platform::WindowParams params;
  params.className = cp::kReplyWindowClass;
  params.cursor = nullptr;
  params.instance = module;
  params.replaceForeignClass = true;
  if (!Create(params)) {
    WLOG(0) << L"CWinMsgChannel::AllocateWnd CreateWindowEx failed. lastErrorCode=" << ::GetLastError();
  }
  return 1;
}

platform::MessageMap<CWinMsgChannel> CWinMsgChannel::Messages() {
  static constexpr platform::MessageEntry<CWinMsgChannel> kMap[] = {
      {WM_COPYDATA, &CWinMsgChannel::OnCopyData}};
  return kMap;
}

LRESULT CWinMsgChannel::OnCopyData(UINT, WPARAM wParam, LPARAM lParam, bool&) {
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (sink == nullptr || data == nullptr) return 1;
  if (!IsReplyFromClient(wParam)) {
    WLOG(0) << L"CWinMsgChannel::WindowProc reply refused: the sender is not the meeting client. kind="
            << static_cast<unsigned long long>(data->dwData);
    return 1;
  }

  const int kind = cp::ReplyKindFromData(static_cast<std::int64_t>(static_cast<LONG_PTR>(data->dwData)));
  // What a client that ended was asked, its successor does not owe.
  g_awaited.DropEnded(&HasClientProcessEnded);
  if (!g_awaited.Take(kind, g_lastClientFound)) {
    WLOG(0) << L"CWinMsgChannel::WindowProc reply of kind "
            << static_cast<long long>(static_cast<LONG_PTR>(data->dwData))
            << L" dropped: no request awaits it";
    return 1;
  }
  if (kind == 0) {
    WLOG(1) << L"CWinMsgChannel::WindowProc reply of unknown kind "
            << static_cast<long long>(static_cast<LONG_PTR>(data->dwData)) << L" delivered as kind 0";
  }
  const char* bytes = static_cast<const char*>(data->lpData);
  if (data->cbData > 1 && bytes != nullptr && bytes[0] != '\0') {
    if (bytes[data->cbData - 1] != '\0') {
      WLOG(1) << L"CWinMsgChannel::WindowProc reply of kind " << kind
              << L" has no terminator; its last byte is dropped";
    }
    if (data->cbData > kLargeReplyBytes) {
      WLOG(1) << L"CWinMsgChannel::WindowProc large reply of kind " << kind << L": " << data->cbData
              << L" bytes";
    }
    // The last byte counts as the terminator whatever it holds; the text ends
    // at the first NUL before it.
    std::string text(bytes, data->cbData - 1);
    text.resize(std::char_traits<char>::length(text.c_str()));
    const std::wstring wide = Utf8ToWide(text.c_str());
    sink->IPCActionReceived(kind, wide.c_str());
    return 0;
  }
  WLOG(2) << L"CWinMsgChannel::WindowProc reply of kind " << kind << L" without text (" << data->cbData
          << L" bytes)";
  sink->IPCActionReceived(kind, nullptr);
  return 0;
}

namespace {

// The first top-level window of the client's class that the installed client
// owns; windows of that class in other processes are passed over.
HWND FindInstalledClientWindow(ClientProcessKey* client) {
  HWND window = nullptr;
  while ((window = ::FindWindowExW(nullptr, window, cp::kHostWindowClass, nullptr)) != nullptr) {
    if (IsInstalledClientWindow(window, client)) return window;
  }
  return nullptr;
}

}  // namespace

HWND FindClientWindow() {
  ClientProcessKey client;
  HWND window = FindInstalledClientWindow(&client);
  if (window == nullptr) window = FindInstalledClientWindow(&client);
  g_lastClientFound = window != nullptr ? client : ClientProcessKey{};
  // Replies awaited from a client being started are owed by the first one found.
  if (window != nullptr) g_awaited.Bind(client);
  return window;
}

bool IsClientWindowPresent() {
  return FindClientWindow() != nullptr;
}

int SendCopyData(int kind, const void* data, DWORD size) {
  const HWND client = FindClientWindow();
  if (client == nullptr) return cp::kBridgeNoClientWindow;
  COPYDATASTRUCT copy = {};
  copy.dwData = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(kind));
  copy.cbData = size;
  copy.lpData = const_cast<void*>(data);
  LRESULT answer = 0;
  if (!SendToClient(client, copy, &answer)) return cp::kBridgeOtherFailure;
  return answer == 0 ? cp::kBridgeDone : cp::kBridgeOtherFailure;
}

bool SendToClient(HWND client, const COPYDATASTRUCT& copy, LRESULT* answer, bool* stillQueued) {
  DWORD_PTR result = 0;
  const ULONGLONG started = ::GetTickCount64();
  if (!::SendMessageTimeoutW(client, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                             SMTO_NORMAL | SMTO_ABORTIFHUNG, kClientSendTimeoutMs, &result)) {
    const DWORD error = ::GetLastError();
    const ULONGLONG took = ::GetTickCount64() - started;
    // A failed send leaves the message with the client only when it waited
    // out the time limit: the message went into the client's queue, or its
    // window procedure holds it. A send to a window that counts as hung (its
    // thread asked for no message for 5 s) is refused before anything is
    // queued and returns at once, as does one whose client died meanwhile.
    // The error does not tell them apart (a time-out for both a refusal and
    // a send waited out, under Wine as on Windows), so the time taken does.
    // Whether the window counts as hung cannot be asked instead: that
    // changes between the question and the send. The slack covers the
    // tick's coarseness; a refusal takes milliseconds.
    const bool waitedOut = took + kSendTimeSlackMs >= kClientSendTimeoutMs;
    const bool queued = waitedOut && ::IsWindow(client) != FALSE;
    if (queued) {
      WLOG(0) << L"Send message to Kivo client timed out; the request stays in its queue. lastErrorCode="
              << error;
    } else {
      WLOG(0) << L"Send message to Kivo client refused after " << took
              << L" ms: the client hangs or its window is gone; nothing was queued. lastErrorCode=" << error;
    }
    if (stillQueued != nullptr) *stillQueued = queued;
    return false;
  }
  *answer = static_cast<LRESULT>(result);
  return true;
}

namespace {

// Handles the sends that already wait for the reply window's thread. A
// thread waiting in its own SendMessage handles them first, so a reply
// parked before a request went out would otherwise be met while the request
// awaits it. Only the reply window's own thread can handle them.
void HandleWaitingReplies() {
  const HWND window = GetChannelWindow();
  if (window == nullptr || ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) return;
  // PM_QS_SENDMESSAGE: the sent messages only; posted ones stay queued. The
  // bound keeps senders that never stop from holding the request up.
  for (int round = 0;
       round < kWaitingReplyRounds && (HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
       ++round) {
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

void ExpectReply(int kind) {
  // Replies that arrived before the request goes out meet no entry of its kind.
  HandleWaitingReplies();
  g_awaited.Expect(kind, g_lastClientFound);
}

void CancelExpectedReply(int kind) {
  g_awaited.Cancel(kind);
}

void WithdrawExpectedReply(int kind, const ClientProcessKey& client) {
  g_awaited.Withdraw(kind, client);
}

ClientProcessKey CurrentClientProcess() {
  return g_lastClientFound;
}

int InitMsgChannel(IKivoOutlookPluginIPCSink* sink, HMODULE module) {
  if (g_channel == nullptr) {
    g_channel = new (std::nothrow) CWinMsgChannel();
    if (g_channel == nullptr) return cp::kBridgeOtherFailure;
  }
  SetChannelSink(sink);
  // A window that an earlier receiver's end destroyed is made again: the
  // client answers only to a window that exists.
  if (!g_channel->IsLive()) g_channel->AllocateWnd(module, sink);
  return cp::kBridgeDone;
}

int UninitMsgChannel() {
  if (g_channel == nullptr) return cp::kBridgeOtherFailure;
  CloseChannelWindow();
  return cp::kBridgeDone;
}

void SetChannelSink(IKivoOutlookPluginIPCSink* sink) {
  if (g_channel == nullptr) return;
  // The answers awaited belong to the receiver that asked for them.
  if (sink != g_channel->sink) g_awaited.Clear();
  g_channel->sink = sink;
}

void DestroyChannelWindow() {
  if (g_channel == nullptr) return;
  g_channel->Destroy();
}

void CloseChannelWindow() {
  if (g_channel == nullptr) return;
  DestroyChannelWindow();
  SetChannelSink(nullptr);
}

HWND GetChannelWindow() {
  return g_channel == nullptr ? nullptr : g_channel->Handle();
}

std::string ChannelWindowText() {
  char text[128] = {};
  const auto value = static_cast<std::int32_t>(reinterpret_cast<LONG_PTR>(GetChannelWindow()));
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return text;
}
