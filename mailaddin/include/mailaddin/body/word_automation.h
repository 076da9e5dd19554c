// The objects of Word's document (documents, ranges, bookmarks, fonts),
// called by member name (dispatch_calls.h) with one DISPID cache per Word
// object type.
#pragma once

#include "mailaddin/startup/dispatch_calls.h"

namespace word_automation {

using dispatch_calls::Call;
using dispatch_calls::GetLong;
using dispatch_calls::GetObject;
using dispatch_calls::GetText;
using dispatch_calls::Object;
using dispatch_calls::PutLong;
using dispatch_calls::PutText;

// One cache per Word object type.
struct TypeIds {
  platform::DispIdCache document, windows, window, selection, range, bookmarks, bookmark, font, listFormat;
};
TypeIds& Ids();

// A range's edges; Start first, so that any ordered pair can be set from
// any range (Word drags the other edge along when one passes it).
bool SetRange(IDispatch* range, long start, long end);
bool GetRange(IDispatch* range, long* start, long* end);

}  // namespace word_automation
