/*
 * Turns the launcher's raw command line into arguments, picks the command they ask for, and quotes
 * arguments for child processes. DecideCommand splits the line itself, because it also needs the
 * raw text to see whether a sip link stood in quotes. QuoteArgument is the counterpart of
 * SplitArguments: what one writes, the other reads back unchanged. The functions share no state.
 */
#include "addinstarter/launcher_args.h"

#include <cwctype>

#include "addinstarter/sip_link.h"

namespace addinstarter {

namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != L'\0'; ++i) {
    if (i >= text.size() || std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  }
  return true;
}

// A keyword that callers have written with and without a leading slash.
bool MatchesWithOptionalSlash(const std::vector<std::wstring>& args, const wchar_t* keyword) {
  return HasArgument(args, keyword) || HasArgument(args, (std::wstring(L"/") + keyword).c_str());
}

std::wstring Trim(std::wstring text, const wchar_t* set) {
  const std::size_t first = text.find_first_not_of(set);
  // A text with nothing but characters of the set would otherwise reach substr with npos, which
  // throws.
  if (first == std::wstring::npos) return std::wstring();
  const std::size_t last = text.find_last_not_of(set);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::wstring> SplitArguments(const std::wstring& line) {
  std::vector<std::wstring> args;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(line[i]))) {
      if (line[i] == L'\\') {
        std::size_t slashes = 0;
        while (i < n && line[i] == L'\\') {
          ++slashes;
          ++i;
        }
        // Backslashes are special only before a quote: each pair gives one, and an odd one makes
        // the quote literal. So \\" gives one backslash and then switches quoting, while \" gives
        // a plain quote.
        if (i < n && line[i] == L'"') {
          arg.append(slashes / 2, L'\\');
          if (slashes % 2 == 1) {
            arg.push_back(L'"');
            ++i;
          }
        } else {
          arg.append(slashes, L'\\');
        }
        continue;
      }
      if (line[i] == L'"') {
        // Inside quotes a doubled quote is one literal quote and quoting stays on: "a""b" gives
        // a"b.
        if (quoted && i + 1 < n && line[i + 1] == L'"') {
          arg.push_back(L'"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(line[i]);
      ++i;
    }
    // Added even when empty, so "" counts as an argument. An unclosed quote runs to the end of the
    // line.
    args.push_back(arg);
  }
  return args;
}

bool HasArgument(const std::vector<std::wstring>& args, const wchar_t* keyword) {
  for (const std::wstring& arg : args) {
    if (arg == keyword) return true;
  }
  return false;
}

Command DecideCommand(const std::wstring& line) {
  const std::vector<std::wstring> args = SplitArguments(line);
  if (args.empty()) return Command::kNone;
  // Tested before the keywords, so a keyword that follows a link is not acted on.
  if (StartsWithNoCase(args[0], L"sip:")) {
    // Windows hands a handler its link as "%1", in double quotes.
    const std::size_t first = line.find_first_not_of(L" \t");
    return line[first] == L'"' ? Command::kSipLink : Command::kNone;
  }
  // Whole arguments are compared, case included, and the first match in this order wins. That is
  // why UnregisterSipHandler is not taken for RegisterSipHandler.
  if (HasArgument(args, L"/CheckForUpdate")) return Command::kCheckForUpdate;
  if (HasArgument(args, L"/LyncPluginCheckForUpdate")) return Command::kLyncCheckForUpdate;
  if (HasArgument(args, L"/Invite")) return Command::kInvite;
  if (HasArgument(args, L"/OutlookPluginInstall")) return Command::kInstallHook;
  if (MatchesWithOptionalSlash(args, L"OutlookPluginUninstall")) return Command::kUninstallHook;
  if (MatchesWithOptionalSlash(args, L"RegisterSipHandler")) return Command::kRegisterSip;
  if (MatchesWithOptionalSlash(args, L"UnregisterSipHandler")) return Command::kUnregisterSip;
  return Command::kNone;
}

std::wstring CommandLineToShow(const std::wstring& line) {
  const std::vector<std::wstring> args = SplitArguments(line);
  if (args.empty() || !StartsWithNoCase(args[0], L"sip:")) return line;
  // Without its quotes the link runs to the end of the line.
  const std::wstring link = DecideCommand(line) == Command::kSipLink ? args[0] : Trim(line, L" \t");
  // Only the scheme and the length are shown: an unquoted sip:a b gives "scheme sip, 7
  // characters".
  return L"sip link: " + DescribeLink(link);
}

// The first argument that starts with the prefix, case included, wins; without one, value is left
// untouched. Blanks go before quotes, so blanks inside the quotes are kept.
bool ArgumentValue(const std::vector<std::wstring>& args, const wchar_t* prefix, std::wstring* value) {
  const std::wstring start(prefix);
  for (const std::wstring& arg : args) {
    if (arg.compare(0, start.size(), start) != 0) continue;
    *value = Trim(Trim(arg.substr(start.size()), L" \t"), L"\"");
    return true;
  }
  return false;
}

std::wstring QuoteArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote are doubled too.
  quoted.append(slashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

}  // namespace addinstarter
