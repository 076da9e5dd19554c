#include "log_file.h"

#include <sddl.h>

#include <atomic>
#include <vector>

#include <brm/files/file_name.h>
#include <brm/files/fs.h>
#include <brm/text/cstring.h>
#include <brm/text/md5.h>
#include <brm/text/string_number.h>

namespace logging {

namespace {

const int64_t kMinMaxSize = 0x40000;
// A line waits this long for a lock held by another process, then is written
// without it; while the lock stays out of reach, later lines wait briefly.
const DWORD kLockWaitMs = 2000;
const DWORD kContendedLockWaitMs = 50;

std::atomic<long> g_lockFailures{0};
std::atomic<DebugOutputFunction> g_debugOutput{nullptr};

void SystemDebugOutput(const char* text) {
  ::OutputDebugStringA(text);
}

// The user's SID as text; empty when the token cannot be read.
std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
  std::wstring text;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size ? size : 1);
  if (size && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    wchar_t* sid = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
      text = sid;
      ::LocalFree(sid);
    }
  }
  ::CloseHandle(token);
  return text;
}

// The lock of the process log: a recursive critical section for the threads
// of this process and, in mode 0, a named mutex for the other processes of
// the family. Only the thread in the critical section touches the mutex, so
// the mutex is taken once however deep the recursion goes.
struct ProcessLock {
  ProcessLock() { ::InitializeCriticalSection(&section); }

  CRITICAL_SECTION section;
  bool setUp = false;
  LogLockingState mode = 0;
  std::wstring family;
  std::wstring name;
  HANDLE mutex = nullptr;
  int depth = 0;
  bool mutexHeld = false;
  bool contended = false;

  void CreateMutexForFamily() {
    if (name.empty()) name = GetLogLockName(family.c_str());
    std::wstring sddl = L"D:P(A;;GA;;;" + UserSid() + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                nullptr))
      return;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    mutex = ::CreateMutexW(&attributes, FALSE, name.c_str());
    ::LocalFree(descriptor);
  }
};

std::atomic<bool> g_lockSetUp{false};

ProcessLock& TheLock() {
  static ProcessLock lock;  // constructed once, thread-safely
  return lock;
}

std::wstring Lowered(std::wstring text) {
  if (!text.empty()) ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  for (wchar_t& unit : text)
    if (unit == L'\\') unit = L'/';
  return text;
}

HANDLE OpenForAppending(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

int64_t SizeOfFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The size of the open file (its end), or of the file at the path.
int64_t CurrentSize(const LogFileState& state) {
  if (state.handle) {
    LARGE_INTEGER end = {};
    LARGE_INTEGER zero = {};
    if (::SetFilePointerEx(state.handle, zero, &end, FILE_END)) return end.QuadPart;
  }
  return state.hasPath ? SizeOfFile(state.path) : 0;
}

void CloseLogFile(LogFileState& state) {
  if (state.handle) ::CloseHandle(state.handle);
  state.handle = nullptr;
}

}  // namespace

DebugOutputFunction SetDebugOutputForTesting(DebugOutputFunction output) {
  return g_debugOutput.exchange(output);
}

void DebugOutput(const char* text) {
  DebugOutputFunction output = g_debugOutput.load();
  (output ? output : SystemDebugOutput)(text);
}

long GetLogLockFailures() {
  return g_lockFailures.load();
}

std::wstring GetLogLockName(const wchar_t* family) {
  const std::wstring key = Lowered(family ? family : L"");
  const Brm::CStringT<wchar_t> digest = Brm::KMMD5Hex(Brm::CStringT<wchar_t>(key.c_str()));
  return L"Global\\BrmLog." + UserSid() + L"." + digest.c_str();
}

void SetUpLogLock(LogLockingState mode, const wchar_t* family) {
  // Every line asks for the lock without a family; once it exists that
  // changes nothing.
  if (!family && g_lockSetUp.load()) return;
  ProcessLock& lock = TheLock();
  ::EnterCriticalSection(&lock.section);
  if (!lock.setUp) {
    lock.setUp = true;
    lock.mode = mode;
    g_lockSetUp = true;
  }
  if (lock.mode == 0) {
    const std::wstring wanted = family ? std::wstring(family) : DefaultLogPath();
    // Another family: its own lock, so that every process of that family
    // meets the same one. Never while this thread is inside a line.
    if (lock.depth == 0 && Lowered(wanted) != Lowered(lock.family)) {
      if (lock.mutex) ::CloseHandle(lock.mutex);
      lock.mutex = nullptr;
      lock.family = wanted;
      lock.name.clear();
      lock.contended = false;
    }
    if (!lock.mutex && !lock.family.empty()) lock.CreateMutexForFamily();
  }
  ::LeaveCriticalSection(&lock.section);
}

void LockLogFile() {
  ProcessLock& lock = TheLock();
  ::EnterCriticalSection(&lock.section);
  if (lock.depth++ != 0 || lock.mode != 0) return;
  // A lock that could not be created (a squatter's access list) is tried
  // again on every line; until then lines go out without it.
  if (!lock.mutex && !lock.family.empty()) lock.CreateMutexForFamily();
  if (!lock.mutex) {
    ++g_lockFailures;
    return;
  }
  const DWORD result = ::WaitForSingleObject(lock.mutex, lock.contended ? kContendedLockWaitMs : kLockWaitMs);
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
    lock.mutexHeld = true;
    lock.contended = false;
  } else {
    lock.contended = true;
    ++g_lockFailures;
  }
}

void UnlockLogFile() {
  ProcessLock& lock = TheLock();
  if (--lock.depth == 0 && lock.mutexHeld) {
    ::ReleaseMutex(lock.mutex);
    lock.mutexHeld = false;
  }
  ::LeaveCriticalSection(&lock.section);
}

std::wstring ProgramFolder() {
  Brm::CFileName folder;
  folder.GetSiblingModuleFileName(L"", nullptr);
  return std::wstring(folder.c_str(), folder.GetLength());
}

std::wstring DefaultLogPath() {
  return ProgramFolder() + L"debug.log";
}

std::wstring FallbackLogPath() {
  const wchar_t* temp = brm_fs_tmppath();
  if (!temp || !temp[0]) return std::wstring();
  return std::wstring(temp) + L"debug.log";
}

bool OpenLogFile(LogFileState& state) {
  if (state.handle) return true;
  if (!state.hasPath) {
    state.path = DefaultLogPath();
    state.hasPath = true;
  }
  if (state.destination != 1 && state.destination != 3) return true;
  HANDLE file = OpenForAppending(state.path);
  if (!file) {
    const std::wstring fallback = FallbackLogPath();
    if (!fallback.empty()) file = OpenForAppending(fallback);
  }
  if (!file) return false;
  ::SetFilePointer(file, 0, nullptr, FILE_END);
  state.handle = file;
  return true;
}

unsigned int AppendToLogFile(LogFileState& state, const std::string& line, bool seek) {
  if (!state.handle) return 0;
  if (seek) ::SetFilePointer(state.handle, 0, nullptr, FILE_END);
  DWORD written = 0;
  if (!::WriteFile(state.handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
    written = 0;
  return written;
}

void SetLogFilePath(LogFileState& state, const wchar_t* path, bool deleteOld) {
  state.path = path ? path : L"";
  state.hasPath = true;
  if (!deleteOld) return;
  if (::DeleteFileW(state.path.c_str())) return;
  const DWORD error = ::GetLastError();
  DebugOutput("DeleteFilePath failed for file:");
  DebugOutput(std::string(Brm::CStringT<char>(state.path.c_str()).c_str()).c_str());
  // Kept open by another process of the family: empty it instead, so that
  // the log that moves here does not append to a full file.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
  HANDLE file = ::CreateFileW(state.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ::SetEndOfFile(file);
  ::CloseHandle(file);
}

bool ReopenLogFile(LogFileState& state, const std::wstring& path, bool deleteOld) {
  CloseLogFile(state);
  SetLogFilePath(state, path.c_str(), deleteOld);
  return OpenLogFile(state) && state.handle != nullptr;
}

bool RotateForLine(LogFileState& state, size_t length) {
  LogRotation& rotation = state.rotation;
  if (!rotation.rotating()) return false;
  const int64_t need = static_cast<int64_t>(length);
  // CurrentSize of an open file leaves its pointer at the end; so does
  // opening one.
  if (CurrentSize(state) + need <= rotation.maxSize) return state.handle != nullptr;
  // Another process of the family may have moved on already: follow it.
  const int stored = rotation.ReadFileId();
  std::wstring path;
  if (stored >= 0 && stored != rotation.index) {
    rotation.index = stored;
    if (!rotation.MakeFileName(path) || !ReopenLogFile(state, path, false)) return false;
    if (CurrentSize(state) + need <= rotation.maxSize) return true;
  }
  rotation.index = (rotation.index + 1) % rotation.count;
  if (!rotation.MakeFileName(path)) return false;
  if (!ReopenLogFile(state, path, true)) return false;
  rotation.StoreFileId();
  return true;
}

void LogRotation::Configure(const wchar_t* folderText, const wchar_t* nameText, int countValue,
                            int maxSizeValue) {
  count = countValue <= 0 ? 2 : countValue;
  maxSize = maxSizeValue <= kMinMaxSize ? kMinMaxSize : maxSizeValue;
  folder = folderText ? folderText : L"";
  name = nameText ? nameText : L"";
  index = 0;
  std::string bytes;
  if (brm_fs_read(IndexFilePath().c_str(), bytes) && !bytes.empty()) {
    int value = 0;
    Brm::StringToInt(Brm::CStringT<wchar_t>(bytes.c_str()), value);
    index = value;
  }
  // A tampered or stale index (past the count, or negative) starts over.
  if (index >= count || index < 0) {
    index = 0;
    StoreFileId();
  }
}

bool LogRotation::PickFile(std::wstring& path, const wchar_t* folderText, const wchar_t* nameText,
                           int countValue, int maxSizeValue, bool& movedOn) {
  if (!nameText) return false;
  movedOn = false;
  Configure(folderText, nameText, countValue, maxSizeValue);
  if (!MakeFileName(path)) return false;
  if (SizeOfFile(path) < maxSize) return true;
  index = (index + 1) % count;
  if (!MakeFileName(path)) return false;
  movedOn = true;
  return true;
}

bool LogRotation::MakeFileName(std::wstring& path) const {
  if (folder.empty() || name.empty() || index < 0) return false;
  path = folder + L"\\" + name + L"_" + std::to_wstring(index) + L".log";
  return true;
}

std::wstring LogRotation::IndexFilePath() const {
  return folder + L"\\" + name + L"_last_log_file_id.txt";
}

void LogRotation::StoreFileId() const {
  if (folder.empty() || name.empty()) return;
  Brm::CStringT<wchar_t> digits;
  Brm::IntToString(index, digits);
  const Brm::CStringT<char> text(digits.c_str());
  brm_fs_write(IndexFilePath().c_str(), text.c_str(), text.GetLength(), true);
}

int LogRotation::ReadFileId() const {
  std::string bytes;
  if (folder.empty() || name.empty() || !brm_fs_read(IndexFilePath().c_str(), bytes) || bytes.empty())
    return -1;
  int value = 0;
  Brm::StringToInt(Brm::CStringT<wchar_t>(bytes.c_str()), value);
  return value >= 0 && value < count ? value : 0;
}

}  // namespace logging
