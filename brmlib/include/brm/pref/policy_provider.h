// The policy provider: the one process-wide object that knows the value of
// every policy id and where it came from. It keeps, per id, the values of
// its sources (web service, group policy, install options, the user's own
// settings, built-in defaults) in an item table, tells its observers which
// ids changed, and loads group policy on a worker thread of its own.
//
// Everything but the worker's loads runs on the thread that processes the
// default message loop (KivoWorkerFactory::GetDefaultMessageLoop); the
// provider takes no lock. Work items that the provider leaves queued for the
// default loop do nothing once it is destroyed.
#pragma once

#include <brm/base/value.h>
#include <brm/export.h>
#include <brm/pref/config_item.h>
#include <brm/pref/policy_descriptor.h>
#include <brm/pref/policy_loader.h>
#include <brm/pref/policy_stores.h>
#include <brm/text/cstring.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Brm {
class IKivoGeneralWorker;
}

namespace kpref {

// Implemented by the meeting client.
class IPolicyUpdateObserver {
 public:
  // Just before a full replacement of the user's settings is reported.
  virtual void OnUserSettingsReplaced() = 0;
  // The items of the ids of interest that changed; they belong to the item
  // table and are valid until the provider's next operation that may
  // delete items.
  virtual void OnPolicyUpdated(const std::map<int, IConfigItem*>& items) = 0;

 protected:
  ~IPolicyUpdateObserver() {}
};

class IPolicyProvider {
 public:
  virtual ~IPolicyProvider() {}
  // A null observer is ignored; a known one gets its id set replaced.
  virtual void AddObserver(IPolicyUpdateObserver* observer, const std::set<int>* ids) = 0;
  virtual void RemoveObserver(IPolicyUpdateObserver* observer) = 0;
  // Not the caller's; falls back to the built-in default.
  virtual IConfigItem* GetConfigItem(int id) = 0;
  virtual void AddStore(IPolicyStoreOfSource* store) = 0;
  virtual void RemoveStore(IPolicyStoreOfSource* store) = 0;
  // Takes the value. `skip` is left out of the notification.
  virtual void SetUserValue(int id, Value* value, int notify, IPolicyUpdateObserver* skip) = 0;
  virtual int PackUserSettings(Brm::CStringT<char>* out) = 0;
  virtual int ApplyUserSettings(const Brm::CStringT<char>* text, int full) = 0;
  virtual void ReloadPolicies() = 0;
  virtual void SetHoldPolicyUpdates(int hold) = 0;
  // Takes the value.
  virtual void SetWebMandatoryValue(const Brm::CStringT<char>* key, Value* value, int notify) = 0;
};

class BRM_API PolicyProvider : public IPolicyProvider,
                               public IPolicyUpdatedEventObserver,
                               public IPolicyStoreOfSource::IPolicyStoreObserver,
                               public IPolicyIDSearcher {
 public:
  PolicyProvider();
  virtual ~PolicyProvider();
  // 0 when already started or the worker cannot be made.
  int Init(const PolicyContext_s& context);
  // Ends the worker thread and deletes the loader and the worker; work
  // items still queued for the default loop find no provider afterwards.
  void Shutdown();

  virtual void AddObserver(IPolicyUpdateObserver* observer, const std::set<int>* ids);
  virtual void RemoveObserver(IPolicyUpdateObserver* observer);
  virtual IConfigItem* GetConfigItem(int id);
  virtual void AddStore(IPolicyStoreOfSource* store);
  virtual void RemoveStore(IPolicyStoreOfSource* store);
  virtual void SetUserValue(int id, Value* value, int notify, IPolicyUpdateObserver* skip);
  virtual int PackUserSettings(Brm::CStringT<char>* out);
  virtual int ApplyUserSettings(const Brm::CStringT<char>* text, int full);
  virtual void ReloadPolicies();
  virtual void SetHoldPolicyUpdates(int hold);
  virtual void SetWebMandatoryValue(const Brm::CStringT<char>* key, Value* value, int notify);

  virtual void OnPolicyUpdatedEvent();
  virtual void OnStoreUpdated(IPolicyStoreOfSource* store, int full);
  virtual int SearchPolicyID(const Brm::CStringT<char>& key);

  // Takes the map (sets *taken to 1); applies it unless updates are held.
  void OnPolicyMapLoaded(PolicyMap* map, int* taken);

  // The provider as its queued work items see it: null once it is gone.
  struct Link {
    PolicyProvider* provider;
  };

  class PolicyInitLoadMessage;
  class PolicyReloadMessage;

 private:
  PolicyProvider(const PolicyProvider&);
  PolicyProvider& operator=(const PolicyProvider&);
  typedef std::vector<std::pair<IPolicyUpdateObserver*, std::set<int> > > ObserverList;

  void NotifyObservers(const std::set<int>& changed, int force, IPolicyUpdateObserver* skip);
  bool IsObserver(IPolicyUpdateObserver* observer) const;
  void PostReload();

  int m_started;
  PolicyContext_s m_context;
  ObserverList m_observers;
  PolicyLoaderWin* m_loader;  // owned
  ConfigItemTable m_items;
  Brm::IKivoGeneralWorker* m_worker;          // owned
  std::map<Brm::CStringT<char>, int> m_keys;  // lower-cased known text to id
  MSIPolicyStore m_installStore;
  MSIPolicyStore m_recommendedStore;
  WebMandatoryPolicyStore m_webStore;
  IPolicyStoreOfSource* m_userStore;  // not owned
  std::set<int> m_pending;
  int m_hold;
  PolicyMap* m_heldMap;  // owned
  std::shared_ptr<Link> m_link;
};

// The process-wide provider: the existing one (the context is then
// ignored), or a new one on which Init ran; null when it cannot be made.
BRM_API IPolicyProvider* CreatePolicyProvider(const PolicyContext_s& context);
BRM_API IPolicyProvider* GetPolicyProvider();
BRM_API void DestoryPolicyProvider();
// The known name of the id, or null outside 0 to 242.
BRM_API const char* QueryKnownStrViaID(kPolicyId id);

}  // namespace kpref
