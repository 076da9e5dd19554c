#include <brm/pref/config_item.h>
#include <brm/pref/policy_descriptor.h>
#include <brm/pref/policy_loader.h>

#include <string>

#include "policy_table.h"

namespace kpref {

namespace {

const int kSourcesAboveUser = kPolicySourceInstall | kPolicySourceGroupMandatory | kPolicySourceWebMandatory;

bool IsPolicyId(int id) {
  return static_cast<unsigned int>(id) < static_cast<unsigned int>(kPolicyIdCount);
}

// The slot of a one-bit source up to 0x80, else -1.
int SlotOf(int source) {
  if (source <= 0 || source > kPolicySourceWebMandatory || (source & (source - 1)) != 0) return -1;
  return __builtin_ctz(static_cast<unsigned int>(source));
}

// Whether the table keeps a value of the source for the id.
bool Keeps(int id, int source) {
  return IsPolicyId(id) && SlotOf(source) >= 0;
}

void DeleteAll(ConfigItemTable::Collection& values) {
  for (auto& entry : values) delete entry.second;
  values.clear();
}

// Adds the id unless the value just removed for it counts as the same.
void Report(ConfigItemTable::ChangedSet* changed, const ConfigItemTable::Collection& removed, int id,
            const Value* value) {
  if (!changed) return;
  const auto previous = removed.find(id);
  if (previous != removed.end() && IsSameValue(previous->second, value)) return;
  changed->insert(id);
}

}  // namespace

ConfigItem::ConfigItem() : m_values(), m_mask(0) {}

ConfigItem::~ConfigItem() {
  for (Value* value : m_values) delete value;
}

bool ConfigItem::IsModifiable() const {
  return (m_mask & kSourcesAboveUser) == 0;
}

Value* ConfigItem::GetSourceValue(int source) const {
  const int slot = SlotOf(source);
  return slot < 0 ? nullptr : m_values[slot];
}

Value* ConfigItem::GetEffectiveValue() const {
  const unsigned int present = static_cast<unsigned int>(m_mask) & 0xFFu;
  if (present == 0) return nullptr;
  return m_values[31 - __builtin_clz(present)];
}

bool ConfigItem::IsUserValue() const {
  return (m_mask & kPolicySourceUser) != 0 && static_cast<unsigned int>(m_mask) < 0x20u;
}

int ConfigItem::GetSources() const {
  return m_mask;
}

void ConfigItem::SetSourceValue(int source, Value* value) {
  const int slot = SlotOf(source);
  if (!value || slot < 0) return;
  if (m_values[slot] != value) delete m_values[slot];
  m_values[slot] = value;
  m_mask |= source;
}

int ConfigItem::TakeSourceValue(int source, Value** out) {
  const int slot = SlotOf(source);
  if (slot >= 0 && m_values[slot]) {
    *out = m_values[slot];
    m_values[slot] = nullptr;
  }
  m_mask &= ~source;
  return m_mask;
}

ConfigItemTable::ConfigItemTable() : m_items() {}

ConfigItemTable::~ConfigItemTable() {
  for (ConfigItem*& item : m_items) {
    delete item;
    item = nullptr;
  }
  DeleteAll(m_defaults);
}

IConfigItem* ConfigItemTable::GetItem(int id) {
  if (IsPolicyId(id) && m_items[id]) return m_items[id];
  if (m_defaults.empty()) {
    for (const PolicyRow& row : kPolicyRows) {
      if (row.valueType == Value::TYPE_BOOLEAN)
        m_defaults.insert(std::make_pair(row.id, Value::CreateBooleanValue(row.initial != 0)));
    }
  }
  const auto initial = m_defaults.find(id);
  if (initial == m_defaults.end() || !initial->second) return nullptr;
  // A copy: the default stays the table's, whatever later happens to the
  // item (243 stores nothing, so the copy is freed again).
  Value* copy = initial->second->DeepCopy();
  SetItemValue(id, kPolicySourceDefault, copy);
  if (IsPolicyId(id) && m_items[id]) return m_items[id];
  delete copy;
  return nullptr;
}

void ConfigItemTable::SetItemValue(int id, int source, Value* value) {
  if (!Keeps(id, source) || !value) return;
  if (!m_items[id]) m_items[id] = new ConfigItem();
  m_items[id]->SetSourceValue(source, value);
}

bool ConfigItemTable::StripItemSources(int id, int first, int second, Collection* removed) {
  if (!IsPolicyId(id) || !m_items[id]) return false;
  ConfigItem* item = m_items[id];
  Value* firstValue = nullptr;
  Value* secondValue = nullptr;
  if (item->GetSources() & first) item->TakeSourceValue(first, &firstValue);
  if (second != 0 && (item->GetSources() & second)) item->TakeSourceValue(second, &secondValue);
  Value* kept = firstValue;
  Value* dropped = secondValue;
  if (second > first && secondValue) {
    kept = secondValue;
    dropped = firstValue;
  }
  delete dropped;
  if (kept) {
    if (removed) {
      Value*& slot = (*removed)[id];
      delete slot;
      slot = kept;
    } else {
      delete kept;
    }
  }
  if (item->GetSources() != 0) return false;
  delete item;
  m_items[id] = nullptr;
  return true;
}

void ConfigItemTable::StripSources(int first, int second, Collection* removed) {
  for (int id = 0; id < kIds; ++id) StripItemSources(id, first, second, removed);
}

void ConfigItemTable::MergePolicyMap(const PolicyMap* map, IPolicyIDSearcher* searcher, ChangedSet* changed) {
  if (!map || !searcher) return;
  Collection removed;
  StripSources(kPolicySourceGroupMandatory, kPolicySourceGroupRecommended, &removed);
  for (const auto& entry : map->GetEntries()) {
    const int id = searcher->SearchPolicyID(Brm::CStringT<char>(entry.first.c_str(), entry.first.size()));
    const PolicyMapEntry* policy = entry.second;
    if (!Keeps(id, policy ? policy->m_level : 0) || !policy->m_value) continue;
    SetItemValue(id, policy->m_level, policy->m_value->DeepCopy());
    Report(changed, removed, id, policy->m_value);
  }
  DeleteAll(removed);
}

void ConfigItemTable::ReloadStore(IPolicyStoreOfSource* store, ChangedSet* changed) {
  if (!store) return;
  const int source = store->GetSourceType();
  Collection removed;
  StripSources(source, 0, &removed);
  for (int id = 0; id < kPolicyIdCount; ++id) {
    int owned = 0;
    Value* value = store->GetValue(id, &owned);
    if (!value) continue;
    Report(changed, removed, id, value);
    if (Keeps(id, source)) {
      SetItemValue(id, source, owned ? value : value->DeepCopy());
    } else if (owned) {
      delete value;  // the table refuses the source: nobody else would free it
    }
  }
  DeleteAll(removed);
}

void ConfigItemTable::DropStore(IPolicyStoreOfSource* store, ChangedSet* changed) {
  if (!store) return;
  const int source = store->GetSourceType();
  Collection removed;
  for (int id = 0; id < kPolicyIdCount; ++id) {
    int owned = 0;
    Value* value = store->GetValue(id, &owned);
    if (!value) continue;
    StripItemSources(id, source, 0, &removed);
    if (changed) changed->insert(id);
    if (owned) delete value;
  }
  DeleteAll(removed);
}

int IsSameValue(const Value* a, const Value* b) {
  if (!a || !b) return a == b ? 1 : 0;
  // Another kind is another value, even one that reads the same.
  if (a->GetType() != b->GetType()) return 0;
  switch (a->GetType()) {
    case Value::TYPE_BOOLEAN: {
      bool x = false, y = false;
      a->GetAsBoolean(&x);
      b->GetAsBoolean(&y);
      return x == y ? 1 : 0;
    }
    case Value::TYPE_INTEGER: {
      int x = 0, y = 0;
      a->GetAsInteger(&x);
      b->GetAsInteger(&y);
      return x == y ? 1 : 0;
    }
    case Value::TYPE_STRING: {
      std::string x, y;
      a->GetAsString(&x);
      b->GetAsString(&y);
      return x == y ? 1 : 0;
    }
    default:
      return 1;
  }
}

}  // namespace kpref
