#include "winhelpers/json_text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "brm/text/a2b.h"

namespace winhelpers {

std::string ToUtf8(const wchar_t* text) {
  Brm::A2BT<65001, wchar_t, char> utf8(text);
  return std::string(utf8.c_str(), utf8.GetLength());
}

std::string ToUtf8(const std::wstring& text) {
  Brm::A2BT<65001, wchar_t, char> utf8(text);
  return std::string(utf8.c_str(), utf8.GetLength());
}

Brm::CStringT<wchar_t> FromUtf8(const std::string& text) {
  return Brm::A2BT<65001, char, wchar_t>(text);
}

std::wstring WideFromUtf8(const std::string& text) {
  Brm::A2BT<65001, char, wchar_t> wide(text);
  return std::wstring(wide.c_str(), wide.GetLength());
}

bool ParseJson(const std::string& text, Json::Value* value) {
  *value = Json::Value();
  if (text.empty()) return false;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["stackLimit"] = kMaxJsonDepth;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    if (reader->parse(text.data(), text.data() + text.size(), value, &errors)) return true;
  } catch (const Json::Exception&) {
    // The reader throws, rather than fails, on nesting beyond its limit.
  }
  *value = Json::Value();
  return false;
}

bool ParseJson(const std::wstring& text, Json::Value* value) {
  return ParseJson(ToUtf8(text), value);
}

std::string WriteCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value) + "\n";
}

std::wstring WriteCompactWideJson(const Json::Value& value) {
  return WideFromUtf8(WriteCompactJson(value));
}

const Json::Value& JsonMember(const Json::Value& object, const char* key) {
  static const Json::Value kNull;
  if (!object.isObject()) return kNull;
  const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
  return member ? *member : kNull;
}

bool ReadJsonString(const Json::Value& object, const char* key, std::string* out) {
  const Json::Value& member = JsonMember(object, key);
  if (!member.isString()) return false;
  *out = member.asString();
  return true;
}

bool ReadJsonBool(const Json::Value& object, const char* key, bool* out) {
  const Json::Value& member = JsonMember(object, key);
  if (!member.isBool()) return false;
  *out = member.asBool();
  return true;
}

bool ReadJsonInt(const Json::Value& object, const char* key, int* out) {
  const Json::Value& member = JsonMember(object, key);
  if (!member.isInt()) return false;
  *out = member.asInt();
  return true;
}

bool ReadJsonWideString(const Json::Value& object, const char* key, Brm::CStringT<wchar_t>* out) {
  std::string text;
  if (!ReadJsonString(object, key, &text)) return false;
  *out = FromUtf8(text);
  return true;
}

bool ReadJsonWideString(const Json::Value& object, const char* key, std::wstring* out) {
  std::string text;
  if (!ReadJsonString(object, key, &text)) return false;
  *out = WideFromUtf8(text);
  return true;
}

Brm::CStringT<wchar_t> JsonWideString(const Json::Value& object, const char* key) {
  Brm::CStringT<wchar_t> text;
  ReadJsonWideString(object, key, &text);
  return text;
}

std::wstring WideStringMember(const Json::Value& object, const char* key) {
  std::wstring text;
  ReadJsonWideString(object, key, &text);
  return text;
}

std::vector<Brm::CStringT<wchar_t>> JsonWideStrings(const Json::Value& object, const char* key) {
  std::vector<Brm::CStringT<wchar_t>> texts;
  const Json::Value& array = JsonMember(object, key);
  if (!array.isArray()) return texts;
  for (const Json::Value& element : array) {
    if (element.isString()) texts.push_back(FromUtf8(element.asString()));
  }
  return texts;
}

Json::Value JsonString(const std::wstring& text) {
  return Json::Value(ToUtf8(text));
}

}  // namespace winhelpers
