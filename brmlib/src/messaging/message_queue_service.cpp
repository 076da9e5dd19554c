/*
 * Keeps a registry of clients by name and, for each notification name, a list of entries pairing a
 * client with a source. Registering a new name or removing one is announced to the other
 * registered clients directly, without regard to subscriptions. Notify and DeliverMessage both go
 * through Dispatch, which picks the matching entries and makes the calls. Callbacks run in the
 * middle of these walks and may change the registry or the lists, so the loops work on snapshots
 * and look up the live state before each call.
 */
#include "message_queue_service.h"

#include <brm/messaging/message_catalogue.h>

#include <algorithm>
#include <new>

namespace Brm {

IBrmMessageQueueClient::~IBrmMessageQueueClient() {}
int IBrmMessageQueueClient::Reserved1() {
  return 0;
}
int IBrmMessageQueueClient::Reserved2() {
  return 0;
}
void* IBrmMessageQueueClient::QueryClassInterface(const char*) {
  return nullptr;
}

IBrmMessageQueueService::~IBrmMessageQueueService() {}

namespace MQ {

namespace {

const char kRegistryName[] = "com.Kivo.app.mainboard.notifyClientRegistry";
const char kUnregistryName[] = "com.Kivo.app.mainboard.notifyClientUnregistry";

// Source 0 in an entry is a wildcard: (A, 0) matches source 5 and source 7, while (A, 5) matches
// only 5.
bool Matches(uintptr_t entrySource, uintptr_t source) {
  return entrySource == 0 || entrySource == source;
}

}  // namespace

void CBrmMessageQueueClientProxy::OnNotify(const char*, uintptr_t, uintptr_t) {}
int CBrmMessageQueueClientProxy::OnMessage(const char*, uintptr_t, BrmMQ_Msg*, uintptr_t) {
  return 0;
}
const char* CBrmMessageQueueClientProxy::GetClientName() {
  return "com.XXX.MQ.CBrmMessageQueueClientProxy";
}

CBrmMessageQueueService::CBrmMessageQueueService() {}

// The service owns the subscription lists but not the clients, whose pointers are merely dropped.
CBrmMessageQueueService::~CBrmMessageQueueService() {
  for (Subscriptions::iterator it = subscriptions_.begin(); it != subscriptions_.end(); ++it)
    delete it->second;
  subscriptions_.clear();
  clients_.clear();
}

IBrmMessageQueueClient* CBrmMessageQueueService::GetServiceClient() {
  return &proxy_;
}

void CBrmMessageQueueService::NotifyRegistry(const char* notification, IBrmMessageQueueClient* subject,
                                             BrmMQ_Msg* message) {
  // A snapshot in key order; a client that left during the walk is skipped.
  const Clients snapshot = clients_;
  for (Clients::const_iterator it = snapshot.begin(); it != snapshot.end(); ++it) {
    if (it->second == subject) continue;
    Clients::const_iterator live = clients_.find(it->first);
    // The pointer is compared as well as the name, because a callback may have registered another
    // object under the same name; the old one must not be called.
    if (live == clients_.end() || live->second != it->second) continue;
    it->second->OnMessage(notification, 0, message, 0);
  }
}

// Returns 4 for a null client or name, 1 when the name was already taken, and 0 for a new name.
// Only a new name is announced; a failure to build the notice does not undo the registration.
int CBrmMessageQueueService::RegisterClient(IBrmMessageQueueClient* client) {
  if (!client) return 4;
  const char* name = client->GetClientName();
  if (!name) return 4;
  Clients::iterator found = clients_.find(name);
  if (found != clients_.end()) {
    // The object replaced may be deleted by its owner from now on: it keeps
    // no subscription that would call it.
    IBrmMessageQueueClient* replaced = found->second;
    found->second = client;
    // Registering the same object again must not cost it its own subscriptions.
    if (replaced != client) RemoveSubscriptionsOf(replaced);
    return 1;
  }
  clients_[name] = client;
  CQVMBMessage_NotifyClientRegistry notice;
  notice.Set_ClientID(CStringT<char>(name));
  BrmMQ_Msg* message = notice.MakeMsg(-1);
  if (message) {
    NotifyRegistry(kRegistryName, client, message);
    CBrmMessageHelper::FreeMsg(message);
  }
  return 0;
}

int CBrmMessageQueueService::UnregisterClient(IBrmMessageQueueClient* client) {
  if (!client) return 4;
  const char* clientName = client->GetClientName();
  if (!clientName) return 4;
  // A copy, because the callbacks below run before the name is used for the last time.
  const std::string name(clientName);
  Clients::iterator found = clients_.find(name);
  if (found == clients_.end()) return 2;
  IBrmMessageQueueClient* subject = found->second;
  CQVMBMessage_NotifyClientUnRegistry notice;
  notice.Set_ClientID(CStringT<char>(name.c_str()));
  BrmMQ_Msg* message = notice.MakeMsg(-1);
  if (message) {
    // The notice goes out while the client is still registered; NotifyRegistry skips it as the
    // subject.
    NotifyRegistry(kUnregistryName, subject, message);
    CBrmMessageHelper::FreeMsg(message);
  }
  // Erased by name, not through `found`: a callback may have changed the map and left that
  // iterator invalid.
  clients_.erase(name);
  // A client that goes away must never be called again: its subscriptions
  // (and those of the object it replaced or that replaced it) go with it.
  RemoveSubscriptionsOf(subject);
  if (client != subject) RemoveSubscriptionsOf(client);
  return 0;
}

void CBrmMessageQueueService::RemoveSubscriptionsOf(IBrmMessageQueueClient* client) {
  for (Subscriptions::iterator it = subscriptions_.begin(); it != subscriptions_.end();) {
    std::vector<Entry>& entries = it->second->entries;
    for (size_t i = 0; i < entries.size();) {
      if (entries[i].first == client) {
        entries.erase(entries.begin() + i);
      } else {
        ++i;
      }
    }
    // No empty list stays in the map, so finding a name there means that it has at least one
    // subscriber.
    if (entries.empty()) {
      delete it->second;
      it = subscriptions_.erase(it);
    } else {
      ++it;
    }
  }
}

IBrmMessageQueueClient* CBrmMessageQueueService::FindClient(const char* name) {
  if (!name) return nullptr;
  Clients::iterator found = clients_.find(name);
  return found == clients_.end() ? nullptr : found->second;
}

int CBrmMessageQueueService::Subscribe(IBrmMessageQueueClient* client, const char* name, uintptr_t source) {
  if (!client || !name) return 4;
  try {
    Subscriptions::iterator found = subscriptions_.find(name);
    SubscriptionList* list = found == subscriptions_.end() ? nullptr : found->second;
    // Set only when the list is new. Until the map holds it, this function owns it and must delete
    // it if memory runs out.
    SubscriptionList* made = nullptr;
    if (!list) {
      made = list = new SubscriptionList();
      list->name = name;
    }
    std::vector<Entry>& entries = list->entries;
    bool hasAny = false;
    bool hasSource = false;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].first != client) continue;
      if (entries[i].second == 0) hasAny = true;
      if (entries[i].second == source) hasSource = true;
    }
    try {
      // A wildcard replaces the client's narrower entries: with (A, 5) and (A, 7) present,
      // subscribing A to 0 leaves just (A, 0). Subscribing A to 9 afterwards adds nothing and
      // still returns 0. A client thus has at most one entry matching a given source and is called
      // once per dispatch.
      if (source == 0) {
        if (!hasAny) {
          entries.erase(std::remove_if(entries.begin(), entries.end(),
                                       [client](const Entry& entry) { return entry.first == client; }),
                        entries.end());
          entries.push_back(Entry(client, 0));
        }
      } else if (!hasAny && !hasSource) {
        entries.push_back(Entry(client, source));
      }
      if (made) subscriptions_[name] = made;
    } catch (const std::bad_alloc&) {
      delete made;
      return 5;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return 5;
  }
}

int CBrmMessageQueueService::Unsubscribe(IBrmMessageQueueClient* client, const char* name, uintptr_t source) {
  if (!client || !name) return 4;
  Subscriptions::iterator found = subscriptions_.find(name);
  if (found == subscriptions_.end()) return 2;
  std::vector<Entry>& entries = found->second->entries;
  const size_t before = entries.size();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [client, source](const Entry& entry) {
                                 // Source 0 removes all of the client's entries under this name;
                                 // another source removes only an exact match. With (A, 0) held,
                                 // unsubscribing A from 5 removes nothing and returns 2.
                                 return entry.first == client && (source == 0 || entry.second == source);
                               }),
                entries.end());
  const bool removed = entries.size() != before;
  if (entries.empty()) {
    delete found->second;
    subscriptions_.erase(found);
  }
  return removed ? 0 : 2;
}

// Returns 4 for a zero source or null name, and 2 when the name has no list or the target has no
// matching entry. Without a target it returns 0 even if no entry matched, and the callbacks'
// results are dropped; `answer` is written only for a target.
template <typename Call>
int CBrmMessageQueueService::Dispatch(uintptr_t source, const char* name, IBrmMessageQueueClient* target,
                                      Call call, int* answer) {
  if (!source || !name) return 4;
  Subscriptions::iterator found = subscriptions_.find(name);
  if (found == subscriptions_.end()) return 2;
  // Copied because a callback may remove the last subscriber and so delete the list, while the
  // name is still needed for lookups and for the calls.
  const std::string listName = found->second->name;
  if (target) {
    const std::vector<Entry>& entries = found->second->entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].first == target && Matches(entries[i].second, source)) {
        *answer = call(target, listName.c_str());
        // Returns straight after the call, since the callback may have changed or deleted the
        // vector being walked.
        return 0;
      }
    }
    return 2;
  }
  // A snapshot, each entry checked against the live list before its call:
  // a callback may unregister a client, which removes its entries.
  const std::vector<Entry> snapshot = found->second->entries;
  for (size_t i = 0; i < snapshot.size(); ++i) {
    if (!Matches(snapshot[i].second, source)) continue;
    // Looked up anew each round, as the previous callback may have deleted the list. Clients that
    // subscribe during the walk are not in the snapshot and wait for the next dispatch.
    Subscriptions::iterator live = subscriptions_.find(listName);
    if (live == subscriptions_.end()) break;
    const std::vector<Entry>& entries = live->second->entries;
    if (std::find(entries.begin(), entries.end(), snapshot[i]) == entries.end()) continue;
    call(snapshot[i].first, listName.c_str());
  }
  return 0;
}

int CBrmMessageQueueService::Notify(uintptr_t source, const char* name, IBrmMessageQueueClient* target,
                                    uintptr_t payload) {
  int answer = 0;
  return Dispatch(
      source, name, target,
      [source, payload](IBrmMessageQueueClient* client, const char* listName) {
        client->OnNotify(listName, source, payload);
        return 0;
      },
      &answer);
}

int CBrmMessageQueueService::NotifyEx(uintptr_t source, const char* name, IBrmMessageQueueClient* target,
                                      uintptr_t payload, int) {
  return Notify(source, name, target, payload);
}

// With a target, the result is the client's own OnMessage value once the call was made. The
// message is not freed here, so each subscriber in turn receives the same object and the caller
// keeps it.
int CBrmMessageQueueService::DeliverMessage(uintptr_t source, const char* name,
                                            IBrmMessageQueueClient* target, BrmMQ_Msg* message,
                                            uintptr_t extra) {
  int answer = 0;
  const int result = Dispatch(
      source, name, target,
      [source, message, extra](IBrmMessageQueueClient* client, const char* listName) {
        return client->OnMessage(listName, source, message, extra);
      },
      &answer);
  if (result != 0) return result;
  return target ? answer : 0;
}

int CBrmMessageQueueService::Reserved10() {
  return 6;
}
int CBrmMessageQueueService::Reserved11() {
  return 6;
}
int CBrmMessageQueueService::Reserved12() {
  return 6;
}
int CBrmMessageQueueService::Reserved13() {
  return 6;
}

}  // namespace MQ
}  // namespace Brm

BRM_CAPI int BrmMQ_InitService() {
  return 0;
}
BRM_CAPI int BrmMQ_TermService() {
  return 0;
}
