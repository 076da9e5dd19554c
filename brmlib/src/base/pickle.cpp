/*
 * Packs values into one buffer: a header whose first four bytes hold the payload size, then the
 * payload, with items starting at multiples of four. Writing goes through BeginWrite and EndWrite;
 * reading moves an iterator held by the caller, which starts as null. No types are stored, so
 * reads must repeat the order and types of the writes. A pickle built over outside bytes borrows
 * them, and a marker in capacity_ keeps it from writing, resizing or freeing them.
 */
#include <brm/base/pickle.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>

#include <brm/logging/logging.h>

namespace Brm {
namespace Archive {

namespace {

// The source name the checks report, and their lines.
const char kSource[] = "..\\src\\BrmPickle";
const int kCopyLine = 73;
const int kAssignLine = 97;
const int kResizeLine = 408;

const size_t kMaxPayload = UINT32_MAX;

// Copies the bytes out, so the address need not be aligned.
uint32_t ReadUInt32(const char* at) {
  uint32_t value;
  memcpy(&value, at, sizeof(value));
  return value;
}

void CheckFailed(int line, const std::string& text) {
  std::string message = text;
  logging::LogMessage(kSource, line, logging::CheckOpString(&message)).stream();
}

}  // namespace

// Capacities are multiples of this. It is also the largest header the constructor allows, so the
// first allocation always covers the header.
const int Pickle::kPayloadUnit = 64;
// Marks a borrowed buffer. No owned capacity can equal it, since that is a multiple of 64.
const size_t Pickle::kCapacityReadOnly = static_cast<size_t>(-1);

// If the allocation fails, header_ stays null; writes and reads then return false.
Pickle::Pickle() : header_(nullptr), headerSize_(4), capacity_(0), variableBufferOffset_(0) {
  if (Resize(kPayloadUnit)) SetPayloadSize(0);
}

// The header size is held between 4 and 64 and rounded up to a multiple of four: 10 becomes 12,
// and 100 becomes 64.
Pickle::Pickle(int headerSize)
    : header_(nullptr),
      headerSize_(AlignInt(headerSize < 4 ? 4 : (headerSize > kPayloadUnit ? kPayloadUnit : headerSize), 4)),
      capacity_(0),
      variableBufferOffset_(0) {
  if (Resize(kPayloadUnit)) {
    memset(header_, 0, headerSize_);
    SetPayloadSize(0);
  }
}

// Reads bytes that the caller keeps and that must outlive this object. The header size is worked
// out, not stored: 20 bytes with a payload size of 12 mean a header of 8.
Pickle::Pickle(const char* data, int length)
    : header_(const_cast<char*>(data)),
      headerSize_(0),
      capacity_(kCapacityReadOnly),
      variableBufferOffset_(0) {
  if (data && length >= 4) headerSize_ = static_cast<uint32_t>(length) - ReadUInt32(data);
  // A payload size above the length wraps the subtraction to a huge number, which this refuses: 30
  // in 20 bytes gives 4294967286. A nonzero multiple of four also has room for the size field.
  if (headerSize_ > static_cast<size_t>(length > 0 ? length : 0) || headerSize_ % 4 != 0) headerSize_ = 0;
  if (headerSize_ == 0) header_ = nullptr;
}

// The copy owns its buffer even when the source borrows one, so it can be written to.
Pickle::Pickle(const Pickle& other)
    : header_(nullptr),
      headerSize_(other.header_ ? other.headerSize_ : 4),
      capacity_(0),
      variableBufferOffset_(0) {
  const size_t bytes = other.header_ ? other.headerSize_ + other.payload_size() : 0;
  if (!Resize(bytes ? bytes : static_cast<size_t>(kPayloadUnit))) {
    CheckFailed(kCopyLine, "resized. ");
    return;  // left empty: no buffer, nothing copied
  }
  if (bytes) {
    memcpy(header_, other.header_, bytes);
    variableBufferOffset_ = other.variableBufferOffset_;
  } else {
    memset(header_, 0, headerSize_ < capacity_ ? headerSize_ : capacity_);
    SetPayloadSize(0);
  }
}

Pickle& Pickle::operator=(const Pickle& other) {
  if (this == &other) return *this;
  // Lets go of borrowed bytes first, so that neither free nor realloc below is given a pointer
  // this object does not own.
  if (IsReadOnly()) {
    header_ = nullptr;
    capacity_ = 0;
  }
  const size_t headerSize = other.header_ ? other.headerSize_ : 4;
  // Another header size moves the payload's start, so the old buffer is dropped and Resize
  // allocates afresh from null.
  if (headerSize_ != headerSize) {
    free(header_);
    header_ = nullptr;
    capacity_ = 0;
    headerSize_ = headerSize;
  }
  const size_t bytes = other.header_ ? other.headerSize_ + other.payload_size() : 0;
  if (!Resize(bytes ? bytes : static_cast<size_t>(kPayloadUnit))) {
    CheckFailed(kAssignLine, "resized. ");
    return *this;
  }
  if (bytes) {
    memcpy(header_, other.header_, bytes);
  } else {
    memset(header_, 0, headerSize_ < capacity_ ? headerSize_ : capacity_);
    SetPayloadSize(0);
  }
  variableBufferOffset_ = other.variableBufferOffset_;
  return *this;
}

Pickle::~Pickle() {
  if (!IsReadOnly()) free(header_);
}

int Pickle::size() const {
  return static_cast<int>(headerSize_ + payload_size());
}

size_t Pickle::payload_size() const {
  return header_ ? ReadUInt32(header_) : 0;
}

char* Pickle::payload() {
  return header_ + headerSize_;
}

const char* Pickle::payload() const {
  return header_ + headerSize_;
}

char* Pickle::end_of_payload() {
  return header_ ? payload() + payload_size() : nullptr;
}

const char* Pickle::end_of_payload() const {
  return header_ ? payload() + payload_size() : nullptr;
}

// Requires a buffer; callers first check header_ or a successful Resize.
void Pickle::SetPayloadSize(uint32_t size) {
  memcpy(header_, &size, sizeof(size));
}

bool Pickle::Resize(size_t newCapacity) {
  if (IsReadOnly()) {
    std::ostringstream text;
    text << "capacity_ != kCapacityReadOnly (" << capacity_ << " vs. " << kCapacityReadOnly << ")";
    CheckFailed(kResizeLine, text.str());
    return false;  // the borrowed buffer is neither grown nor freed
  }
  // Rounding up to 64 would wrap beyond this point.
  if (newCapacity > SIZE_MAX - (kPayloadUnit - 1)) return false;
  newCapacity = AlignInt(newCapacity, kPayloadUnit);
  // Kept in a local because a failed realloc leaves the old block alive, and header_ must go on
  // pointing to it.
  char* grown = static_cast<char*>(realloc(header_, newCapacity));
  if (!grown) return false;
  header_ = grown;
  capacity_ = newCapacity;
  return true;
}

// Reserves room for one item and returns its place, or null with the payload unchanged. The
// pointer holds only until the next write, which may move the buffer.
char* Pickle::BeginWrite(size_t length) {
  // A read-only pickle borrows its bytes: nothing is ever written there.
  if (IsReadOnly() || !header_) return nullptr;
  // The recorded size leaves out the last item's padding, so it is rounded up here: after 5 bytes,
  // a 4-byte item starts at 8 and the size becomes 12.
  const size_t offset = AlignInt(payload_size(), 4);
  // Phrased as a subtraction so that the check cannot overflow; the total has to fit the 32-bit
  // size field.
  if (length > kMaxPayload || offset > kMaxPayload - length) return nullptr;
  const size_t newSize = offset + length;
  const size_t need = headerSize_ + newSize;
  if (need > capacity_) {
    // Doubling keeps a long run of small writes from reallocating each time; a larger need takes
    // precedence.
    const size_t doubled = capacity_ > SIZE_MAX / 2 ? SIZE_MAX : capacity_ * 2;
    if (!Resize(doubled > need ? doubled : need)) return nullptr;
  }
  // The gap left by the last item's padding is zero already (EndWrite).
  SetPayloadSize(static_cast<uint32_t>(newSize));
  return payload() + offset;
}

// Zeroes the bytes up to the next multiple of four, three of them after a 5-byte item, so no old
// heap contents remain in the gap.
void Pickle::EndWrite(char* data, int length) {
  if (length % 4 != 0) memset(data + length, 0, 4 - length % 4);
}

bool Pickle::WriteFixed(const void* data, size_t length) {
  // The capacity is a multiple of 64 and every item starts at a multiple of
  // 4, so the item's padding always fits where the item did.
  char* at = BeginWrite(length);
  if (!at) return false;
  if (length) memcpy(at, data, length);
  EndWrite(at, static_cast<int>(length));
  return true;
}

bool Pickle::WriteBool(bool value) {
  return WriteInt(value ? 1 : 0);
}

bool Pickle::WriteInt(int value) {
  return WriteFixed(&value, 4);
}

bool Pickle::WriteLong(long value) {
  const int32_t bits = static_cast<int32_t>(value);
  return WriteFixed(&bits, 4);
}

bool Pickle::WriteUInt32(uint32_t value) {
  return WriteFixed(&value, 4);
}

bool Pickle::WriteInt64(int64_t value) {
  return WriteFixed(&value, 8);
}

bool Pickle::WriteUInt64(uint64_t value) {
  return WriteFixed(&value, 8);
}

// Stored as 64 bits whatever the build, so 32-bit and 64-bit programs agree on the layout;
// ReadSize checks the range on the way back.
bool Pickle::WriteSize(size_t value) {
  const uint64_t wide = value;
  return WriteFixed(&wide, 8);
}

// The length goes first and no terminator follows, so zeros inside the string survive.
bool Pickle::WriteString(const std::string& value) {
  if (value.size() > static_cast<size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(value.size());
  return WriteInt(length) && WriteBytes(value.data(), length);
}

bool Pickle::WriteWString(const std::wstring& value) {
  // Half of INT_MAX, because the byte count is twice the length and must still fit an int.
  if (value.size() > static_cast<size_t>(INT_MAX / 2)) return false;
  const int length = static_cast<int>(value.size());
  return WriteInt(length) && WriteBytes(value.data(), length * 2);
}

bool Pickle::WriteData(const char* data, int length) {
  if (length < 0) return false;
  return WriteInt(length) && WriteBytes(data, length);
}

bool Pickle::WriteBytes(const void* data, int length) {
  if (length < 0 || (length > 0 && !data)) return false;
  return WriteFixed(data, static_cast<size_t>(length));
}

// Writes a length and a zeroed block for the caller to fill, which TrimWriteData can shorten
// afterwards. Fill it before the next write, which may move the buffer.
char* Pickle::BeginWriteData(int length) {
  if (length < 0 || IsReadOnly() || !header_) return nullptr;
  // Taken before WriteInt, as this is where the length will land. It is an offset because a
  // pointer would be lost when the buffer moves.
  const size_t field = headerSize_ + AlignInt(payload_size(), 4);
  if (!WriteInt(length)) return nullptr;
  char* block = BeginWrite(static_cast<size_t>(length));
  if (!block) return nullptr;
  memset(block, 0, static_cast<size_t>(length));
  EndWrite(block, length);
  variableBufferOffset_ = field;
  return block;
}

// Shortens the block from BeginWriteData, and must be called while that block is still the last
// item because it cuts the payload's end. In a pickle holding only a 10-byte block, trimming to 6
// takes the payload from 14 to 10. A longer length is ignored.
void Pickle::TrimWriteData(int length) {
  if (!variableBufferOffset_ || !header_ || IsReadOnly() || length < 0) return;
  int current;
  memcpy(&current, header_ + variableBufferOffset_, sizeof(current));
  if (length > current) return;
  SetPayloadSize(static_cast<uint32_t>(payload_size() - static_cast<size_t>(current - length)));
  memcpy(header_ + variableBufferOffset_, &length, sizeof(length));
}

bool Pickle::IteratorHasRoomFor(const void* iterator, int length) const {
  const char* end = end_of_payload();
  const char* at = static_cast<const char*>(iterator);
  // An iterator can lie past the end: after a final 5-byte item it has moved 8, since padding is
  // not counted in the payload. Such a read fails here.
  if (length < 0 || !end || at < header_ || at > end) return false;
  return static_cast<size_t>(end - at) >= static_cast<size_t>(length);
}

// A null iterator means the start of the payload. The caller's iterator moves only on success.
bool Pickle::ReadInt(void** iterator, int* result) const {
  if (!header_) return false;
  void* at = *iterator ? *iterator : const_cast<char*>(payload());
  if (!IteratorHasRoomFor(at, 4)) return false;
  memcpy(result, at, 4);
  UpdateIter(&at, 4);
  *iterator = at;
  return true;
}

bool Pickle::ReadBool(void** iterator, bool* result) const {
  int value;
  if (!ReadInt(iterator, &value)) return false;
  *result = value != 0;
  return true;
}

bool Pickle::ReadLength(void** iterator, int* result) const {
  return ReadInt(iterator, result) && *result >= 0;
}

bool Pickle::ReadSize(void** iterator, size_t* result) const {
  if (!header_) return false;
  void* at = *iterator ? *iterator : const_cast<char*>(payload());
  if (!IteratorHasRoomFor(at, 8)) return false;
  uint64_t value;
  memcpy(&value, at, 8);
  if (value > SIZE_MAX) return false;
  *result = static_cast<size_t>(value);
  UpdateIter(&at, 8);
  *iterator = at;
  return true;
}

// Hands out a pointer into the pickle's own buffer without copying, so it lasts only as long as
// that buffer stays in place.
bool Pickle::ReadBytes(void** iterator, const char** data, int length) const {
  *data = nullptr;
  if (!header_) return false;
  void* at = *iterator ? *iterator : const_cast<char*>(payload());
  if (!IteratorHasRoomFor(at, length)) return false;
  *data = static_cast<const char*>(at);
  UpdateIter(&at, length);
  *iterator = at;
  return true;
}

bool Pickle::ReadString(void** iterator, std::string* result) const {
  int length;
  if (!ReadLength(iterator, &length)) return false;
  const char* bytes;
  if (!ReadBytes(iterator, &bytes, length)) return false;
  result->assign(bytes, static_cast<size_t>(length));
  return true;
}

bool Pickle::ReadWString(void** iterator, std::wstring* result) const {
  int length;
  // The limit is INT_MAX / 2, which keeps length * 2 within an int.
  if (!ReadLength(iterator, &length) || length > 1073741823) return false;
  const char* bytes;
  if (!ReadBytes(iterator, &bytes, length * 2)) return false;
  result->assign(reinterpret_cast<const wchar_t*>(bytes), static_cast<size_t>(length));
  return true;
}

bool Pickle::ReadData(void** iterator, const char** data, int* length) const {
  *data = nullptr;
  *length = 0;
  if (!ReadLength(iterator, length)) return false;
  return ReadBytes(iterator, data, *length);
}

// Rounds up: 5 becomes 8 at an alignment of 4. The outer remainder leaves exact multiples alone,
// so 8 stays 8.
size_t Pickle::AlignInt(size_t i, int alignment) {
  return i + (alignment - i % alignment) % alignment;
}

void Pickle::UpdateIter(void** iterator, int bytes) {
  *iterator = static_cast<char*>(*iterator) + AlignInt(static_cast<size_t>(bytes), 4);
}

// Finds where a pickle at the front of a byte range ends, or returns null while the range does not
// hold all of it. A header of 8 and a payload of 12 give start + 20, which may equal end.
const char* Pickle::FindNext(size_t headerSize, const char* start, const char* end) {
  if (!start || !end || start > end || static_cast<size_t>(end - start) < 4) return nullptr;
  const size_t payload = ReadUInt32(start);
  const size_t available = static_cast<size_t>(end - start);
  // The header is checked first so that the subtraction cannot wrap, and no sum is formed that a
  // huge payload size could overflow.
  if (headerSize > available || payload > available - headerSize) return nullptr;
  return start + headerSize + payload;
}

}  // namespace Archive
}  // namespace Brm
