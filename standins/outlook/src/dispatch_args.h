// The arguments of an IDispatch::Invoke call as the host's objects read them:
// in declaration order (DISPPARAMS holds them reversed), by-reference values
// followed, and converted with VariantChangeType. Results are written into
// the caller's VARIANT. Texts cross as UTF-8 inside the host.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

class CDispatchArgs {
 public:
  explicit CDispatchArgs(DISPPARAMS* params) : params_(params) {}

  // Positional arguments; for a property put the new value is not counted.
  UINT Count() const;
  bool Has(UINT index) const { return index < Count(); }

  // False when the argument is missing or cannot be converted.
  bool GetText(UINT index, std::string* text) const;
  bool GetLong(UINT index, long* value) const;
  bool GetBool(UINT index, bool* value) const;
  bool GetDate(UINT index, double* value) const;
  // The argument as given (by-reference values followed), or null.
  const VARIANT* Raw(UINT index) const;

  // The value of a property put (DISPID_PROPERTYPUT), converted.
  bool GetPutText(std::string* text) const;
  // The same in UTF-16, for the document's text: a long body is not
  // converted twice on its way in.
  bool GetPutWideText(std::wstring* text) const;
  bool GetPutLong(long* value) const;
  bool GetPutBool(bool* value) const;
  bool GetPutDate(double* value) const;
  const VARIANT* PutValue() const;
  DISPPARAMS* params() const { return params_; }

 private:
  const VARIANT* At(UINT index) const;
  DISPPARAMS* params_;
};

// Results: each leaves `result` alone when it is null.
void SetResultText(VARIANT* result, const std::string& text);
void SetResultWideText(VARIANT* result, const std::wstring& text);
void SetResultLong(VARIANT* result, long value);
void SetResultBool(VARIANT* result, bool value);
void SetResultDate(VARIANT* result, double value);
// Takes a reference of its own on `object` (which may be null: VT_DISPATCH null).
void SetResultDispatch(VARIANT* result, IDispatch* object);
void SetResultUnknown(VARIANT* result, IUnknown* object);

// Converts `value` to text, long, bool or date; false when it cannot.
bool VariantToText(const VARIANT& value, std::string* text);
bool VariantToLong(const VARIANT& value, long* number);
bool VariantToBool(const VARIANT& value, bool* flag);
bool VariantToDate(const VARIANT& value, double* date);
