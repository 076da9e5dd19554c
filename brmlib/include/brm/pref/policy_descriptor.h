// Policy ids and their descriptors: every policy that an administrator, an
// installer, the web service or the user can fix has an id (0 to 242; 243
// means none) and, for 181 of them, a descriptor that says where the meeting
// client keeps the same setting in its own settings.
//
// The table (brm/pref/policy_table.def) is read into two process-wide maps
// on the first lookup, whatever the threads, and only read afterwards. No
// lookup reports an error: an id without a descriptor gives a bare
// descriptor, a descriptor that names no policy gives 243.
#pragma once

#include <brm/base/value.h>
#include <brm/export.h>
#include <brm/text/cstring.h>

#include <stdint.h>

namespace kpref {

#define BRM_POLICY_BIT(bit) (1ull << (bit))
enum kPolicyId : int {
#define BRM_POLICY(id, name, value, type, key, flag, contrary, initial) kPolicy_##name = id,
#include <brm/pref/policy_table.def>
#undef BRM_POLICY
};

const int kPolicyIdCount = kPolicy_None;  // 243, also "no policy"

// The argument with which the meeting client creates the policy provider;
// the library only keeps it (the second text goes to the group-policy
// loader).
struct BRM_API PolicyContext_s {
  PolicyContext_s();
  PolicyContext_s(const PolicyContext_s& other);
  PolicyContext_s& operator=(const PolicyContext_s& other);
  ~PolicyContext_s();

  int m_type;
  Brm::CStringT<wchar_t> m_name;
  Brm::CStringT<wchar_t> m_policyKey;
};

}  // namespace kpref

namespace Brm {

class BRM_API PolicyDescriptor {
 public:
  enum DescriptorType : int {
    kNone = 0,         // a bare descriptor, never valid
    kPolicyID = 1,     // a policy by its id alone
    kOptionBit = 2,    // one bit of an option mask; always Boolean
    kSettingKey3 = 3,  // types 3 to 5: a setting named by its key alone
    kSettingKey4 = 4,
    kSettingKey5 = 5,
  };

  PolicyDescriptor();
  explicit PolicyDescriptor(kpref::kPolicyId id);
  // Type 2, Boolean.
  PolicyDescriptor(const CStringT<wchar_t>& key, uint64_t optionFlag, int contrary);
  PolicyDescriptor(DescriptorType type, const CStringT<wchar_t>& key, int contrary,
                   Value::ValueType valueType);
  PolicyDescriptor(const PolicyDescriptor& other);
  PolicyDescriptor& operator=(const PolicyDescriptor& other);
  ~PolicyDescriptor();

  // Type, policy id, key (exact), option flag and contrary; not the value
  // type.
  bool operator==(const PolicyDescriptor& other) const;

  DescriptorType GetType() const { return m_type; }
  kpref::kPolicyId GetPolicyID() const { return m_policyId; }
  const CStringT<wchar_t>& GetLegacyKeyID() const { return m_legacyKeyId; }
  uint64_t GetLegacyOptionFlag() const { return m_legacyOptionFlag; }
  int GetContrary() const { return m_contrary; }
  Value::ValueType GetPolicyValueType() const { return m_valueType; }
  void SetPolicyValueType(Value::ValueType type) { m_valueType = type; }
  // Type 1: 0 <= id < 243; type 2: a key and a flag; types 3 to 5: a key.
  int IsValid() const;

 private:
  DescriptorType m_type;
  kpref::kPolicyId m_policyId;
  CStringT<wchar_t> m_legacyKeyId;
  uint64_t m_legacyOptionFlag;
  int m_contrary;
  Value::ValueType m_valueType;
};

// Implemented by the caller of VisitAllPolicyDescriptors. The descriptor is
// the stored one and valid during the call only; a non-zero *stop ends the
// walk after this call.
class IPolicyDescriptorVistor {
 public:
  virtual int Visit(void* context, kpref::kPolicyId id, const PolicyDescriptor& descriptor, int* stop) = 0;

 protected:
  ~IPolicyDescriptorVistor() {}
};

// A copy of the id's stored descriptor, or a bare one.
BRM_API PolicyDescriptor PolicyDescriptorFromPolicyID(kpref::kPolicyId id);
// Type 0 gives 243 and type 1 its own id; the others the id stored under
// the descriptor's text key, or 243.
BRM_API kpref::kPolicyId PolicyIDFromPolicyDescriptor(const PolicyDescriptor& descriptor);
// Calls the visitor for each stored descriptor in ascending id order; 0 for
// a null visitor or when any call returned 0 (the walk still goes on).
BRM_API int VisitAllPolicyDescriptors(IPolicyDescriptorVistor* visitor, void* context);

}  // namespace Brm
