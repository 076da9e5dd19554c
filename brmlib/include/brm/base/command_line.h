// Brm::CommandLine: parses a Windows command line into a program, switches
// and plain arguments, answers switch queries, and builds command lines with
// correct quoting. One instance can be installed as the process's command
// line (Init, ForCurrentProcess).
//
// Switches start with "--", "-" or "/" (tried in that order); the name runs
// to the first "=", the value is everything behind it. Names are narrow
// (ANSI code page) and lower-cased when parsed and queried; names given to
// the append members are stored as given. An argument "--" ends the
// switches. Nothing is reported: an absent switch has the empty value.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <map>
#include <string>
#include <vector>

namespace Brm {

// A path held in one wide string.
class BRM_API FilePath {
 public:
  FilePath();
  explicit FilePath(const std::wstring& path);
  const std::wstring value() const;
  const CStringT<wchar_t>& path() const { return path_; }

 private:
  CStringT<wchar_t> path_;
};

class BRM_API CommandLine {
 public:
  enum NoProgram { NO_PROGRAM };
  typedef std::map<std::string, std::wstring> SwitchMap;
  typedef std::vector<std::wstring> StringVector;

  explicit CommandLine(NoProgram);
  CommandLine(const CommandLine& other);
  CommandLine& operator=(const CommandLine& other);
  ~CommandLine();

  // Parses into this object, adding to the switches and arguments held.
  void ParseFromString(const std::wstring& text);

  // Replaces the process's command line with a new one parsed from text.
  static void Init(const std::wstring& text);
  // The same with the process's own command line; the arguments are ignored.
  static void Init(int argc, const char* const* argv);
  static void Reset();
  static CommandLine* ForCurrentProcess();

  bool HasSwitch(const std::string& name) const;
  bool HasSwitch(const std::wstring& name) const;
  // The value, or empty when absent; empty for "action" and "initparam"
  // while the line has a "url" switch.
  std::wstring GetSwitchValueNative(const std::string& name) const;
  std::string GetSwitchValueASCII(const std::string& name) const;
  FilePath GetSwitchValuePath(const std::string& name) const;
  size_t GetSwitchCount() const { return switches_.size(); }
  const SwitchMap& GetSwitches() const { return switches_; }
  const StringVector& args() const { return args_; }
  FilePath GetProgram() const;
  const std::wstring& GetCommandLineString() const { return text_; }

  void AppendSwitch(const std::string& name);
  void AppendSwitchNative(const std::string& name, const std::wstring& value);
  void AppendSwitchASCII(const std::string& name, const std::string& value);
  void AppendSwitchPath(const std::string& name, const FilePath& path);
  void AppendArgNative(const std::wstring& value);
  void AppendArg(const std::string& utf8Value);
  void AppendArgPath(const FilePath& path);
  void AppendArguments(const CommandLine& other, bool includeProgram);
  void PrependWrapper(const std::wstring& wrapper);
  void CopySwitchesFrom(const CommandLine& source, const char* const* names, size_t count);

 private:
  CommandLine();
  static bool IsSwitch(const std::wstring& argument, std::string& name, std::wstring& value);

  std::wstring text_;
  std::wstring program_;
  bool url_;
  SwitchMap switches_;
  StringVector args_;
};

}  // namespace Brm
