// The "sip:" link handler: taking the role over from Lync for the current
// user (Lync's command kept in "lyncbak"), giving it back, and handling the
// links Windows then hands us.
#include <windows.h>

#include <cwctype>

#include "addinstarter/launcher.h"
#include "addinstarter/launcher_args.h"
#include "addinstarter/program_start.h"
#include "addinstarter/registry_text.h"
#include "addinstarter/sip_link.h"
#include "bridge/client_requests.h"
#include "brm/text/a2b.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/registry.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

// One key holds both the live command, as its default value, and Lync's saved command under
// kBackupValue. It lies in the user's own classes, which Windows prefers to the machine-wide ones.
constexpr wchar_t kSipCommandKey[] = L"SOFTWARE\\Classes\\sip\\shell\\open\\command";
constexpr wchar_t kBackupValue[] = L"lyncbak";
constexpr wchar_t kLync15Key[] = L"Software\\Microsoft\\Office\\15.0\\Lync";
constexpr wchar_t kLync16Key[] = L"Software\\Microsoft\\Office\\16.0\\Lync";
constexpr wchar_t kDisabledRegistrations[] = L"DisabledProtocolHandlerRegistrations";
// Lync's program as its installer registers it for the whole machine.
constexpr wchar_t kLyncAppPathKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\lync.exe";
constexpr wchar_t kHelperProgram[] = L"m_addinstarter.exe";

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The default value of HKCU\kSipCommandKey; empty when missing.
std::wstring ReadSipCommand() {
  // ReadRegText leaves the string alone when it fails, so a missing value comes back as empty
  // text.
  std::wstring command;
  ReadRegText(HKEY_CURRENT_USER, kSipCommandKey, nullptr, 0, &command);
  return command;
}

// Lync's program from the machine-wide registration, in either view; empty
// when none names an existing "lync.exe".
std::wstring FindLyncProgram() {
  // A view whose entry is missing or does not pass the checks below only moves the search on to
  // the other view.
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    std::wstring path;
    if (!ReadRegText(HKEY_LOCAL_MACHINE, kLyncAppPathKey, nullptr, view, &path)) continue;
    // The file functions need the bare path. The size test keeps a lone quote from counting as
    // both the opening and the closing one.
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
      path = path.substr(1, path.size() - 2);
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::wstring name = Lower(separator == std::wstring::npos ? path : path.substr(separator + 1));
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (name == L"lync.exe" && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return path;
  }
  return std::wstring();
}

}  // namespace

// Searches the whole command in lower case, so quotes, folder and parameters do not matter:
// "C:\Office\LYNC.EXE" "%1" counts as Lync. A missing command does not.
bool IsLyncDefaultSipHandler() {
  const std::wstring command = Lower(ReadSipCommand());
  winhelpers::DebugOut(command.c_str());
  const bool lync = command.find(L"lync.exe") != std::wstring::npos;
  winhelpers::DebugOut(lync ? L"lync is default sip handler" : L"lync is NOT default sip handler");
  return lync;
}

int RegisterSipHandler() {
  // Nothing is changed unless Lync holds the role. After a registration the command names
  // addinstarter.exe, so a second call normally ends here and does not replace Lync's saved
  // command with our own.
  if (!IsLyncDefaultSipHandler()) return -1;
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) {
    // The command would name no program and every link would fail; Lync's
    // command stays in place instead.
    const wchar_t refusal[] =
        L"sip handler not registered: the launcher's path has MAX_PATH characters or more";
    winhelpers::DebugOut(refusal);
    WLOG(0) << refusal;
    return kSipHandlerPathTooLong;
  }
  // The quotes around %1 are required: DecideCommand answers kNone for a link that arrives without
  // them.
  const std::wstring command = QuoteArgument(folder + L"\\addinstarter.exe") + L" \"%1\"";
  winhelpers::DebugOut(command.c_str());
  // Lync's command must be read and saved before the default value is overwritten, or there would
  // be nothing to give back.
  const std::wstring lync = ReadSipCommand();
  WriteRegString(HKEY_CURRENT_USER, kSipCommandKey, kBackupValue, Brm::CStringT<wchar_t>(lync.c_str()));
  WriteRegDefaultText(HKEY_CURRENT_USER, kSipCommandKey, command);
  // Both Office versions get the value, whichever is installed; UnregisterSipHandler removes it
  // from both.
  WriteRegDword(HKEY_CURRENT_USER, kLync16Key, kDisabledRegistrations, 4);
  WriteRegDword(HKEY_CURRENT_USER, kLync15Key, kDisabledRegistrations, 4);
  return 0;
}

int UnregisterSipHandler() {
  Brm::CStringT<wchar_t> backup;
  ReadRegString(HKEY_CURRENT_USER, kSipCommandKey, kBackupValue, backup);
  // With no saved command the default value stays as it is. The backup is deleted only after the
  // restore, so a run cut short between the two can be repeated.
  if (!backup.IsEmpty()) {
    WriteRegDefaultText(HKEY_CURRENT_USER, kSipCommandKey, backup.c_str());
    DeleteRegValue(HKEY_CURRENT_USER, kSipCommandKey, kBackupValue);
  }
  winhelpers::DebugOut(L"delete DisabledProtocolHandlerRegistrations");
  for (const wchar_t* key : {kLync15Key, kLync16Key}) {
    winhelpers::DebugOut(key);
    DeleteRegValue(HKEY_CURRENT_USER, key, kDisabledRegistrations);
  }
  return 0;
}

// Expects the link without its outer quotes, as SplitArguments delivers it. Each path returns 0,
// so the exit code does not tell whether the link was refused, passed on or joined.
int HandleSipUri(const std::wstring& link) {
  const SipLink parsed = ParseSipLink(link);
  if (parsed.kind == SipLinkKind::kRefused) {
    const std::wstring refusal = L"Refused sip link: " + DescribeLink(link);
    winhelpers::DebugOut(refusal.c_str());
    WLOG(1) << refusal;
    return 0;
  }
  if (parsed.kind == SipLinkKind::kOther) {
    winhelpers::DebugOut(L"Transfer to lync to handle");
    const std::wstring lync = FindLyncProgram();
    // Without an installed Lync the link is dropped with no message to the user.
    if (lync.empty()) return 0;
    winhelpers::DebugOutF(L"Lync path:%ls", lync.c_str());
    // Lync does not carry the product publisher's signature, so a trusted signature of any signer
    // is accepted here. The link has passed ParseSipLink and is quoted, so it stays a single
    // argument.
    StartCheckedProgram(lync, QuoteArgument(link), Signer::kAnyTrusted);
    return 0;
  }
  bool running = false;
  // The return value decides: 2 goes to the helper program below, anything else sends the join
  // request from this process.
  if (IsClientRunning(&running) != 2) {
    winhelpers::DebugOutF(L"Meeting Id is:%ls", parsed.meetingId.c_str());
    // 65001 is the UTF-8 code page. The id holds digits only, so the conversion cannot lose
    // anything.
    Brm::A2BT<65001, wchar_t, char> id(parsed.meetingId);
    JoinMeeting(id.c_str(), nullptr, nullptr, nullptr, nullptr, 0);
    return 0;
  }
  // The helper gets the whole link, not the parsed id: /SIPCall "sip:123456789@host".
  // StartLauncherHelper shows its own box when the start fails, so its result needs no handling
  // here.
  const std::wstring parameters = L"/SIPCall " + QuoteArgument(link);
  winhelpers::DebugOut(ProgramFolder().c_str());
  winhelpers::DebugOut(parameters.c_str());
  StartLauncherHelper(kHelperProgram, parameters);
  return 0;
}

}  // namespace addinstarter
