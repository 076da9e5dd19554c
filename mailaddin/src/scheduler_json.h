// JSON around the scheduler proxy's wide texts: UTF-16 outside, UTF-8 only
// inside the JSON library. Reading never throws: a member of another type
// than asked for reads as missing.
#pragma once

#include <json/value.h>

#include <string>

namespace mailaddin {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// Parses a whole JSON text. False for an empty text or a syntax error;
// `value` is then null.
bool ParseJson(const std::wstring& text, Json::Value* value);

// The compact form: no blanks, members in ascending key order, one line
// feed at the end.
std::wstring WriteCompactJson(const Json::Value& value);

// The member's string as a wide text; false (and `out` untouched) when the
// value is no object, or the member is missing or no string.
bool ReadWideString(const Json::Value& object, const char* key, std::wstring* out);

// The member's string, empty when it is missing or no string.
std::wstring WideStringMember(const Json::Value& object, const char* key);

}  // namespace mailaddin
