/*
 * Starts and manages Windows threads in three styles: CThread runs an IThread or a plain function,
 * CRefThread runs itself and stays alive through a reference count, and PlatformThread runs a
 * Delegate. Each start goes through a small static entry function that turns the untyped argument
 * back into its object or record. Start records live on the heap and are freed by the new thread,
 * or by the starter if no thread was made. Closing a handle never stops a thread; it only gives up
 * the means to wait for it.
 */
#include <windows.h>
#include <process.h>
#include <stdlib.h>

#include <brm/base/memory.h>
#include <brm/base/thread.h>

#include <platform/unique_handle.h>

namespace Brm {

namespace {

// The body is neither copied nor deleted, so it must live until ThreadProc returns.
unsigned __stdcall RunInterface(void* body) {
  return static_cast<IThread*>(body)->ThreadProc();
}

struct FunctionStart {
  unsigned long (*function)(void*);
  void* argument;
};

unsigned __stdcall RunFunction(void* record) {
  // Copied and freed before the call, so the record does not leak even if the function ends the
  // thread without returning.
  FunctionStart start = *static_cast<FunctionStart*>(record);
  free(record);
  return static_cast<unsigned>(start.function(start.argument));
}

unsigned __stdcall RunRefThread(void* object) {
  auto* self = static_cast<CRefThread*>(object);
  const unsigned result = self->ThreadProc();
  // Drops the reference taken by CRefThread::Create. This may delete the object, so the result is
  // read beforehand and self is not used afterwards.
  self->Release();
  return result;
}

struct PlatformStart {
  PlatformThread::Delegate* delegate;
  bool joinable;  // recorded only
};

DWORD WINAPI RunDelegate(void* record) {
  PlatformThread::Delegate* delegate = static_cast<PlatformStart*>(record)->delegate;
  free(record);
  delegate->Run();
  return 0;
}

// On success the record belongs to the new thread and must not be touched here again. A null
// handle pointer means nobody will join; the guard then closes the handle while the thread runs
// on.
bool StartPlatformThread(size_t stackSize, PlatformThread::Delegate* delegate, void** handle) {
  auto* record = static_cast<PlatformStart*>(malloc(sizeof(PlatformStart)));
  if (!record) return false;
  record->delegate = delegate;
  record->joinable = handle != nullptr;
  // With the flag, stackSize is the reserved address space instead of the memory committed at the
  // start. Zero selects the default size.
  const DWORD flags = stackSize ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0;
  platform::UniqueKernelHandle thread(
      ::CreateThread(nullptr, stackSize, RunDelegate, record, flags, nullptr));
  if (!thread) {
    free(record);
    return false;
  }
  if (handle) *handle = thread.release();
  return true;
}

}  // namespace

IThread::IThread() = default;
IThread::IThread(const IThread&) = default;
IThread::~IThread() = default;

// --- CThread ------------------------------------------------------------------

CThread::CThread() : handle_(nullptr), id_(0) {}
CThread::~CThread() {
  Detach();
}

// Stores the result of a start. A null handle replaces the old one, but id_ changes only when a
// thread was really started.
void CThread::Adopt(HANDLE handle, unsigned int id) {
  // The thread that the old handle named goes on running; only our handle
  // to it is released, so that it does not leak (after a failed start too).
  if (handle_) ::CloseHandle(handle_);
  handle_ = handle;
  if (handle) id_ = id;
}

int CThread::Create(IThread* body) {
  unsigned id = 0;
  auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunInterface, body, 0, &id));
  Adopt(handle, id);
  return handle ? 1 : 0;
}

// The arguments travel in a heap record because this call may return before the new thread has
// read them.
int CThread::CreateBy(unsigned long (*function)(void*), void* argument) {
  auto* record = static_cast<FunctionStart*>(malloc(sizeof(FunctionStart)));
  if (!record) return 0;
  record->function = function;
  record->argument = argument;
  unsigned id = 0;
  auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunFunction, record, 0, &id));
  if (!handle) free(record);
  Adopt(handle, id);
  return handle ? 1 : 0;
}

// Returns the thread id, not the running state: it stays nonzero after the thread ends or is
// detached, and becomes 0 after Join or Kill.
int CThread::IsValid() const {
  return static_cast<int>(id_);
}
CThread::operator int() const {
  return static_cast<int>(id_);
}

int CThread::IsRunning() const {
  if (!handle_) return 0;
  // A thread handle becomes signalled when the thread ends, so a zero-time wait tests this without
  // blocking.
  return ::WaitForSingleObject(handle_, 0) != WAIT_OBJECT_0 ? 1 : 0;
}

unsigned long CThread::Suspend() {
  return ::SuspendThread(handle_);
}
unsigned long CThread::Resume() {
  return ::ResumeThread(handle_);
}

// Waits without limit, so a thread must not join itself. Clearing handle_ makes a second Join
// return at once.
void CThread::Join() {
  if (!handle_) return;
  ::WaitForSingleObject(handle_, INFINITE);
  ::CloseHandle(handle_);
  handle_ = nullptr;
  id_ = 0;
}

// Ends the thread with exit code 0 wherever it is: its destructors do not run and critical
// sections it holds stay locked.
void CThread::Kill() {
  if (!id_) return;
  if (handle_) {
    ::TerminateThread(handle_, 0);
    ::CloseHandle(handle_);
  }
  handle_ = nullptr;
  id_ = 0;
}

// Gives up the handle but keeps id_. Join and IsRunning then act as if there were no thread.
void CThread::Detach() {
  if (!id_) return;
  if (handle_) ::CloseHandle(handle_);
  handle_ = nullptr;
}

void CThread::Sleep(unsigned long milliseconds) {
  ::Sleep(milliseconds);
}
void CThread::Yield() {
  ::SwitchToThread();
}

// --- CObject, CRefThread ----------------------------------------------------------

void* CObject::operator new(size_t size) {
  return brm_mem_alloc(size);
}
// Blocks from brm_mem_alloc are returned with free, so the two must keep using the same heap.
void CObject::operator delete(void* block) {
  if (block) free(block);
}

// The first reference belongs to the creator, who gives it up with Release() instead of delete.
CRefThread::CRefThread() : references_(1) {}
CRefThread::~CRefThread() = default;  // CThread's destructor closes the handle

long CRefThread::AddRef() {
  return ::InterlockedIncrement(&references_);
}

// The count is kept in a local because the object may be gone when it is returned.
long CRefThread::Release() {
  const long count = ::InterlockedDecrement(&references_);
  if (count <= 0) delete this;
  return count;
}

int CRefThread::Create() {
  // This reference is the thread's own and must exist before the start, as the thread may finish
  // first. The count goes from 1 to 2, back to 1 when ThreadProc ends, and the creator's Release
  // deletes the object.
  AddRef();
  unsigned id = 0;
  auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunRefThread, this, 0, &id));
  // The thread may already have released its reference; our own reference
  // keeps the object alive while the handle is stored.
  Adopt(handle, id);
  return handle ? 1 : 0;
}

void* CRefThread::operator new(size_t size) {
  return CObject::operator new(size);
}
void CRefThread::operator delete(void* block) {
  CObject::operator delete(block);
}

// --- PlatformThread ---------------------------------------------------------------

PlatformThread::Delegate::Delegate() = default;
PlatformThread::Delegate::Delegate(const Delegate&) = default;
PlatformThread::Delegate& PlatformThread::Delegate::operator=(const Delegate&) = default;
PlatformThread::Delegate::~Delegate() = default;

bool PlatformThread::Create(size_t stackSize, Delegate* delegate, void** handle) {
  platform::UniqueKernelHandle thread;
  // A handle is requested even if the caller wants none; the guard then closes it on return.
  if (!StartPlatformThread(stackSize, delegate, thread.put())) return false;
  if (handle) *handle = thread.release();
  return true;
}

bool PlatformThread::CreateNonJoinable(size_t stackSize, Delegate* delegate) {
  return StartPlatformThread(stackSize, delegate, nullptr);
}

// Takes over the handle and closes it after the wait, so a handle can be joined once.
void PlatformThread::Join(void* handle) {
  const platform::UniqueKernelHandle thread(handle);
  ::WaitForSingleObject(thread.get(), INFINITE);
}

unsigned long PlatformThread::CurrentId() {
  return ::GetCurrentThreadId();
}
void PlatformThread::YieldCurrentThread() {
  ::Sleep(0);
}
void PlatformThread::Sleep(int milliseconds) {
  ::Sleep(static_cast<DWORD>(milliseconds));
}
void PlatformThread::SetName(const char*) {}

}  // namespace Brm
