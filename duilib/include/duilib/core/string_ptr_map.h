// CStdStringPtrMap: a hash map from strings (case-sensitive, copied) to
// untyped pointers it never owns. Chained buckets; a lookup with `optimize`
// moves the item found to the front of its chain, so iteration order
// (buckets last to first, chains front to back) can change after lookups.
// Not copyable.
#pragma once

#include "duilib/core/dui_string.h"

namespace DuiLib {

class CStdStringPtrMap {
 public:
  explicit CStdStringPtrMap(int size = 83);  // at least 16 buckets
  ~CStdStringPtrMap();
  CStdStringPtrMap(const CStdStringPtrMap&) = delete;
  CStdStringPtrMap& operator=(const CStdStringPtrMap&) = delete;

  // Drops every item; `size` buckets for 0 < size < 16383, none otherwise.
  void Resize(int size = 83);
  void* Find(const wchar_t* key, bool optimize = true) const;
  bool Insert(const wchar_t* key, void* data);  // false when present
  // Replaces and returns the previous pointer, or inserts and returns null.
  void* Set(const wchar_t* key, void* data);
  bool Remove(const wchar_t* key);
  void RemoveAll();
  int GetSize() const { return m_nCount; }
  // The key of the index-th item in iteration order, or null.
  const wchar_t* GetAt(int index) const;
  const wchar_t* operator[](int index) const { return GetAt(index); }

 private:
  struct TITEM {
    CDuiString Key;
    void* Data;
    TITEM* pPrev;
    TITEM* pNext;
  };

  void DeleteAll();
  TITEM* FindItem(const wchar_t* key) const;

  TITEM** m_aT = nullptr;
  int m_nBuckets = 0;
  int m_nCount = 0;
};

}  // namespace DuiLib
