// The invite command of the Lync integration: ask the meeting client for
// the join link of a meeting and hand a message with it to the Lync helper
// program, which sends it to the contacts. Needs the client's join-link
// capability (0x40), which the bridge never reports today: without it the
// command ends in a message box.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/my_timer.h"
#include "bridge/win_msg_channel.h"

namespace addinstarter {

// The capability query behind the invite command (GetClientCapabilities by
// default; null restores it). Returns the previous one.
using CapabilitySource = int (*)(std::uint32_t* mask);
CapabilitySource SetCapabilitySource(CapabilitySource source);

// True when `text` may travel inside double quotes on a child's command
// line: not empty, at most 1024 characters, no double quote, no control
// character, and no backslash at its end (which would escape the quote).
bool IsQuotableValue(const std::wstring& text);

// The "joinUrl" of the client's join-link reply when it is an https link
// that may be quoted; empty otherwise, with a log line that says why (the
// reply by its size only). The reply window takes messages from any program
// of the session, so the link is checked before it is sent to contacts.
std::wstring JoinLinkOfReply(const std::wstring& reply);

class CInviteToKivo : public CMyTimer<CInviteToKivo>, public IKivoOutlookPluginIPCSink {
 public:
  CInviteToKivo();
  ~CInviteToKivo() override;

  void SetParams(const std::wstring& host, const std::wstring& contacts);
  void Start();
  void IPCActionReceived(int kind, const wchar_t* text) override;
  LRESULT OnTimer(UINT msg, WPARAM id, LPARAM lParam, BOOL& handled) override;
  // The box for a bridge result code (caption 114); none for 0.
  static void PopupError(int code);

 private:
  void Reset();
  void ProcessReply();

  std::wstring m_strContacts;
  std::wstring m_strReply;
  std::wstring m_strHost;
  int m_bWaiting = 0;
};

}  // namespace addinstarter
