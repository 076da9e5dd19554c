#include <brm/pref/policy_descriptor.h>

#include <map>
#include <sstream>
#include <string>

#include "policy_table.h"

namespace kpref {

#define BRM_POLICY_TYPE_B Value::TYPE_BOOLEAN
#define BRM_POLICY_TYPE_I Value::TYPE_INTEGER
#define BRM_POLICY_TYPE_S Value::TYPE_STRING
const PolicyRow kPolicyRows[kPolicyRowCount] = {
#define BRM_POLICY(id, name, value, type, key, flag, contrary, initial) \
  {id, id == kPolicyIdCount ? "" : #name, BRM_POLICY_TYPE_##value, type, L"" key, flag, contrary, initial},
#include <brm/pref/policy_table.def>
#undef BRM_POLICY
};

PolicyContext_s::PolicyContext_s() : m_type(4) {}
PolicyContext_s::PolicyContext_s(const PolicyContext_s& other)
    : m_type(other.m_type), m_name(other.m_name), m_policyKey(other.m_policyKey) {}
PolicyContext_s& PolicyContext_s::operator=(const PolicyContext_s& other) {
  m_type = other.m_type;
  m_name = other.m_name;
  m_policyKey = other.m_policyKey;
  return *this;
}
PolicyContext_s::~PolicyContext_s() {}

}  // namespace kpref

namespace Brm {

namespace {

// "<type>:<flag>@<key in the ANSI code page>"; value type and contrary take
// no part.
std::string TextKey(const PolicyDescriptor& descriptor) {
  std::ostringstream text;
  text << static_cast<int>(descriptor.GetType()) << ":" << descriptor.GetLegacyOptionFlag() << "@"
       << CStringT<char>(descriptor.GetLegacyKeyID().c_str()).c_str();
  return text.str();
}

struct PolicyMaps {
  std::map<int, PolicyDescriptor> forward;
  std::map<std::string, int> reverse;  // std::string orders by unsigned bytes
};

PolicyMaps BuildMaps() {
  PolicyMaps maps;
  for (const kpref::PolicyRow& row : kpref::kPolicyRows) {
    const CStringT<wchar_t> key(row.key);
    PolicyDescriptor descriptor;
    if (row.descriptorType == PolicyDescriptor::kOptionBit) {
      descriptor = PolicyDescriptor(key, row.optionFlag, row.contrary);
    } else if (row.descriptorType >= PolicyDescriptor::kSettingKey3 &&
               row.descriptorType <= PolicyDescriptor::kSettingKey5) {
      descriptor = PolicyDescriptor(static_cast<PolicyDescriptor::DescriptorType>(row.descriptorType), key,
                                    row.contrary, row.valueType);
    } else {
      continue;
    }
    // An insert never replaces, so the lowest id would win a shared key.
    maps.forward.insert(std::make_pair(row.id, descriptor));
    maps.reverse.insert(std::make_pair(TextKey(descriptor), row.id));
  }
  return maps;
}

// Filled once, on the first lookup, whatever the threads.
const PolicyMaps& Maps() {
  static const PolicyMaps maps = BuildMaps();
  return maps;
}

}  // namespace

PolicyDescriptor::PolicyDescriptor()
    : m_type(kNone),
      m_policyId(kpref::kPolicy_None),
      m_legacyOptionFlag(0),
      m_contrary(0),
      m_valueType(Value::TYPE_NULL) {}

PolicyDescriptor::PolicyDescriptor(kpref::kPolicyId id)
    : m_type(kPolicyID),
      m_policyId(id),
      m_legacyOptionFlag(0),
      m_contrary(0),
      m_valueType(Value::TYPE_NULL) {}

PolicyDescriptor::PolicyDescriptor(const CStringT<wchar_t>& key, uint64_t optionFlag, int contrary)
    : m_type(kOptionBit),
      m_policyId(kpref::kPolicy_None),
      m_legacyKeyId(key),
      m_legacyOptionFlag(optionFlag),
      m_contrary(contrary),
      m_valueType(Value::TYPE_BOOLEAN) {}

PolicyDescriptor::PolicyDescriptor(DescriptorType type, const CStringT<wchar_t>& key, int contrary,
                                   Value::ValueType valueType)
    : m_type(type),
      m_policyId(kpref::kPolicy_None),
      m_legacyKeyId(key),
      m_legacyOptionFlag(0),
      m_contrary(contrary),
      m_valueType(valueType) {}

PolicyDescriptor::PolicyDescriptor(const PolicyDescriptor& other)
    : m_type(other.m_type),
      m_policyId(other.m_policyId),
      m_legacyKeyId(other.m_legacyKeyId),
      m_legacyOptionFlag(other.m_legacyOptionFlag),
      m_contrary(other.m_contrary),
      m_valueType(other.m_valueType) {}

PolicyDescriptor& PolicyDescriptor::operator=(const PolicyDescriptor& other) {
  m_type = other.m_type;
  m_policyId = other.m_policyId;
  m_legacyKeyId = other.m_legacyKeyId;
  m_legacyOptionFlag = other.m_legacyOptionFlag;
  m_contrary = other.m_contrary;
  m_valueType = other.m_valueType;
  return *this;
}

PolicyDescriptor::~PolicyDescriptor() {}

bool PolicyDescriptor::operator==(const PolicyDescriptor& other) const {
  return m_type == other.m_type && m_policyId == other.m_policyId &&
         m_legacyKeyId.Compare(other.m_legacyKeyId.c_str()) == 0 &&
         m_legacyOptionFlag == other.m_legacyOptionFlag && m_contrary == other.m_contrary;
}

int PolicyDescriptor::IsValid() const {
  switch (m_type) {
    case kPolicyID:
      return m_policyId >= 0 && m_policyId < kpref::kPolicyIdCount ? 1 : 0;
    case kOptionBit:
      return !m_legacyKeyId.IsEmpty() && m_legacyOptionFlag != 0 ? 1 : 0;
    case kSettingKey3:
    case kSettingKey4:
    case kSettingKey5:
      return m_legacyKeyId.IsEmpty() ? 0 : 1;
    default:
      return 0;
  }
}

PolicyDescriptor PolicyDescriptorFromPolicyID(kpref::kPolicyId id) {
  const std::map<int, PolicyDescriptor>& forward = Maps().forward;
  const auto found = forward.find(id);
  return found == forward.end() ? PolicyDescriptor() : found->second;
}

kpref::kPolicyId PolicyIDFromPolicyDescriptor(const PolicyDescriptor& descriptor) {
  if (descriptor.GetType() == PolicyDescriptor::kNone) return kpref::kPolicy_None;
  if (descriptor.GetType() == PolicyDescriptor::kPolicyID) return descriptor.GetPolicyID();
  const std::map<std::string, int>& reverse = Maps().reverse;
  const auto found = reverse.find(TextKey(descriptor));
  return found == reverse.end() ? kpref::kPolicy_None : static_cast<kpref::kPolicyId>(found->second);
}

int VisitAllPolicyDescriptors(IPolicyDescriptorVistor* visitor, void* context) {
  if (!visitor) return 0;
  int stop = 0;
  int result = 1;
  for (const auto& entry : Maps().forward) {
    if (!visitor->Visit(context, static_cast<kpref::kPolicyId>(entry.first), entry.second, &stop)) result = 0;
    if (stop) return result;
  }
  return result;
}

}  // namespace Brm
