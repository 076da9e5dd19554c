/*
 * Turns a line-based script into a Scenario and looks up in it what to do with a request.
 * ParseScenario reads one directive per line and hands reply lines to ParseReply. For a request,
 * RequestTextOf takes the text out of a command line or URL, RuleKeys turns kind and text into
 * lookup keys, and the lookup functions search the rule maps with them. The counts behind numbered
 * rules live with the caller in RequestCounts. Only RepliesFor advances them, so it has to run
 * before HoldFileFor and HangFor for the same request.
 */
#include "meeting_client/scenario.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

// Takes the word only if strtol consumes it to the end, so "4x" and "" fail. On failure `value` is
// left alone, and callers may keep a default in it.
bool ParseNumber(const std::string& word, long* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(word.c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return false;
  *value = parsed;
  return true;
}

// A file name of a program: "<name>.exe", no folder.
bool IsProgramFileName(const std::string& word) {
  constexpr char kSuffix[] = ".exe";
  constexpr std::size_t kSuffixLength = sizeof(kSuffix) - 1;
  // The size must exceed the suffix, so ".exe" alone is refused. A slash, backslash or colon would
  // make the word a path.
  if (word.size() <= kSuffixLength || word.find_first_of("\\/:") != std::string::npos) return false;
  for (std::size_t i = 0; i < kSuffixLength; ++i) {
    // Only the word's side is lowered, as the suffix is lower case already: "Outlook.EXE" passes.
    // The cast keeps bytes above 0x7F from reaching tolower as negative values.
    if (std::tolower(static_cast<unsigned char>(word[word.size() - kSuffixLength + i])) != kSuffix[i])
      return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two digits per byte: "61626300" gives "abc" and a zero byte. An odd length is refused
// first, which keeps text[i + 1] inside the string. After a bad digit `bytes` holds the part
// decoded so far.
bool ParseHex(const std::string& text, std::string* bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

// Parses what follows the word "reply": key, reply kind, form and the form's own argument. The
// scenario is touched only at the end, so a refused line leaves no half-made rule behind.
bool ParseReply(std::istringstream& words, const std::string& line, Scenario* scenario) {
  std::string kindWord, replyWord, form;
  long kind = 0, replyKind = 0;
  if (!(words >> kindWord >> replyWord >> form)) return false;
  // "<kind>[:<code>]@<n>": the n-th such request only.
  std::string ordinal;
  if (const std::size_t at = kindWord.find('@'); at != std::string::npos) {
    long n = 0;
    if (!ParseNumber(kindWord.substr(at + 1), &n) || n < 1) return false;
    // The ordinal is cut off before the colon is looked for and put back last: "4:4@2" becomes
    // "4:4" and "@2", then the key "4:4@2". RepliesFor builds its numbered keys in the same form.
    ordinal = "@" + std::to_string(n);
    kindWord.resize(at);
  }
  const std::size_t colon = kindWord.find(':');
  const std::string kindNumber = kindWord.substr(0, colon);
  if (!ParseNumber(kindNumber, &kind) || !ParseNumber(replyWord, &replyKind)) return false;
  // "4:" has a colon but no code after it and is refused.
  if (colon != std::string::npos && colon + 1 >= kindWord.size()) return false;
  // The kind is printed again from its number, so "04" and "4" share one key, the one RuleKeys
  // makes.
  std::string key = colon == std::string::npos ? std::to_string(kind)
                                               : std::to_string(kind) + ":" + kindWord.substr(colon + 1);
  key += ordinal;
  ScenarioReply reply;
  reply.replyKind = static_cast<int>(replyKind);
  if (form == "text") {
    // The text is everything after "text " on the line, kept as it stands.
    const std::size_t at = line.find(" text ");
    // Cut from the raw line, because reading words would lose repeated and trailing blanks. The 6
    // is the length of " text "; a line that ends right after "text" gives an empty text.
    reply.bytes = at == std::string::npos ? std::string() : line.substr(at + 6);
    // Text and big replies get a closing zero byte here. Hex replies don't, so a script that wants
    // one has to spell it out as 00.
    reply.bytes.push_back('\0');
  } else if (form == "hex") {
    std::string hex;
    if (!(words >> hex) || !ParseHex(hex, &reply.bytes)) return false;
  } else if (form == "empty") {
    reply.hasPayload = false;
  } else if (form == "big") {
    long count = 0;
    std::string countWord;
    // The limit of 64L << 20, or 67108864 bytes, is checked before anything is allocated.
    if (!(words >> countWord) || !ParseNumber(countWord, &count) || count < 0 || count > (64L << 20))
      return false;
    reply.bytes.assign(static_cast<std::size_t>(count), 'x');
    reply.bytes.push_back('\0');
  } else if (form == "echo") {
    reply.echo = true;
  } else {
    return false;
  }
  // Replies with the same key add up in script order; a later line doesn't replace an earlier one.
  scenario->replies[key].push_back(std::move(reply));
  return true;
}

}  // namespace

// Bad lines are skipped and reported, and the rest still takes effect. `errors` may be null, and
// then bad lines are dropped silently. Blank and comment lines count in the line numbers, so a
// message points at the right line of the script.
Scenario ParseScenario(const std::string& text, std::vector<std::string>* errors) {
  Scenario scenario;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // For a script with CRLF line ends: a reply text or a hold path would otherwise keep the
    // carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string directive;
    if (!(words >> directive) || directive[0] == '#') continue;
    // Stays false for an unknown directive, which is how one gets reported.
    bool ok = false;
    if (directive == "answer") {
      std::string kindWord, resultWord;
      long kind = 0, result = 0;
      ok = static_cast<bool>(words >> kindWord >> resultWord) && ParseNumber(kindWord, &kind) &&
           ParseNumber(resultWord, &result);
      if (ok) scenario.answers[static_cast<int>(kind)] = result;
    } else if (directive == "reply") {
      ok = ParseReply(words, line, &scenario);
    } else if (directive == "inline") {
      scenario.inlineReplies = true;
      ok = true;
    } else if (directive == "delay") {
      std::string kindWord, msWord;
      long ms = 0;
      ok = static_cast<bool>(words >> kindWord >> msWord) && ParseNumber(msWord, &ms) && ms > 0;
      if (ok) scenario.delaysMs[kindWord] = static_cast<unsigned>(ms);
    } else if (directive == "hold") {
      std::string kindWord;
      long kind = 0;
      ok = static_cast<bool>(words >> kindWord) && ParseNumber(kindWord.substr(0, kindWord.find(':')), &kind);
      // The path is the rest of the line, blanks included.
      std::string path;
      if (ok) {
        // Leading blanks are skipped first, so a line with nothing but blanks after the key gives
        // an empty path and is an error.
        std::getline(words >> std::ws, path);
        ok = !path.empty();
      }
      if (ok) scenario.holds[kindWord] = path;
    } else if (directive == "die") {
      std::string kindWord;
      long kind = 0;
      ok = static_cast<bool>(words >> kindWord) &&
           ParseNumber(kindWord.substr(0, kindWord.find(':')), &kind) && kindWord.back() != ':';
      if (ok) scenario.dies[kindWord] = true;
    } else if (directive == "clock") {
      scenario.logArrivalTimes = true;
      ok = true;
    } else if (directive == "sender") {
      std::string which;
      ok = static_cast<bool>(words >> which) && (which == "none" || which == "window");
      if (ok) scenario.senderWindow = which == "window";
    } else if (directive == "hang") {
      std::string kindWord, msWord;
      long kind = 0, ms = kDefaultHangMs;
      // Cutting at either mark leaves the kind alone to be checked: "4:1@2" and "4@2" both give 4.
      // The full word is kept as the map key.
      ok = static_cast<bool>(words >> kindWord) &&
           ParseNumber(kindWord.substr(0, kindWord.find_first_of(":@")), &kind) && kindWord.back() != ':' &&
           kindWord.back() != '@';
      // The time is optional. Without it `ms` keeps kDefaultHangMs, but a time that is given must
      // be a number above zero.
      if (ok && words >> msWord) ok = ParseNumber(msWord, &ms) && ms > 0;
      if (ok) scenario.hangsMs[kindWord] = static_cast<unsigned>(ms);
    } else if (directive == "idle-exit") {
      std::string msWord;
      long ms = 0;
      ok = static_cast<bool>(words >> msWord) && ParseNumber(msWord, &ms) && ms > 0;
      if (ok) scenario.idleExitMs = static_cast<unsigned>(ms);
    } else if (directive == "reply-to") {
      std::string target;
      long id = 0;
      ok = static_cast<bool>(words >> target);
      // A number is taken as a process id, anything else as a program name. Thus "0" is an error
      // and isn't tried as a name.
      if (ok && ParseNumber(target, &id)) {
        ok = id > 0;
        if (ok) scenario.replyProcess = static_cast<unsigned long>(id);
      } else if (ok) {
        ok = IsProgramFileName(target);
        if (ok) scenario.replyProgram = target;
      }
    }
    if (!ok && errors != nullptr) errors->push_back("line " + std::to_string(number) + ": " + line);
  }
  return scenario;
}

// The match is exact and minds case; 0 means no known action.
int RequestKindForUrlAction(const std::string& action) {
  if (action == "join") return 1;
  if (action == "start") return 2;
  if (action == "launch") return 3;
  if (action == "schedule") return 4;
  if (action == "profile") return 6;
  return 0;
}

namespace {

// The rule keys of a request, the most particular first: by its first two
// fields ("4:4:900111", the text of that meeting; an update names its
// meeting in its JSON: "4:2:900111"), by its code ("4:4"), by its kind ("4").
std::vector<std::string> RuleKeys(int kind, const std::string& requestText) {
  const std::size_t first = requestText.find(';');
  const std::string code = requestText.substr(0, first);
  std::vector<std::string> keys;
  if (!code.empty() && first != std::string::npos) {
    // With no second semicolon the count wraps to a huge value, and substr then takes the rest:
    // "3;K" gives "K".
    std::string second = requestText.substr(first + 1, requestText.find(';', first + 1) - first - 1);
    constexpr char kNamed[] = "\"meetingKey\":\"";
    // The JSON is searched only when the second field is empty, so a key in the field itself has
    // priority.
    if (const std::size_t named = requestText.find(kNamed); second.empty() && named != std::string::npos) {
      const std::size_t start = named + sizeof(kNamed) - 1;
      second = requestText.substr(start, requestText.find('"', start) - start);
    }
    if (!second.empty()) keys.push_back(std::to_string(kind) + ":" + code + ":" + second);
  }
  if (!code.empty()) keys.push_back(std::to_string(kind) + ":" + code);
  // The bare kind is added last even for an empty text, so a rule by kind can catch requests whose
  // text is missing.
  keys.push_back(std::to_string(kind));
  return keys;
}

}  // namespace

// Returns the replies of the best matching rule, or null when none matches. The pointer leads into
// `scenario`, so it holds only as long as that map entry does.
const std::vector<ScenarioReply>* RepliesFor(const Scenario& scenario, int kind,
                                             const std::string& requestText, RequestCounts* counts) {
  const std::vector<std::string> keys = RuleKeys(kind, requestText);
  if (counts != nullptr) {
    std::vector<std::string> numbered;
    // Every key is counted before the search, since returning early would leave the broader keys
    // behind. The first "4;K" request of kind 4 looks for "4:4:K@1", "4:4@1" and "4@1".
    for (const std::string& key : keys) numbered.push_back(key + "@" + std::to_string(++counts->seen[key]));
    // Numbered rules are tried for all keys before plain ones: on the third request of kind 4,
    // "4@3" beats a plain "4:4".
    for (const std::string& key : numbered) {
      const auto found = scenario.replies.find(key);
      if (found != scenario.replies.end()) return &found->second;
    }
  }
  for (const std::string& key : keys) {
    const auto found = scenario.replies.find(key);
    if (found != scenario.replies.end()) return &found->second;
  }
  return nullptr;
}

namespace {

// The entry of `rules` for a request, the most particular key first; with
// `counts` (the request already counted) the rule for its ordinal
// ("4:1@2") before the others of its key.
template <typename Value>
Value RuleFor(const std::map<std::string, Value>& rules, int kind, const std::string& requestText,
              const RequestCounts* counts = nullptr) {
  // Works on the counts as they stand and adds nothing, so hold and hang rules see the same
  // ordinal as the reply. No match gives Value(): 0, an empty string or false.
  const std::vector<std::string> keys = RuleKeys(kind, requestText);
  if (counts != nullptr) {
    for (const std::string& key : keys) {
      const auto seen = counts->seen.find(key);
      if (seen == counts->seen.end()) continue;
      const auto found = rules.find(key + "@" + std::to_string(seen->second));
      if (found != rules.end()) return found->second;
    }
  }
  for (const std::string& key : keys) {
    const auto found = rules.find(key);
    if (found != rules.end()) return found->second;
  }
  return Value();
}

}  // namespace

unsigned ReplyDelayFor(const Scenario& scenario, int kind, const std::string& requestText) {
  return RuleFor(scenario.delaysMs, kind, requestText);
}

std::string HoldFileFor(const Scenario& scenario, int kind, const std::string& requestText,
                        const RequestCounts* counts) {
  return RuleFor(scenario.holds, kind, requestText, counts);
}

unsigned HangFor(const Scenario& scenario, int kind, const std::string& requestText,
                 const RequestCounts* counts) {
  return RuleFor(scenario.hangsMs, kind, requestText, counts);
}

bool DiesAt(const Scenario& scenario, int kind, const std::string& requestText) {
  return RuleFor(scenario.dies, kind, requestText);
}

// A percent sign without two hex digits after it is copied as it stands, as in "%zz" or a closing
// "%4". A plus sign isn't turned into a blank.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string RequestTextOf(const std::string& payload) {
  // Command line: the value runs from " --uname=" to the next blank (the
  // value is percent-encoded, so it holds none).
  const std::size_t option = payload.find(" --uname=");
  if (option != std::string::npos) {
    // The 9 is the length of " --uname=", leading blank included. The value is cut out before
    // decoding, so an encoded blank (%20) in it doesn't end it early.
    const std::size_t start = option + 9;
    const std::size_t end = payload.find(' ', start);
    return PercentDecode(payload.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  // Launch URL: the "uname" parameter of the query.
  const std::size_t question = payload.find('?');
  if (question == std::string::npos) return {};
  std::size_t start = question + 1;
  while (start < payload.size()) {
    const std::size_t end = payload.find('&', start);
    const std::string piece =
        payload.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Matches only at the start of a piece, so "xuname=" isn't taken. Decoding after the split
    // keeps an encoded ampersand (%26) inside the value.
    if (piece.rfind("uname=", 0) == 0) return PercentDecode(piece.substr(6));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}
