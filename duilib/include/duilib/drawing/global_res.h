// CGlobalRes: the base of the process-wide shared resources (fonts and
// images), counted by the windows that use them. TSingleton: the one
// instance of a class, made on first use.
#pragma once

namespace DuiLib {

class CGlobalRes {
 public:
  CGlobalRes() = default;
  explicit CGlobalRes(int ref) : m_nRef(ref) {}
  virtual ~CGlobalRes() = default;
  CGlobalRes(const CGlobalRes&) = default;
  CGlobalRes& operator=(const CGlobalRes&) = default;

  int AddRef() { return ++m_nRef; }
  int ReleaseRef() { return --m_nRef; }
  int GetRef() const { return m_nRef; }

 private:
  int m_nRef = 0;
};

// UI thread only: the creation is not locked.
template <typename T>
class TSingleton {
 public:
  static T* GetInstance() {
    if (s_instance == nullptr) s_instance = new T();
    return s_instance;
  }
  static void ReleaseInstance() {
    delete s_instance;
    s_instance = nullptr;
  }

 private:
  static inline T* s_instance = nullptr;
};

}  // namespace DuiLib
