// JSON and UTF-8 around the add-in's wide texts.
//
// Texts are held as UTF-16 (Brm strings or std::wstring) and converted to
// UTF-8 only around the JSON library. Parsing and reading never throw: a
// member of another type than asked for reads as missing.
#pragma once

#include <json/value.h>

#include <string>

#include "brm/text/cstring.h"

namespace mailaddin {

std::string ToUtf8(const wchar_t* text);
std::string ToUtf8(const std::wstring& text);
Brm::CStringT<wchar_t> FromUtf8(const std::string& text);
std::wstring WideFromUtf8(const std::string& text);

// The deepest nesting of arrays and objects that ParseJson takes. The
// add-in's own texts nest a few levels; the limit keeps a hostile text from
// exhausting the stack of the reader or of the code that walks it.
constexpr int kMaxJsonDepth = 100;

// Parses a whole JSON text (comments are skipped). False for an empty text,
// a syntax error or nesting deeper than kMaxJsonDepth; `value` is then null.
bool ParseJson(const std::string& text, Json::Value* value);
bool ParseJson(const std::wstring& text, Json::Value* value);

// The compact form: no blanks, members in ascending key order, one line
// feed at the end.
std::string WriteCompactJson(const Json::Value& value);
std::wstring WriteCompactWideJson(const Json::Value& value);

// The member's string as a wide text; false (and `out` untouched) when the
// value is no object, or the member is missing or no string.
bool ReadWideString(const Json::Value& object, const char* key, std::wstring* out);

// The member's string, empty when it is missing or no string.
std::wstring WideStringMember(const Json::Value& object, const char* key);

// `text` as a JSON string value.
Json::Value JsonString(const std::wstring& text);

}  // namespace mailaddin
