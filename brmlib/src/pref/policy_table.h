// The rows of the policy table (brm/pref/policy_table.def) as data, for the
// units of the policy store.
#pragma once

#include <brm/base/value.h>
#include <brm/pref/policy_descriptor.h>

#include <stdint.h>

namespace kpref {

struct PolicyRow {
  int id;
  const char* name;  // "" for 243
  Value::ValueType valueType;
  int descriptorType;
  const wchar_t* key;
  uint64_t optionFlag;
  int contrary;
  int initial;  // Boolean 0/1, Integer number, String 0 (empty)
};

const int kPolicyRowCount = kPolicyIdCount + 1;  // 0 to 243
extern const PolicyRow kPolicyRows[kPolicyRowCount];

}  // namespace kpref
