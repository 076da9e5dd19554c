// CStdPtrArray: a growable array of untyped pointers that never owns what
// they point at. Storage comes from the C runtime allocator and grows by
// doubling (11 slots first); a failed growth leaves the array unchanged.
#pragma once

namespace DuiLib {

class CStdPtrArray {
 public:
  explicit CStdPtrArray(int preallocSize = 0);
  CStdPtrArray(const CStdPtrArray& src);
  ~CStdPtrArray();

  CStdPtrArray& operator=(const CStdPtrArray& src);   // empties first
  CStdPtrArray& operator+=(const CStdPtrArray& src);  // appends every element

  void Empty();
  // For 0 <= size < 16383 only: `size` null elements.
  void Resize(int size);
  bool IsEmpty() const { return m_nCount == 0; }
  int Find(void* item) const;
  bool Add(void* item);
  bool SetAt(int index, void* item);
  bool InsertAt(int index, void* item);
  bool Remove(int index);
  int GetSize() const { return m_nCount; }
  void** GetData() { return m_ppVoid; }

  void* GetAt(int index) const;                                  // null outside the elements
  void* operator[](int index) const { return m_ppVoid[index]; }  // no bounds test

 private:
  bool Grow();

  void** m_ppVoid = nullptr;
  int m_nCount = 0;
  int m_nAllocated = 0;
};

}  // namespace DuiLib
