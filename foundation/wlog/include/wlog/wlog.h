// The debug logger of the deliverables: one line per CONSOLELog temporary.
//
//   if (CONSOLELog::MaxLevel() >= 2) CONSOLELog().Entry(2) << L"text " << 42u;
//
// (or the WLOG(level) macro, which does the same). Entry() writes the line's
// head: "- ", NowTime(), " ", the level's name, ": " and, for levels 4 and
// above, (level - 3) tabs; the caller streams the message; the temporary's
// destructor ends the line and hands it to the output policy. The shipped
// policy, Output2CONSOLE, discards every line: logging costs only the
// formatting and never shows anything.
//
// CAutoFunTrace logs "-->" and a name at INFO when built and "<--" and the
// name when destroyed; declare it as a method's first local.
//
// No locks: each line has its own stream, the threshold is never written by
// the product, and the first-tick value of NowTime() is stored once.
#pragma once

#include <windows.h>

#include <sstream>
#include <string>

// Output policy: receives each finished line. In this system it emits
// nothing. The sink is a seam for tests that must see the lines: null (the
// shipped state) discards them. SetSink returns the sink it replaces.
class Output2CONSOLE {
 public:
  using SinkFn = void (*)(const std::wstring& line);
  static SinkFn SetSink(SinkFn sink);
  static void Output(const std::wstring& line);

 private:
  static SinkFn sink_;
};

// Time stamp of a log line: the local time of day as "HH:mm:ss" and, after a
// point, a three-digit count: the milliseconds elapsed since the first
// successful call of the process, modulo 1000. "Error in NowTime()" when the
// time of day cannot be formatted.
std::wstring NowTime();

// The portable core of NowTime(). `timeOfDay` is the formatted time of day or
// null when formatting failed; `firstTick`/`haveFirstTick` are the
// process-wide first-tick record, stored by the first successful call.
std::wstring FormatNowTime(const wchar_t* timeOfDay, DWORD tickNow, DWORD& firstTick, bool& haveFirstTick);

template <typename OutputPolicy>
class WLog {
 public:
  WLog() = default;
  virtual ~WLog() {
    os_ << L'\n';
    OutputPolicy::Output(os_.str());
  }
  WLog(const WLog&) = delete;
  WLog& operator=(const WLog&) = delete;

  std::wostringstream& Entry(int level) {
    os_ << L"- " << NowTime() << L' ' << LevelName(level) << L": ";
    for (int i = 3; i < level; ++i) os_ << L'\t';
    return os_;
  }

  // The process-wide threshold: a line of level L is built only when
  // L <= MaxLevel(). It starts at 7 (DEBUG4) and nothing changes it.
  static int& MaxLevel() {
    static int level = 7;
    return level;
  }

  // "ERROR", "WARNING", "INFO", "DEBUG", "DEBUG1" .. "DEBUG4" for 0 .. 7; an
  // empty name for a level outside the table.
  static const wchar_t* LevelName(int level) {
    static const wchar_t* const kNames[] = {L"ERROR",  L"WARNING", L"INFO",   L"DEBUG",
                                            L"DEBUG1", L"DEBUG2",  L"DEBUG3", L"DEBUG4"};
    if (level < 0 || level >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) return L"";
    return kNames[level];
  }

 protected:
  std::wostringstream os_;
};

class CONSOLELog : public WLog<Output2CONSOLE> {
 public:
  ~CONSOLELog() override = default;
};

// Builds a line only when the threshold admits the level.
#define WLOG(level)                       \
  if ((level) > CONSOLELog::MaxLevel()) { \
  } else                                  \
    CONSOLELog().Entry(level)

// Scope trace: "-->name" at INFO when built, "<--name" when destroyed, both
// only while the threshold is 2 or more. A narrow name is converted with the
// calling thread's ANSI code page. A null name counts as empty.
class CAutoFunTrace {
 public:
  explicit CAutoFunTrace(const wchar_t* name);
  explicit CAutoFunTrace(const char* name);
  virtual ~CAutoFunTrace();
  CAutoFunTrace(const CAutoFunTrace&) = delete;
  CAutoFunTrace& operator=(const CAutoFunTrace&) = delete;

 private:
  void Enter();
  std::wstring name_;
};
