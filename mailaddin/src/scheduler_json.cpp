#include "scheduler_json.h"

#include "mailaddin/json_text.h"

namespace mailaddin {
namespace {

std::wstring Wide(const std::string& utf8) {
  const Brm::CStringT<wchar_t> text = FromUtf8(utf8);
  return std::wstring(text.c_str(), text.GetLength());
}

}  // namespace

std::string Utf8Of(const std::wstring& text) {
  return ToUtf8(text.c_str());
}

bool ParseWideJson(const std::wstring& text, Json::Value* value) {
  return ParseJson(Utf8Of(text), value);
}

std::wstring WriteWideJson(const Json::Value& value) {
  return Wide(WriteCompactJson(value));
}

bool ReadWideString(const Json::Value& object, const char* key, std::wstring* out) {
  if (!object.isObject()) return false;
  const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
  if (member == nullptr || !member->isString()) return false;
  *out = Wide(member->asString());
  return true;
}

std::wstring WideStringMember(const Json::Value& object, const char* key) {
  std::wstring text;
  ReadWideString(object, key, &text);
  return text;
}

}  // namespace mailaddin
