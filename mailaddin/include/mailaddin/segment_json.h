// The JSON texts of the invitation (the segment {"txt", "html"} that the
// caller composes and the identifiers the editors make) over the add-in's
// JSON helpers (json_text.h), for texts held as std::wstring.
#pragma once

#include <json/value.h>

#include <string>

namespace segment_json {

// Parses `text`; false (and a null value) when it is not JSON.
bool Parse(const std::wstring& text, Json::Value* value);

// The compact form: no blanks, members in ascending key order, one line
// feed at the end.
std::wstring WriteCompact(const Json::Value& value);

// The string member `key` of an object; false when there is none.
bool ReadString(const Json::Value& object, const char* key, std::wstring* text);

// `text` as a JSON string value.
Json::Value StringValue(const std::wstring& text);

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace segment_json
