// The message-queue service: registry notifications, subscriptions and
// deliveries, and that an unregistered client is never called again.
#include <brm/messaging/message_catalogue.h>
#include <brm/messaging/message_queue.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Brm::IBrmMessageQueueClient;
using Brm::IBrmMessageQueueService;

// Every call that reaches a client, in order, as "client:what".
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Client : public IBrmMessageQueueClient {
 public:
  explicit Client(const char* name) : name_(name) {}
  ~Client() override { alive_ = false; }
  void OnNotify(const char* name, uintptr_t source, uintptr_t payload) override {
    EXPECT_TRUE(alive_);
    Calls().push_back(name_ + ":notify " + name + " " + std::to_string(source) + " " +
                      std::to_string(payload));
    if (onNotify) onNotify();
  }
  int OnMessage(const char* name, uintptr_t source, Brm::BrmMQ_Msg* message, uintptr_t extra) override {
    EXPECT_TRUE(alive_);
    std::string what =
        name_ + ":message " + name + " " + std::to_string(source) + " " + std::to_string(extra);
    CQVMBMessage_NotifyClientRegistry registry;  // 20003 and 20004 carry the same field
    if (message && registry.ParseMsg(message))
      what += std::string(" ClientID=") + registry.Get_ClientID().c_str();
    Calls().push_back(what);
    return answer;
  }
  const char* GetClientName() override { return name_.empty() ? nullptr : name_.c_str(); }

  int answer = 0;
  std::function<void()> onNotify;

 private:
  std::string name_;
  bool alive_ = true;
};

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  void TearDown() override {
    for (Client* c : {&a, &b, &c}) {
      service->Unsubscribe(c, "x", 0);
      service->UnregisterClient(c);
    }
  }
  IBrmMessageQueueService* service = BrmMQ_GetService();
  Client a{"a"};
  Client b{"b"};
  Client c{"c"};
};

TEST_F(MessageQueue, RegistryNotificationsInKeyOrder) {
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(service, BrmMQ_GetService());
  EXPECT_STREQ("com.XXX.MQ.CBrmMessageQueueClientProxy", service->GetServiceClient()->GetClientName());
  EXPECT_EQ(0, service->RegisterClient(&c));
  EXPECT_EQ(0, service->RegisterClient(&a));
  EXPECT_EQ(0, service->RegisterClient(&b));
  EXPECT_EQ((std::vector<std::string>{
                "c:message com.Kivo.app.mainboard.notifyClientRegistry 0 0 ClientID=a",
                "a:message com.Kivo.app.mainboard.notifyClientRegistry 0 0 ClientID=b",
                "c:message com.Kivo.app.mainboard.notifyClientRegistry 0 0 ClientID=b",
            }),
            Calls());
  Calls().clear();
  EXPECT_EQ(0, service->UnregisterClient(&b));
  EXPECT_EQ((std::vector<std::string>{
                "a:message com.Kivo.app.mainboard.notifyClientUnregistry 0 0 ClientID=b",
                "c:message com.Kivo.app.mainboard.notifyClientUnregistry 0 0 ClientID=b",
            }),
            Calls());
  EXPECT_EQ(nullptr, service->FindClient("b"));
  EXPECT_EQ(&a, service->FindClient("a"));
  EXPECT_EQ(2, service->UnregisterClient(&b));

  // The same name again replaces the first object silently.
  Calls().clear();
  Client a2("a");
  EXPECT_EQ(1, service->RegisterClient(&a2));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(&a2, service->FindClient("a"));
  EXPECT_EQ(0, service->UnregisterClient(&a2));
}

// An object that takes over a name takes none of the old object's
// subscriptions, and the old object (whose owner may now delete it) is not
// called again for them.
TEST_F(MessageQueue, ReplacedClientIsNotCalledAgain) {
  EXPECT_EQ(0, service->RegisterClient(&a));
  EXPECT_EQ(0, service->Subscribe(&a, "x", 0));
  EXPECT_EQ(0, service->Subscribe(&b, "x", 0));
  Client a2("a");
  EXPECT_EQ(1, service->RegisterClient(&a2));
  Calls().clear();
  EXPECT_EQ(0, service->Notify(3, "x", nullptr, 4));
  EXPECT_EQ(2, service->Notify(3, "x", &a, 5));
  EXPECT_EQ((std::vector<std::string>{"b:notify x 3 4"}), Calls());
  EXPECT_EQ(0, service->UnregisterClient(&a2));
}

TEST_F(MessageQueue, BadArguments) {
  Client nameless("");
  EXPECT_EQ(4, service->RegisterClient(nullptr));
  EXPECT_EQ(4, service->RegisterClient(&nameless));
  EXPECT_EQ(4, service->UnregisterClient(&nameless));
  EXPECT_EQ(nullptr, service->FindClient(nullptr));
  EXPECT_EQ(4, service->Subscribe(nullptr, "x", 0));
  EXPECT_EQ(4, service->Subscribe(&a, nullptr, 0));
  EXPECT_EQ(4, service->Notify(0, "x", nullptr, 1));
  EXPECT_EQ(2, service->Notify(1, "nobody", nullptr, 1));
  EXPECT_EQ(2, service->Unsubscribe(&a, "nobody", 0));
  EXPECT_EQ(6, service->Reserved10());
  EXPECT_EQ(6, service->Reserved13());
}

TEST_F(MessageQueue, SubscriptionsAndSources) {
  EXPECT_EQ(0, service->Subscribe(&a, "x", 7));
  EXPECT_EQ(0, service->Subscribe(&b, "x", 8));
  // Source 8 reaches b only; a targeted notify of a with 8 finds nothing.
  EXPECT_EQ(0, service->Notify(8, "x", nullptr, 100));
  EXPECT_EQ(2, service->Notify(8, "x", &a, 101));
  EXPECT_EQ(0, service->Notify(9, "x", nullptr, 102));  // nobody matched
  EXPECT_EQ((std::vector<std::string>{"b:notify x 8 100"}), Calls());

  // Any source replaces a's entries; a later source-7 subscription adds nothing.
  EXPECT_EQ(0, service->Subscribe(&a, "x", 0));
  EXPECT_EQ(0, service->Subscribe(&a, "x", 7));
  Calls().clear();
  EXPECT_EQ(0, service->NotifyEx(9, "x", nullptr, 5, 1));
  EXPECT_EQ((std::vector<std::string>{"a:notify x 9 5"}), Calls());
  EXPECT_EQ(2, service->Unsubscribe(&a, "x", 7));  // a source-0 entry is not touched by source 7

  // Deliveries: a targeted one returns the target's answer.
  a.answer = 33;
  Calls().clear();
  EXPECT_EQ(33, service->DeliverMessage(8, "x", &a, nullptr, 4));
  EXPECT_EQ(0, service->DeliverMessage(8, "x", nullptr, nullptr, 5));
  // a's any-source entry was appended after b's.
  EXPECT_EQ((std::vector<std::string>{"a:message x 8 4", "b:message x 8 5", "a:message x 8 5"}), Calls());

  EXPECT_EQ(0, service->Unsubscribe(&a, "x", 0));
  EXPECT_EQ(0, service->Unsubscribe(&b, "x", 8));
  EXPECT_EQ(2, service->Notify(8, "x", nullptr, 1));  // the list went with its last entry
}

// A client that unregisters is gone for the service: none of its
// subscriptions can call it afterwards, even when it did not unsubscribe.
TEST_F(MessageQueue, NoNotificationAfterUnregistering) {
  Client* leaving = new Client("leaving");
  ASSERT_EQ(0, service->RegisterClient(leaving));
  ASSERT_EQ(0, service->Subscribe(leaving, "x", 0));
  ASSERT_EQ(0, service->Subscribe(leaving, "y", 3));
  ASSERT_EQ(0, service->Subscribe(&a, "x", 0));
  ASSERT_EQ(0, service->UnregisterClient(leaving));
  delete leaving;
  Calls().clear();
  EXPECT_EQ(0, service->Notify(3, "x", nullptr, 1));
  EXPECT_EQ(2, service->Notify(3, "y", nullptr, 2));
  EXPECT_EQ(0, service->DeliverMessage(3, "x", nullptr, nullptr, 0));
  EXPECT_EQ((std::vector<std::string>{"a:notify x 3 1", "a:message x 3 0"}), Calls());
}

// A subscriber that unregisters another during a broadcast: the other is not
// called once it has left.
TEST_F(MessageQueue, UnregisteringDuringABroadcast) {
  ASSERT_EQ(0, service->RegisterClient(&b));
  ASSERT_EQ(0, service->Subscribe(&a, "x", 0));
  ASSERT_EQ(0, service->Subscribe(&b, "x", 0));
  a.onNotify = [this]() { service->UnregisterClient(&b); };
  Calls().clear();
  EXPECT_EQ(0, service->Notify(1, "x", nullptr, 9));
  EXPECT_EQ((std::vector<std::string>{"a:notify x 1 9"}), Calls());
}

}  // namespace
