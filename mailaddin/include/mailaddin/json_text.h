// JSON and UTF-8 around the add-in's wide texts.
//
// Texts are held as UTF-16 and converted to UTF-8 only around the JSON
// library. Parsing never throws.
#pragma once

#include <json/value.h>

#include <string>

#include "brm/cstring.h"

namespace mailaddin {

std::string ToUtf8(const wchar_t* text);
Brm::CStringT<wchar_t> FromUtf8(const std::string& text);

// Parses a whole JSON text (comments collected, as the reader's default).
// False for an empty text or a syntax error; `value` is then null.
bool ParseJson(const std::string& text, Json::Value* value);

// The compact form: no blanks, members in ascending key order, one line
// feed at the end.
std::string WriteCompactJson(const Json::Value& value);

}  // namespace mailaddin
