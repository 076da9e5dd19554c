/*
 * Turns a script's text into a list of commands, or into one error and an empty list. ParseScript
 * takes the text line by line: SplitWords finds the verb, the kVerbs table gives its argument
 * limits, and a chain of checks tests the values verb by verb. The first failing line ends the
 * parse, so a result never carries both commands and an error. Numbers are tested here, but the
 * arguments stay strings in the command. One piece of state runs from line to line: whether a
 * settings-toggle came before. ParseScript calls itself for the command inside while-dialog.
 */
#include "script.h"

#include <cctype>
#include <sstream>

namespace {

// One row for each verb; the limits count the words after the verb. With lastTakesRest the whole
// text counts as one argument, so such a verb can never have too many.
struct VerbEntry {
  const char* name;
  ScriptVerb verb;
  size_t minArgs;
  size_t maxArgs;
  bool lastTakesRest;  // the last argument is the rest of the line, blanks and all
};

// "open" is listed twice: "open new" and "open <n>" are told apart by the
// argument.
const VerbEntry kVerbs[] = {
    {"directory", ScriptVerb::kDirectory, 1, 1, true},
    {"mailbox", ScriptVerb::kMailbox, 1, 1, true},
    {"appointment", ScriptVerb::kAppointment, 1, 1, true},
    {"stored", ScriptVerb::kStored, 2, 2, true},
    {"start", ScriptVerb::kStart, 0, 1, false},
    {"hold", ScriptVerb::kHold, 0, 0, false},
    {"select", ScriptVerb::kSelect, 1, 16, false},
    {"select-time", ScriptVerb::kSelectTime, 4, 4, false},
    {"language", ScriptVerb::kLanguage, 1, 1, false},
    {"open", ScriptVerb::kOpenExisting, 1, 1, false},
    {"open-mail", ScriptVerb::kOpenMail, 0, 0, false},
    {"set", ScriptVerb::kSet, 2, 2, true},
    {"set-escaped", ScriptVerb::kSet, 2, 2, true},
    {"add-recipient", ScriptVerb::kAddRecipient, 2, 4, false},
    {"add-attachment", ScriptVerb::kAddAttachment, 1, 1, true},
    {"click", ScriptVerb::kClick, 1, 2, false},
    {"save", ScriptVerb::kSave, 0, 0, false},
    {"send", ScriptVerb::kSend, 0, 0, false},
    {"delete", ScriptVerb::kDelete, 0, 0, false},
    {"close", ScriptVerb::kClose, 0, 0, false},
    {"close-explorer", ScriptVerb::kCloseExplorer, 0, 0, false},
    {"open-explorer", ScriptVerb::kOpenExplorer, 0, 0, false},
    {"unload-addins", ScriptVerb::kUnloadAddins, 0, 0, false},
    {"load-addins", ScriptVerb::kLoadAddins, 0, 0, false},
    {"switch-folder", ScriptVerb::kSwitchFolder, 1, 1, false},
    {"wait", ScriptVerb::kWait, 1, 1, false},
    {"wait-for", ScriptVerb::kWaitFor, 3, 3, true},
    {"dump", ScriptVerb::kDump, 1, 1, true},
    {"answer-dialogs", ScriptVerb::kAnswerDialogs, 1, 8, false},
    {"settings-press", ScriptVerb::kSettingsPress, 1, 1, true},
    {"settings-toggle", ScriptVerb::kSettingsToggle, 1, 1, true},
    {"settings-type", ScriptVerb::kSettingsType, 1, 1, true},
    {"settings-paste", ScriptVerb::kSettingsPaste, 1, 1, false},
    {"pictures", ScriptVerb::kPictures, 1, 1, true},
    {"while-dialog", ScriptVerb::kWhileDialog, 1, 1, true},
};

// In milliseconds, so ten minutes; it limits a single wait or wait-for line, not their sum.
constexpr unsigned long kMaxWaitMs = 600000;
constexpr unsigned long kMaxItemNumber = 100000;
// A paste of more than 16 Mi characters tells nothing that a smaller one
// does not, and the clipboard's copy costs the host its memory.
constexpr unsigned long kMaxPasteCharacters = 1ul << 24;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits `line` into at most `maxWords` words; with `lastTakesRest` the last
// word is the remainder of the line with its trailing blanks removed.
std::vector<std::string> SplitWords(const std::string& line, size_t maxWords, bool lastTakesRest) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size()) break;
    // maxWords matters only here; without lastTakesRest every word is returned, which lets
    // ParseScript see a surplus. For "set Body a  b " with maxWords 3 the words are "set", "Body"
    // and "a  b".
    if (lastTakesRest && words.size() + 1 == maxWords) {
      size_t end = line.size();
      while (end > pos && IsBlank(line[end - 1])) --end;
      words.push_back(line.substr(pos, end - pos));
      break;
    }
    size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// The text of "set-escaped": \r, \n, \t and \\ stand for CR, LF, TAB and a
// backslash, so that a field can hold more than one line. False at any other
// backslash.
bool Unescape(const std::string& text, std::string* plain, std::string* bad) {
  plain->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain->push_back(text[i]);
      continue;
    }
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (next) {
      case 'r':
        plain->push_back('\r');
        break;
      case 'n':
        plain->push_back('\n');
        break;
      case 't':
        plain->push_back('\t');
        break;
      case '\\':
        plain->push_back('\\');
        break;
      // A backslash at the very end has no partner, so *bad is that one character; otherwise it is
      // the pair, such as \q.
      default:
        *bad = text.substr(i, next == '\0' ? 1 : 2);
        return false;
    }
    // Steps over the escape's second character. Without this, the text \\n would give a backslash
    // and then read the second backslash again, together with the n, as a line feed.
    ++i;
  }
  return true;
}

// ParseScript cuts this prefix off an inner error at its first colon, so the message must follow
// "line N: " in exactly this form.
std::string LineError(int line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

}  // namespace

bool ParseScriptNumber(const std::string& text, unsigned long max, unsigned long* value) {
  // Nine digits reach 999999999 at most, which fits a 32-bit unsigned long, so the sum below
  // cannot overflow. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  unsigned long result = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    result = result * 10 + static_cast<unsigned long>(c - '0');
  }
  if (result > max) return false;
  *value = result;
  return true;
}

// The index in the table is the id, so the order of the names is fixed: "cancel" stands at 2,
// which is IDCANCEL. Names must match in case too, and *id keeps its value when none fits.
bool DialogButtonId(const std::string& name, int* id) {
  // Windows' command ids of the buttons, IDOK (1) to IDNO (7).
  static const char* const kButtons[] = {"none", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
  for (int i = 0; i < static_cast<int>(sizeof(kButtons) / sizeof(kButtons[0])); ++i) {
    if (name == kButtons[i]) {
      *id = i;
      return true;
    }
  }
  return false;
}

ScriptParseResult ParseScript(const std::string& text) {
  ScriptParseResult result;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  bool toggled = false;  // a settings-toggle came before: there is a field to type into
  while (std::getline(lines, line)) {
    ++lineNumber;
    // getline cuts at LF only, so a script with CRLF line ends leaves a CR that would otherwise
    // become part of the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> head = SplitWords(line, 1, false);
    // Leading blanks are gone from head[0], so an indented '#' line is skipped as well; a '#'
    // after a verb is ordinary text.
    if (head.empty() || head[0][0] == '#') continue;

    const VerbEntry* params = nullptr;
    for (const VerbEntry& candidate : kVerbs) {
      if (head[0] == candidate.name) params = &candidate;
    }
    if (params == nullptr) {
      result.error = LineError(lineNumber, "unknown command \"" + head[0] + "\"");
      result.commands.clear();
      return result;
    }
    std::vector<std::string> words = SplitWords(line, params->maxArgs + 1, params->lastTakesRest);
    words.erase(words.begin());
    // More words than the command takes show up as a longer split.
    const std::vector<std::string> all = SplitWords(line, 1000, false);
    // A text verb needs at least one non-blank character as its text: "set Body" has one argument
    // of two and fails. "click a b c" fails the other way, with three where two are allowed.
    if (words.size() < params->minArgs || (!params->lastTakesRest && all.size() - 1 > params->maxArgs)) {
      result.error = LineError(lineNumber, "wrong number of arguments for \"" + head[0] + "\"");
      result.commands.clear();
      return result;
    }

    ScriptCommand command{params->verb, words, lineNumber, {}};
    unsigned long number = 0;
    int button = 0;
    // Every entry of a selection is an item number or a mail message.
    std::string badSelection;
    if (command.verb == ScriptVerb::kSelect) {
      for (const std::string& word : words) {
        // Zero parses as a number but is refused as an item; only the first bad word is kept for
        // the message.
        if (word != "mail" && (!ParseScriptNumber(word, kMaxItemNumber, &number) || number == 0) &&
            badSelection.empty())
          badSelection = word;
      }
    }
    // Has to come before the number test, which "new" would fail. The argument is dropped because
    // the verb now says it all.
    if (command.verb == ScriptVerb::kOpenExisting && words[0] == "new") {
      command.verb = ScriptVerb::kOpenNew;
      command.args.clear();
    } else if (command.verb == ScriptVerb::kOpenExisting &&
               (!ParseScriptNumber(words[0], kMaxItemNumber, &number) || number == 0)) {
      result.error = LineError(lineNumber, "\"" + words[0] + "\" is not an item number");
    } else if (command.verb == ScriptVerb::kStart && !words.empty() && words[0] != "no-explorer") {
      result.error = LineError(lineNumber, "a start is plain or \"no-explorer\"");
    } else if (!badSelection.empty()) {
      result.error = LineError(lineNumber, "\"" + badSelection + "\" is not an item number or \"mail\"");
    } else if ((command.verb == ScriptVerb::kWait || command.verb == ScriptVerb::kWaitFor) &&
               !ParseScriptNumber(words[0], kMaxWaitMs, &number)) {
      result.error = LineError(lineNumber, "\"" + words[0] + "\" is not a wait in milliseconds");
    } else if (command.verb == ScriptVerb::kWaitFor && words[1] != "Subject" && words[1] != "Location" &&
               words[1] != "Body" && words[1] != "Dialog") {
      result.error = LineError(lineNumber, "a wait is for \"Subject\", \"Location\", \"Body\" or \"Dialog\"");
    } else if (command.verb == ScriptVerb::kSwitchFolder && words[0] != "calendar" &&
               words[0] != "deletedItems") {
      result.error = LineError(lineNumber, "a folder is \"calendar\" or \"deletedItems\"");
    } else if (command.verb == ScriptVerb::kClick && words.size() == 2 && words[1] != "explorer" &&
               words[1] != "inspector") {
      result.error = LineError(lineNumber, "a click goes to \"explorer\" or \"inspector\"");
    } else if (command.verb == ScriptVerb::kSet && std::string(params->name) == "set-escaped") {
      // The split left the escapes as typed; args[1] gets the plain text, so a kSet command looks
      // the same whichever verb made it.
      std::string plain, bad;
      if (Unescape(words[1], &plain, &bad)) {
        command.args[1] = plain;
      } else {
        result.error = LineError(lineNumber, "\"" + bad + "\" is no escape (\\r, \\n, \\t or \\\\)");
      }
    } else if (command.verb == ScriptVerb::kSettingsType && !toggled) {
      result.error = LineError(lineNumber, "\"settings-type\" types after a \"settings-toggle\"");
    } else if (command.verb == ScriptVerb::kSettingsPaste && !toggled) {
      result.error = LineError(lineNumber, "\"settings-paste\" pastes after a \"settings-toggle\"");
    } else if (command.verb == ScriptVerb::kSettingsPaste &&
               (!ParseScriptNumber(words[0], kMaxPasteCharacters, &number) || number == 0)) {
      result.error = LineError(lineNumber, "\"" + words[0] + "\" is not a count of characters to paste");
    } else if (command.verb == ScriptVerb::kWhileDialog) {
      // One command of its own, checked as a line of the script.
      ScriptParseResult inner = ParseScript(words[0]);
      if (!inner.error.empty()) {
        result.error = LineError(lineNumber, inner.error.substr(inner.error.find(':') + 2));
      } else if (inner.commands.size() != 1 || inner.commands[0].verb == ScriptVerb::kWhileDialog) {
        // An inner line that is a comment yields no command and ends here, as does a while-dialog
        // inside another.
        result.error = LineError(lineNumber, "\"while-dialog\" runs one other command");
      } else {
        inner.commands[0].line = lineNumber;
        command.inner = std::move(inner.commands);
      }
    } else if (command.verb == ScriptVerb::kAnswerDialogs) {
      for (const std::string& word : words) {
        // "silence" ticks a warning's "don't show again" box first.
        if (word != "silence" && !DialogButtonId(word, &button) && result.error.empty())
          result.error = LineError(lineNumber, "\"" + word + "\" is no dialog button");
      }
    }
    // The one exit for the value checks above; commands of earlier lines are dropped too, so the
    // caller gets no part of a failed script.
    if (!result.error.empty()) {
      result.commands.clear();
      return result;
    }
    // Set only once the line has passed its checks and never reset, so one toggle allows any
    // number of settings-type and settings-paste lines after it.
    if (command.verb == ScriptVerb::kSettingsToggle) toggled = true;
    result.commands.push_back(std::move(command));
  }
  return result;
}
