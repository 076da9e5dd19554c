// The modules' one JSON and UTF-8 layer: what the client, the host and the
// files hand it is read or refused, never thrown out of it.
#include "winhelpers/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_support/hostile_json.h"

namespace {

using winhelpers::FromUtf8;
using winhelpers::JsonMember;
using winhelpers::ParseJson;
using winhelpers::ToUtf8;
using winhelpers::WideFromUtf8;

TEST(JsonText, NestingUpToTheLimitParsesAndDeeperIsRefusedWithoutThrowing) {
  for (const auto& c : test_support::JsonNestingCases(winhelpers::kMaxJsonDepth)) {
    SCOPED_TRACE(c.text.substr(0, 12) + "... of " + std::to_string(c.text.size()));
    Json::Value value(7);
    bool parsed = false;
    EXPECT_NO_THROW(parsed = ParseJson(c.text, &value));
    EXPECT_EQ(parsed, c.parses);
    if (!c.parses) {
      EXPECT_TRUE(value.isNull());
    }
    const std::wstring wide(c.text.begin(), c.text.end());
    EXPECT_NO_THROW(parsed = ParseJson(wide, &value));
    EXPECT_EQ(parsed, c.parses);
  }
}

TEST(JsonText, ParsesWholeTextsAndRefusesBrokenOnesAsNull) {
  struct Case {
    const char* what;
    std::string text;
    bool parses;
    const char* member;  // of the root object: "a" as a string, when parsed
  };
  const std::vector<Case> cases = {
      {"object", "{\"a\":\"x\"}", true, "x"},
      {"byte-order mark", "\xEF\xBB\xBF{\"a\":\"x\"}", true, "x"},
      {"terminator", std::string("{\"a\":\"x\"}\0", 10), true, "x"},
      {"UTF-8 kept", "{\"a\":\"\xE6\x9C\x83\"}", true, "\xE6\x9C\x83"},
      {"invalid UTF-8 kept as bytes", "{\"a\":\"\xFF\xC3\"}", true, "\xFF\xC3"},
      {"array root", "[1,2]", true, nullptr},
      {"string root", "\"a\"", true, nullptr},
      {"empty", "", false, nullptr},
      {"blanks", " \r\n\t", false, nullptr},
      {"mark only", "\xEF\xBB\xBF", false, nullptr},
      {"comment only", "// nothing", false, nullptr},
      {"cut off", "{\"a\":\"x", false, nullptr},
      {"bare word", "{a:1}", false, nullptr},
      // JSON leaves the range to the reader: a double's.
      {"beyond a double", "[1e400]", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json::Value value(7);
    EXPECT_EQ(ParseJson(c.text, &value), c.parses);
    if (!c.parses) {
      EXPECT_TRUE(value.isNull());
    }
    if (c.member != nullptr) {
      EXPECT_EQ(value["a"].asString(), c.member);
    }
  }
  // A wide view is read to its length: what follows it is no part of it,
  // and a NUL inside it is no end.
  Json::Value value;
  EXPECT_TRUE(ParseJson(std::wstring_view(L"[1]]", 3), &value));
  EXPECT_FALSE(ParseJson(std::wstring_view(L"[1]\0]", 5), &value));
}

// Texts RFC 8259's grammar forbids, each refused whole: a damaged file or
// reply is not read as something it does not say.
TEST(JsonText, RefusesEveryTextTheGrammarForbids) {
  using namespace std::string_literals;
  const std::vector<std::string> texts = {
      // Text after the root value.
      "{\"a\":\"x\"} junk",
      "{\"a\":1}{\"b\":2}",
      "[]]",
      "[1]x",
      "[][]",
      "1 2",
      "{}}",
      "\"a\"\"b\"",
      "]",
      // Cut off.
      "[",
      "{",
      "{\"a\":1",
      "[1,",
      "{\"a\":",
      "\"a",
      // Commas and separators.
      "[\"\",]",
      "{\"a\":1,}",
      "{\"\":1,}",
      "{\"\":1 ,\r\n}",
      "[[],\t]",
      "[1,,2]",
      "[,1]",
      "[,]",
      "{,}",
      "{\"a\" 1}",
      "{\"a\"::1}",
      "{\"a\",1}",
      "[1:2]",
      "[1 2]",
      "{\"a\":1 \"b\":2}",
      "{\"a\"}",
      // Keys that are no strings.
      "{a:1}",
      "{1:1}",
      "{'a':1}",
      "{null:1}",
      // Words.
      "[tru]",
      "[True]",
      "[nul]",
      "[NaN]",
      "[Infinity]",
      "[-Infinity]",
      "[undefined]",
      "['a']",
      // Numbers.
      "-01",
      "2.",
      "+1",
      "-",
      "[01]",
      "[-012]",
      "[00]",
      "[.5]",
      "[-.5]",
      "[1.e5]",
      "[2.e3]",
      "[1e]",
      "[1e+]",
      "[1E-]",
      "[0x1]",
      "[1.2.3]",
      "[1+2]",
      "[--1]",
      "[- 1]",
      "[1ea]",
      "[+0]",
      "[1_000]",
      "{\"a\":-}",
      // Strings: raw control characters, escapes the grammar has not.
      "[\"a\tb\"]",
      "\"a\nb\"",
      "[\"a\rb\"]",
      "[\"\x01\"]",
      "[\"\x1F\"]",
      "[\"a\0b\"]"s,
      "{\"a\tb\":1}",
      "[\"\\x41\"]",
      "[\"\\a\"]",
      "[\"\\u12\"]",
      "[\"\\uZZZZ\"]",
      "[\"\\\t\"]",
      "[\"\\U0041\"]",
      // Comments, wherever they stand.
      "// c\n{}",
      "{\"a\":1/**/}",
      "{/**/\"a\":1}",
      "[1//x\n]",
      "[1]/**/",
      "{\"a\":/*c*/1}",
      "[1]#",
      // NUL bytes but for one at the very end.
      "{}\0junk"s,
      "[\0]"s,
      "\0[1]"s,
      "[1]\0\0"s,
      "\0"s,
      // Blanks JSON does not count as such.
      "[1]\f",
      "\v[1]",
      "[1\xC2\xA0]",
      // The byte-order mark anywhere but in front, or cut.
      "[1]\xEF\xBB\xBF",
      "\xEF\xBB{}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    Json::Value value(7);
    bool parsed = true;
    EXPECT_NO_THROW(parsed = ParseJson(text, &value));
    EXPECT_FALSE(parsed);
    EXPECT_TRUE(value.isNull());
  }
  // The wide form reads the same UTF-8.
  for (const wchar_t* text : {L"[\"\",]", L"-01", L"[\"a\tb\"]", L"{} junk"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(text)));
    Json::Value value(7);
    EXPECT_FALSE(ParseJson(std::wstring(text), &value));
    EXPECT_TRUE(value.isNull());
  }
}

// Every form the grammar allows is read, and read as it says.
TEST(JsonText, ReadsEveryFormTheGrammarAllows) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string read;  // the value in compact form
  } cases[] = {
      // Empty containers and lone values as the root.
      {"{}", "{}"},
      {"[]", "[]"},
      {"[[],{}]", "[[],{}]"},
      {"\"\"", "\"\""},
      {"null", "null"},
      {"true", "true"},
      {"-0", "0"},
      // Blanks: space, tab, line feed and carriage return, anywhere between tokens.
      {" \t\r\n[ 1 ,\n2\t]\r\n ", "[1,2]"},
      {"{ \"a\" : [ ] , \"b\" :{ } }", "{\"a\":[],\"b\":{}}"},
      // Escapes, unicode escapes and a surrogate pair, raw UTF-8 and DEL.
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
      {"\"\\u0041\\u00e9\\u6703\"", "\"A\xC3\xA9\xE6\x9C\x83\""},
      {"\"\\uD83D\\uDE00\"", "\"\xF0\x9F\x98\x80\""},
      {"\"\xE6\x9C\x83\x7F\"", "\"\xE6\x9C\x83\x7F\""},
      {"{\"\\u0000\":1}", "{\"\\u0000\":1}"},
      // Numbers: every part of the grammar, and beyond 64 bits.
      {"[0,-1,10,0.5,-1.5e+3,1E-2,2e2]", "[0,-1,10,0.5,-1500.0,0.01,200.0]"},
      {"[-9223372036854775808,18446744073709551615]", "[-9223372036854775808,18446744073709551615]"},
      {"123456789012345678901234567890", "1.2345678901234568e+29"},
      {"1E-400", "0.0"},
      // A repeated key: the last one counts.
      {"{\"a\":1,\"a\":2}", "{\"a\":2}"},
      // Nested, within the limit.
      {"[[[[1,{\"a\":[true,null]}]]]]", "[[[[1,{\"a\":[true,null]}]]]]"},
      // A byte-order mark in front, one NUL at the end.
      {"\xEF\xBB\xBF[1]", "[1]"},
      {"[1]\0"s, "[1]"},
      {" [1] \0"s, "[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    Json::Value value;
    ASSERT_TRUE(ParseJson(c.text, &value));
    EXPECT_EQ(winhelpers::WriteCompactJson(value), c.read + "\n");
  }
}

TEST(JsonText, ConvertsBetweenUtf16AndUtf8) {
  struct Case {
    const char* what;
    std::wstring wide;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"empty", L"", ""},
      {"latin", L"Gr\u00FC\u00DFe",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"surrogate pair", L"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {"inner NUL", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
    const Brm::CStringT<wchar_t> held = FromUtf8(c.utf8);
    EXPECT_EQ(std::wstring(held.c_str(), held.GetLength()), c.wide);
  }
  EXPECT_EQ(ToUtf8(static_cast<const wchar_t*>(nullptr)), "");
  // A view converts its units, NULs included, and no more; a pointer runs
  // to its first NUL.
  EXPECT_EQ(ToUtf8(std::wstring_view(L"a\0bc", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ToUtf8(L"a\0b"), "a");
  EXPECT_EQ(ToUtf8(L"\u6703\u8B70"), "\xE6\x9C\x83\xE8\xAD\xB0");
  // A lone surrogate becomes U+FFFD, whole, wherever it stands.
  EXPECT_EQ(ToUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(ToUtf8(std::wstring(1, wchar_t(0xDC00)) + L"\u00E9" + wchar_t(0xD83D)),
            "\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");
  // A broken byte loses only itself, not the text around it.
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\uFFFDb");
}

TEST(JsonText, TypedReadsTakeOnlyTheirTypeFromAnObject) {
  Json::Value root;
  ASSERT_TRUE(ParseJson(std::string("{\"s\":\"\xC3\xBC\",\"b\":true,\"i\":-3,\"whole\":4.0,\"frac\":1.5,"
                                    "\"big\":2147483648,\"n\":null,\"list\":[\"x\",1,\"y\",null]}"),
                        &root));
  std::string text = "kept";
  bool flag = false;
  int number = 42;
  std::wstring wide = L"kept";
  Brm::CStringT<wchar_t> held = L"kept";

  EXPECT_TRUE(winhelpers::ReadJsonString(root, "s", &text));
  EXPECT_EQ(text, "\xC3\xBC");
  EXPECT_TRUE(winhelpers::ReadJsonBool(root, "b", &flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(winhelpers::ReadJsonInt(root, "i", &number));
  EXPECT_EQ(number, -3);
  EXPECT_TRUE(winhelpers::ReadJsonInt(root, "whole", &number));
  EXPECT_EQ(number, 4);
  EXPECT_TRUE(winhelpers::ReadJsonWideString(root, "s", &wide));
  EXPECT_EQ(wide, L"\u00FC");
  EXPECT_TRUE(winhelpers::ReadJsonWideString(root, "s", &held));
  EXPECT_STREQ(held.c_str(), L"\u00FC");
  EXPECT_EQ(winhelpers::WideStringMember(root, "s"), L"\u00FC");
  EXPECT_STREQ(winhelpers::JsonWideString(root, "s").c_str(), L"\u00FC");

  // Wrong type or missing: false, and the output untouched.
  const char* notStrings[] = {"b", "i", "n", "list", "missing"};
  for (const char* key : notStrings) {
    SCOPED_TRACE(key);
    text = "kept";
    wide = L"kept";
    EXPECT_FALSE(winhelpers::ReadJsonString(root, key, &text));
    EXPECT_FALSE(winhelpers::ReadJsonWideString(root, key, &wide));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(wide, L"kept");
    EXPECT_EQ(winhelpers::WideStringMember(root, key), L"");
    EXPECT_EQ(winhelpers::JsonWideString(root, key).GetLength(), 0u);
  }
  number = 42;
  for (const char* key : {"frac", "big", "s", "b", "n", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(winhelpers::ReadJsonInt(root, key, &number));
  }
  EXPECT_EQ(number, 42);
  flag = false;
  for (const char* key : {"i", "s", "n", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(winhelpers::ReadJsonBool(root, key, &flag));
  }
  EXPECT_FALSE(flag);

  const std::vector<Brm::CStringT<wchar_t>> strings = winhelpers::JsonWideStrings(root, "list");
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_STREQ(strings[0].c_str(), L"x");
  EXPECT_STREQ(strings[1].c_str(), L"y");
  EXPECT_TRUE(winhelpers::JsonWideStrings(root, "s").empty());
}

TEST(JsonText, ValuesThatAreNoObjectHaveNoMembers) {
  for (const char* text : {"[\"a\"]", "\"a\"", "3", "null"}) {
    SCOPED_TRACE(text);
    Json::Value root;
    ASSERT_TRUE(ParseJson(std::string(text), &root));
    std::wstring wide = L"kept";
    EXPECT_TRUE(JsonMember(root, "a").isNull());
    EXPECT_FALSE(winhelpers::ReadJsonWideString(root, "a", &wide));
    EXPECT_EQ(wide, L"kept");
    EXPECT_TRUE(winhelpers::JsonWideStrings(root, "a").empty());
  }
}

TEST(JsonText, WritesTheCompactFormAndReadsItBack) {
  Json::Value value;
  value["b"] = winhelpers::JsonString(L"\u6703");
  value["B"] = 1;
  value["a"] = Json::Value(Json::arrayValue);
  value["a"].append(true);
  const std::string expected = "{\"B\":1,\"a\":[true],\"b\":\"\xE6\x9C\x83\"}\n";
  EXPECT_EQ(winhelpers::WriteCompactJson(value), expected);
  EXPECT_EQ(winhelpers::WriteCompactWideJson(value), L"{\"B\":1,\"a\":[true],\"b\":\"\u6703\"}\n");

  Json::Value back;
  ASSERT_TRUE(ParseJson(winhelpers::WriteCompactWideJson(value), &back));
  EXPECT_EQ(back, value);
}

}  // namespace
