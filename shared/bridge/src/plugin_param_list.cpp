/*
 * Keeps request parameters as fixed-size name and value records and turns them into the two forms
 * the client takes: a command line and a launch URL. Writing goes through SetParamInList, which
 * replaces or appends, and reading through FindParamValue; both rely on FindParam. Names are
 * compared with case, and the list keeps the order in which they were first set. The command line
 * follows its own table of options, whereas the URL follows the order of the list. Values are
 * quoted or URL-encoded only while the text is built; the records hold them as given.
 */
#include "bridge/plugin_param_list.h"

#include <algorithm>
#include <cstring>

#include "bridge/client_protocol.h"
#include "bridge/client_text.h"

bool CopyTextBounded(const char* source, char* destination, std::size_t capacity) {
  if (destination == nullptr) return false;
  // Emptied before the checks, so a refused copy leaves an empty string instead of the earlier
  // text.
  if (capacity > 0) destination[0] = '\0';
  if (source == nullptr) return false;
  const std::size_t length = std::strlen(source);
  // The capacity includes the terminator: 4 takes "abc" and refuses "abcd". Text is refused whole,
  // never cut.
  if (length + 1 > capacity) return false;
  std::memcpy(destination, source, length + 1);
  return true;
}

// The record joins the list only after both texts fit, so a refusal leaves the list unchanged.
// Duplicates are not looked for; SetParamInList does that.
bool AppendParam(PluginParamList& list, const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return false;
  auto record = std::make_unique<PluginParamRecord>();
  if (!CopyTextBounded(name, record->name, PluginParamRecord::kNameCapacity)) return false;
  if (!CopyTextBounded(value, record->value, PluginParamRecord::kValueCapacity)) return false;
  list.push_back(std::move(record));
  return true;
}

bool SetParamInList(PluginParamList& list, const char* name, const char* value) {
  if (name == nullptr) return false;
  const long index = FindParam(list, name);
  if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
    PluginParamRecord& record = *list[static_cast<std::size_t>(index)];
    // Null empties the value but keeps the record, so the parameter still counts as present.
    if (value == nullptr) {
      record.value[0] = '\0';
      return true;
    }
    // A value that is too long is refused and leaves the record with an empty value, since
    // CopyTextBounded clears it first.
    return CopyTextBounded(value, record.value, PluginParamRecord::kValueCapacity);
  }
  return AppendParam(list, name, value);
}

// Has two ways to say no: -1 for a null name and list.size() for a name not found. Callers have to
// test both ends before they use the index.
long FindParam(const PluginParamList& list, const char* name) {
  if (name == nullptr) return -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::strcmp(list[i]->name, name) == 0) return static_cast<long>(i);
  }
  return static_cast<long>(list.size());
}

// Points into the record, so it is good only while the record is in the list. A parameter set to
// an empty text gives "", not null.
const char* FindParamValue(const PluginParamList& list, const char* name) {
  const long index = FindParam(list, name);
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)]->value;
}

void ClearParams(PluginParamList& list) {
  list.clear();
}

bool TextEquals(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Matches exactly and with case: "Join" is unknown and returns `current`.
int ActionCodeFromValue(const char* value, int current) {
  using namespace client_protocol;
  if (TextEquals(value, "start")) return kActionStart;
  if (TextEquals(value, "join")) return kActionJoin;
  if (TextEquals(value, "launch")) return kActionLaunch;
  if (TextEquals(value, "schedule")) return kActionSchedule;
  if (TextEquals(value, "profile")) return kActionProfile;
  return current;
}

bool HasNoConferenceId(const PluginParamList& list) {
  // Only presence counts: a "confid" set to an empty text is enough to make this false.
  return FindParamValue(list, "confid") == nullptr && FindParamValue(list, "confno") == nullptr;
}

// Makes a value arrive as one argument after the usual Windows splitting. For example, a b becomes
// "a b", and a"b becomes "a\"b".
std::string QuoteArgument(const std::string& value) {
  const bool plain = std::none_of(value.begin(), value.end(), [](char c) {
    // Without the unsigned type, bytes from 0x80 up could be negative and pass for control
    // characters.
    const unsigned char unit = static_cast<unsigned char>(c);
    return unit <= ' ' || unit == 0x7F || c == '"';
  });
  // An empty value also takes this way and adds nothing after its option.
  if (plain) return value;
  // Backslashes count only before a double quote (their own or the closing
  // one): there each is doubled, and the quote itself is escaped.
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : value) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Two for each waiting backslash and one for the quote: a single backslash before a quote
      // becomes three.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows directly, so backslashes at the end are doubled; otherwise the last
  // would escape that quote.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

// Allows ASCII letters, digits, dot, underscore and hyphen. Names go into the URL unencoded, so a
// "&" or "=" in one would change how the URL divides into parameters.
bool IsSafeParamName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

namespace {

// Pairs an option's text with the parameter that supplies its value. Each text after the first
// carries its own leading space.
struct OptionPiece {
  const char* option;
  const char* param;
};

// The options of the command line, in the order the client expects them.
constexpr OptionPiece kCommandLineOptions[] = {
    {"--cid=", "confid"},     {" --conf.no=", "confno"}, {" --kc=", "kc"},           {" --pwd=", "pwd"},
    {" --pk=", "pk"},         {" --tk=", "tk"},          {" --browser=", "browser"}, {" --sid=", "sid"},
    {" --stype=", "stype"},   {" --token=", "token"},    {" --uid=", "uid"},         {" --uname=", "uname"},
    {" --rtoken=", "rtoken"},
};

// This value is URL-encoded on the command line, where the others are quoted.
constexpr char kEncodedParam[] = "uname";

// Parameters whose values carry nothing secret and may be shown in
// diagnostics; every other value (passwords, keys, tokens, the request text)
// is masked.
constexpr const char* kDisplayableParams[] = {"action",     "confno", "confid",  "sid", "stype",
                                              "launchtype", "from",   "browser", "mcv"};

// Compares exactly, so a name that is not listed, or is spelled in another case, is masked.
bool IsDisplayable(const char* name) {
  for (const char* displayable : kDisplayableParams) {
    if (std::strcmp(displayable, name) == 0) return true;
  }
  return false;
}

}  // namespace

std::string BuildClientCommandLine(const PluginParamList& list) {
  std::string text = client_protocol::kCommandLinePrefix;
  text += ' ';
  for (const OptionPiece& piece : kCommandLineOptions) {
    // The option is written even without a value, so the line always has all of the table's
    // options in the same order; with no "confid" it still has "--cid=".
    text += piece.option;
    const char* value = FindParamValue(list, piece.param);
    if (value == nullptr) continue;
    if (std::strcmp(piece.param, kEncodedParam) == 0) {
      text += UrlEncode(std::string(value));
    } else {
      text += QuoteArgument(value);
    }
  }
  // Unlike the options of the table, this one is left out entirely when the parameter is not set.
  if (const char* mcv = FindParamValue(list, "mcv"); mcv != nullptr) {
    text += " --";
    text += "mcv";
    text += "=";
    text += QuoteArgument(mcv);
  }
  return text;
}

// Writes name=value& for each record, the last one included: action=join and pwd=x give
// "action=join&pwd=***&" after the prefix when masked. `url` is set only on success.
bool BuildLaunchUrl(const PluginParamList& list, bool maskSecrets, std::string* url) {
  if (url == nullptr) return false;
  std::string text = client_protocol::kLaunchUrlPrefix;
  for (const auto& record : list) {
    if (!IsSafeParamName(record->name)) return false;
    text += record->name;
    text += '=';
    // Only the value is hidden; the name stays, so the output still shows which parameters were
    // passed.
    if (maskSecrets && !IsDisplayable(record->name)) {
      text += "***";
    } else {
      text += UrlEncode(std::string(record->value));
    }
    text += '&';
  }
  *url = std::move(text);
  return true;
}
