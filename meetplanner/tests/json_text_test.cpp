// The component's one JSON reader against hostile nesting.
#include "meetplanner/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Arrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string Objects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "{}";
  for (int i = 0; i < depth; ++i) text += "}";
  return text;
}

TEST(JsonText, NestingUpToTheLimitParsesAndDeeperIsRefusedWithoutThrowing) {
  const struct {
    std::string text;
    bool parses;
  } cases[] = {
      {Arrays(meetplanner::kMaxJsonDepth), true},
      {Objects(meetplanner::kMaxJsonDepth - 1), true},
      {Arrays(meetplanner::kMaxJsonDepth + 1), false},
      {Objects(meetplanner::kMaxJsonDepth), false},
      {Arrays(100000), false},
      {std::string(100000, '['), false},  // cut off
      {"{\"a\":" + Arrays(5000) + "}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 12) + "... of " + std::to_string(c.text.size()));
    Json::Value value(7);
    bool parsed = false;
    EXPECT_NO_THROW(parsed = meetplanner::ParseJson(c.text, &value));
    EXPECT_EQ(parsed, c.parses);
    if (!c.parses) {
      EXPECT_TRUE(value.isNull());
    }
  }
}

}  // namespace
