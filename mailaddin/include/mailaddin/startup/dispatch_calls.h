// Late-bound calls on host objects by member name, through
// platform::LateBound with the caller's DISPID cache of the object's type. A
// failed call is logged with the member and its HRESULT and reported as
// false or a null object; nothing throws.
#pragma once

#include <oaidl.h>
#include <wrl/client.h>

#include <string>

#include "platform/late_bound.h"

namespace dispatch_calls {

using Object = Microsoft::WRL::ComPtr<IDispatch>;

// The object that member `name` (with `args`) of `object` gives, or null.
Object GetObject(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name,
                 platform::LateBound::Args args = {});
bool GetLong(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, long* value);
bool PutLong(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, long value);
// Texts whole, embedded NULs included.
_variant_t TextVariant(const std::wstring& text);
bool GetText(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, std::wstring* text);
bool PutText(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, const std::wstring& text);
bool Call(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name,
          platform::LateBound::Args args = {});

}  // namespace dispatch_calls
