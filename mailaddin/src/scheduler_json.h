// JSON on wide texts: UTF-16 outside, UTF-8 only inside the JSON library.
// Reading never throws: a member of another type than asked for reads as
// missing.
//
// The functions live in the namespace `wide_text`, apart from the add-in's
// narrow JSON helpers of mailaddin/json_text.h, which share their names.
#pragma once

#include <json/value.h>

#include <string>

namespace mailaddin {
namespace wide_text {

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

// The same under the names the scheduler proxy's files use.
inline std::string Utf8Of(const std::wstring& text) {
  return ToUtf8(text);
}
inline bool ParseWideJson(const std::wstring& text, Json::Value* value) {
  return ParseJson(text, value);
}
inline std::wstring WriteWideJson(const Json::Value& value) {
  return WriteCompactJson(value);
}

}  // namespace wide_text
}  // namespace mailaddin
