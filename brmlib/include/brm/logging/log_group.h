// A log group: a log of its own beside the process log, for one group of
// finished lines (the caller formats them; nothing is added). Its lines go
// to numbered files "<name>_<i>.log" in the product's logs folder, rotated
// by the process log's rules, with the index in
// "<name>_last_log_file_id.txt". Groups of one name, in one process or in
// several, share the process log's kind of lock for their files, so their
// lines are neither lost nor torn and they rotate as one. A group without a
// name writes to the default log file. A line written again on a thread that
// is already inside PrintLog (from code the write set off) is kept and
// written before that thread's next line, or when the group goes; a group
// that could not get its thread slot writes every line at once.
#pragma once

#include <brm/base/sync.h>
#include <brm/export.h>
#include <brm/logging/logging.h>

#include <string>
#include <vector>

namespace logging {
struct LogFileState;
class FamilyLock;
}  // namespace logging

namespace Brm {

class BRM_API CLogGroup {
 public:
  CLogGroup(unsigned int groupId, const wchar_t* name, int count, int maxSize,
            logging::LogEncryptPolicy encrypt);
  // Writes the kept lines, flushes and closes the file.
  virtual ~CLogGroup();

  unsigned int GetGroupId();
  void PrintLog(const std::string& line);
  void ForceFlush();

 private:
  CLogGroup(const CLogGroup&);
  CLogGroup& operator=(const CLogGroup&);

  void InitLogProps(const wchar_t* name, int count, int maxSize, logging::LogEncryptPolicy encrypt);
  bool InitLogFile(const wchar_t* path, logging::LoggingDestination destination,
                   logging::LogLockingState locking, logging::OldFileDeletionState deletion,
                   logging::LogEncryptPolicy encrypt);
  void PrintCachedLogs(std::vector<std::string>& cache);
  void PrintLogImpl(const std::string& line);

  logging::LogFileState* fileState_;
  logging::FamilyLock* fileLock_;  // owned
  unsigned int groupId_;
  unsigned long slot_;  // thread-local storage index; non-zero on a thread inside PrintLog
  std::vector<std::string> cachedLines_;
  CCritical cacheLock_;
};

}  // namespace Brm
