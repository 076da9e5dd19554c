// The group-policy loader: the policy provider's source of group-policy
// maps (key text to a value and a level, 0x40 mandatory or 0x04
// recommended). It lives on the provider's worker thread; its change events
// are registered with the system, but it loads on request only. In this
// library the Windows loader reads no policy values: every load gives an
// empty map.
#pragma once

#include <brm/base/value.h>
#include <brm/export.h>
#include <brm/text/cstring.h>
#include <brm/time/time.h>

#include <map>
#include <string>

namespace Brm {
class IKivoMessageLoop;
}

namespace kpref {

class IPolicyUpdatedEventObserver {
 public:
  virtual void OnPolicyUpdatedEvent() = 0;

 protected:
  ~IPolicyUpdatedEventObserver() {}
};

class BRM_API PolicyMapEntry {
 public:
  // Takes the value (may be null).
  PolicyMapEntry(Value* value, int level);
  ~PolicyMapEntry();
  PolicyMapEntry* Clone() const;  // the caller's

  Value* m_value;
  int m_level;

 private:
  PolicyMapEntry(const PolicyMapEntry&);
  PolicyMapEntry& operator=(const PolicyMapEntry&);
};

class BRM_API PolicyMap {
 public:
  typedef std::map<std::string, PolicyMapEntry*> Entries;

  PolicyMap();
  virtual ~PolicyMap();
  // Takes the entry; one already stored under the key is freed.
  void SetEntry(const std::string& key, PolicyMapEntry* entry);
  PolicyMap* Clone() const;  // the caller's
  void Clear();
  const Entries& GetEntries() const { return m_entries; }

 private:
  PolicyMap(const PolicyMap&);
  PolicyMap& operator=(const PolicyMap&);

  Entries m_entries;  // owned
};

class BRM_API AsyncPolicyLoader {
 public:
  // How long the source must stay unchanged before a load without force.
  static const int64_t kSettleMicroseconds = 5000000;

  explicit AsyncPolicyLoader(IPolicyUpdatedEventObserver* observer);
  virtual ~AsyncPolicyLoader();
  virtual PolicyMap* LoadPolicies() = 0;  // a new map, the caller's
  virtual void InitOnWorker() = 0;
  // The time of the source's last change; the null time when unknown.
  virtual Brm::Time GetLastChangeTime();

  // Replaces the current map by a new load, unless without force the
  // source has not settled yet.
  void ReloadNow(bool force);
  // True when a load now would not catch the source in mid-change.
  bool IsSettled(Brm::Time now);
  const PolicyMap* GetCurrentMap() const { return m_current; }
  Brm::Time GetRememberedChangeTime() const { return m_lastChange; }
  void RememberChangeTime(Brm::Time time) { m_lastChange = time; }

 private:
  AsyncPolicyLoader(const AsyncPolicyLoader&);
  AsyncPolicyLoader& operator=(const AsyncPolicyLoader&);

  Brm::Time m_lastChange;
  Brm::Time m_clock;                        // when m_lastChange was taken
  PolicyMap* m_current;                     // owned
  IPolicyUpdatedEventObserver* m_observer;  // not owned
};

// One wait on a policy event. Nothing in this library starts one; stopping
// blocks until callbacks in progress have finished.
class BRM_API PolicyChangeWatcher {
 public:
  PolicyChangeWatcher();
  ~PolicyChangeWatcher();
  // False when it was not watching or the wait could not be cancelled.
  bool StopWatching();

 private:
  void* m_object;
  void* m_callback;
  void* m_context;
  void* m_wait;  // the wait registration
  bool m_idle;
};

// The user and machine group-policy change events, registered with the
// system for as long as the block lives.
class BRM_API GroupPolicyEvents {
 public:
  GroupPolicyEvents();
  ~GroupPolicyEvents();

  void* m_userEvent;
  void* m_machineEvent;
  bool m_userRegistrationFailed;
  bool m_machineRegistrationFailed;
  PolicyChangeWatcher m_userWatcher;
  PolicyChangeWatcher m_machineWatcher;

 private:
  GroupPolicyEvents(const GroupPolicyEvents&);
  GroupPolicyEvents& operator=(const GroupPolicyEvents&);
};

class BRM_API PolicyLoaderWin : public AsyncPolicyLoader {
 public:
  // Without a message loop no change events are registered.
  PolicyLoaderWin(Brm::IKivoMessageLoop* loop, const Brm::CStringT<wchar_t>* policyKey,
                  IPolicyUpdatedEventObserver* observer);
  virtual ~PolicyLoaderWin();
  virtual PolicyMap* LoadPolicies();
  virtual void InitOnWorker();
  bool IsInitialized() const { return m_initialized; }
  const GroupPolicyEvents* GetEvents() const { return m_events; }

 private:
  bool m_initialized;
  Brm::CStringT<wchar_t> m_policyKey;  // kept, not read
  GroupPolicyEvents* m_events;         // owned; null without a loop
  Brm::IKivoMessageLoop* m_loop;       // not owned
};

}  // namespace kpref
