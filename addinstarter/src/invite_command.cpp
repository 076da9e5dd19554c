/*
 * Runs one invitation from request to helper program, driven by timers inside the thread's message
 * loop. Start asks the client for a join link, IPCActionReceived stores the answer and arms a
 * short timer, and OnTimer either processes the stored reply or starts a meeting and polls for its
 * link. ProcessReply checks the texts and hands them to the helper. The paths that finish the
 * command post WM_QUIT, which ends the loop in RunInvite.
 */
#include "addinstarter/invite_command.h"

#include <json/value.h>

#include "addinstarter/check_version.h"
#include "addinstarter/launcher.h"
#include "addinstarter/launcher_args.h"
#include "addinstarter/program_start.h"
#include "bridge/client_requests.h"
#include "brm/text/a2b.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/json_text.h"
#include "winhelpers/process.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

// 201 repeats every 500 ms while polling, 202 ends the command after 60 seconds, and 203 acts
// once, 50 ms after a reply.
constexpr UINT_PTR kPollTimer = 201;
constexpr UINT_PTR kGiveUpTimer = 202;
constexpr UINT_PTR kReplyTimer = 203;
constexpr std::uint32_t kJoinLinkCapability = 0x40;
// The box of code 6: the client's version cannot give a join link.
constexpr UINT kClientVersionCannotInviteText = 333;
constexpr wchar_t kHelperProgram[] = L"m_addinstarter.exe";
constexpr wchar_t kLauncherProgram[] = L"AddinStarter.exe";

CapabilitySource g_capabilities = &GetClientCapabilities;

}  // namespace

CapabilitySource SetCapabilitySource(CapabilitySource source) {
  const CapabilitySource previous = g_capabilities;
  g_capabilities = source != nullptr ? source : &GetClientCapabilities;
  return previous;
}

std::wstring JoinLinkOfReply(const std::wstring& reply) {
  Json::Value json;
  if (!winhelpers::ParseJson(reply, &json)) {
    WLOG(0) << L"the join-link reply could not be read (no JSON text); no invitation is sent; size "
            << reply.size();
    return std::wstring();
  }
  const std::wstring url = winhelpers::WideStringMember(json, "joinUrl");
  // The scheme must be in lower case. Blanks are tested separately because IsQuotableValue accepts
  // them.
  if (url.compare(0, 8, L"https://") != 0 || url.find(L' ') != std::wstring::npos || !IsQuotableValue(url)) {
    WLOG(0) << L"the join-link reply holds no https link that may be sent; no invitation is sent; size "
            << url.size();
    return std::wstring();
  }
  return url;
}

bool IsQuotableValue(const std::wstring& text) {
  // The empty test must come first, because back() needs at least one character.
  if (text.empty() || text.size() > 1024 || text.back() == L'\\') return false;
  for (wchar_t c : text) {
    if (c == L'"' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

CInviteToKivo::CInviteToKivo() : CMyTimer<CInviteToKivo>(this) {
  InitMsgChannel(this, GetCurrentModuleHandle());
}

CInviteToKivo::~CInviteToKivo() {
  Reset();
  // Reset leaves the reply timer running, so it is stopped here, before the channel closes.
  KillTimer(kReplyTimer);
  UninitMsgChannel();
}

void CInviteToKivo::SetParams(const std::wstring& host, const std::wstring& contacts) {
  m_strHost = host;
  m_strContacts = contacts;
}

void CInviteToKivo::PopupError(int code) {
  UINT text = 0;
  switch (code) {
    case 0:
      return;
    case 1:
      text = 107;
      break;
    case 2:
      text = 105;
      break;
    case 3:
      text = 106;
      break;
    case 4:
      text = 108;
      break;
    case 6:
      text = kClientVersionCannotInviteText;
      break;
    case 7:
      text = 209;
      break;
    case 777:
      text = 104;
      break;
    case 999:
      text = 109;
      break;
    default:
      break;
  }
  const std::wstring message = text != 0 ? LoadLauncherString(text) : std::wstring();
  ::MessageBoxW(::GetActiveWindow(), message.c_str(), LoadLauncherString(114).c_str(), MB_OK);
}

void CInviteToKivo::Start() {
  std::uint32_t mask = 0;
  const int result = g_capabilities(&mask);
  if (result != 0) {
    // The box must come before WM_QUIT is posted, because a pending WM_QUIT would close it at
    // once. The message then waits in the queue and ends the loop that RunInvite enters
    // afterwards.
    PopupError(result);
    ::PostQuitMessage(0);
    return;
  }
  if ((mask & kJoinLinkCapability) == 0) {
    PopupError(6);
    ::PostQuitMessage(0);
    return;
  }
  m_bWaiting = 1;
  // Result 5 is handled like a reply without a link: "{}" has 2 characters, so OnTimer takes the
  // branch that starts a meeting.
  if (RequestJoinUrl() == 5) IPCActionReceived(8, L"{}");
  SetTimer(kGiveUpTimer, 60000);
}

void CInviteToKivo::IPCActionReceived(int kind, const wchar_t* text) {
  if (kind != 8) return;
  // Only the text is kept here; the work waits for the timer. Once polling has begun, the poll
  // timer picks the text up.
  m_strReply = text != nullptr ? text : L"";
  SetTimer(kReplyTimer, 50);
}

// Clears the values ProcessReply reads, so it must run after it.
void CInviteToKivo::Reset() {
  m_strHost.clear();
  m_strContacts.clear();
  m_strReply.clear();
  KillTimer(kPollTimer);
  KillTimer(kGiveUpTimer);
}

LRESULT CInviteToKivo::OnTimer(UINT, WPARAM id, LPARAM, BOOL& handled) {
  handled = TRUE;
  switch (id) {
    case kPollTimer:
      if (m_strReply.size() <= 5) {
        RequestJoinUrl();
      } else {
        ProcessReply();
        Reset();
        ::PostQuitMessage(0);
      }
      break;
    case kGiveUpTimer:
      Reset();
      ::PostQuitMessage(0);
      break;
    case kReplyTimer:
      KillTimer(kReplyTimer);
      if (m_bWaiting) {
        // Cleared so that later replies cannot start a second meeting.
        m_bWaiting = 0;
        if (m_strReply.size() > 5) {
          ProcessReply();
          Reset();
          ::PostQuitMessage(0);
        } else {
          StartInstantMeeting(3);
          SetTimer(kPollTimer, 500);
          // Polling gets a full minute of its own, whatever time the first reply took.
          SetTimer(kGiveUpTimer, 60000);
        }
      }
      break;
    default:
      break;
  }
  return 0;
}

void CInviteToKivo::ProcessReply() {
  const std::wstring url = JoinLinkOfReply(m_strReply);
  if (url.empty()) return;
  const std::wstring message = LoadLauncherString(117) + url;
  if (m_strContacts.empty()) return;
  // The whole message is tested again because the text before the link counts too: 30 characters
  // and a link of 1000 exceed the limit of 1024.
  if (!IsQuotableValue(message) || !IsQuotableValue(m_strHost) || !IsQuotableValue(m_strContacts)) {
    winhelpers::DebugOut(L"Refused invitation text");
    return;
  }
  // The helper reads its values in this form; none of them can hold a
  // quote, so none can end its quotes early.
  const std::wstring parameters = L"/SendLyncMessage Message=\"" + message + L"\" Host=\"" + m_strHost +
                                  L"\" Contacts=\"" + m_strContacts + L"\"";
  if (!StartLauncherHelper(kHelperProgram, parameters)) return;
  CLyncPluginCheckVersion lync;
  // Reached only after the helper has started. The query itself may delete a stale update.
  if (lync.HasNewVersion()) StartLauncherHelper(kLauncherProgram, L"/LyncPluginCheckForUpdate");
}

int RunInvite(const std::vector<std::wstring>& args, int /*show*/) {
  std::wstring host;
  std::wstring contacts;
  if (!ArgumentValue(args, L"Host=", &host) || !ArgumentValue(args, L"Contacts=", &contacts)) return 0;
  {
    // The inner scope destroys the object, and with it the timers and the channel, before the
    // function returns.
    CInviteToKivo invite;
    invite.SetParams(host, contacts);
    invite.Start();
    RunMessageLoop();
  }
  return 0;
}

}  // namespace addinstarter
