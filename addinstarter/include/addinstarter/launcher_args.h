// The launcher's command line: split into arguments by the rules Windows
// programs use, and the one command it names. Portable: no windows.h.
//
// A command is chosen by whole arguments only, so text inside an argument
// (a "sip:" link that any web page can hand us) never selects a command.
#pragma once

#include <string>
#include <vector>

namespace addinstarter {

// Splits the text after the program name as CommandLineToArgvW does: blanks
// and tabs separate; double quotes group and are dropped; 2n backslashes
// before a quote give n backslashes and the quote groups, 2n+1 give n and a
// literal quote; "" inside a quoted part is a literal quote; other
// backslashes are literal.
std::vector<std::wstring> SplitArguments(const std::wstring& line);

enum class Command {
  kNone,
  kCheckForUpdate,      // "/CheckForUpdate"
  kLyncCheckForUpdate,  // "/LyncPluginCheckForUpdate"
  kInvite,              // "/Invite"
  kInstallHook,         // "/OutlookPluginInstall"
  kUninstallHook,       // "OutlookPluginUninstall" (a leading "/" allowed)
  kRegisterSip,         // "RegisterSipHandler" (a leading "/" allowed)
  kUnregisterSip,       // "UnregisterSipHandler" (a leading "/" allowed)
  kSipLink,             // a "sip:" link, as Windows passes it to a handler
};

// The command of `line` (the text after the program name). A line whose
// first argument is a "sip:" link (any case) given in double quotes is that
// link and nothing else; a link without its quotes is no command. Otherwise
// the first keyword of the table order that is one of the arguments, exactly
// (letter case included), wins.
Command DecideCommand(const std::wstring& line);

// `line` as the debugger output may show it. Any web page chooses a link's
// text, so a line whose first argument is a "sip:" link, quoted as Windows
// hands it over or not, shows as its scheme and length only, as the log
// shows it; every other line shows as it is.
std::wstring CommandLineToShow(const std::wstring& line);

// True when one argument is exactly `keyword`.
bool HasArgument(const std::vector<std::wstring>& args, const wchar_t* keyword);

// The value of the first argument that starts with `prefix` ("Host="), with
// blanks and then double quotes trimmed at both ends; false when there is
// none.
bool ArgumentValue(const std::vector<std::wstring>& args, const wchar_t* prefix, std::wstring* value);

// One argument quoted so that SplitArguments gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

}  // namespace addinstarter
