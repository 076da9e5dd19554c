// The file side of the process log: the record of one log file, its
// rotation through numbered files, and the lock that serialises writers in
// this process and in every process of the same user that logs to the same
// file family. Internal to Brmlib.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include <brm/logging/logging.h>

#include <platform/unique_handle.h>

namespace logging {

// "<folder>\<name>_<index>.log" with the index kept in
// "<folder>\<name>_last_log_file_id.txt". All numbers are -1 while the log
// does not rotate.
struct LogRotation {
  std::wstring folder;
  std::wstring name;
  int count = -1;
  int64_t maxSize = -1;
  int index = -1;

  bool rotating() const { return count > 0 && maxSize > 0 && index >= 0; }
  // Count 2 for 0 or less, size 262144 for 262144 or less; reads the index
  // file (an index outside 0..count-1 becomes 0 and is stored).
  void Configure(const wchar_t* folder, const wchar_t* name, int count, int maxSize);
  // Configures and chooses the file to log to: the file at the stored index
  // while it is below the maximum size, else the next one (`movedOn`);
  // false when the folder or the chosen file is a link.
  bool PickFile(std::wstring& path, const wchar_t* folder, const wchar_t* name, int count, int maxSize,
                bool& movedOn);
  bool MakeFileName(std::wstring& path) const;
  // Nothing when the folder or the index file is a link.
  void StoreFileId() const;
  // The stored index, clamped into 0..count-1; -1 when the file is missing,
  // empty or unreadable.
  int ReadFileId() const;
  std::wstring IndexFilePath() const;
};

// Where a log's lines go while its own file will not take them (see
// log_fallback.h).
struct LogFallback {
  // Named after the family when first needed.
  std::wstring path;
  // Open while the lines go there: the handle the file was made or checked
  // with, through which it is cut and emptied.
  platform::UniqueKernelHandle file;
  // Why, as the note at its top says.
  const char* reason = "";
  DWORD error = 0;
};

struct LogFileState {
  LoggingDestination destination = 0;
  bool hasPath = false;
  std::wstring path;
  // The family whose lock the file is written under; it names the
  // fallback. Empty for the default log file's.
  std::wstring family;
  LogRotation rotation;
  // Opened for appending: the file at `path`, or the fallback.
  platform::UniqueKernelHandle handle;
  LogFallback fallback;
  LogEncryptPolicy encrypt = 0;
  LogFileSuffixPolicy suffix = 0;

  bool inFallback() const { return static_cast<bool>(fallback.file); }
  // Closes the open file, the log's own or the fallback.
  void Close();
  // A family other than the one it had starts with its own fallback.
  void SetFamily(const std::wstring& name);
};

// The lock of the process log (a FamilyLock). The first set-up fixes the
// mode; a later one with another family moves a cross-process lock to that
// family's name (never while the calling thread holds it). A null family
// means the default log file.
void SetUpLogLock(LogLockingState mode, const wchar_t* family);
void LockLogFile();
void UnlockLogFile();

// The running program's folder with its final backslash; empty when it
// cannot be had.
std::wstring ProgramFolder();
std::wstring DefaultLogPath();
// Opens the file, or the family's fallback when it cannot be opened (where
// a note says why); true when a file is open or none is asked for.
bool OpenLogFile(LogFileState& state);
// Sets the path; with deleteOld the file is deleted, or emptied when another
// process keeps it open (so that it cannot grow past its maximum).
void SetLogFilePath(LogFileState& state, const wchar_t* path, bool deleteOld);
// Closes the open file and opens `path` (deleted first with deleteOld).
bool ReopenLogFile(LogFileState& state, const std::wstring& path, bool deleteOld);
// Under the caller's lock: moves on when the line would take the current
// file past its maximum (RotateForLine), opens the file and writes the line
// at its end (opened for appending only, so that it lands whole after the
// lines of other writers). A line is written whole or not at all: what a
// full volume cut off is taken back. A line for which the volume has no room
// moves the log on once, to its oldest file, whose room that frees; when it
// still finds none, it goes to the fallback.
//
// The fallback keeps a bound: the rotating log's file maximum, 262144 bytes
// for a log of one file. A line that would take it past that first sends
// the log back to its own files (the rotating log moves on, a log of one
// file opens its file again); when they still will not take it, the
// fallback is emptied, its note written again at its top, and takes it.
void WriteLogLine(LogFileState& state, const std::string& line);
// Before a line of `length` bytes: moves to the next file when the line would
// take the current one (or the fallback) past its maximum. The size is the
// file's own, so lines of other processes count; a move another process made
// already is followed instead of repeated. A next file that is a link (or
// lies in a folder that is one) is left alone and the log stays where it is.
void RotateForLine(LogFileState& state, size_t length);

// The debugger output seam (OutputDebugStringA unless a test set another).
void DebugOutput(const char* text);

}  // namespace logging
