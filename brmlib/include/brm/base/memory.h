// Plain heap allocation, a region-style memory pool and the growable byte
// buffer Brm::VariableByteStream.
//
// All memory comes from the C run-time heap (malloc/free), which every module
// of the product shares. Nothing here throws: failures are a null pointer or 0,
// and a failed call leaves the existing state unchanged.
#pragma once

#include <brm/export.h>

#include <stddef.h>
#include <stdint.h>

// A block from the run-time heap, or null.
BRM_CAPI void* BrmAlloc(unsigned int size);
// Releases a block of BrmAlloc (or brm_mem_alloc); null is ignored.
BRM_CAPI void BrmFree(void* block);
BRM_CAPI void brm_mem_free(void* block);
// The heap functions behind Brm::CObject: allocate and reallocate.
BRM_CAPI void* brm_mem_alloc(size_t size);
BRM_CAPI void* brm_mem_realloc(void* block, size_t size);

// --- Memory pool -----------------------------------------------------------
// Pieces are handed out back to back (no alignment) and are never released
// one by one; BrmDestroyMemoryPool releases everything at once.

// Header of every block of the pool; the pool record starts with the first one.
struct BrmPoolBlock {
  char* data;          // first byte of the data area, right behind the header
  uint32_t used;       // bytes of the data area handed out
  uint32_t capacity;   // size of the data area
  BrmPoolBlock* next;  // next block in the block list
};

// Header of a large allocation (requests of 4096 bytes and more, and small
// requests that no block could hold).
struct BrmPoolLarge {
  void* data;
  BrmPoolLarge* next;
};

// A cleanup record. The pool has no function that adds one: a caller links
// its records into `cleanups` itself. Each runs exactly once, through
// BrmRemoveClearUp or at destruction.
typedef void (*BrmPoolCleanupFn)(uintptr_t first, uintptr_t second);
struct BrmPoolCleanup {
  BrmPoolCleanupFn function;
  uintptr_t first;
  uintptr_t second;
  BrmPoolCleanup* next;
};

struct BrmMemoryPool {
  BrmPoolBlock first;        // the pool's own first block
  BrmPoolBlock* blocks;      // head of the block list (newest first)
  BrmPoolLarge* large;       // head of the large allocations
  BrmPoolCleanup* cleanups;  // head of the cleanup records
};

// Allocates max(size, 4096) zeroed bytes holding the record and the first
// block's data area; null when the heap is exhausted.
BRM_CAPI BrmMemoryPool* BrmCreateMemoryPool(unsigned int size);
// `length` bytes from the pool; null for a null pool or an exhausted heap.
BRM_CAPI void* BrmPoolAlloc(BrmMemoryPool* pool, unsigned int length);
// Runs the cleanups in list order, then releases everything. Null is ignored.
BRM_CAPI void BrmDestroyMemoryPool(BrmMemoryPool* pool);
// Runs the first cleanup record that matches (function, first, second) now
// and clears it, so that destruction skips it.
BRM_CAPI void BrmRemoveClearUp(BrmMemoryPool* pool, BrmPoolCleanupFn function, uintptr_t first,
                               uintptr_t second);

namespace Brm {

// A growable byte buffer. Capacity grows in whole kilobytes; growing an
// existing buffer beyond 1 MiB of need is refused. A copy owns its own bytes.
class BRM_API VariableByteStream {
 public:
  VariableByteStream();
  explicit VariableByteStream(int zeroFill);
  VariableByteStream(const VariableByteStream& other);
  VariableByteStream& operator=(const VariableByteStream& other);
  ~VariableByteStream();

  // Capacity at least `bytes`: 1 on success, 0 on failure (stream unchanged).
  int Reserve(unsigned int bytes);
  // Appends size x count bytes: 1, or 0 for a null pointer or when the room
  // cannot be made (stream unchanged).
  int AppendData(const void* data, unsigned int size, unsigned int count);
  // Releases the buffer; the zero-fill flag is kept.
  void Reset();

  unsigned char* GetData() const { return buffer_; }
  unsigned int GetBuffLen() const { return capacity_; }
  unsigned int GetDataLen() const { return dataLength_; }

 protected:
  int CheckSize(unsigned int need);

 private:
  unsigned char* buffer_;
  unsigned int capacity_;
  unsigned int dataLength_;
  int zeroFill_;
};

}  // namespace Brm
