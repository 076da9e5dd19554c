/*
 * Owns one Windows file handle and closes it when the object is destroyed. The named open methods
 * differ in sharing and disposition and all end in Open, which replaces the handle held so far.
 * Reading, writing and seeking share the system's file pointer, so a call goes on where the last
 * one stopped. Where a method reports failure, it does so by 0, -1 or a short count.
 */
#include <windows.h>

#include <brm/files/file.h>

namespace Brm {

namespace {
// CreateFileW signals failure with INVALID_HANDLE_VALUE while other system calls use null, so both
// count as no handle.
bool Held(HANDLE handle) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr;
}
const DWORD kMaxChunk = 0x80000000u;
}  // namespace

CFile::CFile() : handle_(INVALID_HANDLE_VALUE) {}
CFile::CFile(HANDLE handle) : handle_(handle) {}
CFile::~CFile() {
  Close();
}

int CFile::Open(const wchar_t* name, EAccess access, unsigned long share, unsigned long disposition) {
  HANDLE handle = ::CreateFileW(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The old handle is closed whether or not the new open worked: after a failed Open the object
  // holds nothing, not the previous file.
  Close();
  handle_ = handle;
  return Held(handle_) ? 1 : 0;
}

int CFile::CreateNew(const wchar_t* name, EAccess access) {
  return Open(name, access, FILE_SHARE_READ, CREATE_NEW);
}
int CFile::CreateAlways(const wchar_t* name, EAccess access) {
  return Open(name, access, FILE_SHARE_READ, CREATE_ALWAYS);
}
int CFile::OpenExisting(const wchar_t* name, EAccess access, int shareWrite) {
  return Open(name, access, FILE_SHARE_READ | (shareWrite ? FILE_SHARE_WRITE : 0), OPEN_EXISTING);
}
int CFile::OpenAlways(const wchar_t* name, EAccess access) {
  return Open(name, access, FILE_SHARE_READ, OPEN_ALWAYS);
}
int CFile::TruncateExisting(const wchar_t* name, EAccess access) {
  return Open(name, access, FILE_SHARE_READ, TRUNCATE_EXISTING);
}

size_t CFile::Read(void* buffer, size_t bytes) {
  if (bytes == 0) return 0;
  // One system read takes a 32-bit count; larger requests are served in
  // pieces rather than cut to the low 32 bits.
  size_t total = 0;
  auto* out = static_cast<char*>(buffer);
  while (total < bytes) {
    const DWORD chunk = bytes - total > kMaxChunk ? kMaxChunk : static_cast<DWORD>(bytes - total);
    DWORD read = 0;
    if (!::ReadFile(handle_, out + total, chunk, &read, nullptr)) break;
    total += read;
    // A short read means the data ended, so asking again is pointless. The caller sees a count
    // below bytes both here and after a failed read.
    if (read < chunk) break;
  }
  return total;
}

size_t CFile::Write(const void* buffer, size_t bytes) {
  if (bytes == 0) return 0;
  size_t total = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (total < bytes) {
    const DWORD chunk = bytes - total > kMaxChunk ? kMaxChunk : static_cast<DWORD>(bytes - total);
    DWORD written = 0;
    if (!::WriteFile(handle_, in + total, chunk, &written, nullptr)) break;
    total += written;
    if (written < chunk) break;
  }
  return total;
}

// Returns the text length without its line end: 0 for an empty line, -1 at the end of the file.
// The buffer needs max + 1 bytes, since a full piece puts its terminating zero at text[max]. With
// max 4, "abcdef" gives "abcd" and then "ef".
long CFile::ReadLine(void* buffer, long max) {
  if (!buffer || max <= 0 || !Held(handle_)) return -1;
  auto* text = static_cast<char*>(buffer);
  long length = 0;
  bool lineEnd = false;
  bool gotAny = false;
  while (length < max) {
    char byte = 0;
    DWORD read = 0;
    if (!::ReadFile(handle_, &byte, 1, &read, nullptr) || read != 1) break;
    gotAny = true;
    if (byte == '\n') {
      lineEnd = true;
      break;
    }
    text[length++] = byte;
  }
  if (length == max && !lineEnd) {
    // The piece filled the buffer: consume a line end that follows right
    // behind it, and leave any other byte in the file for the next call.
    char next[2] = {0, 0};
    DWORD read = 0;
    if (::ReadFile(handle_, next, 1, &read, nullptr) && read == 1) {
      if (next[0] == '\n') {
        lineEnd = true;
      } else if (next[0] == '\r' && ::ReadFile(handle_, next + 1, 1, &read, nullptr) && read == 1 &&
                 next[1] == '\n') {
        lineEnd = true;
      } else {
        // Step back over what was peeked: two bytes when a carriage return was followed by another
        // byte, one when it was the last byte of the file or when a single other byte was read.
        SeekCur(next[0] == '\r' && read == 1 ? -2 : -1);
      }
    }
  }
  if (!gotAny) {
    text[0] = 0;
    return -1;  // the end of the file
  }
  // A carriage return before the line end, the end of the file or the cut
  // is never part of the text.
  if (length > 0 && text[length - 1] == '\r') --length;
  text[length] = 0;
  return length;
}

// The type value goes to the system unchanged, so ESeekType must match FILE_BEGIN, FILE_CURRENT
// and FILE_END. A failure gives 0, which looks the same as the start of the file.
int64_t CFile::Seek(int64_t distance, ESeekType type) {
  LARGE_INTEGER move, position;
  move.QuadPart = distance;
  if (!::SetFilePointerEx(handle_, move, &position, static_cast<DWORD>(type))) return 0;
  return position.QuadPart;
}

int64_t CFile::Tell() {
  return Seek(0, SEEK_TYPE_CURRENT);
}

int64_t CFile::GetSize() {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handle_, &size)) return 0;
  return size.QuadPart;
}

void CFile::SetSize(uint64_t size) {
  // SetEndOfFile works at the file pointer, so the pointer moves to the new size and is then put
  // back. After shrinking it may lie past the new end.
  const int64_t position = Tell();
  SeekSet(static_cast<int64_t>(size));
  ::SetEndOfFile(handle_);
  SeekSet(position);
}

void CFile::SetEof() {
  ::SetEndOfFile(handle_);
}
void CFile::Flush() {
  ::FlushFileBuffers(handle_);
}

CFile::operator void*() const {
  return Held(handle_) ? handle_ : nullptr;
}

void CFile::Attach(HANDLE handle) {
  handle_ = handle;
}

// The caller owns the returned handle and must close it; the destructor will no longer do so.
HANDLE CFile::Detach() {
  HANDLE handle = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  return handle;
}

void CFile::Swap(CFile& other) {
  HANDLE handle = handle_;
  handle_ = other.handle_;
  other.handle_ = handle;
}

void CFile::Close() {
  if (Held(handle_)) ::CloseHandle(handle_);
  // Forgetting the handle makes a second Close, or the destructor after Close, do nothing.
  handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace Brm
