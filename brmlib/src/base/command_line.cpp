/*
 * Splits a command line into program, switches and loose arguments, and keeps the whole text
 * beside them so that an appended switch or argument goes into both. Switch names are lower-cased
 * when stored and when looked up, which makes queries ignore case. One instance stands for the
 * process: Init creates it, Reset drops it, and ForCurrentProcess gives null outside that span.
 */
#include <windows.h>
#include <shellapi.h>

#include <ctype.h>

#include <brm/base/command_line.h>
#include <brm/text/a2b.h>

#include "platform/unique_handle.h"

namespace Brm {

namespace {

CommandLine* g_current = nullptr;

const wchar_t kTrimmed[] = L"\t\n\r ";

// A blank text returns early because substr would throw if npos were its start.
std::wstring Trim(const std::wstring& text) {
  const size_t first = text.find_first_not_of(kTrimmed);
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(kTrimmed);
  return text.substr(first, last - first + 1);
}

std::string ToAnsi(const std::wstring& text) {
  CStringT<char> narrow(text);
  return std::string(narrow.c_str(), narrow.GetLength());
}

std::wstring FromAnsi(const std::string& text) {
  CStringT<wchar_t> wide(text);
  return std::wstring(wide.c_str(), wide.GetLength());
}

// The cast to unsigned char matters: tolower is undefined for negative values other than EOF, and
// char may be signed.
std::string Lower(std::string name) {
  for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return name;
}

// Quotes a value so that the system's splitter gives it back unchanged.
std::wstring Quote(const std::wstring& value) {
  if (value.find_first_of(L" \\\"") == std::wstring::npos) return value;
  std::wstring out(1, L'"');
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == L'\\') {
      size_t end = i;
      while (end < value.size() && value[end] == L'\\') ++end;
      const size_t run = end - i;
      const bool doubled = end == value.size() || value[end] == L'"';
      out.append(doubled ? run * 2 : run, L'\\');
      // Leaves i on the last backslash of the run; the loop's own step then moves past it.
      i = end - 1;
    } else if (value[i] == L'"') {
      out += L"\\\"";
    } else {
      out += value[i];
    }
  }
  out += L'"';
  return out;
}

}  // namespace

// --- FilePath -------------------------------------------------------------------

FilePath::FilePath() {}
FilePath::FilePath(const std::wstring& path) : path_(path) {}
const std::wstring FilePath::value() const {
  return std::wstring(path_.c_str(), path_.GetLength());
}

// --- CommandLine ----------------------------------------------------------------

CommandLine::CommandLine() : url_(false) {}
CommandLine::CommandLine(NoProgram) : url_(false) {}
CommandLine::CommandLine(const CommandLine& other) = default;
CommandLine& CommandLine::operator=(const CommandLine& other) = default;
CommandLine::~CommandLine() = default;

// Accepts --name, -name and /name, each with an optional =value. The double dash is tested first,
// or the second dash would end up in the name. Returns false with both outputs empty when the
// argument has no prefix.
bool CommandLine::IsSwitch(const std::wstring& argument, std::string& name, std::wstring& value) {
  name.clear();
  value.clear();
  size_t prefix = 0;
  if (argument.compare(0, 2, L"--") == 0) {
    prefix = 2;
  } else if (!argument.empty() && (argument[0] == L'-' || argument[0] == L'/')) {
    prefix = 1;
  } else {
    return false;
  }
  // Only the first equals sign divides: --a=b=c gives the name a and the value b=c.
  const size_t equals = argument.find(L'=', prefix);
  std::wstring rawName;
  if (equals == std::wstring::npos) {
    rawName = argument.substr(prefix);
  } else {
    rawName = argument.substr(prefix, equals - prefix);
    value = argument.substr(equals + 1);
  }
  name = Lower(ToAnsi(rawName));
  return true;
}

void CommandLine::ParseFromString(const std::wstring& input) {
  text_ = Trim(input);
  // CommandLineToArgvW answers an empty text with the path of the running executable, so an empty
  // text must stop here.
  if (text_.empty()) return;
  int count = 0;
  // The array and its strings are one block from the system, so a single owner releases them
  // together.
  const platform::UniqueLocalMemory<wchar_t**> argv(::CommandLineToArgvW(text_.c_str(), &count));
  if (!argv) return;
  wchar_t** pieces = argv.get();
  program_ = Trim(pieces[0]);
  bool switchesEnded = false;
  for (int i = 1; i < count; ++i) {
    const std::wstring piece = Trim(pieces[i]);
    if (switchesEnded) {
      args_.push_back(piece);
      continue;
    }
    // Must come before IsSwitch, which would take a bare -- for a switch with an empty name. From
    // here on, even pieces that begin with a dash are arguments.
    if (piece == L"--") {
      switchesEnded = true;
      continue;
    }
    std::string name;
    std::wstring value;
    if (IsSwitch(piece, name, value)) {
      // A switch given twice keeps its last value.
      switches_[name] = value;
      if (name == "url") url_ = true;
    } else {
      args_.push_back(piece);
    }
  }
}

// Deletes the earlier instance, so a pointer obtained from ForCurrentProcess must not be kept
// across Init or Reset.
void CommandLine::Init(const std::wstring& text) {
  delete g_current;
  g_current = new CommandLine();
  g_current->ParseFromString(text);
}

// Ignores both parameters and asks the system for the wide command line, which avoids a trip
// through the narrow code page.
void CommandLine::Init(int, const char* const*) {
  Init(std::wstring(::GetCommandLineW()));
}

void CommandLine::Reset() {
  delete g_current;
  g_current = nullptr;
}

CommandLine* CommandLine::ForCurrentProcess() {
  return g_current;
}

bool CommandLine::HasSwitch(const std::string& name) const {
  return switches_.find(Lower(name)) != switches_.end();
}

bool CommandLine::HasSwitch(const std::wstring& name) const {
  return HasSwitch(ToAnsi(name));
}

std::wstring CommandLine::GetSwitchValueNative(const std::string& name) const {
  const std::string lower = Lower(name);
  // Once a url switch has been parsed, these two read as empty, although HasSwitch still reports
  // them. The ASCII and path getters go through here and follow the same rule.
  if (url_ && (lower == "action" || lower == "initparam")) return std::wstring();
  const auto found = switches_.find(lower);
  return found == switches_.end() ? std::wstring() : found->second;
}

std::string CommandLine::GetSwitchValueASCII(const std::string& name) const {
  return ToAnsi(GetSwitchValueNative(name));
}

FilePath CommandLine::GetSwitchValuePath(const std::string& name) const {
  return FilePath(GetSwitchValueNative(name));
}

FilePath CommandLine::GetProgram() const {
  return FilePath(program_);
}

// Appended names are kept lower-cased like parsed ones, so that the query
// members, which lower-case their argument, find a switch appended in
// capitals; the text keeps the name as given.
void CommandLine::AppendSwitch(const std::string& name) {
  text_ += L" --" + FromAnsi(name);
  switches_[Lower(name)] = std::wstring();
}

void CommandLine::AppendSwitchNative(const std::string& name, const std::wstring& value) {
  text_ += L" --" + FromAnsi(name);
  // Only the value is quoted, and an empty one drops the equals sign as well. The name Dir with
  // the value C:\a b adds --Dir="C:\a b" to the text.
  if (!value.empty()) text_ += L"=" + Quote(value);
  switches_[Lower(name)] = value;
}

void CommandLine::AppendSwitchASCII(const std::string& name, const std::string& value) {
  AppendSwitchNative(name, FromAnsi(value));
}

void CommandLine::AppendSwitchPath(const std::string& name, const FilePath& path) {
  AppendSwitchNative(name, path.value());
}

void CommandLine::AppendArgNative(const std::wstring& value) {
  text_ += L" " + Quote(value);
  args_.push_back(value);
}

void CommandLine::AppendArg(const std::string& utf8Value) {
  // 65001 is the UTF-8 code page, named here because FromAnsi leaves the choice of encoding to
  // CStringT.
  const A2BT<65001, char, wchar_t> wide(utf8Value);
  AppendArgNative(std::wstring(wide.c_str(), wide.GetLength()));
}

void CommandLine::AppendArgPath(const FilePath& path) {
  AppendArgNative(path.value());
}

void CommandLine::AppendArguments(const CommandLine& other, bool includeProgram) {
  if (includeProgram) program_ = other.program_;
  if (!text_.empty()) text_ += L" ";
  text_ += other.text_;
  // Where both lines have a switch, the value from the other one wins.
  for (const auto& entry : other.switches_) switches_[entry.first] = entry.second;
}

void CommandLine::PrependWrapper(const std::wstring& wrapper) {
  if (wrapper.empty()) return;
  const size_t space = wrapper.find(L' ');
  program_ = space == std::wstring::npos ? wrapper : wrapper.substr(0, space);
  text_ = wrapper + L" " + text_;
}

void CommandLine::CopySwitchesFrom(const CommandLine& source, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Skips absent names, which would otherwise be appended as switches without a value. Values
    // come through the getter, so its url rule applies to the copies too.
    if (source.HasSwitch(std::string(names[i]))) {
      AppendSwitchNative(names[i], source.GetSwitchValueNative(names[i]));
    }
  }
}

}  // namespace Brm
