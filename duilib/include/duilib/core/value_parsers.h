// Readers of the attribute values of layout markup and image descriptions.
#pragma once

#include <windows.h>

#include "duilib/core/dui_string.h"

namespace DuiLib {

// One optional leading '#', then hexadecimal digits up to the first other
// character, as a 32-bit ARGB colour.
DWORD ToColor(const wchar_t* text);
// Two decimal numbers separated by any one character ("20,10", "20x10").
SIZE ToSize(const wchar_t* text);
// Four decimal numbers separated by single characters; missing ones read 0.
RECT ToRect(const wchar_t* text);
// Steps over every character from 1 to 32; a null position stays null.
void SkipWhitespace(const wchar_t*& text);
// Reads one `key=<quote>value<quote>` pair and advances past it. False at
// the end of the text or on a malformed pair; callers then stop reading.
bool ToKeyValue(const wchar_t*& text, CDuiString& key, CDuiString& value, wchar_t quote);
// True only for "true" in any letter case.
bool IsTrueValue(const wchar_t* text);
bool IsEqualNoCase(const wchar_t* a, const wchar_t* b);

}  // namespace DuiLib
