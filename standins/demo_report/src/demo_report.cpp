/*
 * Turns a parsed JSON dump or the lines of a request log into indented text and returns it as a
 * string; it reads no files, prints nothing and keeps no state between calls. The dump functions
 * look members up by name in a const Json::Value, where a missing member reads as null, so absent
 * data comes out as empty text, zero or a fixed phrase. The log functions cut fields out of
 * escaped lines; Requests folds them into requests with their replies and then picks the range of
 * one step. CreateSettings goes back to the raw lines, because the folded form keeps only a
 * shortened text.
 */
#include "demo_report.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include <json/reader.h>

#include "meeting_client/request_log.h"
#include "meeting_client/scenario.h"

namespace demo_report {
namespace {

constexpr std::size_t kShownTextLength = 110;

// A missing measurement arrives as null, which is not numeric, so it reads "not measured" and not
// "0.0 ms".
std::string Milliseconds(const Json::Value& value) {
  if (!value.isNumeric()) return "not measured";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", value.asDouble());
  return text;
}

// A text on one line, cut to `limit` characters with its full length named.
std::string Shortened(const std::string& text, std::size_t limit = kShownTextLength) {
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  // The limit applies after the line ends are folded: 110 characters stay whole, while 200 give
  // the first 110 and "... (200 characters)".
  if (line.size() <= limit) return line;
  return line.substr(0, limit) + "... (" + std::to_string(line.size()) + " characters)";
}

// Splits with Lines, so an empty text adds nothing, and each line ends in a plain LF whatever it
// ended in before.
std::string Indented(const std::string& text, const std::string& indent) {
  std::string out;
  for (const std::string& line : Lines(text)) out += indent + line + "\n";
  return out;
}

// A recipient without a type reads as 0 and lands in the default, like any number outside 1 to 3.
const char* RecipientType(int type) {
  switch (type) {
    case 1:
      return "required";
    case 2:
      return "optional";
    case 3:
      return "resource";
    default:
      return "organizer";
  }
}

// The first ';'-separated field of a schedule request text: its request code.
int ScheduleCode(const std::string& text) {
  const std::size_t end = text.find(';');
  const std::string field = text.substr(0, end);
  // Only one to four digits get through, so std::stoi can neither throw nor overflow. "1;{...}"
  // gives 1; "x;" and "12345;" give 0, which matches no step.
  if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos || field.size() > 4)
    return 0;
  return std::stoi(field);
}

std::string ScheduleName(int code) {
  switch (code) {
    case 1:
      return "create the meeting";
    case 2:
      return "update the meeting";
    case 3:
      return "delete the meeting";
    case 4:
      return "the meeting's text";
    default:
      return "schedule request " + std::to_string(code);
  }
}

// A number without a case, such as 5, stays visible as "kind 5"; a request line without a kind
// shows as "kind 0".
std::string KindName(int kind) {
  switch (kind) {
    case 1:
      return "join";
    case 2:
      return "start";
    case 3:
      return "launch";
    case 4:
      return "schedule";
    case 6:
      return "profile";
    case 7:
      return "notify";
    case 8:
      return "join link";
    case 9:
      return "register the reply window";
    case 11:
      return "unregister the reply window";
    default:
      return "kind " + std::to_string(kind);
  }
}

// The value of `name=` in a log line, up to the next blank (the last value,
// "text=", runs to the end).
std::string Field(const std::string& line, const std::string& name) {
  // The leading blank keeps a name from matching the tail of a longer one. In "reply kind=4
  // bytes=12 result=0", " bytes=" is found at 12, the value starts at 12 + 1 + 6 = 19 and ends
  // before the blank at 21: "12".
  const std::string key = " " + name + "=";
  std::size_t start = line.find(key);
  if (start == std::string::npos) {
    // A field at the very start of the line has no blank before it and needs its own test.
    if (line.rfind(name + "=", 0) != 0) return {};
    start = 0;
  } else {
    // Steps over the blank, so that both branches leave start on the first letter of the name.
    start += 1;
  }
  start += name.size() + 1;
  if (name == "text") return line.substr(start);
  const std::size_t end = line.find(' ', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The value of option `--<name>=` in a command line.
std::string Option(const std::string& commandLine, const std::string& name) {
  const std::string key = "--" + name + "=";
  const std::size_t start = commandLine.find(key);
  if (start == std::string::npos) return {};
  const std::size_t from = start + key.size();
  const std::size_t end = commandLine.find(' ', from);
  return commandLine.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// One request and what the log shows after it, up to the next request. The scheduleCode is filled
// for kind 4 only and stays 0 otherwise; the start through the URL is stored with kind 0.
struct LoggedRequest {
  int kind = 0;
  int scheduleCode = 0;
  std::string description;
  std::vector<std::string> replies;
};

// A reply is matched by position alone: it goes to the latest request before it. Replies and
// "hanging" lines ahead of the first request are dropped, as are lines of any other form.
std::vector<LoggedRequest> ParseRequests(const std::vector<std::string>& lines) {
  std::vector<LoggedRequest> requests;
  for (const std::string& line : lines) {
    // "started url=" is 12 characters long, so a line that names no URL is skipped.
    if (line.rfind("started url=", 0) == 0 && line.size() > 12) {
      requests.push_back({0, 0, "the client was started through its URL", {}});
    } else if (line.rfind("request ", 0) == 0) {
      LoggedRequest request;
      request.kind = std::atoi(Field(line, "kind").c_str());
      // The launch type is looked up in the whole payload, the schedule code in the request text
      // taken from it, so both are kept.
      const std::string payload = UnescapeLogText(Field(line, "text"));
      const std::string text = RequestTextOf(payload);
      request.description = KindName(request.kind);
      if (request.kind == 4) {
        request.scheduleCode = ScheduleCode(text);
        request.description += ": " + ScheduleName(request.scheduleCode);
      } else if (request.kind == 2) {
        request.description += ": " + Option(payload, "launchtype");
      }
      // Seven blanks are also the indent that Requests gives to replies, so text and replies line
      // up.
      if (!text.empty()) request.description += "\n       text " + Shortened(text);
      requests.push_back(request);
    } else if (line.rfind("reply ", 0) == 0 && !requests.empty()) {
      const std::string result = Field(line, "result");
      // The line "reply kind=4 bytes=12 result=0" becomes "reply 4 (12 bytes), taken"; any other
      // result, a missing one included, counts as refused.
      requests.back().replies.push_back("reply " + Field(line, "kind") + " (" + Field(line, "bytes") +
                                        " bytes), " + (result == "0" ? "taken" : "refused (" + result + ")"));
    } else if (line == "hanging" && !requests.empty()) {
      requests.back().replies.push_back("the client hangs");
    }
  }
  return requests;
}

bool StartsStep(const LoggedRequest& request, int code) {
  return request.kind == 4 && request.scheduleCode == code;
}

// Code 4, the meeting's text, is left out, so such a request stays in the step it follows.
bool EndsStep(const LoggedRequest& request) {
  return request.kind == 4 && request.scheduleCode >= 1 && request.scheduleCode <= 3;
}

}  // namespace

std::string Timings(const Json::Value& dump, const std::string& addin, const std::string& emptyAddin) {
  const Json::Value& timings = dump["timings"];
  const Json::Value& ours = timings[addin];
  const Json::Value& empty = timings[emptyAddin];
  std::ostringstream out;
  out << "  start-up (creation to start-up complete, the ribbon's XML included):\n"
      << "             the add-in " << Milliseconds(ours["startupMs"]) << ", the empty add-in "
      << Milliseconds(empty["startupMs"]);
  // The ratio needs two numbers and a divisor above zero: 30 ms against 12 ms gives "2.5x".
  if (ours["startupMs"].isNumeric() && empty["startupMs"].isNumeric() && empty["startupMs"].asDouble() > 0) {
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.1f", ours["startupMs"].asDouble() / empty["startupMs"].asDouble());
    out << " (" << ratio << "x)";
  }
  out << "\n";
  // One measured side is enough for the line; the other then reads "not measured".
  if (ours.isMember("shutdownMs") || empty.isMember("shutdownMs")) {
    out << "  shut-down: the add-in " << Milliseconds(ours["shutdownMs"]) << ", the empty add-in "
        << Milliseconds(empty["shutdownMs"]) << "\n";
  }
  for (const Json::Value& entry : dump["addins"]) {
    out << "  " << entry["progId"].asString() << ": " << entry["status"].asString();
    if (!entry["error"].asString().empty()) out << " (" << entry["error"].asString() << ")";
    out << "\n";
  }
  return out.str();
}

std::string Item(const Json::Value& dump, int id) {
  const Json::Value* item = nullptr;
  // The loop runs to the end without a break: with id 0 each item replaces the one before, so the
  // last remains, and of two items with the same id the later one wins.
  for (const Json::Value& candidate : dump["items"]) {
    if (id == 0 || candidate["id"].asInt() == id) item = &candidate;
  }
  if (item == nullptr) return "  (no such item)\n";
  const Json::Value& it = *item;
  std::ostringstream out;
  out << "  item " << it["id"].asInt() << " in "
      << (it["folder"].asString().empty() ? "no folder (never saved)" : it["folder"].asString()) << ", saved "
      << it["saves"].asInt() << " time(s)\n";
  out << "  subject:    " << it["subject"].asString() << "\n";
  out << "  time:       " << it["start"].asString() << " to " << it["end"].asString() << " ("
      << it["duration"].asInt64() << " minutes)\n";
  for (const Json::Value& recipient : it["recipients"]) {
    out << "  recipient:  " << recipient["name"].asString() << " <" << recipient["address"].asString()
        << ">, " << RecipientType(recipient["type"].asInt()) << "\n";
  }
  out << "  location:   " << it["location"].asString() << "\n";
  const Json::Value& named = it["namedProperties"];
  // A missing object counts as empty and yields no member names, so this line and the loop below
  // never both print.
  if (named.empty()) out << "  named values: none saved\n";
  for (const std::string& name : named.getMemberNames()) {
    out << "  value " << name << " = " << Shortened(named[name].asString()) << "\n";
  }
  for (const Json::Value& property : it["userProperties"]) {
    out << "  user property " << property["name"].asString() << " = "
        << Shortened(property["value"].asString()) << "\n";
  }
  out << "  body:\n" << Indented(it["body"].asString(), "    | ");
  return out.str();
}

std::string Ribbon(const Json::Value& dump, const std::string& addin, const std::string& ribbonId) {
  const Json::Value* found = nullptr;
  // Inspectors are walked after explorers and a later match replaces an earlier one, so an
  // inspector's ribbon wins over an explorer's with the same id.
  for (const char* windows : {"explorers", "inspectors"}) {
    for (const Json::Value& window : dump[windows]) {
      for (const Json::Value& ribbon : window["ribbons"]) {
        if (ribbon["addin"].asString() == addin && ribbon["ribbonId"].asString() == ribbonId) found = &ribbon;
      }
    }
  }
  if (found == nullptr) return "  (" + ribbonId + " not shown)\n";
  std::string shown, hidden;
  for (const Json::Value& control : (*found)["controls"]) {
    std::string& list = control["visible"].asBool() ? shown : hidden;
    list += (list.empty() ? "" : ", ") + control["id"].asString();
    // Only shown controls are marked as disabled; in the hidden list that state is not reported.
    if (control["visible"].asBool() && !control["enabled"].asBool()) list += " (disabled)";
  }
  std::ostringstream out;
  out << "  shown:  " << (shown.empty() ? "nothing" : shown) << "\n";
  out << "  hidden: " << (hidden.empty() ? "nothing" : hidden) << "\n";
  for (const Json::Value& click : (*found)["clicks"]) out << "  click " << click.asString() << "\n";
  for (const Json::Value& error : (*found)["errors"]) out << "  error " << error.asString() << "\n";
  return out.str();
}

std::string Messages(const Json::Value& dump, Json::ArrayIndex from) {
  std::ostringstream out;
  for (const char* member : {"dialogs", "messages"}) {
    // Only "dialogs" skips entries: with `from` 2 and five dialogs, those at 2, 3 and 4 are shown.
    // "messages" is listed from its start.
    for (Json::ArrayIndex i = std::string(member) == "dialogs" ? from : 0; i < dump[member].size(); ++i) {
      const Json::Value& dialog = dump[member][i];
      // An entry may be a bare string or an object with title, text and answer; a string must be
      // handled first, since it has no members to look up.
      if (dialog.isString()) {
        out << "  \"" << dialog.asString() << "\"\n";
      } else {
        const std::string answer = dialog["answer"].asString();
        out << "  [" << dialog["title"].asString() << "] \"" << Shortened(dialog["text"].asString()) << "\" "
            << (answer.empty() ? "(closed by the add-in)" : "(the user pressed " + answer + ")") << "\n";
        for (const Json::Value& step : dialog["steps"]) out << "      the user " << step.asString() << "\n";
        if (dialog.isMember("picture")) out << "      its picture: " << dialog["picture"].asString() << "\n";
      }
    }
  }
  // Host errors are not cut by `from`, so earlier ones show up again.
  for (const Json::Value& error : dump["errors"]) out << "  host error: " << error.asString() << "\n";
  const std::string text = out.str();
  return text.empty() ? "  none\n" : text;
}

std::string CreateSettings(const std::vector<std::string>& logLines, const std::string& typed) {
  for (const std::string& line : logLines) {
    if (line.rfind("request ", 0) != 0 || Field(line, "kind") != "4") continue;
    const std::string text = RequestTextOf(UnescapeLogText(Field(line, "text")));
    // Other schedule requests are passed over; the first create request settles the result, even
    // when it carries no options.
    if (ScheduleCode(text) != 1) continue;
    const std::size_t start = text.find('{');
    Json::Value request;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The order of these tests matters: without a '{' no pointer may be formed from start, and
    // "setting" may be looked up only once the parsed value is known to be an object.
    if (start == std::string::npos ||
        !reader->parse(text.data() + start, text.data() + text.size(), &request, &errors) ||
        !request.isObject() || !request["setting"].isObject())
      return "  the create request carried no meeting options\n";
    const Json::Value& setting = request["setting"];
    std::ostringstream out;
    const Json::Value& waitingRoom = setting["enableWaitingRoom"];
    out << "  waiting room: " << (waitingRoom.isBool() ? (waitingRoom.asBool() ? "on" : "off") : "not sent")
        << "\n";
    const std::string passcode =
        setting["meetingPassword"].isString() ? setting["meetingPassword"].asString() : "";
    out << "  passcode:     ";
    // A passcode that was not sent, is not a string or is empty counts as none. Otherwise only the
    // comparison and the length are written, never the passcode.
    if (passcode.empty())
      out << "none";
    else
      out << (passcode == typed ? "the one typed in the window" : "another than the one typed") << " ("
          << passcode.size() << " characters)";
    out << "\n";
    return out.str();
  }
  return "  no create request\n";
}

// For an unknown name *step is left as it was, so callers may read it only after true.
bool ParseStep(const std::string& name, Step* step) {
  if (name == "all")
    *step = Step::kAll;
  else if (name == "add")
    *step = Step::kAdd;
  else if (name == "update")
    *step = Step::kUpdate;
  else if (name == "delete")
    *step = Step::kDelete;
  else
    return false;
  return true;
}

// A final line end opens no further line: "a\n\nb\n" gives "a", "" and "b", and an empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line end runs to the end of the text; start then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Requests(const std::vector<std::string>& logLines, Step step) {
  const std::vector<LoggedRequest> requests = ParseRequests(logLines);
  // The range is half open, [first, last), and covers the whole log unless a step narrows it.
  std::size_t first = 0, last = requests.size();
  if (step != Step::kAll) {
    const int code = step == Step::kAdd ? 1 : step == Step::kUpdate ? 2 : 3;
    if (step != Step::kAdd) {
      // If the step's own request is not in the log, first stays at the end and the result is
      // "none".
      first = requests.size();
      for (std::size_t i = 0; i < requests.size(); ++i) {
        if (StartsStep(requests[i], code)) {
          first = i;
          break;
        }
      }
    }
    // The step ends before the next create, update or delete after its own.
    bool ownSeen = false;
    last = requests.size();
    for (std::size_t i = first; i < requests.size(); ++i) {
      if (!EndsStep(requests[i])) continue;
      // Take a profile request, a create, a text request, an update and a delete at 0 to 4. For
      // add, the create is its own, the text request is skipped and the update ends it at 3, so 0
      // to 2 are shown. For update the range is 3 alone. A second request with the step's own code
      // ends it too.
      if (ownSeen || !StartsStep(requests[i], code)) {
        last = i;
        break;
      }
      ownSeen = true;
    }
  }
  std::ostringstream out;
  for (std::size_t i = first; i < last; ++i) {
    // The number is the position in the whole log, so a step shows the same numbers as the full
    // list.
    out << "  " << (i + 1) << ". " << requests[i].description << "\n";
    for (const std::string& reply : requests[i].replies) out << "       <- " << reply << "\n";
  }
  const std::string text = out.str();
  return text.empty() ? "  none\n" : text;
}

}  // namespace demo_report
