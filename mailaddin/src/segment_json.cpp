/*
 * Gives segment code a wide-string view of the add-in's UTF-8 JSON helpers.
 */
#include "mailaddin/segment_json.h"

#include "mailaddin/json_text.h"

namespace segment_json {

std::string ToUtf8(const std::wstring& text) {
  return mailaddin::ToUtf8(text.c_str());
}

std::wstring FromUtf8(const std::string& text) {
  const Brm::CStringT<wchar_t> wide = mailaddin::FromUtf8(text);
  return std::wstring(wide.c_str(), wide.GetLength());
}

// A syntax error or an empty text gives false and a null value.
bool Parse(const std::wstring& text, Json::Value* value) {
  return mailaddin::ParseJson(ToUtf8(text), value);
}

std::wstring WriteCompact(const Json::Value& value) {
  return FromUtf8(mailaddin::WriteCompactJson(value));
}

bool ReadString(const Json::Value& object, const char* key, std::wstring* text) {
  // Calling find on a value that is neither object nor null raises an error, so other kinds are
  // rejected here.
  if (!object.isObject()) return false;
  const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
  if (member == nullptr || !member->isString()) return false;
  *text = FromUtf8(member->asString());
  return true;
}

// JSON strings are held as UTF-8, so wide text must be converted before it is stored.
Json::Value StringValue(const std::wstring& text) {
  return Json::Value(ToUtf8(text));
}

}  // namespace segment_json
