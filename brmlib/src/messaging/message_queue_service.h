// The message-queue service's implementation (brm/messaging/message_queue.h).
#pragma once

#include <brm/messaging/message_queue.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Brm {
namespace MQ {

// Gives the service a client object of its own, with the same callbacks as other clients; one
// instance lives inside the service as proxy_.
class CBrmMessageQueueClientProxy : public IBrmMessageQueueClient {
 public:
  virtual void OnNotify(const char* name, uintptr_t source, uintptr_t payload);
  virtual int OnMessage(const char* name, uintptr_t source, BrmMQ_Msg* message, uintptr_t extra);
  virtual const char* GetClientName();
};

class CBrmMessageQueueService : public IBrmMessageQueueService {
 public:
  CBrmMessageQueueService();
  virtual ~CBrmMessageQueueService();

  virtual IBrmMessageQueueClient* GetServiceClient();
  virtual int RegisterClient(IBrmMessageQueueClient* client);
  virtual int UnregisterClient(IBrmMessageQueueClient* client);
  virtual IBrmMessageQueueClient* FindClient(const char* name);
  virtual int Subscribe(IBrmMessageQueueClient* client, const char* name, uintptr_t source);
  virtual int Unsubscribe(IBrmMessageQueueClient* client, const char* name, uintptr_t source);
  virtual int Notify(uintptr_t source, const char* name, IBrmMessageQueueClient* target, uintptr_t payload);
  virtual int NotifyEx(uintptr_t source, const char* name, IBrmMessageQueueClient* target, uintptr_t payload,
                       int flag);
  virtual int DeliverMessage(uintptr_t source, const char* name, IBrmMessageQueueClient* target,
                             BrmMQ_Msg* message, uintptr_t extra);
  virtual int Reserved10();
  virtual int Reserved11();
  virtual int Reserved12();
  virtual int Reserved13();

 private:
  // The source is part of the entry, so one client can hold several entries under one name: (c, 5)
  // and (c, 7) cover two sources, while (c, 0) takes in both.
  typedef std::pair<IBrmMessageQueueClient*, uintptr_t> Entry;  // client, source (0: any)
  struct SubscriptionList {
    std::string name;
    // Adding an entry may reallocate the vector and erasing one shifts those behind it, so no
    // iterator or reference into it may be kept across a callback that can subscribe or
    // unsubscribe.
    std::vector<Entry> entries;
  };
  // Plain pointers: erasing an entry leaves the client object alive, so a client has to be taken
  // out before it is destroyed.
  typedef std::map<std::string, IBrmMessageQueueClient*> Clients;
  // Erasing an entry drops only the pointer; the SubscriptionList itself has to be released
  // separately.
  typedef std::map<std::string, SubscriptionList*> Subscriptions;

  // Calls `call` for the matching subscribers of `name`; see Notify.
  template <typename Call>
  int Dispatch(uintptr_t source, const char* name, IBrmMessageQueueClient* target, Call call, int* answer);
  void NotifyRegistry(const char* notification, IBrmMessageQueueClient* subject, BrmMQ_Msg* message);
  void RemoveSubscriptionsOf(IBrmMessageQueueClient* client);

  Clients clients_;
  Subscriptions subscriptions_;
  // Held by value, so a pointer to it is valid only as long as the service exists.
  CBrmMessageQueueClientProxy proxy_;
};

}  // namespace MQ
}  // namespace Brm
