/*
 * Maps strings to untyped pointers through a hash table whose buckets are doubly linked chains,
 * newest item first. A key's bucket is its hash modulo the bucket count, and lookups go through
 * FindItem. The table is not enlarged as items are added, and Resize discards the contents instead
 * of rehashing them. The map owns its chain items but does not free the data pointers.
 */
#include "duilib/core/string_ptr_map.h"

namespace DuiLib {
namespace {

constexpr int kMinBuckets = 16;
constexpr int kBucketLimit = 16383;

// Runs from the last character to the first. For "ab" it takes 98, then 98 * 33 + 97 = 3331, which
// is bucket 3 of 16.
unsigned int HashKey(const wchar_t* key) {
  unsigned int hash = 0;
  const wchar_t* end = key;
  while (*end != L'\0') ++end;
  while (end != key) hash = hash * 33 + static_cast<unsigned int>(*--end);
  return hash;
}

}  // namespace

CStdStringPtrMap::CStdStringPtrMap(int size) {
  Resize(size < kMinBuckets ? kMinBuckets : size);
}

CStdStringPtrMap::~CStdStringPtrMap() {
  DeleteAll();
}

// Leaves m_nBuckets alone, so a caller that goes on using the map needs Resize to build a new
// table.
void CStdStringPtrMap::DeleteAll() {
  if (m_aT != nullptr) {
    for (int i = m_nBuckets - 1; i >= 0; --i) {
      TITEM* item = m_aT[i];
      while (item != nullptr) {
        TITEM* next = item->pNext;
        delete item;
        item = next;
      }
    }
    delete[] m_aT;
    m_aT = nullptr;
  }
  m_nCount = 0;
}

void CStdStringPtrMap::Resize(int size) {
  DeleteAll();
  // An unusable size yields a map with no buckets, in which Insert fails and lookups find nothing.
  if (size < 0 || size >= kBucketLimit) size = 0;
  if (size > 0) m_aT = new TITEM*[size]();
  m_nBuckets = size;
}

void CStdStringPtrMap::RemoveAll() {
  Resize(m_nBuckets);
}

CStdStringPtrMap::TITEM* CStdStringPtrMap::FindItem(const wchar_t* key) const {
  // The count test also covers the state after DeleteAll, when m_aT is null but m_nBuckets may not
  // be zero.
  if (m_nBuckets == 0 || m_nCount == 0 || key == nullptr) return nullptr;
  for (TITEM* item = m_aT[HashKey(key) % m_nBuckets]; item != nullptr; item = item->pNext) {
    if (item->Key == key) return item;
  }
  return nullptr;
}

// Although const, it can relink the chain, so it changes the order GetAt sees and is no pure read
// for concurrent callers.
void* CStdStringPtrMap::Find(const wchar_t* key, bool optimize) const {
  TITEM* item = FindItem(key);
  if (item == nullptr) return nullptr;
  const unsigned int slot = HashKey(key) % m_nBuckets;
  // An item that is not the head has a predecessor, so pPrev can be used below without a null
  // test.
  if (optimize && item != m_aT[slot]) {
    // Move to the front of the chain: frequently used names stay cheap.
    if (item->pNext != nullptr) item->pNext->pPrev = item->pPrev;
    item->pPrev->pNext = item->pNext;
    item->pPrev = nullptr;
    item->pNext = m_aT[slot];
    m_aT[slot]->pPrev = item;
    m_aT[slot] = item;
  }
  return item->Data;
}

bool CStdStringPtrMap::Insert(const wchar_t* key, void* data) {
  if (m_nBuckets == 0 || key == nullptr) return false;
  // A key already present keeps its old data.
  if (FindItem(key) != nullptr) {
    Find(key);
    return false;
  }
  const unsigned int slot = HashKey(key) % m_nBuckets;
  TITEM* item = new TITEM{CDuiString(key), data, nullptr, m_aT[slot]};
  if (item->pNext != nullptr) item->pNext->pPrev = item;
  m_aT[slot] = item;
  ++m_nCount;
  return true;
}

// Returns the replaced pointer so the caller can dispose of it. Without buckets nothing is stored
// and data itself comes back.
void* CStdStringPtrMap::Set(const wchar_t* key, void* data) {
  if (m_nBuckets == 0) return data;
  if (TITEM* item = FindItem(key)) {
    void* previous = item->Data;
    item->Data = data;
    return previous;
  }
  Insert(key, data);
  return nullptr;
}

bool CStdStringPtrMap::Remove(const wchar_t* key) {
  TITEM* item = FindItem(key);
  if (item == nullptr) return false;
  const unsigned int slot = HashKey(key) % m_nBuckets;
  // No predecessor means the item heads its chain, so the bucket must point to its successor.
  if (item->pPrev != nullptr) {
    item->pPrev->pNext = item->pNext;
  } else {
    m_aT[slot] = item->pNext;
  }
  if (item->pNext != nullptr) item->pNext->pPrev = item->pPrev;
  delete item;
  --m_nCount;
  return true;
}

// Walks from the last bucket to the first, so the index follows table order, not insertion order,
// and can shift after an insertion or lookup.
const wchar_t* CStdStringPtrMap::GetAt(int index) const {
  if (m_nBuckets == 0 || m_nCount == 0 || index < 0) return nullptr;
  int position = 0;
  for (int slot = m_nBuckets - 1; slot >= 0; --slot) {
    for (TITEM* item = m_aT[slot]; item != nullptr; item = item->pNext) {
      if (position++ == index) return item->Key;
    }
  }
  return nullptr;
}

}  // namespace DuiLib
