// CStdValArray: a growable array of fixed-size values copied in by bytes.
// Storage as for CStdPtrArray; Empty keeps it. Not copyable.
#pragma once

namespace DuiLib {

class CStdValArray {
 public:
  explicit CStdValArray(int elementSize, int preallocSize = 0);
  ~CStdValArray();
  CStdValArray(const CStdValArray&) = delete;
  CStdValArray& operator=(const CStdValArray&) = delete;

  void Empty() { m_nCount = 0; }
  bool IsEmpty() const { return m_nCount == 0; }
  bool Add(const void* data);
  bool Remove(int index);
  int GetSize() const { return m_nCount; }
  void* GetData() { return m_pVoid; }

  void* GetAt(int index) const;                                                   // null outside the elements
  void* operator[](int index) const { return m_pVoid + index * m_iElementSize; }  // no bounds test

 private:
  unsigned char* m_pVoid = nullptr;
  int m_iElementSize;
  int m_nCount = 0;
  int m_nAllocated = 0;
};

}  // namespace DuiLib
