// The component's one JSON reader against hostile nesting.
#include "meetplanner/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/hostile_json.h"

namespace {

using test_support::NestedJsonArrays;
using test_support::NestedJsonObjects;

TEST(JsonText, NestingUpToTheLimitParsesAndDeeperIsRefusedWithoutThrowing) {
  const struct {
    std::string text;
    bool parses;
  } cases[] = {
      {NestedJsonArrays(meetplanner::kMaxJsonDepth), true},
      {NestedJsonObjects(meetplanner::kMaxJsonDepth - 1), true},
      {NestedJsonArrays(meetplanner::kMaxJsonDepth + 1), false},
      {NestedJsonObjects(meetplanner::kMaxJsonDepth), false},
      {NestedJsonArrays(100000), false},
      {std::string(100000, '['), false},  // cut off
      {"{\"a\":" + NestedJsonArrays(5000) + "}", false},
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
