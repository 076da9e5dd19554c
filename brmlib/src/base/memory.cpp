/*
 * Wraps the C heap in plain functions, a memory pool and a growing byte stream. The pool cuts
 * small requests from a chain of blocks and lists large ones separately; pieces are not returned
 * singly but go together in BrmDestroyMemoryPool. The stream grows by moving its bytes to a new
 * buffer, so a pointer into it does not outlast a growth.
 */
#include <brm/base/memory.h>

#include <stdlib.h>
#include <string.h>

namespace {

const unsigned int kMinPoolSize = 4096;
const unsigned int kLargeRequest = 4096;

void* AllocLarge(BrmMemoryPool* pool, size_t length) {
  // In a 32-bit build the header plus a length near 4 GiB would wrap.
  if (length > SIZE_MAX - sizeof(BrmPoolLarge)) return nullptr;
  auto* header = static_cast<BrmPoolLarge*>(malloc(sizeof(BrmPoolLarge) + length));
  if (!header) return nullptr;
  // The data sits right behind its header in one allocation, so freeing the header releases both.
  header->data = header + 1;
  header->next = pool->large;
  pool->large = header;
  return header->data;
}

}  // namespace

// These functions share one heap, so a block from either allocator can go to either free function.
void* BrmAlloc(unsigned int size) {
  return malloc(size);
}
void BrmFree(void* block) {
  free(block);
}
void brm_mem_free(void* block) {
  free(block);
}
void* brm_mem_alloc(size_t size) {
  return malloc(size);
}
void* brm_mem_realloc(void* block, size_t size) {
  return realloc(block, size);
}

BrmMemoryPool* BrmCreateMemoryPool(unsigned int size) {
  if (size < kMinPoolSize) size = kMinPoolSize;
  auto* pool = static_cast<BrmMemoryPool*>(calloc(1, size));
  if (!pool) return nullptr;
  // The pool's own header occupies the front of the first block, and the rest is that block's data
  // area.
  pool->first.data = reinterpret_cast<char*>(pool + 1);
  pool->first.used = 0;
  pool->first.capacity = size - static_cast<uint32_t>(sizeof(BrmMemoryPool));
  pool->first.next = nullptr;
  pool->blocks = &pool->first;
  pool->large = nullptr;
  pool->cleanups = nullptr;
  return pool;
}

void* BrmPoolAlloc(BrmMemoryPool* pool, unsigned int length) {
  if (!pool) return nullptr;
  if (length >= kLargeRequest) return AllocLarge(pool, length);

  // First fit, starting with the newest block because new ones join at the front. The subtraction
  // cannot wrap, as used stays within capacity.
  for (BrmPoolBlock* block = pool->blocks; block; block = block->next) {
    if (block->capacity - block->used >= length) {
      char* piece = block->data + block->used;
      block->used += length;
      return piece;
    }
  }

  // A new block is as large as the first block's data area, so its own data
  // area is a little smaller. A request that would not fit it goes to the
  // large list instead of running past the block's end.
  const uint32_t blockSize = pool->first.capacity;
  // Say the first data area is 4000 bytes and a block header 24: a new block then holds 3976, and
  // a request for 3990 goes to the large list. The first test keeps the subtraction from wrapping.
  if (blockSize < sizeof(BrmPoolBlock) || length > blockSize - sizeof(BrmPoolBlock)) {
    return AllocLarge(pool, length);
  }
  auto* block = static_cast<BrmPoolBlock*>(malloc(blockSize));
  if (!block) return nullptr;
  block->data = reinterpret_cast<char*>(block + 1);
  block->used = length;
  block->capacity = blockSize - static_cast<uint32_t>(sizeof(BrmPoolBlock));
  block->next = pool->blocks;
  pool->blocks = block;
  return block->data;
}

void BrmDestroyMemoryPool(BrmMemoryPool* pool) {
  if (!pool) return;
  // Cleanups run before anything is freed, so they can still reach memory from the pool.
  for (BrmPoolCleanup* c = pool->cleanups; c; c = c->next) {
    if (c->function) c->function(c->first, c->second);
  }
  for (BrmPoolLarge* large = pool->large; large;) {
    BrmPoolLarge* next = large->next;
    free(large);
    large = next;
  }
  for (BrmPoolBlock* block = pool->blocks; block;) {
    BrmPoolBlock* next = block->next;
    // The first block is part of the pool's own allocation and goes with the last free.
    if (block != &pool->first) free(block);
    block = next;
  }
  free(pool);
}

// Runs a registered cleanup now instead of at destruction. Only the first entry matching in
// function and both values is taken, so one registered twice needs two calls.
void BrmRemoveClearUp(BrmMemoryPool* pool, BrmPoolCleanupFn function, uintptr_t first, uintptr_t second) {
  if (!pool || !function) return;
  for (BrmPoolCleanup* c = pool->cleanups; c; c = c->next) {
    if (c->function == function && c->first == first && c->second == second) {
      // Cleared before the call, so that neither a nested call nor the pool's destruction runs
      // this entry again.
      c->function = nullptr;
      c->first = 0;
      c->second = 0;
      function(first, second);
      return;
    }
  }
}

namespace Brm {

VariableByteStream::VariableByteStream() : buffer_(nullptr), capacity_(0), dataLength_(0), zeroFill_(0) {}

VariableByteStream::VariableByteStream(int zeroFill)
    : buffer_(nullptr), capacity_(0), dataLength_(0), zeroFill_(zeroFill) {}

// Copies own their bytes: sharing one buffer between two streams would free
// it twice.
VariableByteStream::VariableByteStream(const VariableByteStream& other)
    : buffer_(nullptr), capacity_(0), dataLength_(0), zeroFill_(other.zeroFill_) {
  *this = other;
}

VariableByteStream& VariableByteStream::operator=(const VariableByteStream& other) {
  if (this == &other) return *this;
  unsigned char* copy = nullptr;
  if (other.buffer_ && other.capacity_) {
    copy = static_cast<unsigned char*>(malloc(other.capacity_));
    if (!copy) return *this;  // out of memory: this stream stays as it was
    memcpy(copy, other.buffer_, other.capacity_);
  }
  // The old buffer goes only after the copy exists, which is what lets a failed allocation leave
  // this stream intact.
  free(buffer_);
  buffer_ = copy;
  capacity_ = copy ? other.capacity_ : 0;
  dataLength_ = copy ? other.dataLength_ : 0;
  zeroFill_ = other.zeroFill_;
  return *this;
}

VariableByteStream::~VariableByteStream() {
  free(buffer_);
}

int VariableByteStream::Reserve(unsigned int bytes) {
  return CheckSize(bytes);
}

// Returns 1 on success and 0 with the contents unchanged on failure. The data must not lie inside
// this stream, because growing frees the old buffer before the copy is made.
int VariableByteStream::AppendData(const void* data, unsigned int size, unsigned int count) {
  if (!data) return 0;
  // Multiplied in 64 bits: 65536 items of 65536 bytes would come to 0 in 32 bits, but here exceed
  // the limit below.
  const uint64_t bytes = static_cast<uint64_t>(size) * count;
  const uint64_t need = dataLength_ + bytes;
  if (need > 0xFFFFFFFFu) return 0;
  if (!CheckSize(static_cast<unsigned int>(need))) return 0;
  // With nothing to add, the buffer may still be null, so the copy is skipped.
  if (bytes) memcpy(buffer_ + dataLength_, data, static_cast<size_t>(bytes));
  dataLength_ = static_cast<unsigned int>(need);
  return 1;
}

void VariableByteStream::Reset() {
  free(buffer_);
  buffer_ = nullptr;
  capacity_ = 0;
  dataLength_ = 0;
}

int VariableByteStream::CheckSize(unsigned int need) {
  if (capacity_ >= need) return 1;
  // Goes to the next multiple of 1024 above need, even from an exact one: 1500 gives 2048 and 2048
  // gives 3072.
  const uint64_t step = (static_cast<uint64_t>(need) / 1024 + 1) * 1024;
  if (!buffer_) {
    const uint64_t size = need <= 1024 ? 1024 : step;
    if (size > 0xFFFFFFFFu) return 0;
    auto* fresh = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
    if (!fresh) return 0;
    if (zeroFill_) memset(fresh, 0, static_cast<size_t>(size));
    buffer_ = fresh;
    capacity_ = static_cast<unsigned int>(size);
    return 1;
  }
  // An existing buffer grows only for needs up to 1 MiB; a first allocation is not held to this.
  if (need > 0x100000) return 0;
  // The step is added to the old capacity: 1024 with a need of 1500 becomes 3072.
  const uint64_t size = capacity_ + step;
  auto* fresh = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
  if (!fresh) return 0;
  if (zeroFill_) memset(fresh, 0, static_cast<size_t>(size));
  memcpy(fresh, buffer_, dataLength_);
  free(buffer_);
  buffer_ = fresh;
  capacity_ = static_cast<unsigned int>(size);
  return 1;
}

}  // namespace Brm
