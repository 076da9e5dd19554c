// JSON texts nested as deep as a hostile peer likes, for the tests of the
// modules' JSON readers.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// `depth` arrays, each inside the one before: "[[...]]".
inline std::string NestedJsonArrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// `depth` objects around an empty one: {"a":{"a":...{}}}.
inline std::string NestedJsonObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "{}";
  text.append(depth, '}');
  return text;
}

// A text and whether a reader that takes at most `maxDepth` levels of
// nesting parses it.
struct JsonNestingCase {
  std::string text;
  bool parses;
};

// Both sides of the limit, for arrays and for objects, far beyond it, and
// cut off deep inside.
inline std::vector<JsonNestingCase> JsonNestingCases(int maxDepth) {
  return {
      {NestedJsonArrays(maxDepth), true},
      {NestedJsonObjects(maxDepth - 1), true},
      {NestedJsonArrays(maxDepth + 1), false},
      {NestedJsonObjects(maxDepth), false},
      {NestedJsonArrays(100000), false},
      {std::string(100000, '['), false},  // cut off
      {"{\"a\":" + NestedJsonArrays(5000) + "}", false},
  };
}

}  // namespace test_support
