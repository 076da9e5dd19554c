// The message-queue service: the process's switchboard of named clients,
// message-name subscriptions and synchronous deliveries. It has no queue of
// its own: every call, and every callback it makes, runs on the caller's
// thread, and it takes no lock (one thread at a time uses it).
//
// Result codes: 0 done; 1 a client of that name was replaced; 2 not found
// (client, subscription list or matching subscriber); 4 bad argument; 5 out
// of memory; 6 not supported.
//
// A client that unregisters loses its subscriptions too, so no delivery can
// reach it afterwards. Sources, payloads and extras are pointer-sized values
// that the service compares or passes on, never dereferences.
#pragma once

#include <brm/export.h>

#include <stdint.h>

namespace Brm {

class BrmMQ_Msg;

class BRM_API IBrmMessageQueueClient {
 public:
  virtual ~IBrmMessageQueueClient();
  virtual void OnNotify(const char* name, uintptr_t source, uintptr_t payload) = 0;
  virtual int OnMessage(const char* name, uintptr_t source, BrmMQ_Msg* message, uintptr_t extra) = 0;
  virtual const char* GetClientName() = 0;  // null when it has none
  virtual int Reserved1();                  // 0; not called by the library
  virtual int Reserved2();                  // 0; not called by the library
  // One of the client's interfaces by class name, or null (the default).
  virtual void* QueryClassInterface(const char* className);
};

class BRM_API IBrmMessageQueueService {
 public:
  virtual ~IBrmMessageQueueService();
  virtual IBrmMessageQueueClient* GetServiceClient() = 0;
  // 0, 1 (replaced a client of that name, nothing sent; the object replaced
  // loses its subscriptions and is not called again) or 4. A new client
  // makes every other client receive OnMessage with
  // "com.Kivo.app.mainboard.notifyClientRegistry" (message 20003).
  virtual int RegisterClient(IBrmMessageQueueClient* client) = 0;
  // 0, 2 or 4. The others receive "com.Kivo.app.mainboard.notifyClientUnregistry"
  // (message 20004); then the client and its subscriptions are removed.
  virtual int UnregisterClient(IBrmMessageQueueClient* client) = 0;
  virtual IBrmMessageQueueClient* FindClient(const char* name) = 0;
  // Source 0 accepts deliveries from any source. 0, 4 or 5.
  virtual int Subscribe(IBrmMessageQueueClient* client, const char* name, uintptr_t source) = 0;
  // Source 0 removes all of the client's entries for the name. 0, 2 or 4.
  virtual int Unsubscribe(IBrmMessageQueueClient* client, const char* name, uintptr_t source) = 0;
  // OnNotify to the target (null: every matching subscriber). 0, 2 or 4.
  virtual int Notify(uintptr_t source, const char* name, IBrmMessageQueueClient* target,
                     uintptr_t payload) = 0;
  virtual int NotifyEx(uintptr_t source, const char* name, IBrmMessageQueueClient* target, uintptr_t payload,
                       int flag) = 0;
  // OnMessage likewise: a targeted delivery returns the target's answer.
  virtual int DeliverMessage(uintptr_t source, const char* name, IBrmMessageQueueClient* target,
                             BrmMQ_Msg* message, uintptr_t extra) = 0;
  virtual int Reserved10() = 0;  // 6
  virtual int Reserved11() = 0;  // 6
  virtual int Reserved12() = 0;  // 6
  virtual int Reserved13() = 0;  // 6
};

}  // namespace Brm

// The process's service; never null. Init and Term do nothing and return 0.
BRM_CAPI Brm::IBrmMessageQueueService* BrmMQ_GetService();
BRM_CAPI int BrmMQ_InitService();
BRM_CAPI int BrmMQ_TermService();
