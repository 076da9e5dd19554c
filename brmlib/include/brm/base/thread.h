// Threads: a thread handle that runs an interface or a plain function, a
// reference-counted thread object that owns its own lifetime, and a holder of
// static thread functions with a delegate interface.
//
// Nothing here logs or throws. A thread object's fields are not protected:
// creating, joining, killing, detaching or destroying one must not race with
// other use of the same object.
#pragma once

#include <brm/export.h>

#include <stddef.h>

#ifdef Yield
#undef Yield
#endif

typedef void* HANDLE;

namespace Brm {

// What a thread runs: ThreadProc's result becomes the thread's exit code.
// Slot 0 is ThreadProc, slot 1 the virtual destructor.
class BRM_API IThread {
 public:
  IThread();
  IThread(const IThread&);
  IThread& operator=(const IThread&) = default;
  virtual unsigned int ThreadProc() = 0;
  virtual ~IThread();
};

// A thread handle and id; it does not own the IThread it runs.
class BRM_API CThread {
 public:
  CThread();
  ~CThread();  // as Detach

  // Start a thread (C run-time start, default stack, runs at once). On
  // success the new handle and id replace the held ones (a held handle is
  // closed first); on failure the handle is null and the id unchanged.
  int Create(IThread* body);
  int CreateBy(unsigned long (*function)(void*), void* argument);

  int IsValid() const;  // the thread id
  operator int() const;
  int IsRunning() const;
  unsigned long Suspend();
  unsigned long Resume();
  void Join();    // wait, close, clear handle and id
  void Kill();    // terminate (exit code 0), close, clear handle and id
  void Detach();  // close the handle; the id is kept

  static void Sleep(unsigned long milliseconds);
  static void Yield();

 protected:
  // Closes a held handle, then holds `handle`; the id is replaced only when
  // `handle` is a thread (a failed start keeps it).
  void Adopt(HANDLE handle, unsigned int id);

  HANDLE handle_;
  unsigned int id_;

 private:
  CThread(const CThread&);
  CThread& operator=(const CThread&);
};

// Base of heap objects allocated from the C run-time heap.
class BRM_API CObject {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* block);
};

// A thread object that lives on the heap and is deleted by its last Release:
// the creator holds the first reference and the running thread a second one.
class BRM_API CRefThread : public CThread, public IThread {
 public:
  CRefThread();
  long AddRef();
  long Release();
  // Takes a reference for the thread, then starts it; the thread calls
  // ThreadProc, then Release. The reference stays taken when the start fails.
  int Create();

  static void* operator new(size_t size);
  static void operator delete(void* block);

 protected:
  virtual ~CRefThread();

 private:
  volatile long references_;
};

// Static thread functions (system thread creation).
class BRM_API PlatformThread {
 public:
  class BRM_API Delegate {
   public:
    Delegate();
    Delegate(const Delegate&);
    Delegate& operator=(const Delegate&);
    virtual ~Delegate();
    virtual void Run() = 0;
  };

  // Starts a thread running delegate->Run (the delegate is neither owned nor
  // deleted). A non-zero stack size is a reservation. True on success, with
  // the handle stored at *handle for the caller to Join.
  static bool Create(size_t stackSize, Delegate* delegate, void** handle);
  static bool CreateNonJoinable(size_t stackSize, Delegate* delegate);
  static void Join(void* handle);
  static unsigned long CurrentId();
  static void YieldCurrentThread();
  static void Sleep(int milliseconds);
  static void SetName(const char* name);
};

}  // namespace Brm
