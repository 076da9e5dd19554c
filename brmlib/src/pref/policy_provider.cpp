#include <brm/messaging/worker.h>
#include <brm/pref/policy_provider.h>

#include <new>

#include "policy_table.h"

#pragma push_macro("PostMessage")
#undef PostMessage

namespace kpref {

namespace {

IPolicyProvider* g_provider = nullptr;

bool IsPolicyId(int id) {
  return static_cast<unsigned int>(id) < static_cast<unsigned int>(kPolicyIdCount);
}

}  // namespace

// Runs the loader's first load on the worker thread.
class PolicyProvider::PolicyInitLoadMessage : public Brm::IBasicWorkingMessage {
 public:
  PolicyInitLoadMessage(const std::shared_ptr<Link>& link, PolicyLoaderWin* loader)
      : m_link(link), m_loader(loader) {}
  virtual void Run() {
    if (!m_loader) return;
    m_loader->InitOnWorker();
    if (!(m_loader->GetRememberedChangeTime() == m_loader->GetLastChangeTime())) m_loader->ReloadNow(false);
  }
  virtual void OnResponse() {}

 private:
  std::shared_ptr<Link> m_link;
  PolicyLoaderWin* m_loader;  // not owned; ended with the worker thread
};

// Loads group policy on the worker thread and applies the map on the
// default loop, when the provider is still there.
class PolicyProvider::PolicyReloadMessage : public Brm::IBasicWorkingMessage {
 public:
  PolicyReloadMessage(const std::shared_ptr<Link>& link, PolicyLoaderWin* loader)
      : m_link(link), m_loader(loader), m_map(nullptr) {}
  virtual ~PolicyReloadMessage() { delete m_map; }
  virtual void Run() {
    if (!m_loader) return;
    m_loader->ReloadNow(true);
    const PolicyMap* current = m_loader->GetCurrentMap();
    m_map = current ? current->Clone() : nullptr;
  }
  virtual void OnResponse() {
    PolicyProvider* provider = m_link ? m_link->provider : nullptr;
    if (!provider || !m_map) return;
    int taken = 0;
    provider->OnPolicyMapLoaded(m_map, &taken);
    if (taken) m_map = nullptr;
  }

 private:
  std::shared_ptr<Link> m_link;
  PolicyLoaderWin* m_loader;  // not owned; ended with the worker thread
  PolicyMap* m_map;           // owned until the provider takes it
};

PolicyProvider::PolicyProvider()
    : m_started(0),
      m_loader(nullptr),
      m_worker(nullptr),
      m_installStore(kPolicySourceInstall),
      m_recommendedStore(kPolicySourcePackageRecommend),
      m_userStore(nullptr),
      m_hold(0),
      m_heldMap(nullptr),
      m_link(std::make_shared<Link>()) {
  m_link->provider = this;
  for (int id = 0; id < kPolicyIdCount; ++id) {
    Brm::CStringT<char> key(QueryKnownStrViaID(static_cast<kPolicyId>(id)));
    key.MakeLower();
    m_keys.insert(std::make_pair(key, id));
  }
}

PolicyProvider::~PolicyProvider() {
  m_link->provider = nullptr;
  Shutdown();
  delete m_heldMap;
}

int PolicyProvider::Init(const PolicyContext_s& context) {
  if (m_started) return 0;
  m_worker = Brm::KivoWorkerFactory::MakeWorker();
  if (!m_worker) return 0;
  m_context = context;
  m_loader = new PolicyLoaderWin(m_worker->GetMessageLoop(), &m_context.m_policyKey,
                                 static_cast<IPolicyUpdatedEventObserver*>(this));
  if (m_worker->Start()) {
    m_started = 1;
    m_loader->RememberChangeTime(m_loader->GetLastChangeTime());
    if (PolicyMap* map = m_loader->LoadPolicies()) {
      std::set<int> ignored;
      m_items.MergePolicyMap(map, this, &ignored);
      delete map;
    }
    m_worker->PostMessage(new PolicyInitLoadMessage(m_link, m_loader),
                          Brm::KivoWorkerFactory::GetDefaultMessageLoop());
  } else {
    Brm::KivoWorkerFactory::DestroyWorker(m_worker);
    m_worker = nullptr;
    delete m_loader;
    m_loader = nullptr;
  }
  m_installStore.LoadInstallOptions();
  AddStore(&m_installStore);
  m_recommendedStore.LoadInstallOptions();
  AddStore(&m_recommendedStore);
  AddStore(&m_webStore);
  return 1;
}

void PolicyProvider::Shutdown() {
  if (m_started && m_worker) {
    // The worker runs what was queued before the quit item, so the loader
    // is idle once the thread has ended.
    m_worker->PostQuit();
    m_worker->Join();
  }
  delete m_loader;
  m_loader = nullptr;
  if (m_worker) Brm::KivoWorkerFactory::DestroyWorker(m_worker);
  m_worker = nullptr;
  m_observers.clear();
  m_started = 0;
}

void PolicyProvider::AddObserver(IPolicyUpdateObserver* observer, const std::set<int>* ids) {
  if (!observer) return;
  const std::set<int> wanted = ids ? *ids : std::set<int>();
  for (auto& entry : m_observers) {
    if (entry.first == observer) {
      if (ids != &entry.second) entry.second = wanted;
      return;
    }
  }
  m_observers.push_back(std::make_pair(observer, wanted));
}

void PolicyProvider::RemoveObserver(IPolicyUpdateObserver* observer) {
  if (!observer) return;
  for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
    if (it->first == observer) {
      m_observers.erase(it);
      return;
    }
  }
}

IConfigItem* PolicyProvider::GetConfigItem(int id) {
  return m_items.GetItem(id);
}

void PolicyProvider::AddStore(IPolicyStoreOfSource* store) {
  if (!store) return;
  store->SetObserver(this);
  const bool user = store->GetSourceType() == kPolicySourceUser;
  if (user) m_userStore = store;
  std::set<int> changed;
  m_items.ReloadStore(store, &changed);
  if (!user) NotifyObservers(changed, 0, nullptr);
}

void PolicyProvider::RemoveStore(IPolicyStoreOfSource* store) {
  if (!store) return;
  store->SetObserver(nullptr);
  if (store->GetSourceType() == kPolicySourceUser && store == m_userStore) m_userStore = nullptr;
  std::set<int> changed;
  m_items.DropStore(store, &changed);
  NotifyObservers(changed, 0, nullptr);
}

void PolicyProvider::SetUserValue(int id, Value* value, int notify, IPolicyUpdateObserver* skip) {
  if (!IsPolicyId(id)) {
    delete value;
    return;
  }
  if (!value) return;
  if (m_userStore) {
    int owned = 0;
    Value* current = m_userStore->GetValue(id, &owned);
    const bool same = IsSameValue(current, value) != 0;
    if (owned) delete current;
    if (same) {
      delete value;
      return;
    }
    m_userStore->SetValue(id, value->DeepCopy(), notify);
  }
  m_items.SetItemValue(id, kPolicySourceUser, value);
  m_pending.insert(id);
  if (notify) {
    const std::set<int> pending = m_pending;
    m_pending.clear();
    NotifyObservers(pending, 1, skip);
  }
}

int PolicyProvider::PackUserSettings(Brm::CStringT<char>* out) {
  return m_userStore ? m_userStore->Pack(out) : 0;
}

int PolicyProvider::ApplyUserSettings(const Brm::CStringT<char>* text, int full) {
  if (!m_userStore) return 0;
  if (!m_userStore->Apply(text, full)) return 0;
  OnStoreUpdated(m_userStore, full);
  return 1;
}

void PolicyProvider::PostReload() {
  if (!m_started || !m_worker) return;
  m_worker->PostMessage(new PolicyReloadMessage(m_link, m_loader),
                        Brm::KivoWorkerFactory::GetDefaultMessageLoop());
}

void PolicyProvider::ReloadPolicies() {
  PostReload();
}

void PolicyProvider::OnPolicyUpdatedEvent() {
  PostReload();
}

void PolicyProvider::SetHoldPolicyUpdates(int hold) {
  m_hold = hold;
  if (hold || !m_heldMap) return;
  PolicyMap* map = m_heldMap;
  m_heldMap = nullptr;
  std::set<int> changed;
  m_items.MergePolicyMap(map, this, &changed);
  delete map;
  NotifyObservers(changed, 0, nullptr);
}

void PolicyProvider::SetWebMandatoryValue(const Brm::CStringT<char>* key, Value* value, int notify) {
  const int id = key && !key->IsEmpty() ? SearchPolicyID(*key) : kPolicyIdCount;
  if (IsPolicyId(id) && value) {
    m_webStore.SetValue(id, value->DeepCopy(), 0);
    m_items.SetItemValue(id, kPolicySourceWebMandatory, value);
    m_pending.insert(id);
  } else {
    delete value;
  }
  if (notify) {
    const std::set<int> pending = m_pending;
    m_pending.clear();
    NotifyObservers(pending, 1, nullptr);
  }
}

void PolicyProvider::OnStoreUpdated(IPolicyStoreOfSource* store, int full) {
  std::set<int> changed;
  if (store) m_items.ReloadStore(store, &changed);
  const bool userReplaced = full && store && store->GetSourceType() == kPolicySourceUser;
  if (userReplaced) {
    const ObserverList observers = m_observers;
    for (const auto& entry : observers) {
      if (entry.first && IsObserver(entry.first)) entry.first->OnUserSettingsReplaced();
    }
  }
  if (!full && changed.empty()) return;
  NotifyObservers(changed, userReplaced ? 1 : 0, nullptr);
}

int PolicyProvider::SearchPolicyID(const Brm::CStringT<char>& key) {
  if (key.IsEmpty()) return kPolicyIdCount;
  Brm::CStringT<char> lower(key);
  lower.MakeLower();
  const auto found = m_keys.find(lower);
  return found == m_keys.end() ? kPolicyIdCount : found->second;
}

void PolicyProvider::OnPolicyMapLoaded(PolicyMap* map, int* taken) {
  if (taken) *taken = 1;
  if (m_hold) {
    delete m_heldMap;
    m_heldMap = map;
    return;
  }
  std::set<int> changed;
  m_items.MergePolicyMap(map, this, &changed);
  delete map;
  NotifyObservers(changed, 0, nullptr);
}

void PolicyProvider::NotifyObservers(const std::set<int>& changed, int force, IPolicyUpdateObserver* skip) {
  // A copy: an observer may add or remove observers while it is told; one
  // removed meanwhile (and perhaps deleted) is not told.
  const ObserverList observers = m_observers;
  for (const auto& entry : observers) {
    if (!entry.first || entry.first == skip || !IsObserver(entry.first)) continue;
    std::map<int, IConfigItem*> items;
    for (int id : entry.second) {
      if (!changed.empty() && changed.find(id) == changed.end()) continue;
      if (IConfigItem* item = m_items.GetItem(id)) items.insert(std::make_pair(id, item));
    }
    if (!items.empty() || force) entry.first->OnPolicyUpdated(items);
  }
}

bool PolicyProvider::IsObserver(IPolicyUpdateObserver* observer) const {
  for (const auto& entry : m_observers)
    if (entry.first == observer) return true;
  return false;
}

IPolicyProvider* CreatePolicyProvider(const PolicyContext_s& context) {
  if (g_provider) return g_provider;
  PolicyProvider* provider = new (std::nothrow) PolicyProvider();
  if (!provider) return nullptr;
  if (!provider->Init(context)) {
    delete provider;
    return nullptr;
  }
  g_provider = provider;
  return provider;
}

IPolicyProvider* GetPolicyProvider() {
  return g_provider;
}

void DestoryPolicyProvider() {
  if (!g_provider) return;
  PolicyProvider* provider = static_cast<PolicyProvider*>(g_provider);
  provider->Shutdown();
  g_provider = nullptr;
  delete provider;
}

const char* QueryKnownStrViaID(kPolicyId id) {
  if (!IsPolicyId(id)) return nullptr;
  return kPolicyRows[id].name;
}

}  // namespace kpref

#pragma pop_macro("PostMessage")
