// The request parameter list: name/value pairs from which every request to
// the meeting client is built, either as the client command line (sent to the
// client's host window) or as a launch URL of the client's scheme.
//
// Names and values are narrow text (values that came from wide text are
// UTF-8); names compare exactly. Nothing here needs windows.h.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct PluginParamRecord {
  static constexpr std::size_t kNameCapacity = 128;    // at most 127 characters
  static constexpr std::size_t kValueCapacity = 2048;  // at most 2047 characters
  char name[kNameCapacity] = {};
  char value[kValueCapacity] = {};
};

// Records in the order in which their names were first set.
using PluginParamList = std::vector<std::unique_ptr<PluginParamRecord>>;

// Copies `source` with its terminator into `destination` of `capacity` bytes.
// The destination is emptied first; false when it is null, when the source is
// null or when the source does not fit.
bool CopyTextBounded(const char* source, char* destination, std::size_t capacity);

// Adds a record at the end. False (and nothing kept) for a null name or value,
// a name over 127 or a value over 2047 characters.
bool AppendParam(PluginParamList& list, const char* name, const char* value);

// Sets `name` to `value`: the first record of that name is updated in place
// (a null value empties it; a value that does not fit leaves it empty and
// gives false), otherwise a record is appended. False for a null name.
bool SetParamInList(PluginParamList& list, const char* name, const char* value);

// Index of the first record named `name`; the record count when there is
// none, and -1 for a null name. A record exists exactly when the index is
// >= 0 and below the count.
long FindParam(const PluginParamList& list, const char* name);

// Value of the record named `name`, or null.
const char* FindParamValue(const PluginParamList& list, const char* name);

void ClearParams(PluginParamList& list);

bool TextEquals(const char* a, const char* b);

// The action code that the value of an "action" parameter selects, or
// `current` for a value that names no action (compared case-sensitively).
int ActionCodeFromValue(const char* value, int current);

// True when neither "confid" nor "confno" is in the list.
bool HasNoConferenceId(const PluginParamList& list);

// `value` as it must follow an option of the client's command line so that
// the client, which splits its command line as CommandLineToArgvW does, reads
// it back unchanged: as it stands when it has no blank, control character or
// double quote, else in double quotes with its quotes and the backslashes
// before them escaped. No value can start another option.
std::string QuoteArgument(const std::string& value);

// A parameter name that may stand in a launch URL: letters, digits, '.', '_'
// and '-', not empty.
bool IsSafeParamName(const char* name);

// The client command line for the list: "Parlanten Meeting", a blank and the
// fixed sequence of options, each followed by its parameter's value (uname
// percent-encoded, every other value through QuoteArgument) or by nothing.
std::string BuildClientCommandLine(const PluginParamList& list);

// The launch URL "parlantenmeeting://win.launch?" followed by "name=value&"
// for every parameter in list order, values percent-encoded. False when a
// name is not a safe parameter name. With `maskSecrets`, only the values of
// parameters known to carry nothing secret are shown; the others read "***"
// (the form written to the debugger output).
bool BuildLaunchUrl(const PluginParamList& list, bool maskSecrets, std::string* url);
