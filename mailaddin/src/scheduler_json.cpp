/*
 * Reads and writes JSON for callers that work with wide strings, converting to UTF-8 on the way
 * into the library and back on the way out. The readers check the kind of a value first, so a
 * mismatch is reported as missing.
 */
#include "scheduler_json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "brm/a2b.h"

namespace mailaddin {
namespace wide_text {

std::string ToUtf8(const std::wstring& text) {
  Brm::A2BT<65001, wchar_t, char> utf8(text);
  // Passing the length keeps null characters inside the converted text from ending it early.
  return std::string(utf8.c_str(), utf8.GetLength());
}

std::wstring FromUtf8(const std::string& text) {
  Brm::A2BT<65001, char, wchar_t> wide(text);
  return std::wstring(wide.c_str(), wide.GetLength());
}

bool ParseJson(const std::wstring& text, Json::Value* value) {
  *value = Json::Value();
  const std::string utf8 = ToUtf8(text);
  if (utf8.empty()) return false;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // The library may have filled in part of the value before it met the error, hence the reset to
  // null on failure.
  if (reader->parse(utf8.data(), utf8.data() + utf8.size(), value, &errors)) return true;
  *value = Json::Value();
  return false;
}

std::wstring WriteCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  return FromUtf8(Json::writeString(builder, value) + "\n");
}

bool ReadWideString(const Json::Value& object, const char* key, std::wstring* out) {
  // The library's find raises an error on arrays, strings and numbers, so they are turned away
  // first.
  if (!object.isObject()) return false;
  const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
  if (member == nullptr || !member->isString()) return false;
  *out = FromUtf8(member->asString());
  return true;
}

std::wstring WideStringMember(const Json::Value& object, const char* key) {
  std::wstring text;
  // The result can be ignored, as the text stays empty on failure.
  ReadWideString(object, key, &text);
  return text;
}

}  // namespace wide_text
}  // namespace mailaddin
