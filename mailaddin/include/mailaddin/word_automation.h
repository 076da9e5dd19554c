// Small late-bound calls on the objects of Word's document (documents,
// ranges, bookmarks, fonts), by member name. Every DISPID is looked up once
// per object type (the caches below) and kept. A failed call is logged with
// the member and its HRESULT and reported as false or a null object.
#pragma once

#include <oaidl.h>
#include <wrl/client.h>

#include <string>

#include "platform/late_bound.h"

namespace word_automation {

using Object = Microsoft::WRL::ComPtr<IDispatch>;

// One cache per Word object type.
struct TypeIds {
  platform::DispIdCache document, windows, window, selection, range, bookmarks, bookmark, font, listFormat;
};
TypeIds& Ids();

// The object that member `name` (with `args`) of `object` gives, or null.
Object GetObject(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name,
                 platform::LateBound::Args args = {});
bool GetLong(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, long* value);
bool PutLong(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, long value);
bool GetText(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, std::wstring* text);
bool PutText(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, const std::wstring& text);
bool Call(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name,
          platform::LateBound::Args args = {});

// A range's edges; Start first, so that any ordered pair can be set from
// any range (Word drags the other edge along when one passes it).
bool SetRange(IDispatch* range, long start, long end);
bool GetRange(IDispatch* range, long* start, long* end);

}  // namespace word_automation
