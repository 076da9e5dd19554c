// Numbers that the host hands out as VARIANTs of any numeric type.
#pragma once

#include <windows.h>
#include <oleauto.h>

// The value as a long; `fallback` when it is no number.
inline long VariantToLong(const VARIANT& value, long fallback = 0) {
  VARIANT converted;
  ::VariantInit(&converted);
  if (FAILED(::VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_I4))) return fallback;
  return converted.lVal;
}
