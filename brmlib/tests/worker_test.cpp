// Work items, message loops, workers and the default loop.
#include <windows.h>
#include <brm/messaging/worker.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Brm::IBasicWorkingMessage;
using Brm::IKivoMessageLoop;
using Brm::KivoWorkerFactory;

// What happened to the items, in order: "name:run@thread", "name:response@thread", "name:deleted".
struct Journal {
  // Items can be run and deleted on a worker's thread while the test reads on its own, so both
  // ends take the lock.
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    lines.push_back(line);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<std::string> taken;
    // The swap empties the journal, so each Take returns only what happened since the last one.
    taken.swap(lines);
    return taken;
  }
  std::mutex lock;
  std::vector<std::string> lines;
};

std::string Here() {
  return std::to_string(GetCurrentThreadId());
}

class Item : public IBasicWorkingMessage {
 public:
  // The thread id differs from run to run, so it is logged only on request and the other tests can
  // compare whole lines. The item keeps a reference, so the journal must outlive it.
  Item(Journal& journal, const char* name, bool withThread = false)
      : journal_(journal), name_(name), withThread_(withThread) {}
  // Logging the deletion shows when a loop or worker gives up an item, and that each posted item
  // is deleted just once.
  ~Item() override { journal_.Add(name_ + ":deleted"); }
  void Run() override { journal_.Add(name_ + ":run" + (withThread_ ? "@" + Here() : "")); }
  void OnResponse() override { journal_.Add(name_ + ":response" + (withThread_ ? "@" + Here() : "")); }
  // Lets a test put an item into a later state without running it first.
  void SetState(Brm::JobMessageState state) { UpdateState(state); }

 private:
  Journal& journal_;
  std::string name_;
  bool withThread_;
};

TEST(MessageLoop, RunsUpToAQuitItem) {
  Journal journal;
  IKivoMessageLoop* loop = KivoWorkerFactory::MakeMessageLoop();
  bool quit = false;
  EXPECT_EQ(0, loop->ProcessMessages(&quit));
  EXPECT_FALSE(quit);
  // A null item is refused when it is posted.
  EXPECT_FALSE(loop->PostMessage(nullptr, nullptr));
  ASSERT_TRUE(loop->PostMessage(new Item(journal, "A"), nullptr));
  ASSERT_TRUE(loop->PostQuit());
  ASSERT_TRUE(loop->PostMessage(new Item(journal, "B"), nullptr));
  // Processing stops at the quit item, which is not counted: the result is 1 for A, and B stays
  // queued.
  EXPECT_EQ(1, loop->ProcessMessages(&quit));
  EXPECT_TRUE(quit);
  EXPECT_EQ((std::vector<std::string>{"A:run", "A:deleted"}), journal.Take());
  quit = false;
  // The quit item was used up by the first call, so the same loop can go on and run B.
  EXPECT_EQ(1, loop->ProcessMessages(&quit));
  EXPECT_FALSE(quit);
  EXPECT_EQ((std::vector<std::string>{"B:run", "B:deleted"}), journal.Take());
  KivoWorkerFactory::DestroyMessageLoop(loop);
}

TEST(MessageLoop, StateDecidesTheCall) {
  Journal journal;
  IKivoMessageLoop* loop = KivoWorkerFactory::MakeMessageLoop();
  const struct {
    const char* name;
    Brm::JobMessageState state;
  } cases[] = {{"ran", Brm::JobMessageRun},
               {"done", Brm::JobMessageResponded},
               {"cancelled", Brm::JobMessageCancelled}};
  for (const auto& c : cases) {
    Item* item = new Item(journal, c.name);
    // The state set before posting decides what the loop does with the item: after a run it gets
    // its response, while a responded or cancelled item is only deleted.
    item->SetState(c.state);
    loop->PostMessage(item, nullptr);
  }
  bool quit = false;
  // Items that are merely deleted count as processed too.
  EXPECT_EQ(3, loop->ProcessMessages(&quit));
  EXPECT_EQ((std::vector<std::string>{"ran:response", "ran:deleted", "done:deleted", "cancelled:deleted"}),
            journal.Take());
  KivoWorkerFactory::DestroyMessageLoop(loop);
}

TEST(MessageLoop, ClearingHandsCancelledItemsToTheirResponseLoop) {
  Journal journal;
  IKivoMessageLoop* loop = KivoWorkerFactory::MakeMessageLoop();
  IKivoMessageLoop* response = KivoWorkerFactory::MakeMessageLoop();
  // The raw pointer stays usable after ClearMessages only because the item moves to the response
  // loop. It must not be used once that loop has processed it.
  Item* kept = new Item(journal, "kept");
  loop->PostMessage(kept, response);
  loop->PostMessage(new Item(journal, "dropped"), nullptr);
  loop->PostQuit();
  loop->ClearMessages();
  // An item without a response loop has nowhere to go and is deleted during the clearing itself.
  EXPECT_EQ((std::vector<std::string>{"dropped:deleted"}), journal.Take());
  EXPECT_EQ(Brm::JobMessageCancelled, kept->GetState());
  bool quit = false;
  // The cancelled item counts as one message, but it is deleted without a call to OnResponse.
  EXPECT_EQ(1, response->ProcessMessages(&quit));
  EXPECT_EQ((std::vector<std::string>{"kept:deleted"}), journal.Take());
  // Clearing removed the quit item as well, so `quit` stays false.
  EXPECT_EQ(0, loop->ProcessMessages(&quit));
  EXPECT_FALSE(quit);
  // A loop destroyed with items cancels them.
  loop->PostMessage(new Item(journal, "left"), nullptr);
  KivoWorkerFactory::DestroyMessageLoop(loop);
  EXPECT_EQ((std::vector<std::string>{"left:deleted"}), journal.Take());
  KivoWorkerFactory::DestroyMessageLoop(response);
}

// Run on the worker's thread, OnResponse on the thread that processes the
// response loop.
TEST(Worker, RunsOnItsThreadAndRespondsOnTheHost) {
  Journal journal;
  IKivoMessageLoop* host = KivoWorkerFactory::MakeMessageLoop();
  Brm::IKivoGeneralWorker* worker = KivoWorkerFactory::MakeWorker();
  ASSERT_TRUE(worker->PostMessage(new Item(journal, "job", true), host));  // waits for Start
  ASSERT_TRUE(worker->Start());
  ASSERT_TRUE(worker->Start());  // still held: nothing new
  bool quit = false;
  int handled = 0;
  // Generous: under a loaded machine the worker's thread may start late, and
  // the loop ends as soon as the response arrives.
  for (int i = 0; i < 6000 && handled == 0; ++i) {
    // 6000 rounds of 10 ms allow about a minute.
    Sleep(10);
    handled = host->ProcessMessages(&quit);
  }
  ASSERT_EQ(1, handled);
  // The response and the deletion both happen inside ProcessMessages on this thread, so the
  // journal is complete by now.
  const std::vector<std::string> lines = journal.Take();
  ASSERT_EQ(3u, lines.size());
  // Searching backwards from position 0 can match only at the start, which makes this a test for
  // the prefix.
  EXPECT_EQ(0u, lines[0].rfind("job:run@", 0));
  EXPECT_NE("job:run@" + Here(), lines[0]);
  EXPECT_EQ("job:response@" + Here(), lines[1]);
  EXPECT_EQ("job:deleted", lines[2]);
  KivoWorkerFactory::DestroyWorker(worker);
  KivoWorkerFactory::DestroyMessageLoop(host);
}

TEST(Worker, DestroyingLetsQueuedItemsRunFirst) {
  Journal journal;
  Brm::IKivoGeneralWorker* worker = KivoWorkerFactory::MakeWorker();
  ASSERT_TRUE(worker->Start());
  for (const char* name : {"one", "two", "three"}) worker->PostMessage(new Item(journal, name), nullptr);
  // Returns only when the worker has finished its queue, so the journal can be compared at once
  // without waiting.
  KivoWorkerFactory::DestroyWorker(worker);
  EXPECT_EQ((std::vector<std::string>{"one:run", "one:deleted", "two:run", "two:deleted", "three:run",
                                      "three:deleted"}),
            journal.Take());

  // Never started: PostQuit does nothing and the queued items are cancelled.
  worker = KivoWorkerFactory::MakeWorker();
  worker->PostMessage(new Item(journal, "waiting"), nullptr);
  worker->PostQuit();
  // Join must return even though no thread was ever started.
  worker->Join();
  KivoWorkerFactory::DestroyWorker(worker);
  EXPECT_EQ((std::vector<std::string>{"waiting:deleted"}), journal.Take());
}

// The default loop is made once, however many threads ask for it first.
TEST(DefaultLoop, MadeOnceWhateverTheThreads) {
  // Removes a default loop left by an earlier test, so that the threads of the first round really
  // compete to make it.
  KivoWorkerFactory::DestroyDefaultMessageLoop();
  // A race shows up only by chance, so it is tried 20 times, each time without an existing loop.
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> ready(0);
    std::vector<IKivoMessageLoop*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&ready, &seen, t]() {
        // Each thread reports itself and then spins until all eight are there, so that their calls
        // come as close together as possible.
        ++ready;
        while (ready < 8) std::this_thread::yield();
        // Each thread writes only its own element of a vector that does not grow, and the elements
        // are read after the join, so no lock is needed.
        seen[t] = KivoWorkerFactory::GetDefaultMessageLoop();
      });
    }
    for (std::thread& thread : threads) thread.join();
    // The set drops repeated pointers; a size of 1 means that all eight threads got the same loop.
    EXPECT_EQ(1u, std::set<IKivoMessageLoop*>(seen.begin(), seen.end()).size());
    EXPECT_NE(nullptr, seen[0]);
    EXPECT_EQ(seen[0], KivoWorkerFactory::GetDefaultMessageLoop());
    KivoWorkerFactory::DestroyDefaultMessageLoop();
  }
  Journal journal;
  KivoWorkerFactory::GetDefaultMessageLoop()->PostMessage(new Item(journal, "queued"), nullptr);
  KivoWorkerFactory::DestroyDefaultMessageLoop();
  EXPECT_EQ((std::vector<std::string>{"queued:deleted"}), journal.Take());
  bool quit = false;
  // The loop made after the destruction starts empty: the queued item was cancelled and not
  // carried over.
  EXPECT_EQ(0, KivoWorkerFactory::GetDefaultMessageLoop()->ProcessMessages(&quit));
}

}  // namespace

namespace {

// An item whose Run waits until the test lets it go.
class BlockingItem : public Item {
 public:
  // The item only borrows the two events. The test closes them after the worker is gone.
  BlockingItem(Journal& journal, const char* name, HANDLE started, HANDLE release)
      : Item(journal, name), started_(started), release_(release) {}
  void Run() override {
    ::SetEvent(started_);
    ::WaitForSingleObject(release_, 20000);
    // The run is logged only after the release, so lines logged while the item is blocked come
    // before it. The wait has a limit of 20 seconds so that a failing test does not block the
    // worker for good.
    Item::Run();
  }

 private:
  HANDLE started_;
  HANDLE release_;
};

// A response loop that goes while a worker's items answer to it takes them
// with it: the one running loses its answer, the ones queued are cancelled,
// and nothing reaches a loop made afterwards (at the same address or not).
TEST(DefaultLoop, DestroyedWhileWorkerItemsAnswerToIt) {
  for (const bool defaultLoop : {true, false}) {
    SCOPED_TRACE(defaultLoop ? "the default loop" : "a loop of the host's");
    Journal journal;
    // Both events are manual-reset and start unset, so a signal stays on even if the other side
    // begins to wait later.
    HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    IKivoMessageLoop* response =
        defaultLoop ? KivoWorkerFactory::GetDefaultMessageLoop() : KivoWorkerFactory::MakeMessageLoop();
    Brm::IKivoGeneralWorker* worker = KivoWorkerFactory::MakeWorker();
    // All three items are posted before Start, which fixes their order: the blocking one holds the
    // thread while the other two are still queued.
    worker->PostMessage(new BlockingItem(journal, "running", started, release), response);
    worker->PostMessage(new Item(journal, "queued"), response);
    worker->PostMessage(new Item(journal, "unanswered"), nullptr);
    ASSERT_TRUE(worker->Start());
    // The response loop may go only once the first item is really running; otherwise that item
    // would be cancelled like a queued one.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(started, 20000));
    if (defaultLoop) {
      KivoWorkerFactory::DestroyDefaultMessageLoop();
    } else {
      KivoWorkerFactory::DestroyMessageLoop(response);
    }
    // Whatever now takes the old loop's place hears nothing of its items.
    std::vector<IKivoMessageLoop*> after;
    // New loops are made while the item is still blocked, since one of them may get the freed
    // address. A worker that kept only the old pointer would then deliver the answer to a
    // stranger.
    after.push_back(KivoWorkerFactory::GetDefaultMessageLoop());
    for (int i = 0; i < 8; ++i) after.push_back(KivoWorkerFactory::MakeMessageLoop());
    ::SetEvent(release);
    // Waits for the remaining items, so that a wrongly delivered answer would already be in one of
    // the loops when they are checked.
    KivoWorkerFactory::DestroyWorker(worker);
    for (IKivoMessageLoop* loop : after) {
      bool quit = false;
      EXPECT_EQ(0, loop->ProcessMessages(&quit));
    }
    // Starts at 1 because the first entry is the default loop, which has a destroy function of its
    // own and goes at the end of the test.
    for (size_t i = 1; i < after.size(); ++i) KivoWorkerFactory::DestroyMessageLoop(after[i]);
    // "queued" is deleted while "running" is still blocked, so it comes first. "running" then
    // finishes and is deleted without a response line. "unanswered" has no response loop, so the
    // destruction does not affect it and it runs as usual.
    EXPECT_EQ((std::vector<std::string>{"queued:deleted", "running:run", "running:deleted", "unanswered:run",
                                        "unanswered:deleted"}),
              journal.Take());
    ::CloseHandle(started);
    ::CloseHandle(release);
  }
  KivoWorkerFactory::DestroyDefaultMessageLoop();
}

}  // namespace
