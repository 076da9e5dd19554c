/*
 * Converts between UTF-16 and UTF-8 and reads and writes JSON held as UTF-8.
 */
#include "mailaddin/json_text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "brm/a2b.h"

namespace mailaddin {

// The text must end in a null character; a null pointer counts as empty.
std::string ToUtf8(const wchar_t* text) {
  Brm::A2BT<65001, wchar_t, char> utf8(text != nullptr ? text : L"");
  return std::string(utf8.c_str(), utf8.GetLength());
}

Brm::CStringT<wchar_t> FromUtf8(const std::string& text) {
  return Brm::A2BT<65001, char, wchar_t>(text);
}

bool ParseJson(const std::string& text, Json::Value* value) {
  *value = Json::Value();
  if (text.empty()) return false;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // A failed parse may leave a partly filled value, so it is reset to null afterwards.
  if (reader->parse(text.data(), text.data() + text.size(), value, &errors)) return true;
  *value = Json::Value();
  return false;
}

// Members come out in key order: b=1 and a=2 are written as {"a":2,"b":1} plus a line feed.
// Non-ASCII characters stay as UTF-8.
std::string WriteCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value) + "\n";
}

}  // namespace mailaddin
