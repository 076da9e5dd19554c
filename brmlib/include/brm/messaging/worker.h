// Work items, message loops and worker threads.
//
// A message loop is a locked FIFO of work items; whoever calls its
// ProcessMessages runs them on its own thread, outside the lock. An item may
// name a response loop: after Run it is handed there, and its OnResponse
// runs on the thread that processes that loop. Once posted, an item belongs
// to the loops and is deleted by them; Run and OnResponse are each called at
// most once, in that order, and a cancelled item gets neither.
//
// A worker is a thread that processes its own loop until it meets a quit
// item, polling every 100 ms until it has handled its first item and every
// 10 ms after. The default loop is the process's response loop, processed by
// the host program; it is made once on first use, whatever the threads.
#pragma once

#include <brm/base/sync.h>
#include <brm/base/thread.h>
#include <brm/export.h>

#include <deque>

// windows.h renames PostMessage; these classes keep the name (and export it
// under it). Code that includes windows.h reaches it through the renamed
// forwarders.
#pragma push_macro("PostMessage")
#undef PostMessage

namespace Brm {

enum JobMessageState {
  JobMessageNew = 0,
  JobMessageRun = 1,
  JobMessageResponded = 2,
  JobMessageCancelled = 4,
};

class IKivoMessageLoop;

class BRM_API IBasicWorkingMessage {
 public:
  IBasicWorkingMessage();
  IBasicWorkingMessage(const IBasicWorkingMessage& other);
  IBasicWorkingMessage& operator=(const IBasicWorkingMessage& other);
  virtual ~IBasicWorkingMessage();
  virtual void Run() = 0;
  virtual void OnResponse() = 0;
  JobMessageState GetState() const;

 protected:
  virtual bool IsQuitMessage() const;
  void UpdateState(JobMessageState state);
  void UpdateResponseLoop(IKivoMessageLoop* loop);

 private:
  friend class KivoMessageLoop;
  JobMessageState state_;
  IKivoMessageLoop* responseLoop_;  // not owned
};

class BRM_API QuitMessage : public IBasicWorkingMessage {
 public:
  virtual void Run();
  virtual void OnResponse();

 protected:
  virtual bool IsQuitMessage() const;
};

class BRM_API IKivoMessageLoop {
 public:
  virtual ~IKivoMessageLoop();
  // Takes the item (false for null) and sets its response loop.
  virtual bool PostMessage(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop) = 0;
  virtual bool PostQuit() = 0;
  // Runs items until the queue is empty or a quit item comes; returns how
  // many it handled and sets *quit (never clears it) on a quit item.
  virtual int ProcessMessages(bool* quit) = 0;
  // Cancels every queued item: state 4, handed to its response loop if it
  // has one (deleted there without a call), else deleted.
  virtual void ClearMessages() = 0;

  bool PostMessageW(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop) {
    return PostMessage(item, responseLoop);
  }
};

// A loop that goes takes with it the items of the library's other loops that
// answer to it: those still queued are cancelled (deleted without a call),
// and the one running loses its answer (it is deleted after Run), so no
// worker ever posts to a loop that is gone.
class BRM_API KivoMessageLoop : public IKivoMessageLoop {
 public:
  KivoMessageLoop();
  virtual ~KivoMessageLoop();
  virtual bool PostMessage(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop);
  virtual bool PostQuit();
  virtual int ProcessMessages(bool* quit);
  virtual void ClearMessages();

 private:
  KivoMessageLoop(const KivoMessageLoop&);
  KivoMessageLoop& operator=(const KivoMessageLoop&);
  IBasicWorkingMessage* TakeHead(bool* empty);
  void HandToResponseLoop(IBasicWorkingMessage* item);
  void ForgetResponseLoop(IKivoMessageLoop* gone, std::deque<IBasicWorkingMessage*>* dropped);

  CCritical lock_;
  std::deque<IBasicWorkingMessage*> queue_;
  IBasicWorkingMessage* running_;  // taken from the queue and not yet handed on; under lock_
};

class BRM_API IKivoGeneralWorker {
 public:
  virtual ~IKivoGeneralWorker();
  virtual bool Start() = 0;
  virtual void PostQuit() = 0;
  virtual void Join() = 0;
  virtual IKivoMessageLoop* GetMessageLoop() = 0;
  virtual bool PostMessage(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop) = 0;

  bool PostMessageW(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop) {
    return PostMessage(item, responseLoop);
  }
};

class BRM_API KivoGeneralWorker : public IKivoGeneralWorker, public IThread {
 public:
  KivoGeneralWorker();
  // Lets the thread handle what was queued before its quit item, then joins.
  virtual ~KivoGeneralWorker();
  virtual bool Start();
  virtual void PostQuit();
  virtual void Join();
  virtual IKivoMessageLoop* GetMessageLoop();
  virtual bool PostMessage(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop);
  virtual unsigned int ThreadProc();

 private:
  KivoGeneralWorker(const KivoGeneralWorker&);
  KivoGeneralWorker& operator=(const KivoGeneralWorker&);

  KivoMessageLoop loop_;
  CThread* thread_;
};

class BRM_API KivoWorkerFactory {
 public:
  static IKivoMessageLoop* MakeMessageLoop();
  static void DestroyMessageLoop(IKivoMessageLoop* loop);
  static IKivoMessageLoop* GetDefaultMessageLoop();
  static void DestroyDefaultMessageLoop();
  static IKivoGeneralWorker* MakeWorker();
  static void DestroyWorker(IKivoGeneralWorker* worker);
};

}  // namespace Brm

#pragma pop_macro("PostMessage")
