// The launcher's command line: splitting by the Windows rules, and the one
// command a line names by whole arguments, so that text inside a "sip:" link
// never selects a command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addinstarter/launcher_args.h"

namespace addinstarter {
namespace {

TEST(SplitArguments, FollowsTheWindowsRules) {
  const struct {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } kCases[] = {
      {L"", {}},
      {L"   \t ", {}},
      {L"/CheckForUpdate /PromptUpToDate", {L"/CheckForUpdate", L"/PromptUpToDate"}},
      {L"\"sip:123@host\"", {L"sip:123@host"}},
      {L"\"sip:a\tb@host\"", {L"sip:a\tb@host"}},  // a tab inside quotes stays
      {L"Host=\"a b\" Contacts=c", {L"Host=a b", L"Contacts=c"}},
      {L"a\\\\\"b c\"", {L"a\\b c"}},          // 2n backslashes + quote: n, quote groups
      {L"a\\\"b", {L"a\"b"}},                  // 2n+1: n and a literal quote
      {L"C:\\dir\\ x", {L"C:\\dir\\", L"x"}},  // backslashes before no quote stay
      {L"\"a\"\"b\"", {L"a\"b"}},              // "" inside quotes
      {L"\"unterminated arg", {L"unterminated arg"}},
      {L"\"\"", {L""}},
  };
  for (const auto& c : kCases) EXPECT_EQ(SplitArguments(c.line), c.args) << c.line;
}

TEST(DecideCommand, MatchesWholeArgumentsInTableOrder) {
  const struct {
    const wchar_t* line;
    Command command;
  } kCases[] = {
      {L"", Command::kNone},
      {L"/CheckForUpdate", Command::kCheckForUpdate},
      {L"/CheckForUpdate /PromptUpToDate", Command::kCheckForUpdate},
      {L"/PromptUpToDate /CheckForUpdate", Command::kCheckForUpdate},
      {L"/LyncPluginCheckForUpdate", Command::kLyncCheckForUpdate},
      {L"/Invite Host=h Contacts=c", Command::kInvite},
      {L"/OutlookPluginInstall", Command::kInstallHook},
      {L"OutlookPluginUninstall", Command::kUninstallHook},
      {L"/OutlookPluginUninstall", Command::kUninstallHook},
      {L"RegisterSipHandler", Command::kRegisterSip},
      {L"UnregisterSipHandler", Command::kUnregisterSip},
      {L"/UnregisterSipHandler", Command::kUnregisterSip},
      // The first keyword of the table wins, wherever it stands.
      {L"OutlookPluginUninstall /CheckForUpdate", Command::kCheckForUpdate},
      // Inside another argument a keyword is no keyword.
      {L"x/CheckForUpdate", Command::kNone},
      {L"x/OutlookPluginUninstall", Command::kNone},
      {L"OutlookPluginUninstallNow", Command::kNone},
      {L"/outlookplugininstall", Command::kNone},
      {L"unknown words", Command::kNone},
      {L"/CheckForUpdates", Command::kNone},
      {L"/checkforupdate", Command::kNone},
      {L"--OutlookPluginUninstall", Command::kNone},
      {L"Host=/Invite", Command::kNone},
      {L"/InviteHost=h Contacts=c", Command::kNone},
  };
  for (const auto& c : kCases) EXPECT_EQ(DecideCommand(c.line), c.command) << c.line;
}

TEST(DecideCommand, AQuotedSipLinkIsOnlyEverALink) {
  const struct {
    const wchar_t* line;
    Command command;
  } kCases[] = {
      {L"\"sip:123456789@lync.parlantenmeeting.com\"", Command::kSipLink},
      {L"  \"SIP:someone@example.com\"", Command::kSipLink},
      // Keywords inside the link, or after it, run nothing else.
      {L"\"sip:x/OutlookPluginUninstall@lync.parlantenmeeting.com\"", Command::kSipLink},
      {L"\"sip:x\" /OutlookPluginInstall", Command::kSipLink},
      {L"\"sip:x\" OutlookPluginUninstall", Command::kSipLink},
      {L"\"sip:a b\" /CheckForUpdate", Command::kSipLink},
      // A link without its quotes is no command at all.
      {L"sip:123456789@lync.parlantenmeeting.com", Command::kNone},
      {L"sip:x /OutlookPluginInstall", Command::kNone},
      {L"sip:x/OutlookPluginUninstall@lync.parlantenmeeting.com", Command::kNone},
      // A quoted argument that is not a link is an ordinary argument.
      {L"\"/OutlookPluginInstall\"", Command::kInstallHook},
  };
  for (const auto& c : kCases) EXPECT_EQ(DecideCommand(c.line), c.command) << c.line;
}

// Any web page chooses a link's text: the debugger output shows a line that
// is a link, with or without its quotes, by its scheme and length, as the
// log does, and every other line as it is.
TEST(CommandLineToShow, ALinkShowsByItsSchemeAndLengthOnly) {
  const struct {
    const wchar_t* line;
    const wchar_t* shown;
  } kCases[] = {
      {L"\"sip:123 --conf.no=1@lync.parlantenmeeting.com\"", L"sip link: scheme sip, 45 characters"},
      {L"  \"SIP:x\" /CheckForUpdate", L"sip link: scheme SIP, 5 characters"},
      // Without its quotes the link is no command, but still a link.
      {L"sip:123 --conf.no=1@lync.parlantenmeeting.com", L"sip link: scheme sip, 45 characters"},
      {L" sip:x /OutlookPluginInstall ", L"sip link: scheme sip, 27 characters"},
      {L"/CheckForUpdate /PromptUpToDate", L"/CheckForUpdate /PromptUpToDate"},
      {L"/Invite Host=h Contacts=c", L"/Invite Host=h Contacts=c"},
      {L"", L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(CommandLineToShow(c.line), c.shown) << c.line;
}

TEST(ArgumentValue, TakesTheValueWithoutBlanksOrQuotes) {
  const std::vector<std::wstring> args = SplitArguments(
      L"/Invite Host=\"host one\" Contacts=\"a@x.com;b@y.com\" Contacts=second Other=\"\"q\"\"");
  std::wstring value;
  ASSERT_TRUE(ArgumentValue(args, L"Host=", &value));
  EXPECT_EQ(value, L"host one");
  ASSERT_TRUE(ArgumentValue(args, L"Contacts=", &value));
  EXPECT_EQ(value, L"a@x.com;b@y.com");
  ASSERT_TRUE(ArgumentValue(args, L"Other=", &value));
  EXPECT_EQ(value, L"q");
  EXPECT_FALSE(ArgumentValue(args, L"Missing=", &value));
  EXPECT_FALSE(ArgumentValue(SplitArguments(L"xHost=a"), L"Host=", &value));
}

TEST(QuoteArgument, RoundTripsThroughTheSplitter) {
  const std::wstring kCases[] = {
      L"",
      L"plain",
      L"with blank",
      L"C:\\Program Files\\app\\",
      L"quote\"inside",
      L"back\\\"slash quote",
      L"\\\\server\\share\\x.msi",
      L"trailing\\\\",
      L"tab\there",
  };
  for (const std::wstring& arg : kCases) {
    const std::vector<std::wstring> split = SplitArguments(L"first " + QuoteArgument(arg) + L" last");
    ASSERT_EQ(split.size(), 3u) << arg;
    EXPECT_EQ(split[1], arg);
  }
}

}  // namespace
}  // namespace addinstarter
