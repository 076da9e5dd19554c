#include "winhelpers/json_text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string_view>

#include "brm/text/a2b.h"
#include "brm/text/str_convert.h"

namespace winhelpers {

namespace {

// UTF-8 to UTF-16 straight into the result (at most one unit a byte): a
// long text is neither copied nor held twice.
std::wstring WideOf(const char* text, std::size_t length) {
  std::wstring wide(length, L'\0');
  if (length > 0) wide.resize(brm_str_convert(65001, &wide[0], length, text, length));
  return wide;
}

// UTF-16 to UTF-8 straight into the result, sized by a first pass: a unit
// takes at most three bytes (a pair four for its two units), ASCII one.
// A holder sized for the worst case would fill four bytes a unit first.
std::string Utf8Of(const wchar_t* text, std::size_t length) {
  std::size_t bound = 0;
  for (std::size_t i = 0; i < length; ++i) bound += text[i] < 0x80 ? 1 : text[i] < 0x800 ? 2 : 3;
  std::string utf8(bound, '\0');
  if (bound > 0) utf8.resize(brm_str_convert(65001, &utf8[0], bound, text, length));
  return utf8;
}

}  // namespace

std::string ToUtf8(const wchar_t* text) {
  return text != nullptr ? Utf8Of(text, std::char_traits<wchar_t>::length(text)) : std::string();
}

std::string ToUtf8(std::wstring_view text) {
  return Utf8Of(text.data(), text.size());
}

Brm::CStringT<wchar_t> FromUtf8(const std::string& text) {
  return Brm::A2BT<65001, char, wchar_t>(text);
}

std::wstring WideFromUtf8(const std::string& text) {
  return WideOf(text.data(), text.size());
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `number` is one whole JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view number) {
  std::size_t at = 0;
  const auto next = [&](char c) { return at < number.size() && number[at] == c; };
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < number.size() && IsDigit(number[at])) ++at;
    return at > start;
  };
  if (next('-')) ++at;
  if (next('0')) {
    ++at;
  } else if (!digits()) {
    return false;
  }
  if (next('.')) {
    ++at;
    if (!digits()) return false;
  }
  if (next('e') || next('E')) {
    ++at;
    if (next('+') || next('-')) ++at;
    if (!digits()) return false;
  }
  return at == number.size();
}

// What the reader lets through even in its strict mode although JSON
// forbids it: numbers outside the grammar ("-01", "2.", "+1", a lone "-"),
// control characters inside strings, comments inside an array or object,
// a trailing comma after an empty key ({"":1,}), and a NUL byte, at which it
// stops as at the end of the text.
bool HasNoForbiddenToken(std::string_view text) {
  constexpr std::string_view kNumberCharacters = "0123456789+-.eE";
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (static_cast<unsigned char>(text[at]) < 0x20) return false;
        // The escaped character: the reader refuses any but its few.
        if (text[at] == '\\') ++at;
      }
      ++at;
    } else if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
      const std::size_t end = std::min(text.find_first_not_of(kNumberCharacters, at), text.size());
      if (!IsJsonNumber(text.substr(at, end - at))) return false;
      at = end;
    } else if (c == '\0' || c == '/') {
      return false;
    } else if (c == ',') {
      const std::size_t next = text.find_first_not_of(" \t\n\r", at + 1);
      if (next != std::string_view::npos && (text[next] == '}' || text[next] == ']')) return false;
      ++at;
    } else {
      ++at;
    }
  }
  return true;
}

}  // namespace

bool ParseJson(const std::string& text, Json::Value* value) {
  *value = Json::Value();
  // A C string's terminator, counted in by a peer that sends its length.
  const std::string_view json =
      !text.empty() && text.back() == '\0' ? std::string_view(text.data(), text.size() - 1) : text;
  if (json.empty() || !HasNoForbiddenToken(json)) return false;
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  // RFC 8259 takes any value as the root, and a repeated key (the last
  // one counts), which the strict mode would refuse.
  builder["strictRoot"] = false;
  builder["rejectDupKeys"] = false;
  builder["stackLimit"] = kMaxJsonDepth;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    if (reader->parse(json.data(), json.data() + json.size(), value, &errors)) return true;
  } catch (const Json::Exception&) {
    // The reader throws, rather than fails, on nesting beyond its limit.
  }
  *value = Json::Value();
  return false;
}

bool ParseJson(std::wstring_view text, Json::Value* value) {
  return ParseJson(ToUtf8(text), value);
}

std::string WriteCompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  // The line feed goes into the stream: appended to the text it would copy
  // the whole text once more.
  std::ostringstream out;
  const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
  writer->write(value, &out);
  out << '\n';
  return out.str();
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
  const Json::Value& member = JsonMember(object, key);
  if (!member.isString()) return false;
  // Converted from the member's own bytes, with no copy of them first.
  const char* begin = nullptr;
  const char* end = nullptr;
  *out =
      member.getString(&begin, &end) ? WideOf(begin, static_cast<std::size_t>(end - begin)) : std::wstring();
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
