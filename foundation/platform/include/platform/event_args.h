// The arguments of one event call, in their natural order (DISPPARAMS hold
// them last first).
//
// A source passes a Cancel flag as a VARIANT_BOOL by reference and reads it
// back after the call: SetBool writes through that reference.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace platform {

class EventArgs {
 public:
  explicit EventArgs(const DISPPARAMS* params) noexcept : params_(params) {}

  UINT Count() const noexcept { return params_ ? params_->cArgs : 0; }

  // The argument at `index` with one level of VT_BYREF|VT_VARIANT removed;
  // null when there is no such argument.
  const VARIANT* At(UINT index) const noexcept {
    if (index >= Count()) return nullptr;
    const VARIANT* arg = &params_->rgvarg[Count() - 1 - index];
    if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal != nullptr) arg = arg->pvarVal;
    return arg;
  }

  // The object at `index` (by value or by reference); null when it is none.
  // Not AddRef'ed: valid for the duration of the call.
  IDispatch* Dispatch(UINT index) const noexcept {
    const VARIANT* arg = At(index);
    if (arg == nullptr) return nullptr;
    if (arg->vt == VT_DISPATCH) return arg->pdispVal;
    if (arg->vt == (VT_DISPATCH | VT_BYREF) && arg->ppdispVal) return *arg->ppdispVal;
    return nullptr;
  }

  // The text at `index` (by value or by reference); null when it is none.
  const wchar_t* String(UINT index) const noexcept {
    const VARIANT* arg = At(index);
    if (arg == nullptr) return nullptr;
    if (arg->vt == VT_BSTR) return arg->bstrVal ? arg->bstrVal : L"";
    if (arg->vt == (VT_BSTR | VT_BYREF) && arg->pbstrVal) return *arg->pbstrVal ? *arg->pbstrVal : L"";
    return nullptr;
  }

  // Writes `value` into the by-reference VARIANT_BOOL at `index` (also one
  // held in a VARIANT passed by reference); false (nothing written) when that
  // argument is neither.
  bool SetBool(UINT index, bool value) const noexcept {
    if (index >= Count()) return false;
    VARIANT* arg = &params_->rgvarg[Count() - 1 - index];
    if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal != nullptr) {
      VARIANT* held = arg->pvarVal;
      if (held->vt == VT_BOOL) {
        held->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
      }
      arg = held;
    }
    if (arg->vt != (VT_BOOL | VT_BYREF) || arg->pboolVal == nullptr) return false;
    *arg->pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
  }

 private:
  const DISPPARAMS* params_;  // not owned; lives for the call
};

}  // namespace platform
