#include <brm/messaging/worker.h>

#include <new>
#include <set>

#undef PostMessage

namespace Brm {

namespace {

// The library's live loops, so that a loop that goes can take the items that
// answer to it out of the others. Taken before any loop's own lock. Never
// destroyed: a loop may go after the library's statics have.
CCritical& LoopsLock() {
  static CCritical* lock = new CCritical();
  return *lock;
}

std::set<KivoMessageLoop*>& Loops() {
  static std::set<KivoMessageLoop*>* loops = new std::set<KivoMessageLoop*>();
  return *loops;
}

void DeleteAll(std::deque<IBasicWorkingMessage*>& items) {
  for (IBasicWorkingMessage* item : items) delete item;
  items.clear();
}

}  // namespace

// ---- Items ----

IBasicWorkingMessage::IBasicWorkingMessage() : state_(JobMessageNew), responseLoop_(nullptr) {}
IBasicWorkingMessage::IBasicWorkingMessage(const IBasicWorkingMessage& other)
    : state_(other.state_), responseLoop_(other.responseLoop_) {}
IBasicWorkingMessage& IBasicWorkingMessage::operator=(const IBasicWorkingMessage& other) {
  state_ = other.state_;
  responseLoop_ = other.responseLoop_;
  return *this;
}
IBasicWorkingMessage::~IBasicWorkingMessage() {}
JobMessageState IBasicWorkingMessage::GetState() const {
  return state_;
}
bool IBasicWorkingMessage::IsQuitMessage() const {
  return false;
}
void IBasicWorkingMessage::UpdateState(JobMessageState state) {
  state_ = state;
}
void IBasicWorkingMessage::UpdateResponseLoop(IKivoMessageLoop* loop) {
  responseLoop_ = loop;
}

void QuitMessage::Run() {}
void QuitMessage::OnResponse() {}
bool QuitMessage::IsQuitMessage() const {
  return true;
}

// ---- Loop ----

IKivoMessageLoop::~IKivoMessageLoop() {}

KivoMessageLoop::KivoMessageLoop() : running_(nullptr) {
  LoopsLock().Lock();
  Loops().insert(this);
  LoopsLock().Unlock();
}

KivoMessageLoop::~KivoMessageLoop() {
  std::deque<IBasicWorkingMessage*> dropped;
  LoopsLock().Lock();
  Loops().erase(this);
  for (KivoMessageLoop* loop : Loops()) loop->ForgetResponseLoop(this, &dropped);
  LoopsLock().Unlock();
  for (IBasicWorkingMessage* item : dropped) item->UpdateState(JobMessageCancelled);
  DeleteAll(dropped);
  lock_.Lock();
  const bool empty = queue_.empty();
  lock_.Unlock();
  if (!empty) ClearMessages();
}

// Called with the loops' lock held, as `gone` goes.
void KivoMessageLoop::ForgetResponseLoop(IKivoMessageLoop* gone, std::deque<IBasicWorkingMessage*>* dropped) {
  lock_.Lock();
  for (std::deque<IBasicWorkingMessage*>::iterator it = queue_.begin(); it != queue_.end();) {
    if ((*it)->responseLoop_ == gone) {
      dropped->push_back(*it);
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  if (running_ && running_->responseLoop_ == gone) running_->responseLoop_ = nullptr;
  lock_.Unlock();
}

// Hands an item that has run, or was cancelled, to its response loop, or
// deletes it when it has none (or its loop has gone meanwhile).
void KivoMessageLoop::HandToResponseLoop(IBasicWorkingMessage* item) {
  LoopsLock().Lock();
  lock_.Lock();
  if (running_ == item) running_ = nullptr;
  lock_.Unlock();
  IKivoMessageLoop* response = item->responseLoop_;
  if (response) response->PostMessage(item, nullptr);
  LoopsLock().Unlock();
  if (!response) delete item;
}

bool KivoMessageLoop::PostMessage(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop) {
  if (!item) return false;
  item->UpdateResponseLoop(responseLoop);
  lock_.Lock();
  try {
    queue_.push_back(item);
  } catch (const std::bad_alloc&) {
    lock_.Unlock();
    delete item;
    return false;
  }
  lock_.Unlock();
  return true;
}

bool KivoMessageLoop::PostQuit() {
  QuitMessage* quit = new (std::nothrow) QuitMessage();
  return quit ? PostMessage(quit, nullptr) : false;
}

IBasicWorkingMessage* KivoMessageLoop::TakeHead(bool* empty) {
  IBasicWorkingMessage* item = nullptr;
  lock_.Lock();
  *empty = queue_.empty();
  if (!*empty) {
    item = queue_.front();
    queue_.pop_front();
  }
  // Only an item that may still be handed to a response loop is watched;
  // every such item leaves through HandToResponseLoop.
  running_ = item && !item->IsQuitMessage() && item->GetState() == JobMessageNew ? item : nullptr;
  lock_.Unlock();
  return item;
}

int KivoMessageLoop::ProcessMessages(bool* quit) {
  int count = 0;
  for (;;) {
    bool empty = false;
    IBasicWorkingMessage* item = TakeHead(&empty);
    if (empty) return count;
    if (!item) continue;
    if (item->IsQuitMessage()) {
      if (quit) *quit = true;
      delete item;
      return count;
    }
    ++count;
    // The item runs outside the lock, so it may post to any loop.
    switch (item->GetState()) {
      case JobMessageNew: {
        item->Run();
        item->UpdateState(JobMessageRun);
        HandToResponseLoop(item);
        break;
      }
      case JobMessageRun:
        item->OnResponse();
        item->UpdateState(JobMessageResponded);
        delete item;
        break;
      default:
        delete item;
        break;
    }
  }
}

void KivoMessageLoop::ClearMessages() {
  for (;;) {
    bool empty = false;
    IBasicWorkingMessage* item = TakeHead(&empty);
    if (empty) return;
    if (!item) continue;
    if (item->IsQuitMessage()) {
      delete item;
      continue;
    }
    item->UpdateState(JobMessageCancelled);
    HandToResponseLoop(item);
  }
}

// ---- Worker ----

IKivoGeneralWorker::~IKivoGeneralWorker() {}

KivoGeneralWorker::KivoGeneralWorker() : thread_(nullptr) {}

KivoGeneralWorker::~KivoGeneralWorker() {
  if (thread_) {
    PostQuit();
    Join();
  }
}

bool KivoGeneralWorker::Start() {
  if (thread_) return true;
  thread_ = new (std::nothrow) CThread();
  if (!thread_) return false;
  thread_->Create(this);
  if (!thread_->IsValid()) {
    delete thread_;
    thread_ = nullptr;
    return false;
  }
  return true;
}

void KivoGeneralWorker::PostQuit() {
  if (thread_) loop_.PostQuit();
}

void KivoGeneralWorker::Join() {
  if (!thread_) return;
  thread_->Join();
  delete thread_;
  thread_ = nullptr;
}

IKivoMessageLoop* KivoGeneralWorker::GetMessageLoop() {
  return &loop_;
}

bool KivoGeneralWorker::PostMessage(IBasicWorkingMessage* item, IKivoMessageLoop* responseLoop) {
  return loop_.PostMessage(item, responseLoop);
}

unsigned int KivoGeneralWorker::ThreadProc() {
  bool quit = false;
  int handled = loop_.ProcessMessages(&quit);
  while (!quit) {
    CThread::Sleep(handled > 0 ? 10 : 100);
    quit = false;
    handled += loop_.ProcessMessages(&quit);
  }
  return 0;
}

// ---- Factory ----

namespace {

// Guards the default loop, so that the first uses from several threads make
// one loop. Built at library load, before any thread can ask.
CCritical g_defaultLoopLock;
IKivoMessageLoop* g_defaultLoop = nullptr;

}  // namespace

IKivoMessageLoop* KivoWorkerFactory::MakeMessageLoop() {
  return new (std::nothrow) KivoMessageLoop();
}

void KivoWorkerFactory::DestroyMessageLoop(IKivoMessageLoop* loop) {
  delete loop;
}

IKivoMessageLoop* KivoWorkerFactory::GetDefaultMessageLoop() {
  g_defaultLoopLock.Lock();
  if (!g_defaultLoop) g_defaultLoop = MakeMessageLoop();
  IKivoMessageLoop* loop = g_defaultLoop;
  g_defaultLoopLock.Unlock();
  return loop;
}

void KivoWorkerFactory::DestroyDefaultMessageLoop() {
  g_defaultLoopLock.Lock();
  IKivoMessageLoop* loop = g_defaultLoop;
  g_defaultLoop = nullptr;
  g_defaultLoopLock.Unlock();
  if (loop) {
    loop->ClearMessages();
    delete loop;
  }
}

IKivoGeneralWorker* KivoWorkerFactory::MakeWorker() {
  return new (std::nothrow) KivoGeneralWorker();
}

void KivoWorkerFactory::DestroyWorker(IKivoGeneralWorker* worker) {
  delete worker;
}

}  // namespace Brm
