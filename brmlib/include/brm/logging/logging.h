// The process log: prefixed lines to a message handler, the debugger,
// standard error and a log file shared between processes, rotated through
// numbered files.
//
// A caller builds a logging::LogMessage on its stack, streams its text into
// stream() and lets it go: the constructor writes the prefix
// "[pid:tid:MM-DD/hh:mm:ss.mmm:tick:SEVERITY:file(line)] ", the destructor
// ends the line with a line feed and delivers it. Logging never fails towards
// its caller and never changes the thread's last error; a FATAL line does not
// end the process.
//
// Processes of one user and session that log to the same file family (the
// one file of the path initialiser, or folder and name of the rotating one,
// however the folder is spelled) share a lock; log groups of one name share
// it too. Its name is local to the session and holds the user's SID, and its
// access list admits that user only. Files are opened for appending, so a
// line lands whole at the end. The lock is waited for a bounded time, and
// never while the process's own lock is held, so a line of another thread is
// not held up by that wait. A line whose lock cannot be had in time (held by
// a stuck process, or denied by a squatter's access list) is written all the
// same and counted (GetLogLockFailures); after a long wait, lines only try
// the lock for a while, so a holder that never lets go costs one bounded
// wait, not one per line.
//
// Where a family's own files will not take its lines (they cannot be opened,
// or the volume has no room), the lines go to the family's fallback in the
// user's temporary folder (GetLogFallbackPath), a file the log makes itself
// and its processes share; whatever else stands at that name is left as it
// is. The fallback holds at most the family's file maximum (262144 bytes for
// a log of one file), with a note at its top saying why; each time it would
// pass that, the log tries its own files again.
#pragma once

#include <brm/export.h>

#include <stddef.h>

#include <ostream>
#include <sstream>
#include <string>

namespace logging {

typedef int LogSeverity;
const LogSeverity LOG_DEBUG = 0;
const LogSeverity LOG_INFO = 1;
const LogSeverity LOG_WARNING = 2;
const LogSeverity LOG_ERROR = 3;
const LogSeverity LOG_ERROR_REPORT = 4;
const LogSeverity LOG_FATAL = 5;

// 0 nothing, 1 file, 2 debugger and standard error, 3 both.
typedef int LoggingDestination;
// 0: a lock shared between processes; any other value: inside the process.
typedef int LogLockingState;
// 0: the old file is deleted before it is opened; any other value: appended.
typedef int OldFileDeletionState;
// Stored and handed on; no operation acts on their values.
typedef int LogEncryptPolicy;
typedef int LogFileSuffixPolicy;

typedef bool (*LogMessageHandlerFunction)(int severity, const char* file, int line, size_t messageStart,
                                          const std::string& text);
typedef void (*LogReportHandlerFunction)(const std::string& text);
typedef void (*LogAssertHandlerFunction)(const std::string& text);

BRM_API void SetMinLogLevel(int level);  // clamped to 4 at most
BRM_API int GetMinLogLevel();
BRM_API int GetVlogVerbosity();
BRM_API int GetVlogLevelHelper(const char* file, size_t length);
BRM_API void SetLogItems(bool processId, bool threadId, bool timestamp, bool tickCount);
BRM_API void SetShowErrorDialogs(bool enable);
BRM_API void SetLogAssertHandler(LogAssertHandlerFunction handler);
BRM_API void SetLogReportHandler(LogReportHandlerFunction handler);
BRM_API void SetLogMessageHandler(LogMessageHandlerFunction handler);
BRM_API LogMessageHandlerFunction GetLogMessageHandler();
BRM_API void SetLogDestination(LoggingDestination destination);
BRM_API void SetUseLogService(bool enable);

// Logs to the one file at `path`; false when it cannot be opened.
BRM_API bool BaseInitLoggingImpl_built_with_NDEBUG(const wchar_t* path, LoggingDestination destination,
                                                   LogLockingState locking, OldFileDeletionState deletion,
                                                   LogEncryptPolicy encrypt);
// Logs to "<folder>\<name>_<index>.log", moving to the next of `count`
// files when one would pass `maxSize` bytes; the current index is kept in
// "<folder>\<name>_last_log_file_id.txt". False for a null folder or name or
// when the file cannot be opened.
BRM_API bool BaseInitLoggingImpl_built_with_NDEBUG(const wchar_t* folder, const wchar_t* name, int count,
                                                   int maxSize, LoggingDestination destination,
                                                   LogEncryptPolicy encrypt, LogFileSuffixPolicy suffix);

// Lines whose cross-process lock could not be had (a wait that ran out, or
// a lock that could not be created) and that were written without it.
BRM_API long GetLogLockFailures();
// The name of the cross-process lock of a file family (a path, or folder
// and name joined by a backslash); for tools and tests that must meet the
// same lock.
BRM_API std::wstring GetLogLockName(const wchar_t* family);
// The file that takes a family's lines where its own files will not: a file
// of the log's own in the user's temporary folder, named after the user and
// the family (however its folder is spelled); for tools and tests that read
// it.
BRM_API std::wstring GetLogFallbackPath(const wchar_t* family);
// The wait for the cross-process lock (WaitForSingleObject unless a test set
// another); it answers as WaitForSingleObject does. The setter takes the new
// function (null restores the system's own) and returns the one it replaced.
typedef unsigned long (*LockWaitFunction)(void* mutex, unsigned long timeoutMs);
BRM_API LockWaitFunction SetLogLockWaitForTesting(LockWaitFunction wait);

// Seams. The debugger output (OutputDebugStringA) and the start of the error
// display program; each setter takes the new function (null restores the
// system's own) and returns the one it replaced.
typedef void (*DebugOutputFunction)(const char* text);
BRM_API DebugOutputFunction SetDebugOutputForTesting(DebugOutputFunction output);
// Starts `program` with `commandLine` and waits for it at most `waitMs`;
// true when it started.
typedef bool (*DisplayStarterFunction)(const std::wstring& program, const std::wstring& commandLine,
                                       unsigned long waitMs);
BRM_API DisplayStarterFunction SetDisplayStarterForTesting(DisplayStarterFunction starter);
// The message box that stands in for a display program that did not start.
typedef void (*DisplayBoxFunction)(const std::wstring& text);
BRM_API DisplayBoxFunction SetDisplayBoxForTesting(DisplayBoxFunction box);

// The text of a failed check; the line that prints it does not free it.
struct CheckOpString {
  CheckOpString(std::string* text) : str_(text) {}
  operator bool() const { return str_ != nullptr; }
  std::string* str_;
};

// "<names> (<a> vs. <b>)"; a new heap string that the caller owns.
BRM_API std::string* BuildCheckOpMessage(const unsigned long* a, const unsigned long* b, const char* names);

class BRM_API LogMessage {
 public:
  LogMessage(const char* file, int line);
  LogMessage(const char* file, int line, LogSeverity severity);
  LogMessage(const char* file, int line, LogSeverity severity, int counter);
  LogMessage(const char* file, int line, const CheckOpString& result);
  LogMessage(const char* file, int line, LogSeverity severity, const CheckOpString& result);
  ~LogMessage();

  std::ostream& stream() { return stream_; }

  // Keeps the thread's last error across a line.
  class BRM_API SaveLastError {
   public:
    SaveLastError();
    ~SaveLastError();
    SaveLastError& operator=(const SaveLastError& other);
    unsigned long get_error() const { return error_; }

   private:
    unsigned long error_;
  };

 private:
  LogMessage(const LogMessage&);
  LogMessage& operator=(const LogMessage&);
  void Init(const char* file, int line);

  // First, so that the last error is taken before anything else runs.
  SaveLastError lastError_;
  LogSeverity severity_;
  std::ostringstream stream_;
  size_t messageStart_;
  const char* file_;
  int line_;
};

// Runs the error display for an ERROR_REPORT line: nothing unless error
// dialogs are shown. The display program "debug_message.exe" beside the
// host executable gets the line as one quoted argument and is waited for a
// bounded time; a message box stands in when it cannot be started.
BRM_API void ShowFatalMessage(const std::string& text);

// Holds a function's name; writes nothing.
class BRM_API BrmFunctionLogger {
 public:
  BrmFunctionLogger(const std::string& name);
  BrmFunctionLogger(const BrmFunctionLogger& other);
  BrmFunctionLogger& operator=(const BrmFunctionLogger& other);
  ~BrmFunctionLogger();

 private:
  std::string name_;
};

}  // namespace logging

// A wide text written into a narrow stream as UTF-8; a null text as "(null)".
BRM_API std::ostream& operator<<(std::ostream& out, const wchar_t* text);
