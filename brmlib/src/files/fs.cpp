/*
 * Reads and writes whole files, deletes folder trees, makes temporary names and walks folders.
 * File contents go through CFile, while deletion is left to the shell. A folder search starts with
 * brm_fs_find_first and goes on with FindNextFileW, and an empty file name in the find data marks
 * its end. CSearchDir hands itself through brm_fs_search as the user pointer, so each entry
 * arrives at its OnEntry method.
 */
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include <atomic>
#include <exception>

#include <brm/files/file.h>
#include <brm/files/fs.h>

#include <platform/unique_handle.h>

namespace {

const size_t kTmpNameUnits = 260;

bool EndsWithSeparator(const wchar_t* text) {
  const size_t length = wcslen(text);
  return length > 0 && (text[length - 1] == L'\\' || text[length - 1] == L'/');
}

std::wstring CurrentDirectory() {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(text.size()), &text[0]);
    if (length == 0) return std::wstring();
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    // When the buffer is too small the returned length already counts the NUL, so this size fits
    // exactly.
    text.resize(length);
  }
}

// Enters each folder by making it the current directory, so the callback can use the bare file
// name of an entry. That directory belongs to the whole process: other threads must not rely on
// relative paths during a walk. The callback also gets the "." and ".." entries, and a folder is
// reported before its contents.
void Walk(const wchar_t* folder, int depth, int* stop, BrmSearchCallback callback, void* user) {
  const std::wstring saved = CurrentDirectory();
  if (!::SetCurrentDirectoryW(folder)) return;
  BrmDir find;
  brm_fs_find_first(&find, L".");
  const platform::UniqueFindHandle search(find.handle);
  while (find.data.cFileName[0]) {
    callback(&find, depth, stop, user);
    if (*stop) break;
    const wchar_t* name = find.data.cFileName;
    if ((find.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(name, L".") != 0 &&
        wcscmp(name, L"..") != 0) {
      // The name is relative and resolves because this folder is current again whenever a deeper
      // call returns.
      Walk(name, depth + 1, stop, callback, user);
    }
    if (!::FindNextFileW(search.get(), &find.data)) find.data.cFileName[0] = 0;
  }
  ::SetCurrentDirectoryW(saved.c_str());
}

// The temporary-name counter, seeded on first use. Threads that ask at the
// same time each take a value of their own.
std::atomic<unsigned long>& TmpCounter() {
  static std::atomic<unsigned long> counter{static_cast<unsigned long>((clock() + time(nullptr)) & 0xFFFF)};
  return counter;
}

}  // namespace

// The text is built aside and swapped in at the end, so on failure out keeps what it held.
int brm_fs_read(const wchar_t* path, std::string& out) {
  Brm::CFile file;
  if (!file.OpenExisting(path, Brm::CFile::ACCESS_READ)) return 0;
  HANDLE handle = static_cast<void*>(file);
  const int64_t size = file.GetSize();
  std::string data;
  // A file larger than this process can hold (a 32-bit build, a short heap)
  // is a failure: not a truncated read reported as whole, and no exception
  // leaving the library.
  if (size > 0 && static_cast<uint64_t>(size) > data.max_size()) return 0;
  try {
    data.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
  } catch (const std::exception&) {
    return 0;
  }
  size_t total = 0;
  while (total < data.size()) {
    const size_t left = data.size() - total;
    // ReadFile takes a 32-bit count, so a large file is read in pieces of at most 1 GiB.
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD read = 0;
    // A failed read is a failure, not content padded with NUL bytes.
    if (!::ReadFile(handle, &data[total], chunk, &read, nullptr)) return 0;
    if (read == 0) break;  // the file ended early: it shrank while being read
    total += read;
  }
  data.resize(total);
  out.swap(data);
  return 1;
}

// Without truncate the write starts at the beginning and leaves the rest alone: "XY" over "abcdef"
// gives "XYcdef", not an append. The result is the number of bytes written, so compare it with
// bytes to notice a partial write.
size_t brm_fs_write(const wchar_t* path, const char* data, size_t bytes, bool truncate) {
  Brm::CFile file;
  const int opened = truncate ? file.CreateAlways(path, Brm::CFile::ACCESS_WRITE)
                              : file.OpenAlways(path, Brm::CFile::ACCESS_WRITE);
  if (!opened) return 0;
  return file.Write(data, bytes);
}

int brm_fs_rmdirs(const wchar_t* path) {
  if (!path) return 0;
  // The shell takes a list ended by two NUL units; the path goes in whole.
  std::wstring from(path);
  from.append(2, L'\0');
  SHFILEOPSTRUCTW op;
  memset(&op, 0, sizeof(op));
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // Without FOF_ALLOWUNDO the deletion is final and does not go through the recycle bin.
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  const int result = ::SHFileOperationW(&op);
  if (op.fAnyOperationsAborted) return 0;
  return (result == 0 || result == 2 || result == 1026) ? 1 : 0;
}

// The path is kept in a static buffer that the caller must not free. A failure leaves it empty, so
// the next call tries again.
const wchar_t* brm_fs_tmppath() {
  static wchar_t path[MAX_PATH + 1];
  if (!path[0]) {
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH) path[0] = 0;
  }
  return path;
}

// The name is folder, prefix, process id and counter in hexadecimal: prefix "log", process 0x1a2c
// and counter 0x3f give "log1a2c3f.tmp". Returns its length, -1 when it is too long, or 0 when 32
// names could not be created. dest must hold 260 units.
int brm_fs_tmpfile(wchar_t* dest, const wchar_t* folder, const wchar_t* prefix, int create) {
  if (!folder) folder = brm_fs_tmppath();
  const wchar_t* separator = (!folder[0] || EndsWithSeparator(folder)) ? L"" : L"\\";
  if (!prefix) prefix = L"";
  std::atomic<unsigned long>& counter = TmpCounter();
  const unsigned long pid = ::GetCurrentProcessId();
  wchar_t name[kTmpNameUnits];
  auto format = [&](unsigned long value) {
    const int written = _snwprintf(name, kTmpNameUnits, L"%s%s%s%lx%lx.tmp", folder, separator, prefix, pid,
                                   value & 0xFFFFFFFFul);
    // _snwprintf leaves the text without a NUL when it fills the buffer, so this test must come
    // before the copy.
    if (written < 0 || static_cast<size_t>(written) >= kTmpNameUnits) return -1;
    wcscpy(dest, name);
    return written;
  };
  if (!create) return format(++counter);
  for (int attempt = 0; attempt < 32; ++attempt) {
    const int written = format(counter.load());
    if (written < 0) return -1;  // a cut name would create some other file
    Brm::CFile file;
    // CREATE_NEW fails on an existing file, so if two threads try the same counter value, only one
    // gets the name and the other moves on.
    if (file.CreateNew(dest, Brm::CFile::ACCESS_READ)) return written;
    ++counter;
  }
  return 0;
}

// The caller must close the handle with FindClose. "C:\a" and "C:\a\" both give "C:\a\*", while an
// empty or null folder gives "\*", the root of the current drive.
int brm_fs_find_first(BrmDir* find, const wchar_t* folder) {
  std::wstring pattern(folder ? folder : L"");
  pattern += (!pattern.empty() && EndsWithSeparator(pattern.c_str())) ? L"*" : L"\\*";
  find->handle = ::FindFirstFileW(pattern.c_str(), &find->data);
  if (find->handle == INVALID_HANDLE_VALUE) {
    // Loops test the name and not the handle, so an emptied name keeps them from running after a
    // failed search.
    find->data.cFileName[0] = 0;
    return 0;
  }
  return 1;
}

void brm_fs_search(const wchar_t* folder, BrmSearchCallback callback, void* user) {
  int stop = 0;
  Walk(folder, 0, &stop, callback, user);
}

namespace Brm {

CSearchDir::CSearchDir() = default;
CSearchDir::CSearchDir(const CSearchDir&) = default;

void CSearchDir::Search(const wchar_t* folder) {
  brm_fs_search(folder, _Search, this);
}

void CSearchDir::_Search(const BrmDir* entry, int depth, int* stop, void* user) {
  static_cast<CSearchDir*>(user)->OnEntry(entry, depth, stop);
}

}  // namespace Brm
