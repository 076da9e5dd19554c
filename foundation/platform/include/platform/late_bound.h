// Late-bound calls on a host object through IDispatch, by member name.
//
//   static platform::DispIdCache appointmentIds;  // one per object type
//   platform::LateBound appointment(item, appointmentIds);
//   _variant_t subject;
//   if (auto call = appointment.Get(L"Subject", &subject); !call) Log(call.Describe());
//   appointment.Put(L"Location", _variant_t(L"Room 1"));
//   appointment.Call(L"Save");
//   recipients.Get(L"Item", {_variant_t(1L)}, &recipient);
//
// Arguments are given in their natural order (first argument first) as
// VARIANTs the caller owns; a by-reference argument is a VARIANT with
// VT_BYREF that points to the caller's storage (see ByRef), which the callee
// may write. Results come back as an owned _variant_t. A failed call gives a
// CallResult with its HRESULT and the member's name (and the callee's
// exception text, when it raised one) for the log; nothing throws.
#pragma once

#include <windows.h>
#include <comutil.h>
#include <oaidl.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/disp_id_cache.h"

namespace platform {

class CallResult {
 public:
  CallResult() = default;
  CallResult(HRESULT hr, const wchar_t* member, std::wstring detail = {})
      : hr_(hr), member_(member ? member : L""), detail_(std::move(detail)) {}

  explicit operator bool() const noexcept { return SUCCEEDED(hr_); }
  HRESULT Code() const noexcept { return hr_; }
  const std::wstring& Member() const noexcept { return member_; }

  // "<member> failed: 0x80020006" (and ": <text>" from the callee).
  std::wstring Describe() const {
    wchar_t code[16];
    std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr_));
    std::wstring text = member_ + L" failed: " + code;
    if (!detail_.empty()) text += L": " + detail_;
    return text;
  }

 private:
  HRESULT hr_ = S_OK;
  std::wstring member_;
  std::wstring detail_;
};

namespace late_bound_detail {
template <typename T>
struct ByRefType;  // the VARTYPE of a by-reference T
template <>
struct ByRefType<VARIANT_BOOL> {
  static constexpr VARTYPE kType = VT_BOOL;
};
template <>
struct ByRefType<LONG> {
  static constexpr VARTYPE kType = VT_I4;
};
template <>
struct ByRefType<BSTR> {
  static constexpr VARTYPE kType = VT_BSTR;
};
template <>
struct ByRefType<VARIANT> {
  static constexpr VARTYPE kType = VT_VARIANT;
};
}  // namespace late_bound_detail

// A by-reference argument that points to `*value` (a VARIANT_BOOL, LONG,
// BSTR or VARIANT the caller owns).
template <typename T>
VARIANT ByRef(T* value) noexcept {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = late_bound_detail::ByRefType<T>::kType | VT_BYREF;
  v.byref = value;
  return v;
}

class LateBound {
 public:
  using Args = std::initializer_list<VARIANT>;

  // `object` is not owned and must outlive this; `ids` is its type's cache.
  LateBound(IDispatch* object, DispIdCache& ids) noexcept : object_(object), ids_(ids) {}

  CallResult Get(const wchar_t* name, _variant_t* result) {
    return Invoke(name, DISPATCH_PROPERTYGET, {}, result);
  }
  // An indexed property (Item(i), Windows(1)).
  CallResult Get(const wchar_t* name, Args args, _variant_t* result) {
    return Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, result);
  }
  CallResult Put(const wchar_t* name, const VARIANT& value) {
    return Invoke(name, DISPATCH_PROPERTYPUT, {value}, nullptr);
  }
  CallResult Call(const wchar_t* name, Args args = {}, _variant_t* result = nullptr) {
    return Invoke(name, DISPATCH_METHOD, args, result);
  }

 private:
  CallResult Invoke(const wchar_t* name, WORD flags, Args args, _variant_t* result) {
    if (object_ == nullptr) return CallResult(E_POINTER, name);
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = ids_.Find(object_, name, &id);
    if (FAILED(hr)) return CallResult(hr, name);

    // DISPPARAMS hold the arguments last first. The copies are shallow: the
    // caller's VARIANTs keep owning what they point to.
    std::vector<VARIANT> reversed(args.begin(), args.end());
    std::vector<VARIANT>(reversed.rbegin(), reversed.rend()).swap(reversed);
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &putId;
      params.cNamedArgs = 1;
    }

    VARIANT answer;
    ::VariantInit(&answer);
    EXCEPINFO exception = {};
    UINT badArgument = 0;
    hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? &answer : nullptr,
                         &exception, &badArgument);
    std::wstring detail;
    if (hr == DISP_E_EXCEPTION) {
      if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
      if (exception.bstrDescription) detail = exception.bstrDescription;
      if (FAILED(exception.scode)) hr = exception.scode;
    }
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrHelpFile);
    if (FAILED(hr)) {
      ::VariantClear(&answer);
      return CallResult(hr, name, std::move(detail));
    }
    if (result) result->Attach(answer);
    return CallResult(hr, name);
  }

  IDispatch* object_;  // not owned
  DispIdCache& ids_;
};

}  // namespace platform
