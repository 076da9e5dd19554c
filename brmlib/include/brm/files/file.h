// Brm::CFile: one owned file handle with creation modes, byte reads and
// writes, a line reader and 64-bit positioning.
//
// Every creation mode opens with no security attributes, normal attributes
// and no template, and closes the handle held before (also when the open
// fails, so that the object never goes on writing to the file it held). No
// member reports the system's error code.
#pragma once

#include <brm/export.h>

#include <stddef.h>
#include <stdint.h>

typedef void* HANDLE;

namespace Brm {

// Origin of a move, with the system's values.
enum ESeekType { SEEK_TYPE_BEGIN = 0, SEEK_TYPE_CURRENT = 1, SEEK_TYPE_END = 2 };

class BRM_API CFile {
 public:
  // The system's access masks, passed through unchanged.
  enum EAccess : unsigned long {
    ACCESS_READ = 0x80000000UL,   // GENERIC_READ
    ACCESS_WRITE = 0x40000000UL,  // GENERIC_WRITE
    ACCESS_READ_WRITE = 0xC0000000UL,
  };

  CFile();
  explicit CFile(HANDLE handle);  // takes the handle over
  ~CFile();

  // Each returns 1 when the file was opened, else 0 (and holds no handle).
  int CreateNew(const wchar_t* name, EAccess access);     // only if absent
  int CreateAlways(const wchar_t* name, EAccess access);  // create or empty
  int OpenExisting(const wchar_t* name, EAccess access, int shareWrite = 0);
  int OpenAlways(const wchar_t* name, EAccess access);        // open or create
  int TruncateExisting(const wchar_t* name, EAccess access);  // only if present

  // Bytes read or written, 0 on failure or for a request of 0 bytes.
  size_t Read(void* buffer, size_t bytes);
  size_t Write(const void* buffer, size_t bytes);
  // Reads one line into buffer (which holds max + 1 bytes) without its line
  // end (LF or CR LF) and returns its length: 0 for an empty line, -1 at the
  // end of the file or for a null buffer or a max below 1. A line longer than
  // max is returned in pieces of max bytes; no byte is dropped. Lines longer
  // than max need a seekable file.
  long ReadLine(void* buffer, long max);

  // The new position, or 0 when the system reports an invalid position.
  int64_t Seek(int64_t distance, ESeekType type);
  int64_t SeekSet(int64_t distance) { return Seek(distance, SEEK_TYPE_BEGIN); }
  int64_t SeekCur(int64_t distance) { return Seek(distance, SEEK_TYPE_CURRENT); }
  int64_t SeekEnd(int64_t distance) { return Seek(distance, SEEK_TYPE_END); }
  int64_t Tell();
  int64_t GetSize();  // 0 when it cannot be read
  // Sets the end of the file at `size`; the position is kept.
  void SetSize(uint64_t size);
  void SetEof();
  void Flush();

  operator void*() const;  // the handle, or null when none is held
  // Takes `handle` over. The handle held before is not closed: the caller
  // detaches or closes it first.
  void Attach(HANDLE handle);
  HANDLE Detach();
  void Swap(CFile& other);
  void Close();

 private:
  CFile(const CFile&);
  CFile& operator=(const CFile&);
  int Open(const wchar_t* name, EAccess access, unsigned long share, unsigned long disposition);
  HANDLE handle_;
};

}  // namespace Brm
