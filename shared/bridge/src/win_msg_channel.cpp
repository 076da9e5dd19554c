#include "bridge/win_msg_channel.h"

#include <cstdio>
#include <memory>
#include <new>

#include "bridge/client_protocol.h"
#include "bridge/client_text.h"
#include "bridge/wlog.h"

namespace cp = client_protocol;

namespace {

CWinMsgChannel* g_channel = nullptr;  // created once, lives until the process ends

// Replies larger than this are still delivered, but logged: the protocol's
// texts are a few kilobytes.
constexpr DWORD kLargeReplyBytes = 1u << 20;

// True when the answer comes from the running meeting client (see the header).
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
  platform::WindowSpec spec;
  spec.className = cp::kReplyWindowClass;
  spec.instance = module;
  if (!Create(spec)) {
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

HWND FindClientWindow() {
  HWND window = ::FindWindowW(cp::kHostWindowClass, nullptr);
  if (window == nullptr) window = ::FindWindowW(cp::kHostWindowClass, nullptr);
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
  const LRESULT answer = ::SendMessageW(client, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  return answer == 0 ? cp::kBridgeDone : cp::kBridgeOtherFailure;
}

int InitMsgChannel(IKivoOutlookPluginIPCSink* sink, HMODULE module) {
  if (g_channel != nullptr) {
    g_channel->sink = sink;
    return cp::kBridgeDone;
  }
  g_channel = new (std::nothrow) CWinMsgChannel();
  if (g_channel == nullptr) return cp::kBridgeOtherFailure;
  g_channel->AllocateWnd(module, sink);
  return cp::kBridgeDone;
}

int UninitMsgChannel() {
  if (g_channel == nullptr) return cp::kBridgeOtherFailure;
  CloseChannelWindow();
  return cp::kBridgeDone;
}

void SetChannelSink(IKivoOutlookPluginIPCSink* sink) {
  if (g_channel != nullptr) g_channel->sink = sink;
}

void DestroyChannelWindow() {
  if (g_channel == nullptr) return;
  g_channel->Destroy();
}

void CloseChannelWindow() {
  if (g_channel == nullptr) return;
  DestroyChannelWindow();
  g_channel->sink = nullptr;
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
