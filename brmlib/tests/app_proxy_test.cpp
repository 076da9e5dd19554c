#include <windows.h>

#include <brm/messaging/app_proxy.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct CountingHandler : Brm::IQVIdleHandler {
  int OnIdle() override {
    ++calls;
    if (onIdle) onIdle();
    return 0;
  }
  int calls = 0;
  std::function<void()> onIdle;
};

TEST(AppProxy, IdleHandles) {
  Brm::CQVAppProxy proxy;
  CountingHandler a, b, never;
  EXPECT_EQ(0, proxy.AddIdleHandle(nullptr));
  EXPECT_EQ(1, proxy.AddIdleHandle(&a));
  EXPECT_EQ(1, proxy.AddIdleHandle(&a));
  EXPECT_EQ(1, proxy.AddIdleHandle(&b));
  proxy.DispatchIdleMessage();
  EXPECT_EQ(1, a.calls);
  EXPECT_EQ(1, b.calls);

  EXPECT_EQ(1, proxy.RemoveIdleHandle(&never));
  EXPECT_EQ(0, proxy.RemoveIdleHandle(nullptr));
  EXPECT_EQ(1, proxy.RemoveIdleHandle(&a));
  proxy.DispatchIdleMessage();
  EXPECT_EQ(1, a.calls);
  EXPECT_EQ(2, b.calls);

  // A handler that removes the next one and adds another: the removed one is
  // not called, the added one runs from the next walk on.
  CountingHandler remover, removed, added;
  Brm::CQVAppProxy changing;
  changing.AddIdleHandle(&remover);
  changing.AddIdleHandle(&removed);
  remover.onIdle = [&] {
    changing.RemoveIdleHandle(&removed);
    changing.AddIdleHandle(&added);
  };
  changing.DispatchIdleMessage();
  EXPECT_EQ(0, removed.calls);
  EXPECT_EQ(0, added.calls);
  changing.DispatchIdleMessage();
  EXPECT_EQ(1, added.calls);
  EXPECT_EQ(2, remover.calls);

  Brm::CQVAppIdleHandler empty(nullptr);
  EXPECT_EQ(1, empty.OnIdle());
  EXPECT_EQ(0, empty.IsSame(nullptr));
  Brm::CQVAppIdleHandler wrapping(&a);
  EXPECT_EQ(1, wrapping.IsSame(&a));
  EXPECT_EQ(0, wrapping.IsSame(&b));
}

TEST(AppProxy, FixedAnswers) {
  Brm::CQVAppProxy proxy;
  EXPECT_EQ(1, proxy.UpdateUIProvider(nullptr));
  EXPECT_EQ(nullptr, proxy.GetUIProvider());
  EXPECT_EQ(0, proxy.SyncNotifyUI(1, nullptr, nullptr));
  EXPECT_EQ(0, proxy.AsyncNotifyUI(1, nullptr));
  EXPECT_EQ(1, proxy.UICommandReceived(5, nullptr, nullptr));
  EXPECT_EQ(0, proxy.NotifyUrlAction(Brm::CStringT<wchar_t>(L"https://example.com"), 1));
}

// What the main loop did, in order: "idle" for each idle step, and the
// message numbers that reached the filter.
class LoopJournal : public WTL::CMessageFilter, public WTL::CIdleHandler {
 public:
  BOOL PreTranslateMessage(MSG* message) override {
    if (message->message == WM_TIMER) {
      ::KillTimer(nullptr, message->wParam);
      events.push_back("timer");
    } else {
      events.push_back(std::to_string(message->message));
    }
    return FALSE;
  }
  BOOL OnIdle() override {
    events.push_back("idle");
    if (next < rows.size()) {
      const std::vector<UINT>& row = rows[next++];
      bool restarts = false;
      for (UINT message : row) {
        ::PostThreadMessageW(::GetCurrentThreadId(), message, message == WM_QUIT ? 7 : 0, 0);
        restarts = restarts || WTL::CMessageLoop::IsIdleMessage(&Message(message));
      }
      // Only messages that must not restart idle processing: a timer, due
      // long after they are taken, brings the next step.
      if (!restarts) ::SetTimer(nullptr, 0, 100, nullptr);
    }
    return FALSE;
  }
  static MSG& Message(UINT id) {
    static MSG message;
    message = MSG();
    message.message = id;
    return message;
  }

  std::vector<std::vector<UINT> > rows;
  size_t next = 0;
  std::vector<std::string> events;
};

// The idle step runs when the queue empties, and again only after a message
// that is not a mouse move, a paint or the system timer; WM_QUIT ends the
// loop with 1 whatever its exit code.
TEST(AppProxyMainLoop, IdleRestartsOnlyAfterOrdinaryMessages) {
  Brm::CQVAppProxy proxy;
  LoopJournal journal;
  journal.rows = {
      {WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_PAINT, 0x0118},
      {WM_KEYDOWN},
      {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_KEYUP},
      {WM_QUIT},
  };
  proxy.GetMessageLoop()->AddMessageFilter(&journal);
  proxy.GetMessageLoop()->AddIdleHandler(&journal);
  EXPECT_EQ(1, proxy.RunMainMessageLoop(nullptr));
  EXPECT_EQ((std::vector<std::string>{"idle", "512", "160", "15", "280", "timer", "idle", "256", "idle",
                                      "512", "512", "257", "idle"}),
            journal.events);
}

// The loop's own idle step gets a count that starts at 0 and grows while it
// answers non-zero, and starts at 0 again after an ordinary message.
TEST(AppProxyMainLoop, IdleCountStartsAgainAfterAMessage) {
  struct CountingLoop : WTL::CMessageLoop {
    BOOL OnIdle(int count) override {
      counts.push_back(count);
      if (count < 2) return TRUE;
      if (++rounds == 1) {
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_KEYDOWN, 0, 0);
      } else {
        ::PostQuitMessage(0);
      }
      return FALSE;
    }
    std::vector<int> counts;
    int rounds = 0;
  } loop;
  loop.Run();
  EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1, 2}), loop.counts);
}

// Filters are asked last added first; the first that takes a message ends
// the offer.
TEST(AppProxyMainLoop, FiltersLastAddedFirst) {
  struct Filter : WTL::CMessageFilter {
    Filter(std::vector<char>& log, char name, bool takes) : log(log), name(name), takes(takes) {}
    BOOL PreTranslateMessage(MSG*) override {
      log.push_back(name);
      return takes;
    }
    std::vector<char>& log;
    char name;
    bool takes;
  };
  std::vector<char> log;
  Filter a(log, 'a', false), b(log, 'b', true), c(log, 'c', false);
  WTL::CMessageLoop loop;
  loop.AddMessageFilter(&a);
  loop.AddMessageFilter(&b);
  loop.AddMessageFilter(&c);
  MSG message = {};
  EXPECT_TRUE(loop.PreTranslateMessage(&message));
  EXPECT_EQ((std::vector<char>{'c', 'b'}), log);
  loop.RemoveMessageFilter(&b);
  log.clear();
  EXPECT_FALSE(loop.PreTranslateMessage(&message));
  EXPECT_EQ((std::vector<char>{'c', 'a'}), log);
}

// A handler removed by an earlier handler in the same idle pass is not
// called (its owner may have deleted it); one added during the pass waits
// for the next.
TEST(AppProxyMainLoop, IdleHandlerRemovedDuringThePassIsNotCalled) {
  struct Handler : WTL::CIdleHandler {
    Handler(std::vector<char>& log, char name) : log(log), name(name) {}
    BOOL OnIdle() override {
      log.push_back(name);
      if (then) then();
      return FALSE;
    }
    std::vector<char>& log;
    char name;
    std::function<void()> then;
  };
  std::vector<char> log;
  Handler a(log, 'a'), b(log, 'b'), c(log, 'c'), d(log, 'd');
  WTL::CMessageLoop loop;
  loop.AddIdleHandler(&a);
  loop.AddIdleHandler(&b);
  loop.AddIdleHandler(&c);
  a.then = [&] {
    loop.RemoveIdleHandler(&b);
    loop.AddIdleHandler(&d);
    a.then = nullptr;
  };
  EXPECT_FALSE(loop.OnIdle(0));
  EXPECT_EQ((std::vector<char>{'a', 'c'}), log);
  log.clear();
  loop.OnIdle(0);
  EXPECT_EQ((std::vector<char>{'a', 'c', 'd'}), log);
}

}  // namespace
