/*
 * Wraps late-bound property reads, property writes and method calls on IDispatch objects, so that
 * callers deal in plain values and not in variants. Each call looks its member up by name through
 * the cache handed in. A null object gives null or false without a log line, while a failed call
 * is logged first.
 */
#include "mailaddin/startup/dispatch_calls.h"

#include "wlog/wlog.h"

namespace dispatch_calls {

namespace {

void LogFailure(const platform::CallResult& call) {
  WLOG(0) << call.Describe();
}

}  // namespace

Object GetObject(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name,
                 platform::LateBound::Args args) {
  if (object == nullptr) return nullptr;
  _variant_t result;
  platform::LateBound bound(object, ids);
  const platform::CallResult call =
      args.size() == 0 ? bound.Get(name, &result) : bound.Get(name, args, &result);
  if (!call) {
    LogFailure(call);
    return nullptr;
  }
  // A call that succeeds with another type, such as VT_EMPTY, or with a null pointer also gives
  // null, but unlogged.
  if (result.vt != VT_DISPATCH || result.pdispVal == nullptr) return nullptr;
  return Object(result.pdispVal);
}

bool GetLong(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, long* value) {
  if (object == nullptr) return false;
  _variant_t result;
  if (const auto call = platform::LateBound(object, ids).Get(name, &result); !call) {
    LogFailure(call);
    return false;
  }
  _variant_t converted;
  // Converts whatever type came back: the text "12" gives 12, while text that is no number gives
  // false and leaves *value as it was.
  if (FAILED(::VariantChangeType(&converted, &result, 0, VT_I4))) return false;
  *value = converted.lVal;
  return true;
}

bool PutLong(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, long value) {
  if (object == nullptr) return false;
  const auto call = platform::LateBound(object, ids).Put(name, _variant_t(value));
  if (!call) LogFailure(call);
  return static_cast<bool>(call);
}

bool GetText(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, std::wstring* text) {
  if (object == nullptr) return false;
  _variant_t result;
  if (const auto call = platform::LateBound(object, ids).Get(name, &result); !call) {
    LogFailure(call);
    return false;
  }
  // From here the old text is gone, even if the value turns out to be of another type and the
  // result is false. A failed call above leaves it untouched.
  text->clear();
  if (result.vt == VT_BSTR && result.bstrVal != nullptr)
    text->assign(result.bstrVal, ::SysStringLen(result.bstrVal));
  // An empty variant counts as success with empty text, as does a null BSTR.
  return result.vt == VT_BSTR || result.vt == VT_EMPTY;
}

_variant_t TextVariant(const std::wstring& text) {
  VARIANT value;
  ::VariantInit(&value);
  value.vt = VT_BSTR;
  // The explicit length keeps embedded null characters, which a copy up to the terminator would
  // cut off.
  value.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  _variant_t owned;
  // Attach takes over the string without copying it, so owned frees it and value must not be
  // cleared as well.
  owned.Attach(value);
  return owned;
}

bool PutText(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, const std::wstring& text) {
  if (object == nullptr) return false;
  const auto call = platform::LateBound(object, ids).Put(name, TextVariant(text));
  if (!call) LogFailure(call);
  return static_cast<bool>(call);
}

bool Call(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name,
          platform::LateBound::Args args) {
  if (object == nullptr) return false;
  const auto call = platform::LateBound(object, ids).Call(name, args);
  if (!call) LogFailure(call);
  return static_cast<bool>(call);
}

}  // namespace dispatch_calls
