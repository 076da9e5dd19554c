/*
 * Implements two growable arrays on raw malloc blocks, one holding pointers and one holding
 * elements of a fixed byte size. Both append by raising the count first and then enlarging the
 * block through GrownSlots when the count reaches the capacity. A failed enlargement takes the
 * count back and leaves the old contents usable. The pointer array does not own what its entries
 * point to; it frees just its own block.
 */
#include <cstdlib>
#include <cstring>

#include "duilib/core/std_ptr_array.h"
#include "duilib/core/std_val_array.h"

namespace DuiLib {
namespace {

constexpr int kFirstSlots = 11;
// Bounds Resize alone; growth through Add may go past it.
constexpr int kResizeLimit = 16383;

// The slot count after growing from `allocated`, or 0 when it would overflow.
int GrownSlots(int allocated) {
  if (allocated == 0) return kFirstSlots;
  // 0x3FFFFFFF doubles to 0x7FFFFFFE, which still fits an int; one more would overflow. From
  // empty, the capacity runs 11, 22, 44.
  if (allocated > 0x3FFFFFFF) return 0;
  return allocated * 2;
}

}  // namespace

CStdPtrArray::CStdPtrArray(int preallocSize) {
  if (preallocSize > 0) {
    m_ppVoid = static_cast<void**>(::malloc(static_cast<size_t>(preallocSize) * sizeof(void*)));
    // Capacity is recorded only once the block exists, so a failed allocation is never counted as
    // room.
    if (m_ppVoid != nullptr) m_nAllocated = preallocSize;
  }
}

CStdPtrArray::CStdPtrArray(const CStdPtrArray& src) {
  *this += src;
}

CStdPtrArray::~CStdPtrArray() {
  ::free(m_ppVoid);
}

// The self check matters because Empty would free the very entries about to be copied.
CStdPtrArray& CStdPtrArray::operator=(const CStdPtrArray& src) {
  if (this != &src) {
    Empty();
    *this += src;
  }
  return *this;
}

// Appends the pointers themselves, so both arrays then refer to the same objects. Appending an
// array to itself does nothing.
CStdPtrArray& CStdPtrArray::operator+=(const CStdPtrArray& src) {
  if (this != &src) {
    for (int i = 0; i < src.GetSize(); ++i) Add(src.m_ppVoid[i]);
  }
  return *this;
}

void CStdPtrArray::Empty() {
  ::free(m_ppVoid);
  m_ppVoid = nullptr;
  m_nCount = m_nAllocated = 0;
}

// Replaces the contents with size null entries that already count as elements. A size that is
// negative or at least 16383 is ignored and the old contents stay; 0 just empties the array.
void CStdPtrArray::Resize(int size) {
  if (size < 0 || size >= kResizeLimit) return;
  Empty();
  if (size == 0) return;
  m_ppVoid = static_cast<void**>(::calloc(static_cast<size_t>(size), sizeof(void*)));
  if (m_ppVoid == nullptr) return;
  m_nCount = m_nAllocated = size;
}

int CStdPtrArray::Find(void* item) const {
  for (int i = 0; i < m_nCount; ++i) {
    if (m_ppVoid[i] == item) return i;
  }
  return -1;
}

// Makes room for one more element and counts it: one slot always stays free.
bool CStdPtrArray::Grow() {
  // With 11 slots the eleventh element brings the count to 11 and triggers growth to 22, so the
  // block is enlarged one element early.
  if (++m_nCount >= m_nAllocated) {
    const int slots = GrownSlots(m_nAllocated);
    void** block = slots == 0
                       ? nullptr
                       : static_cast<void**>(::realloc(m_ppVoid, static_cast<size_t>(slots) * sizeof(void*)));
    // A failed realloc leaves the old block valid, so taking back the count restores the earlier
    // state.
    if (block == nullptr) {
      --m_nCount;
      return false;
    }
    m_ppVoid = block;
    m_nAllocated = slots;
  }
  return true;
}

bool CStdPtrArray::Add(void* item) {
  if (!Grow()) return false;
  m_ppVoid[m_nCount - 1] = item;
  return true;
}

bool CStdPtrArray::InsertAt(int index, void* item) {
  // An index equal to the count means append, which also covers index 0 in an empty array.
  if (index == m_nCount) return Add(item);
  if (index < 0 || index > m_nCount) return false;
  // Grow has already counted the new element, so the move below subtracts one: inserting at 2
  // among 5 gives a count of 6 and moves 3 pointers.
  if (!Grow()) return false;
  ::memmove(&m_ppVoid[index + 1], &m_ppVoid[index],
            static_cast<size_t>(m_nCount - index - 1) * sizeof(void*));
  m_ppVoid[index] = item;
  return true;
}

bool CStdPtrArray::SetAt(int index, void* item) {
  if (index < 0 || index >= m_nCount) return false;
  m_ppVoid[index] = item;
  return true;
}

bool CStdPtrArray::Remove(int index) {
  if (index < 0 || index >= m_nCount) return false;
  --m_nCount;
  if (index < m_nCount) {
    ::memmove(&m_ppVoid[index], &m_ppVoid[index + 1], static_cast<size_t>(m_nCount - index) * sizeof(void*));
  }
  return true;
}

// Null can mean a bad index or a stored null pointer.
void* CStdPtrArray::GetAt(int index) const {
  if (index < 0 || index >= m_nCount) return nullptr;
  return m_ppVoid[index];
}

CStdValArray::CStdValArray(int elementSize, int preallocSize) : m_iElementSize(elementSize) {
  if (preallocSize > 0 && elementSize > 0) {
    m_pVoid = static_cast<unsigned char*>(::malloc(static_cast<size_t>(preallocSize) * elementSize));
    if (m_pVoid != nullptr) m_nAllocated = preallocSize;
  }
}

CStdValArray::~CStdValArray() {
  ::free(m_pVoid);
}

// Copies the element's raw bytes, so it suits types that may be copied with memcpy. The data must
// not point into this array, since realloc may move the block first.
bool CStdValArray::Add(const void* data) {
  if (++m_nCount >= m_nAllocated) {
    const int slots = GrownSlots(m_nAllocated);
    unsigned char* block =
        slots == 0
            ? nullptr
            : static_cast<unsigned char*>(::realloc(m_pVoid, static_cast<size_t>(slots) * m_iElementSize));
    if (block == nullptr) {
      --m_nCount;
      return false;
    }
    m_pVoid = block;
    m_nAllocated = slots;
  }
  ::memcpy(m_pVoid + static_cast<size_t>(m_nCount - 1) * m_iElementSize, data, m_iElementSize);
  return true;
}

// Closes the gap and keeps the order; the capacity does not shrink.
bool CStdValArray::Remove(int index) {
  if (index < 0 || index >= m_nCount) return false;
  --m_nCount;
  if (index < m_nCount) {
    ::memmove(m_pVoid + static_cast<size_t>(index) * m_iElementSize,
              m_pVoid + static_cast<size_t>(index + 1) * m_iElementSize,
              static_cast<size_t>(m_nCount - index) * m_iElementSize);
  }
  return true;
}

// The pointer leads into the block itself and holds only until an Add enlarges it; Remove may put
// another element there.
void* CStdValArray::GetAt(int index) const {
  if (index < 0 || index >= m_nCount) return nullptr;
  return m_pVoid + static_cast<size_t>(index) * m_iElementSize;
}

}  // namespace DuiLib
