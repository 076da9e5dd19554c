// DISPIDs of one object type, looked up by name once and kept.
//
// Host objects of one type (every appointment, every recipient) share one
// cache, so GetIDsOfNames runs once per member name and type rather than
// once per call. A failed lookup is not kept: the next call asks again.
// Not thread-safe; each cache belongs to the thread that uses its objects.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

namespace platform {

class DispIdCache {
 public:
  // The DISPID of `name` on `object`'s type: from the cache, else from
  // object->GetIDsOfNames (kept when it succeeds).
  HRESULT Find(IDispatch* object, const wchar_t* name, DISPID* id) {
    if (object == nullptr || name == nullptr || id == nullptr) return E_POINTER;
    const auto found = ids_.find(name);
    if (found != ids_.end()) {
      *id = found->second;
      return S_OK;
    }
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID looked = DISPID_UNKNOWN;
    const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &looked);
    if (FAILED(hr)) return hr;
    ids_.emplace(name, looked);
    *id = looked;
    return S_OK;
  }

 private:
  std::map<std::wstring, DISPID> ids_;
};

}  // namespace platform
