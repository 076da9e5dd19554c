#include <windows.h>
#include <userenv.h>

#include <brm/pref/policy_loader.h>

namespace kpref {

PolicyMapEntry::PolicyMapEntry(Value* value, int level) : m_value(value), m_level(level) {}

PolicyMapEntry::~PolicyMapEntry() {
  delete m_value;
}

PolicyMapEntry* PolicyMapEntry::Clone() const {
  return new PolicyMapEntry(m_value ? m_value->DeepCopy() : nullptr, m_level);
}

PolicyMap::PolicyMap() {}

PolicyMap::~PolicyMap() {
  Clear();
}

void PolicyMap::SetEntry(const std::string& key, PolicyMapEntry* entry) {
  PolicyMapEntry*& slot = m_entries[key];
  if (slot != entry) delete slot;
  slot = entry;
}

PolicyMap* PolicyMap::Clone() const {
  PolicyMap* copy = new PolicyMap();
  for (const auto& entry : m_entries)
    copy->SetEntry(entry.first, entry.second ? entry.second->Clone() : nullptr);
  return copy;
}

void PolicyMap::Clear() {
  for (auto& entry : m_entries) delete entry.second;
  m_entries.clear();
}

AsyncPolicyLoader::AsyncPolicyLoader(IPolicyUpdatedEventObserver* observer)
    : m_current(nullptr), m_observer(observer) {}

AsyncPolicyLoader::~AsyncPolicyLoader() {
  m_observer = nullptr;
  delete m_current;
}

Brm::Time AsyncPolicyLoader::GetLastChangeTime() {
  return Brm::Time();
}

bool AsyncPolicyLoader::IsSettled(Brm::Time now) {
  const Brm::Time changed = GetLastChangeTime();
  if (changed.is_null()) return true;
  if (!(changed == m_lastChange)) {
    m_lastChange = changed;
    m_clock = now;
    return false;
  }
  return (now - m_clock).ToInternalValue() >= kSettleMicroseconds;
}

void AsyncPolicyLoader::ReloadNow(bool force) {
  const Brm::Time now = Brm::Time::Now();
  if (!force && !IsSettled(now)) return;
  delete m_current;
  m_current = nullptr;
  m_current = LoadPolicies();
}

PolicyChangeWatcher::PolicyChangeWatcher()
    : m_object(nullptr), m_callback(nullptr), m_context(nullptr), m_wait(nullptr), m_idle(true) {}

PolicyChangeWatcher::~PolicyChangeWatcher() {
  StopWatching();
}

bool PolicyChangeWatcher::StopWatching() {
  if (!m_wait) return false;
  // Returns only once callbacks in progress have finished.
  if (!::UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE)) return false;
  m_object = m_callback = m_context = m_wait = nullptr;
  m_idle = true;
  return true;
}

GroupPolicyEvents::GroupPolicyEvents()
    : m_userEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_machineEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_userRegistrationFailed(true),
      m_machineRegistrationFailed(true) {
  if (m_userEvent) m_userRegistrationFailed = !::RegisterGPNotification(m_userEvent, FALSE);
  if (m_machineEvent) m_machineRegistrationFailed = !::RegisterGPNotification(m_machineEvent, TRUE);
}

GroupPolicyEvents::~GroupPolicyEvents() {
  if (!m_userRegistrationFailed) ::UnregisterGPNotification(m_userEvent);
  m_userWatcher.StopWatching();
  if (!m_machineRegistrationFailed) ::UnregisterGPNotification(m_machineEvent);
  m_machineWatcher.StopWatching();
  for (void* event : {m_userEvent, m_machineEvent}) {
    if (!event) continue;
    ::ResetEvent(event);
    ::CloseHandle(event);
  }
  m_machineWatcher.StopWatching();
  m_userWatcher.StopWatching();
}

PolicyLoaderWin::PolicyLoaderWin(Brm::IKivoMessageLoop* loop, const Brm::CStringT<wchar_t>* policyKey,
                                 IPolicyUpdatedEventObserver* observer)
    : AsyncPolicyLoader(observer), m_initialized(false), m_events(nullptr), m_loop(loop) {
  if (policyKey) m_policyKey = *policyKey;
  if (m_loop) m_events = new GroupPolicyEvents();
}

PolicyLoaderWin::~PolicyLoaderWin() {
  delete m_events;
}

PolicyMap* PolicyLoaderWin::LoadPolicies() {
  return new PolicyMap();
}

void PolicyLoaderWin::InitOnWorker() {
  m_initialized = true;
}

}  // namespace kpref
