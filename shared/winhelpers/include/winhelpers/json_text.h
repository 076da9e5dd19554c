// JSON and UTF-8 around the modules' wide texts.
//
// Texts are held as UTF-16 (Brm strings or std::wstring) and converted to
// UTF-8 only around the JSON library and the base64 records. Parsing and
// reading never throw: a member of another type than asked for reads as
// missing, and a value that is not an object has no members.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "brm/text/cstring.h"

namespace winhelpers {

// Conversions between UTF-16 and UTF-8; a null pointer gives an empty text.
std::string ToUtf8(const wchar_t* text);
std::string ToUtf8(const std::wstring& text);
Brm::CStringT<wchar_t> FromUtf8(const std::string& text);
std::wstring WideFromUtf8(const std::string& text);

// The deepest nesting of arrays and objects that ParseJson takes. The
// modules' own texts nest a few levels; the limit keeps a hostile text from
// exhausting the stack of the reader or of the code that walks it.
constexpr int kMaxJsonDepth = 100;

// Parses a whole JSON text (a UTF-8 byte-order mark and comments are
// skipped, never kept). False for an empty text, a syntax error or nesting
// deeper than kMaxJsonDepth; `value` is then null.
bool ParseJson(const std::string& text, Json::Value* value);
bool ParseJson(const std::wstring& text, Json::Value* value);

// The compact form: no blanks, members in ascending byte order of their
// keys, UTF-8 kept as it is, one line feed at the end.
std::string WriteCompactJson(const Json::Value& value);
std::wstring WriteCompactWideJson(const Json::Value& value);

// The member `key` of `object`, or a null value when `object` is not an
// object or has no such member.
const Json::Value& JsonMember(const Json::Value& object, const char* key);

// Typed reads of a member: true and `out` set only when the member is there
// with that type ("integer" means a number without fraction that fits).
bool ReadJsonString(const Json::Value& object, const char* key, std::string* out);
bool ReadJsonBool(const Json::Value& object, const char* key, bool* out);
bool ReadJsonInt(const Json::Value& object, const char* key, int* out);
// As ReadJsonString, into a wide text.
bool ReadJsonWideString(const Json::Value& object, const char* key, Brm::CStringT<wchar_t>* out);
bool ReadJsonWideString(const Json::Value& object, const char* key, std::wstring* out);

// The member's string as a wide text, empty when it is missing or no string.
Brm::CStringT<wchar_t> JsonWideString(const Json::Value& object, const char* key);
std::wstring WideStringMember(const Json::Value& object, const char* key);

// The strings of an array member, in order; other elements are skipped.
std::vector<Brm::CStringT<wchar_t>> JsonWideStrings(const Json::Value& object, const char* key);

// `text` as a JSON string value.
Json::Value JsonString(const std::wstring& text);

}  // namespace winhelpers
