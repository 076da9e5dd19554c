// Brm::Archive::Pickle: a compact binary buffer of typed items (integers,
// booleans, 64-bit values, strings, wide strings, byte blocks), written in
// order and read back in the same order through an iterator.
//
// Layout: a header whose first 4 bytes are the payload size (host byte
// order), then the items, each starting at a payload offset that is a
// multiple of 4 and padded with zero bytes. Strings and data blocks carry a
// 4-byte length before their bytes.
//
// A pickle over the caller's bytes (the (data, length) constructor) is
// read-only: it borrows the bytes, never grows, never frees them, and
// refuses every write. Every read is checked against the payload's end and
// fails (false, or null) rather than read past it; writes fail when the
// buffer cannot grow or the payload would pass 4 GiB. Nothing throws; a
// buffer that cannot be had for a copy is a FATAL log line.
#pragma once

#include <brm/export.h>

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace Brm {
namespace Archive {

class BRM_API Pickle {
 public:
  static const int kPayloadUnit;
  static const size_t kCapacityReadOnly;

  Pickle();
  // headerSize: 4 to 64 bytes, rounded up to a multiple of 4.
  explicit Pickle(int headerSize);
  // Read-only over `length` bytes that outlive the pickle. Invalid (data()
  // null, every read fails) unless the first 4 bytes give a payload size
  // that leaves a header of a non-zero multiple of 4 bytes.
  Pickle(const char* data, int length);
  Pickle(const Pickle& other);
  Pickle& operator=(const Pickle& other);
  virtual ~Pickle();

  int size() const;
  const void* data() const { return header_; }
  size_t payload_size() const;
  char* payload();
  const char* payload() const;
  char* end_of_payload();
  // Null for an invalid pickle.
  const char* end_of_payload() const;
  size_t capacity() const { return capacity_; }

  bool WriteBool(bool value);
  bool WriteInt(int value);
  bool WriteLong(long value);
  bool WriteUInt32(uint32_t value);
  bool WriteInt64(int64_t value);
  bool WriteUInt64(uint64_t value);
  bool WriteSize(size_t value);
  bool WriteString(const std::string& value);
  bool WriteWString(const std::wstring& value);
  bool WriteData(const char* data, int length);
  bool WriteBytes(const void* data, int length);
  // Opens a block of `length` bytes for the caller to fill; null when it
  // cannot be written.
  char* BeginWriteData(int length);
  // Shortens the block opened last.
  void TrimWriteData(int length);

  // The iterator is the caller's; null means the start of the payload.
  bool ReadInt(void** iterator, int* result) const;
  bool ReadBool(void** iterator, bool* result) const;
  bool ReadLength(void** iterator, int* result) const;
  bool ReadSize(void** iterator, size_t* result) const;
  bool ReadString(void** iterator, std::string* result) const;
  bool ReadWString(void** iterator, std::wstring* result) const;
  // Points *data into the buffer (no copy).
  bool ReadBytes(void** iterator, const char** data, int length) const;
  bool ReadData(void** iterator, const char** data, int* length) const;

  bool IteratorHasRoomFor(const void* iterator, int length) const;

  static size_t AlignInt(size_t i, int alignment);
  static void UpdateIter(void** iterator, int bytes);
  // The address after the payload of the pickle at `start`; null when it
  // would wrap or lie beyond `end`.
  static const char* FindNext(size_t headerSize, const char* start, const char* end);

 protected:
  char* BeginWrite(size_t length);
  void EndWrite(char* data, int length);
  bool Resize(size_t newCapacity);

 private:
  bool IsReadOnly() const { return capacity_ == kCapacityReadOnly; }
  void SetPayloadSize(uint32_t size);
  bool WriteFixed(const void* data, size_t length);

  char* header_;
  size_t headerSize_;
  size_t capacity_;
  size_t variableBufferOffset_;
};

}  // namespace Archive
}  // namespace Brm
