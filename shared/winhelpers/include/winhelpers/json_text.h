// JSON and UTF-8 around the modules' wide texts.
//
// Texts are held as UTF-16 (Brm strings or std::wstring) and converted to
// UTF-8 only around the JSON library and the base64 records. Parsing and
// reading never throw: a member of another type than asked for reads as
// missing, and a value that is not an object has no members.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

#include "brm/text/cstring.h"

namespace winhelpers {

// Conversions between UTF-16 and UTF-8; a null pointer gives an empty text.
// A pointer's text runs to its first NUL; a view's, NULs and all, to its
// length.
std::string ToUtf8(const wchar_t* text);
std::string ToUtf8(std::wstring_view text);
Brm::CStringT<wchar_t> FromUtf8(const std::string& text);
std::wstring WideFromUtf8(const std::string& text);

// The deepest nesting of arrays and objects that ParseJson takes. The
// modules' own texts nest a few levels; the limit keeps a hostile text from
// exhausting the stack of the reader or of the code that walks it.
constexpr int kMaxJsonDepth = 100;

// Parses a whole JSON text as RFC 8259 reads it: any value as the root, a
// repeated key taking its last value, text that is no valid UTF-8 kept as
// its bytes. Beyond the standard only a UTF-8 byte-order mark in front and
// one NUL at the end (a C string's terminator) are taken, and skipped; no
// writer puts comments in the texts the modules read, and they are refused.
// False for an empty text, anything else the grammar forbids (text after
// the root value, a trailing comma, a number such as "-01", "2." or "+1", a
// control character inside a string) or nesting deeper than kMaxJsonDepth;
// `value` is then null. Numbers beyond the range of a double are refused.
bool ParseJson(const std::string& text, Json::Value* value);
bool ParseJson(std::wstring_view text, Json::Value* value);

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
