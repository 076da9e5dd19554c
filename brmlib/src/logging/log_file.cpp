#include "log_file.h"

#include <atomic>
#include <utility>
#include <vector>

#include <brm/files/file_name.h>
#include <brm/files/fs.h>
#include <brm/text/cstring.h>
#include <brm/text/string_number.h>

#include "contained_path.h"
#include "log_fallback.h"
#include "log_lock.h"

namespace logging {

namespace {

const int64_t kMinMaxSize = 0x40000;

std::atomic<DebugOutputFunction> g_debugOutput{nullptr};

void SystemDebugOutput(const char* text) {
  ::OutputDebugStringA(text);
}

// The lock of the process log. The first set-up fixes whether it is shared
// with other processes.
struct ProcessLock {
  ProcessLock() { ::InitializeCriticalSection(&setUpSection); }

  CRITICAL_SECTION setUpSection;
  bool setUp = false;
  bool shared = true;
  FamilyLock lock;
};

std::atomic<bool> g_lockSetUp{false};

// Constructed once, thread-safely, and never destroyed: a line written while
// the process ends still finds it.
ProcessLock& TheLock() {
  static ProcessLock* lock = new ProcessLock();
  return *lock;
}

// Whether the logger may write, empty or delete `path` in its folder: a
// link there (the folder itself, or the file), which whoever made the folder
// first could have put in place, would lead its writes elsewhere. A file
// that is there must resolve into the folder itself.
bool IsPlainFileOf(const std::wstring& folder, const std::wstring& path) {
  if (Brm::detail::IsLink(::GetFileAttributesW(folder.c_str()))) return false;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (Brm::detail::IsLink(attributes)) return false;
  const std::wstring resolvedFolder = Brm::detail::ResolvedPath(folder);
  const std::wstring resolved = Brm::detail::ResolvedPath(path);
  const size_t separator = resolved.find_last_of(L'\\');
  return !resolvedFolder.empty() && separator != std::wstring::npos &&
         _wcsicmp(resolved.substr(0, separator).c_str(), resolvedFolder.c_str()) == 0;
}

// Appending only: every write lands whole at the end of the file, wherever
// other writers left it.
platform::UniqueKernelHandle OpenForAppending(const std::wstring& path) {
  return platform::UniqueKernelHandle(::CreateFileW(
      path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int64_t SizeOfFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The size of the open file, or of the file at the path.
int64_t CurrentSize(const LogFileState& state) {
  LARGE_INTEGER size = {};
  if (state.handle && ::GetFileSizeEx(state.handle.get(), &size)) return size.QuadPart;
  return state.hasPath ? SizeOfFile(state.path) : 0;
}

// Cuts the open file to `size` bytes.
void Cut(HANDLE file, int64_t size) {
  LARGE_INTEGER position = {};
  position.QuadPart = size;
  if (::SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) ::SetEndOfFile(file);
}

// Cuts the file at `path` to `size` bytes.
void CutFile(const std::wstring& path, int64_t size) {
  const platform::UniqueKernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) Cut(file.get(), size);
}

enum class Written { kWhole, kNoRoom, kFailed };

// One write of the whole line. The part of it that a full volume let
// through (the system may report that as success) is taken back, so that no
// line is ever left cut: in the fallback through the handle it was made or
// checked with, never by its name.
Written WriteWhole(LogFileState& state, const std::string& line) {
  DWORD written = 0;
  const BOOL done =
      ::WriteFile(state.handle.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  if (done && written == line.size()) return Written::kWhole;
  const DWORD error = done ? ERROR_DISK_FULL : ::GetLastError();
  LARGE_INTEGER size = {};
  if (written > 0 && ::GetFileSizeEx(state.handle.get(), &size) && size.QuadPart >= written) {
    if (state.inFallback())
      Cut(state.fallback.file.get(), size.QuadPart - written);
    else
      CutFile(state.path, size.QuadPart - written);
  }
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? Written::kNoRoom : Written::kFailed;
}

// Whether `length` more bytes would take the fallback past its bound: the
// rotating log's file maximum, the smallest one for a log of one file.
bool FallbackFull(const LogFileState& state, size_t length) {
  const int64_t bound = state.rotation.rotating() ? state.rotation.maxSize : kMinMaxSize;
  return CurrentSize(state) + static_cast<int64_t>(length) > bound;
}

std::string Note(const LogFileState& state) {
  return FallbackNote(state.path, state.fallback.reason, state.fallback.error, state.fallback.path);
}

// Sends the lines to the family's fallback in place of the file at the
// state's path, which could not be used for `reason`, and says so there.
bool OpenFallback(LogFileState& state, const char* reason, DWORD error) {
  LogFallback& fallback = state.fallback;
  if (fallback.path.empty())
    fallback.path = FallbackPathOf(state.family.empty() ? DefaultLogPath() : state.family);
  platform::UniqueKernelHandle file = OpenFallbackFile(fallback.path);
  if (!file) return false;
  // Lines are appended, like those of the log's own files.
  platform::UniqueKernelHandle appending(::ReOpenFile(file.get(),
                                                      FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
  if (!appending) return false;
  state.handle = std::move(appending);
  fallback.file = std::move(file);
  fallback.reason = reason;
  fallback.error = error;
  const std::string note = Note(state);
  if (FallbackFull(state, note.size())) Cut(fallback.file.get(), 0);
  WriteWhole(state, note);
  return true;
}

// A line that would take the fallback past its bound finds it emptied
// first, with its note at its top again.
void WriteToFallback(LogFileState& state, const std::string& line) {
  if (FallbackFull(state, line.size())) {
    Cut(state.fallback.file.get(), 0);
    WriteWhole(state, Note(state));
  }
  WriteWhole(state, line);
}

bool OpenFileOrFallback(LogFileState& state) {
  if (state.handle) return true;
  if (!state.hasPath) {
    state.path = DefaultLogPath();
    state.hasPath = true;
  }
  if (state.destination != 1 && state.destination != 3) return true;
  platform::UniqueKernelHandle file = OpenForAppending(state.path);
  const DWORD error = ::GetLastError();
  if (!file) return OpenFallback(state, "cannot be opened", error);
  state.Close();
  state.handle = std::move(file);
  return true;
}

// A log of one file in its fallback opens its file again once the line
// would take the fallback past its bound: the volume may have room again, or
// the file be there.
void ReturnForLine(LogFileState& state, size_t length) {
  if (state.inFallback() && !state.rotation.rotating() && FallbackFull(state, length))
    ReopenLogFile(state, state.path, false);
}

// Moves to the next numbered file, emptied: the oldest of the cycle. False
// when it is a link (the log stays where it is) or nothing could be opened.
bool MoveOn(LogFileState& state) {
  LogRotation& rotation = state.rotation;
  LogRotation next = rotation;
  next.index = (rotation.index + 1) % rotation.count;
  std::wstring path;
  if (!next.MakeFileName(path) || !IsPlainFileOf(rotation.folder, path)) return false;
  rotation.index = next.index;
  if (!ReopenLogFile(state, path, true)) return false;
  rotation.StoreFileId();
  return true;
}

}  // namespace

DebugOutputFunction SetDebugOutputForTesting(DebugOutputFunction output) {
  return g_debugOutput.exchange(output);
}

void DebugOutput(const char* text) {
  DebugOutputFunction output = g_debugOutput.load();
  (output ? output : SystemDebugOutput)(text);
}

void SetUpLogLock(LogLockingState mode, const wchar_t* family) {
  // Every line asks for the lock without a family; once it exists that
  // changes nothing.
  if (!family && g_lockSetUp.load()) return;
  ProcessLock& lock = TheLock();
  ::EnterCriticalSection(&lock.setUpSection);
  if (!lock.setUp) {
    lock.setUp = true;
    lock.shared = mode == 0;
  }
  // Another family gets its own lock, so that every process of that family
  // meets the same one.
  lock.lock.SetFamily(lock.shared, family ? std::wstring(family) : DefaultLogPath());
  g_lockSetUp = true;
  ::LeaveCriticalSection(&lock.setUpSection);
}

void LockLogFile() {
  TheLock().lock.Lock();
}

void UnlockLogFile() {
  TheLock().lock.Unlock();
}

std::wstring ProgramFolder() {
  Brm::CFileName folder;
  folder.GetSiblingModuleFileName(L"", nullptr);
  return std::wstring(folder.c_str(), folder.GetLength());
}

std::wstring DefaultLogPath() {
  return ProgramFolder() + L"debug.log";
}

void LogFileState::Close() {
  handle.reset();
  fallback.file.reset();
}

void LogFileState::SetFamily(const std::wstring& name) {
  if (name == family) return;
  family = name;
  fallback.path.clear();
}

bool OpenLogFile(LogFileState& state) {
  return OpenFileOrFallback(state);
}

void WriteLogLine(LogFileState& state, const std::string& line) {
  // In the fallback a line that fits goes there at once: the checks below
  // would find nothing to do for it.
  if (state.inFallback() && !FallbackFull(state, line.size())) {
    WriteWhole(state, line);
    return;
  }
  ReturnForLine(state, line.size());
  RotateForLine(state, line.size());
  if (!OpenLogFile(state) || !state.handle) return;
  if (!state.inFallback()) {
    if (WriteWhole(state, line) != Written::kNoRoom) return;
    // No room on the volume: the oldest file's room is freed once for this
    // line, and failing that the fallback takes it.
    if (state.rotation.rotating() && MoveOn(state) && state.handle && !state.inFallback() &&
        WriteWhole(state, line) != Written::kNoRoom)
      return;
    if (!state.inFallback()) {
      state.Close();
      if (!OpenFallback(state, "has no room for a line", ERROR_DISK_FULL)) return;
    }
  }
  WriteToFallback(state, line);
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
  CutFile(state.path, 0);
}

bool ReopenLogFile(LogFileState& state, const std::wstring& path, bool deleteOld) {
  state.Close();
  SetLogFilePath(state, path.c_str(), deleteOld);
  return OpenFileOrFallback(state) && state.handle;
}

void RotateForLine(LogFileState& state, size_t length) {
  LogRotation& rotation = state.rotation;
  if (!rotation.rotating()) return;
  const int64_t need = static_cast<int64_t>(length);
  if (CurrentSize(state) + need <= rotation.maxSize) return;
  // Another process of the family may have moved on already: follow it.
  const int stored = rotation.ReadFileId();
  std::wstring path;
  if (stored >= 0 && stored != rotation.index) {
    LogRotation followed = rotation;
    followed.index = stored;
    if (!followed.MakeFileName(path) || !IsPlainFileOf(rotation.folder, path)) return;
    rotation.index = stored;
    if (!ReopenLogFile(state, path, false)) return;
    if (CurrentSize(state) + need <= rotation.maxSize) return;
  }
  MoveOn(state);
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
  if (SizeOfFile(path) >= maxSize) {
    index = (index + 1) % count;
    if (!MakeFileName(path)) return false;
    movedOn = true;
  }
  return IsPlainFileOf(folder, path);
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
  if (folder.empty() || name.empty() || !IsPlainFileOf(folder, IndexFilePath())) return;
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
