// An object-valued property of a host object, read by name.
#pragma once

#include <windows.h>
#include <comutil.h>
#include <wrl/client.h>

#include "platform/late_bound.h"

namespace mailaddin {

// The object that property `name` of `object` (with `args`, for an indexed
// property or a method such as GetDefaultFolder) gives; null when the call
// fails or gives no object. `ids` is the cache of `object`'s type.
inline Microsoft::WRL::ComPtr<IDispatch> DispatchProperty(IDispatch* object, platform::DispIdCache& ids,
                                                          const wchar_t* name,
                                                          platform::LateBound::Args args = {}) {
  if (object == nullptr) return nullptr;
  _variant_t value;
  platform::LateBound bound(object, ids);
  const platform::CallResult call =
      args.size() == 0 ? bound.Get(name, &value) : bound.Get(name, args, &value);
  if (!call || value.vt != VT_DISPATCH || value.pdispVal == nullptr) return nullptr;
  return Microsoft::WRL::ComPtr<IDispatch>(value.pdispVal);
}

}  // namespace mailaddin
