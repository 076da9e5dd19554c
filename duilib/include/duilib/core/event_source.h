// Event delegates: a subscriber is an object with a member function, or a
// plain function, taking one untyped parameter and answering false to veto.
// CEventSource keeps its own copies of the delegates, calls them in
// subscription order and stops at the first veto. The objects delegates
// point at are not owned and must outlive their subscriptions.
#pragma once

#include "duilib/core/std_ptr_array.h"

namespace DuiLib {

class CDelegateBase {
 public:
  CDelegateBase(void* object, void* function) : m_pObject(object), m_pFn(function) {}
  CDelegateBase(const CDelegateBase& other) = default;
  CDelegateBase& operator=(const CDelegateBase&) = delete;
  virtual ~CDelegateBase() = default;

  // The same object and the same function.
  bool Equals(const CDelegateBase& other) const {
    return m_pObject == other.m_pObject && m_pFn == other.m_pFn;
  }
  bool operator()(void* param) { return Invoke(param); }
  virtual CDelegateBase* Copy() const = 0;

  void* GetObjectW() const { return m_pObject; }
  void* GetFn() const { return m_pFn; }

 protected:
  virtual bool Invoke(void* param) = 0;

 private:
  void* m_pObject;
  void* m_pFn;
};

class CDelegateStatic : public CDelegateBase {
 public:
  using Fn = bool (*)(void*);
  explicit CDelegateStatic(Fn function)
      : CDelegateBase(nullptr, reinterpret_cast<void*>(function)), m_pFn(function) {}
  CDelegateBase* Copy() const override { return new CDelegateStatic(*this); }

 protected:
  bool Invoke(void* param) override { return m_pFn(param); }

 private:
  Fn m_pFn;
};

template <class O, class T>
class CDelegate : public CDelegateBase {
 public:
  using Fn = bool (T::*)(void*);
  CDelegate(O* object, Fn function) : CDelegateBase(object, FnIdentity(function)), m_pFn(function) {}
  CDelegateBase* Copy() const override { return new CDelegate(*this); }

 protected:
  bool Invoke(void* param) override { return (static_cast<O*>(GetObjectW())->*m_pFn)(param); }

 private:
  // An untyped identity for Equals: the first word of the member pointer,
  // which is the function's address (or its virtual-table offset).
  static void* FnIdentity(Fn function) {
    union {
      Fn member;
      void* identity;
    } cast = {function};
    return cast.identity;
  }

  Fn m_pFn;
};

template <class O, class T>
CDelegate<O, T> MakeDelegate(O* object, bool (T::*function)(void*)) {
  return CDelegate<O, T>(object, function);
}

inline CDelegateStatic MakeDelegate(bool (*function)(void*)) {
  return CDelegateStatic(function);
}

class CEventSource {
 public:
  using FnType = bool (*)(void*);

  CEventSource() = default;
  ~CEventSource();
  CEventSource(const CEventSource&) = delete;
  CEventSource& operator=(const CEventSource&) = delete;

  explicit operator bool() const { return m_aDelegates.GetSize() > 0; }
  // Subscribes a copy unless an equal delegate is subscribed already.
  void operator+=(const CDelegateBase& d);
  void operator+=(FnType function);
  // Removes and destroys the first equal delegate, if any.
  void operator-=(const CDelegateBase& d);
  void operator-=(FnType function);
  // Calls the delegates in order; false as soon as one answers false.
  bool operator()(void* param);

 private:
  CStdPtrArray m_aDelegates;  // owns its CDelegateBase copies
};

}  // namespace DuiLib
