// JSON reads and writes on the scheduler proxy's wide texts, over the
// add-in's JSON helpers. Reading never throws: a member of another type than
// asked for reads as missing.
#pragma once

#include <json/value.h>

#include <string>

namespace mailaddin {

// Parses a whole JSON text given as UTF-16. False for an empty text or a
// syntax error; `value` is then null.
bool ParseWideJson(const std::wstring& text, Json::Value* value);

// The compact form (one line and a line feed) as UTF-16.
std::wstring WriteWideJson(const Json::Value& value);

// The member's string as a wide text; false (and `out` untouched) when the
// value is no object, or the member is missing or no string.
bool ReadWideString(const Json::Value& object, const char* key, std::wstring* out);

// The member's string, empty when it is missing or no string.
std::wstring WideStringMember(const Json::Value& object, const char* key);

// UTF-8 of a UTF-16 text.
std::string Utf8Of(const std::wstring& text);

}  // namespace mailaddin
