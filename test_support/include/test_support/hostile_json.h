// JSON texts nested as deep as a hostile peer likes, for the tests of the
// modules' JSON readers.
#pragma once

#include <string>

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

}  // namespace test_support
