/*
 * Builds the lines of the process log and sends them to the debugger, stderr, the log file or an
 * error dialog. A LogMessage writes its prefix when constructed, collects text through its stream
 * and does the output in its destructor. The settings are process-wide atomics, and the file, its
 * rotation and its destination live in the one LogFileState of ProcessLog. The two set-up
 * functions choose the file under the family's lock, the same lock a line takes while it is
 * written.
 */
#include <windows.h>

#include <stdio.h>

#include <atomic>
#include <iomanip>

#include <brm/logging/logging.h>
#include <brm/text/a2b.h>
#include <brm/time/time.h>

#include <platform/unique_handle.h>

#include "log_file.h"
#include "log_line.h"

namespace logging {

namespace {

// Callers set these before other threads log; atomics keep a late change
// from tearing a read on another thread.
std::atomic<int> g_minLogLevel{0};
std::atomic<bool> g_logProcessId{true};
std::atomic<bool> g_logThreadId{true};
std::atomic<bool> g_logTimestamp{true};
std::atomic<bool> g_logTickCount{false};
std::atomic<bool> g_showErrorDialogs{false};
std::atomic<bool> g_useLogService{false};
std::atomic<LogAssertHandlerFunction> g_assertHandler{nullptr};
std::atomic<LogReportHandlerFunction> g_reportHandler{nullptr};
std::atomic<LogMessageHandlerFunction> g_messageHandler{nullptr};
// These two replace the display program and the message box; null means the system versions below.
std::atomic<DisplayStarterFunction> g_displayStarter{nullptr};
std::atomic<DisplayBoxFunction> g_displayBox{nullptr};

// The display program's command line may hold at most this many units.
const size_t kMaxCommandLine = 32767;
// The logging thread waits no longer than this for the display program.
const DWORD kDisplayWaitMs = 60000;

// The process log's file; lives as long as the library and is never closed.
LogFileState& ProcessLog() {
  static LogFileState* state = new LogFileState();
  return *state;
}

// Indexed by severity from 0 to LOG_FATAL, so the order has to follow LogSeverity.
const char* const kSeverityNames[] = {"DEBUG", "INFO", "WARNING", "ERROR", "ERROR_REPORT", "FATAL"};

// A backslash wins over a slash, so "a/b\c.cpp" gives "c.cpp".
const char* BaseName(const char* file) {
  if (!file) return "UNKNOWN-FILE";
  const char* backslash = strrchr(file, '\\');
  if (backslash) return backslash + 1;
  const char* slash = strrchr(file, '/');
  return slash ? slash + 1 : file;
}

// Returns false only when the program could not be started. A wait that runs out still gives true
// and leaves the program running, so no message box appears on top of it.
bool SystemDisplayStarter(const std::wstring& program, const std::wstring& commandLine,
                          unsigned long waitMs) {
  std::wstring buffer = commandLine;  // CreateProcessW may write into it
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(program.c_str(), &buffer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return false;
  const platform::UniqueKernelHandle started(process.hProcess);
  const platform::UniqueKernelHandle thread(process.hThread);
  ::WaitForSingleObject(started.get(), waitMs);
  return true;
}

// Owns `context` and frees it when the box closes, which can be long after the logging thread
// stopped waiting.
DWORD WINAPI ShowBox(void* context) {
  std::wstring* text = static_cast<std::wstring*>(context);
  ::MessageBoxW(nullptr, text->c_str(), L"Fatal error", MB_OK | MB_ICONERROR | MB_TOPMOST);
  delete text;
  return 0;
}

// The box waits for the user on a thread of its own; the logging thread
// waits for it only as long as for the display program.
void SystemDisplayBox(const std::wstring& text) {
  // The thread needs a copy of its own because the caller's string may be gone while the box is
  // still open.
  std::wstring* copy = new std::wstring(text);
  const platform::UniqueKernelHandle thread(::CreateThread(nullptr, 0, &ShowBox, copy, 0, nullptr));
  if (!thread) {
    // ShowBox never ran, so the copy is still ours to free.
    delete copy;
    return;
  }
  ::WaitForSingleObject(thread.get(), kDisplayWaitMs);
}

// One argument as the system's command-line splitter reads it back: quoted,
// backslashes before a quote doubled, quotes escaped.
std::wstring QuotedArgument(const std::wstring& text) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t unit : text) {
    if (unit == L'\\') {
      ++backslashes;
      continue;
    }
    if (unit == L'"') {
      // The run before the quote is doubled and one more backslash escapes the quote itself: a\"b
      // has a run of 1, which gives 1 * 2 + 1 = 3 and the text a\\\"b.
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      // Before any other character backslashes are literal and stay single, so C:\x is unchanged.
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out += unit;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

// Logs to one file; `family` names the lock shared with other processes.
bool InitToFile(const wchar_t* path, const wchar_t* family, LoggingDestination destination,
                LogLockingState locking, OldFileDeletionState deletion, LogEncryptPolicy encrypt) {
  LogFileState& state = ProcessLog();
  state.encrypt = encrypt;
  SetUpLogLock(locking, family);
  // The set-up functions already hold this lock, so it is taken a second time here and has to
  // allow that. The old file is closed and the new one opened in one hold, so no line is written
  // in between.
  LockLogFile();
  state.Close();
  state.SetFamily(family ? family : L"");
  state.destination = destination;
  bool result = true;
  if (destination == 1 || destination == 3) {
    SetLogFilePath(state, path, deletion == 0);
    // An open that reports success but leaves no handle counts as failed. Destinations without a
    // file skip this and give true.
    result = OpenLogFile(state) && state.handle;
  }
  UnlockLogFile();
  return result;
}

}  // namespace

void SetMinLogLevel(int level) {
  // Capped at 4, the index of "ERROR_REPORT", so a level of 7 is stored as 4 and the two highest
  // severities never fall below the minimum. Negative levels are kept; they raise the verbosity.
  g_minLogLevel = level < 4 ? level : 4;
}

int GetMinLogLevel() {
  return g_minLogLevel;
}

int GetVlogVerbosity() {
  // Level 0 gives verbosity 1 and level -2 gives 3; level 4 would give -3 and is held at -1.
  const int verbosity = 1 - g_minLogLevel;
  return verbosity > -1 ? verbosity : -1;
}

// The source file is ignored: one verbosity holds for the whole process.
int GetVlogLevelHelper(const char*, size_t) {
  return GetVlogVerbosity();
}

void SetLogItems(bool processId, bool threadId, bool timestamp, bool tickCount) {
  g_logProcessId = processId;
  g_logThreadId = threadId;
  g_logTimestamp = timestamp;
  g_logTickCount = tickCount;
}

void SetShowErrorDialogs(bool enable) {
  g_showErrorDialogs = enable;
}

void SetLogAssertHandler(LogAssertHandlerFunction handler) {
  g_assertHandler = handler;
}

void SetLogReportHandler(LogReportHandlerFunction handler) {
  g_reportHandler = handler;
}

void SetLogMessageHandler(LogMessageHandlerFunction handler) {
  g_messageHandler = handler;
}

LogMessageHandlerFunction GetLogMessageHandler() {
  return g_messageHandler;
}

void SetLogDestination(LoggingDestination destination) {
  // Changes only where later lines go; it neither opens nor closes a file.
  ProcessLog().destination = destination;
}

void SetUseLogService(bool enable) {
  g_useLogService = enable;
}

// Returns the previous function, so that a test can put it back.
DisplayStarterFunction SetDisplayStarterForTesting(DisplayStarterFunction starter) {
  return g_displayStarter.exchange(starter);
}

DisplayBoxFunction SetDisplayBoxForTesting(DisplayBoxFunction box) {
  return g_displayBox.exchange(box);
}

bool BaseInitLoggingImpl_built_with_NDEBUG(const wchar_t* path, LoggingDestination destination,
                                           LogLockingState locking, OldFileDeletionState deletion,
                                           LogEncryptPolicy encrypt) {
  // The rotation is dropped under the lock: another thread's line may be
  // rotating the file this very moment.
  SetUpLogLock(locking, path);
  LockLogFile();
  ProcessLog().rotation = LogRotation();
  const bool result = InitToFile(path, path, destination, locking, deletion, encrypt);
  UnlockLogFile();
  return result;
}

bool BaseInitLoggingImpl_built_with_NDEBUG(const wchar_t* folder, const wchar_t* name, int count, int maxSize,
                                           LoggingDestination destination, LogEncryptPolicy encrypt,
                                           LogFileSuffixPolicy suffix) {
  // A set-up that cannot be made leaves the log as it was.
  if (!folder || !name || !folder[0] || !name[0]) return false;
  LogFileState& state = ProcessLog();
  // The lock is the family's, not the numbered file's, and it is held while
  // the file is chosen, so that two processes starting together agree.
  const std::wstring family = std::wstring(folder) + L"\\" + name;
  SetUpLogLock(0, family.c_str());
  LockLogFile();
  std::wstring path;
  bool movedOn = false;
  // Picked into a local first, so a failed pick leaves the current rotation in place.
  LogRotation rotation;
  bool result = rotation.PickFile(path, folder, name, count, maxSize, movedOn);
  if (result) {
    state.rotation = rotation;
    state.suffix = suffix;
    // After moving on to another number the old contents of that file are dropped (0), otherwise
    // the file is continued (1). The id is stored only once the file is open, so a failed open
    // does not record the move.
    result = InitToFile(path.c_str(), family.c_str(), destination, 0, movedOn ? 0 : 1, encrypt);
    if (result && movedOn) state.rotation.StoreFileId();
  }
  UnlockLogFile();
  return result;
}

// The caller owns the returned string. For names "x == y" and the values 3 and 4 it reads "x == y
// (3 vs. 4)"; a null pointer is shown as 0.
std::string* BuildCheckOpMessage(const unsigned long* a, const unsigned long* b, const char* names) {
  std::ostringstream text;
  text << (names ? names : "") << " (" << static_cast<unsigned long>(a ? *a : 0) << " vs. "
       << static_cast<unsigned long>(b ? *b : 0) << ")";
  return new std::string(text.str());
}

// Keeps the thread's last error over the object's lifetime, so that system calls made meanwhile do
// not change what the caller reads afterwards.
LogMessage::SaveLastError::SaveLastError() : error_(::GetLastError()) {}

LogMessage::SaveLastError::~SaveLastError() {
  ::SetLastError(error_);
}

LogMessage::SaveLastError& LogMessage::SaveLastError::operator=(const SaveLastError& other) {
  error_ = other.error_;
  return *this;
}

LogMessage::LogMessage(const char* file, int line) : severity_(LOG_INFO), file_(file), line_(line) {
  Init(file, line);
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : severity_(severity), file_(file), line_(line) {
  Init(file, line);
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, int)
    : severity_(severity), file_(file), line_(line) {
  Init(file, line);
}

LogMessage::LogMessage(const char* file, int line, const CheckOpString& result)
    : severity_(LOG_FATAL), file_(file), line_(line) {
  Init(file, line);
  stream_ << "Check failed: " << (result.str_ ? *result.str_ : std::string());
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, const CheckOpString& result)
    : severity_(severity), file_(file), line_(line) {
  Init(file, line);
  stream_ << "Check failed: " << (result.str_ ? *result.str_ : std::string());
}

// With process id, thread id and severity alone a prefix reads "[1234:56:INFO:main.cpp(12)] ".
void WriteLinePrefix(std::ostream& out, LogSeverity severity, const char* file, int line) {
  out << '[';
  if (g_logProcessId) out << ::GetCurrentProcessId() << ':';
  if (g_logThreadId) out << ::GetCurrentThreadId() << ':';
  if (g_logTimestamp) {
    Brm::Time::Exploded now = {};
    Brm::Time::NowFromSystemTime().Explode(true, &now);
    out << std::setfill('0') << std::setw(2) << now.month << '-' << std::setw(2) << now.day_of_month << '/'
        << std::setw(2) << now.hour << ':' << std::setw(2) << now.minute << ':' << std::setw(2) << now.second
        << '.' << std::setw(3) << now.millisecond << ':';
  }
  if (g_logTickCount) out << static_cast<unsigned long>(::GetTickCount()) << ':';
  // Verbose messages have negative severities: -2 is written as "VERBOSE2". The range check also
  // keeps them from indexing before the table.
  if (severity >= 0 && severity <= LOG_FATAL)
    out << kSeverityNames[severity];
  else
    out << "VERBOSE" << -severity;
  out << ':' << BaseName(file) << '(' << line << ")] ";
}

std::string MakeLogLine(LogSeverity severity, const char* file, int line, const std::string& text) {
  std::ostringstream out;
  WriteLinePrefix(out, severity, file, line);
  out << text << '\n';
  return out.str();
}

void LogMessage::Init(const char* file, int line) {
  WriteLinePrefix(stream_, severity_, file, line);
  // Tells the message handler where the text begins, so it can skip the prefix.
  messageStart_ = static_cast<size_t>(stream_.tellp());
}

LogMessage::~LogMessage() {
  stream_ << std::endl;
  const std::string line = stream_.str();
  const LogMessageHandlerFunction handler = g_messageHandler;
  // A handler that returns true has taken the line over: it reaches neither stderr nor the file,
  // and no error report follows.
  if (handler && handler(severity_, file_, line_, messageStart_, line)) return;

  LogFileState& state = ProcessLog();
  // Read once, so that a change on another thread cannot send one line by two different rules.
  const LoggingDestination destination = state.destination;
  if (destination == 2 || destination == 3) {
    DebugOutput(line.c_str());
    fprintf(stderr, "%s", line.c_str());
    fflush(stderr);
  } else if (severity_ >= LOG_ERROR) {
    fprintf(stderr, "%s", line.c_str());
    fflush(stderr);
  }

  SetUpLogLock(0, nullptr);
  if (destination == 1 || destination == 3) {
    LockLogFile();
    WriteLogLine(state, line);
    UnlockLogFile();
  }

  // Done after the file lock is released, because a dialog may hold this thread for up to a
  // minute.
  if (severity_ == LOG_ERROR_REPORT) {
    const LogReportHandlerFunction report = g_reportHandler;
    if (report)
      report(line);
    else
      ShowFatalMessage(line);
  }
}

void ShowFatalMessage(const std::string& text) {
  if (text.empty() || !g_showErrorDialogs) return;
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) return;
  const std::wstring program = folder + L"debug_message.exe";
  const Brm::A2BT<65001, char, wchar_t> wide(text.c_str());
  if (wide.IsEmpty()) return;
  // The line is one argument of the display program, never a command line
  // of its own, and is cut so that the whole command line stays within the
  // system's limit.
  const std::wstring head = QuotedArgument(program) + L" ";
  std::wstring body(wide.c_str(), wide.GetLength());
  std::wstring commandLine = head + QuotedArgument(body);
  while (commandLine.size() > kMaxCommandLine && !body.empty()) {
    body.resize(body.size() > commandLine.size() - kMaxCommandLine
                    ? body.size() - (commandLine.size() - kMaxCommandLine)
                    : 0);
    // Never half of a character written as two units.
    if (!body.empty() && body.back() >= 0xD800 && body.back() <= 0xDBFF) body.pop_back();
    commandLine = head + QuotedArgument(body);
  }
  // Still too long with an empty body means that the program's path alone fills the limit.
  if (commandLine.size() > kMaxCommandLine) return;
  const DisplayStarterFunction starter = g_displayStarter;
  // The message box is the fallback for a program that did not start, and it shows the text as cut
  // above.
  if ((starter ? starter : SystemDisplayStarter)(program, commandLine, kDisplayWaitMs)) return;
  const DisplayBoxFunction box = g_displayBox;
  (box ? box : SystemDisplayBox)(body);
}

BrmFunctionLogger::BrmFunctionLogger(const std::string& name) : name_(name) {}
BrmFunctionLogger::BrmFunctionLogger(const BrmFunctionLogger& other) : name_(other.name_) {}
BrmFunctionLogger& BrmFunctionLogger::operator=(const BrmFunctionLogger& other) {
  name_ = other.name_;
  return *this;
}
BrmFunctionLogger::~BrmFunctionLogger() {}

}  // namespace logging

// Wide text is converted to UTF-8 for the narrow stream, and a null pointer is written as "(null)"
// instead of being read.
std::ostream& operator<<(std::ostream& out, const wchar_t* text) {
  if (!text) return out << "(null)";
  const Brm::A2BT<65001, wchar_t, char> utf8(text);
  return out << utf8.c_str();
}
