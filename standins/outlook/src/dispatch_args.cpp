/*
 * Reads the arguments of an Invoke call out of its DISPPARAMS and writes results into the caller's
 * VARIANT. The typed getters fetch a pointer through Raw or PutValue and pass it to a VariantTo
 * function, which converts a copy through Converted, so the argument itself stays unchanged. When
 * a getter returns false, the caller's output variable has not been written. The SetResult
 * functions overwrite the VARIANT without clearing it first, so it must not own a string or object
 * when it comes in.
 */
#include "dispatch_args.h"

#include "bridge/client_text.h"

namespace {

// Converts into a temporary and hands it to `take`, which reads it before it
// is cleared.
template <typename Take>
bool Converted(const VARIANT& value, VARTYPE type, Take take) {
  VARIANT converted;
  ::VariantInit(&converted);
  // VARIANT_ALPHABOOL turns a boolean into the words True or False when text is asked for, instead
  // of -1 or 0. The cast only satisfies the API's signature: the result goes to a separate
  // VARIANT.
  if (FAILED(::VariantChangeType(&converted, const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL, type)))
    return false;
  take(converted);
  ::VariantClear(&converted);
  return true;
}

}  // namespace

UINT CDispatchArgs::Count() const {
  if (params_ == nullptr) return 0;
  // DISPPARAMS counts named arguments in cArgs too, so three arguments with one named leave two
  // positional ones.
  return params_->cArgs - params_->cNamedArgs;
}

const VARIANT* CDispatchArgs::At(UINT index) const {
  // Count is 0 for null params, so this check also guards the access below. With cArgs 3 and one
  // named argument, index 0 reads rgvarg[2], index 1 reads rgvarg[1] and index 2 is refused.
  if (index >= Count()) return nullptr;
  // Positional arguments follow the named ones, last argument first.
  const VARIANT* arg = &params_->rgvarg[params_->cArgs - 1 - index];
  if (V_VT(arg) == (VT_VARIANT | VT_BYREF)) arg = V_VARIANTREF(arg);
  return arg;
}

// An omitted argument looks the same as one past the end, so the typed getters return false for
// both.
const VARIANT* CDispatchArgs::Raw(UINT index) const {
  const VARIANT* arg = At(index);
  if (arg == nullptr || V_VT(arg) == VT_ERROR) return nullptr;  // VT_ERROR: an omitted optional argument
  return arg;
}

bool CDispatchArgs::GetText(UINT index, std::string* text) const {
  const VARIANT* arg = Raw(index);
  return arg && VariantToText(*arg, text);
}
bool CDispatchArgs::GetLong(UINT index, long* value) const {
  const VARIANT* arg = Raw(index);
  return arg && VariantToLong(*arg, value);
}
bool CDispatchArgs::GetBool(UINT index, bool* value) const {
  const VARIANT* arg = Raw(index);
  return arg && VariantToBool(*arg, value);
}
bool CDispatchArgs::GetDate(UINT index, double* value) const {
  const VARIANT* arg = Raw(index);
  return arg && VariantToDate(*arg, value);
}

const VARIANT* CDispatchArgs::PutValue() const {
  if (params_ == nullptr) return nullptr;
  // Named arguments come first in rgvarg, in the same order as their ids, so one index serves both
  // arrays.
  for (UINT i = 0; i < params_->cNamedArgs; ++i) {
    if (params_->rgdispidNamedArgs[i] == DISPID_PROPERTYPUT) {
      const VARIANT* arg = &params_->rgvarg[i];
      if (V_VT(arg) == (VT_VARIANT | VT_BYREF)) arg = V_VARIANTREF(arg);
      return arg;
    }
  }
  return nullptr;
}

bool CDispatchArgs::GetPutText(std::string* text) const {
  const VARIANT* value = PutValue();
  return value && VariantToText(*value, text);
}
bool CDispatchArgs::GetPutWideText(std::wstring* text) const {
  const VARIANT* value = PutValue();
  // A null BSTR stands for an empty string and must not reach the wstring constructor.
  return value && Converted(*value, VT_BSTR, [&](const VARIANT& v) {
           *text = V_BSTR(&v) ? std::wstring(V_BSTR(&v)) : std::wstring();
         });
}
bool CDispatchArgs::GetPutLong(long* number) const {
  const VARIANT* value = PutValue();
  return value && VariantToLong(*value, number);
}
bool CDispatchArgs::GetPutBool(bool* flag) const {
  const VARIANT* value = PutValue();
  return value && VariantToBool(*value, flag);
}
bool CDispatchArgs::GetPutDate(double* date) const {
  const VARIANT* value = PutValue();
  return value && VariantToDate(*value, date);
}

bool VariantToText(const VARIANT& value, std::string* text) {
  return Converted(value, VT_BSTR,
                   [&](const VARIANT& v) { *text = V_BSTR(&v) ? WideToUtf8(V_BSTR(&v)) : std::string(); });
}
// A number too large for 32 bits fails the conversion and gives false rather than a truncated
// value.
bool VariantToLong(const VARIANT& value, long* number) {
  return Converted(value, VT_I4, [&](const VARIANT& v) { *number = V_I4(&v); });
}
bool VariantToBool(const VARIANT& value, bool* flag) {
  return Converted(value, VT_BOOL, [&](const VARIANT& v) { *flag = V_BOOL(&v) != VARIANT_FALSE; });
}
// The result counts days from 30 December 1899 with the time as the fraction, so 1.5 is noon on
// the 31st.
bool VariantToDate(const VARIANT& value, double* date) {
  if (V_VT(&value) == VT_BSTR) return false;  // no locale-dependent date parsing
  return Converted(value, VT_DATE, [&](const VARIANT& v) { *date = V_DATE(&v); });
}

void SetResultText(VARIANT* result, const std::string& text) {
  if (result == nullptr) return;
  V_VT(result) = VT_BSTR;
  V_BSTR(result) = ::SysAllocString(Utf8ToWide(text.c_str()).c_str());
}
void SetResultWideText(VARIANT* result, const std::wstring& text) {
  if (result == nullptr) return;
  V_VT(result) = VT_BSTR;
  V_BSTR(result) = ::SysAllocString(text.c_str());
}
void SetResultLong(VARIANT* result, long value) {
  if (result == nullptr) return;
  V_VT(result) = VT_I4;
  V_I4(result) = value;
}
void SetResultBool(VARIANT* result, bool value) {
  if (result == nullptr) return;
  V_VT(result) = VT_BOOL;
  // VARIANT_TRUE is -1, so storing a C++ true as 1 would fail a caller's comparison with it.
  V_BOOL(result) = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void SetResultDate(VARIANT* result, double value) {
  if (result == nullptr) return;
  V_VT(result) = VT_DATE;
  V_DATE(result) = value;
}
void SetResultDispatch(VARIANT* result, IDispatch* object) {
  if (result == nullptr) return;
  V_VT(result) = VT_DISPATCH;
  V_DISPATCH(result) = object;
  // The caller's VariantClear releases this reference, so the object outlives any reference the
  // calling method drops on return.
  if (object) object->AddRef();
}
void SetResultUnknown(VARIANT* result, IUnknown* object) {
  if (result == nullptr) return;
  V_VT(result) = VT_UNKNOWN;
  V_UNKNOWN(result) = object;
  if (object) object->AddRef();
}
