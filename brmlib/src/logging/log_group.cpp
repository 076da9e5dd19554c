/*
 * Writes the lines of one log group to a file of its family, under a lock shared with the other
 * processes that use the family. The constructor picks and opens the file; after that PrintLog
 * hands each line to PrintLogImpl, which takes fileLock_ and calls WriteLogLine. A thread-local
 * slot marks a thread that is already printing: a line it logs meanwhile goes to cachedLines_,
 * guarded by cacheLock_, and is written by the next outer PrintLog or by the destructor.
 */
#include <windows.h>
#include <brm/files/file_name.h>
#include <brm/logging/log_group.h>

#include "log_file.h"
#include "log_lock.h"

namespace Brm {

CLogGroup::CLogGroup(unsigned int groupId, const wchar_t* name, int count, int maxSize,
                     logging::LogEncryptPolicy encrypt)
    : fileState_(nullptr),
      fileLock_(new logging::FamilyLock()),
      groupId_(groupId),
      slot_(TLS_OUT_OF_INDEXES) {
  InitLogProps(name, count, maxSize, encrypt);
  slot_ = ::TlsAlloc();
  if (slot_ == TLS_OUT_OF_INDEXES) {
    // The group works on, without noticing re-entrant lines: PrintLog then
    // writes every line at once.
    const unsigned long failed = TLS_OUT_OF_INDEXES;
    logging::CheckOpString check(
        logging::BuildCheckOpMessage(&failed, &failed, "slot != ((DWORD)0xFFFFFFFF)"));
    logging::LogMessage("BrmThreadLocal_win", 18, check).stream();
    // LogMessage has copied the text into its stream, so the string that BuildCheckOpMessage
    // allocated is freed here.
    delete check.str_;
  }
}

// The cached lines need the file and its lock, so they are written before either is deleted. No
// other thread may still use the group.
CLogGroup::~CLogGroup() {
  std::vector<std::string> cache;
  PrintCachedLogs(cache);
  if (fileState_) {
    if (fileState_->handle) ::FlushFileBuffers(fileState_->handle.get());
    delete fileState_;
    fileState_ = nullptr;
  }
  if (slot_ != TLS_OUT_OF_INDEXES) ::TlsFree(slot_);
  delete fileLock_;
}

unsigned int CLogGroup::GetGroupId() {
  return groupId_;
}

void CLogGroup::InitLogProps(const wchar_t* name, int count, int maxSize, logging::LogEncryptPolicy encrypt) {
  fileState_ = new logging::LogFileState();
  fileState_->destination = 1;
  fileState_->encrypt = encrypt;
  fileState_->suffix = 0;
  // A group without a name appends to the default log and picks no numbered file.
  if (!name) {
    fileLock_->SetFamily(true, logging::DefaultLogPath());
    fileState_->SetFamily(logging::DefaultLogPath());
    InitLogFile(logging::DefaultLogPath().c_str(), 1, 1, 1, encrypt);
    return;
  }
  CFileName folder;
  folder.GetLogPath(1);
  // The lock is the family's, shared with every group of this name, and it
  // is held while the file is chosen, so that groups starting together agree.
  const std::wstring family = std::wstring(folder.c_str(), folder.GetLength()) + L"\\" + name;
  fileLock_->SetFamily(true, family);
  fileState_->SetFamily(family);
  fileLock_->Lock();
  std::wstring path;
  bool movedOn = false;
  // When the rotation moved on, deletion state 0 has the old contents of the picked file dropped;
  // otherwise 1 continues the file. The new id is stored only after the file opened.
  if (fileState_->rotation.PickFile(path, folder.c_str(), name, count, maxSize, movedOn) &&
      InitLogFile(path.c_str(), 1, 1, movedOn ? 0 : 1, encrypt) && movedOn)
    fileState_->rotation.StoreFileId();
  fileLock_->Unlock();
}

bool CLogGroup::InitLogFile(const wchar_t* path, logging::LoggingDestination destination,
                            logging::LogLockingState, logging::OldFileDeletionState deletion,
                            logging::LogEncryptPolicy encrypt) {
  if (!fileState_) return false;
  fileState_->encrypt = encrypt;
  fileState_->Close();
  fileState_->destination = destination;
  // These destinations use no file, so having none open is success.
  if (destination == 0 || destination == 2) return true;
  logging::SetLogFilePath(*fileState_, path, deletion == 0);
  return logging::OpenLogFile(*fileState_);
}

void CLogGroup::PrintLog(const std::string& line) {
  if (!fileState_) return;
  if (slot_ == TLS_OUT_OF_INDEXES) {
    PrintLogImpl(line);
    return;
  }
  // Without this mark a line logged from inside WriteLogLine would recurse into the writing.
  if (::TlsGetValue(slot_) == nullptr) {
    ::TlsSetValue(slot_, reinterpret_cast<void*>(1));
    std::vector<std::string> cache;
    PrintCachedLogs(cache);
    PrintLogImpl(line);
    ::TlsSetValue(slot_, nullptr);
    return;
  }
  cacheLock_.Lock();
  cachedLines_.push_back(line);
  cacheLock_.Unlock();
}

void CLogGroup::ForceFlush() {
  fileLock_->Lock();
  if (fileState_ && fileState_->handle) ::FlushFileBuffers(fileState_->handle.get());
  fileLock_->Unlock();
}

void CLogGroup::PrintCachedLogs(std::vector<std::string>& cache) {
  cacheLock_.Lock();
  // The lines are taken out under the lock but printed outside it, so a line cached during the
  // printing lands in a fresh list.
  cache.swap(cachedLines_);
  cachedLines_.clear();
  cacheLock_.Unlock();
  for (size_t i = 0; i < cache.size(); ++i) PrintLogImpl(cache[i]);
  cache.clear();
}

void CLogGroup::PrintLogImpl(const std::string& line) {
  if (!fileState_ || fileState_->destination == 0 || fileState_->destination == 2) return;
  fileLock_->Lock();
  logging::WriteLogLine(*fileState_, line);
  fileLock_->Unlock();
}

}  // namespace Brm
