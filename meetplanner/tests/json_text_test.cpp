// The component's one JSON reader against hostile nesting.
#include "meetplanner/records/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/hostile_json.h"

namespace {

TEST(JsonText, NestingUpToTheLimitParsesAndDeeperIsRefusedWithoutThrowing) {
  for (const auto& c : test_support::JsonNestingCases(meetplanner::kMaxJsonDepth)) {
    SCOPED_TRACE(c.text.substr(0, 12) + "... of " + std::to_string(c.text.size()));
    // Starting from 7 rather than null proves that a refusal clears the caller's value: if
    // ParseJson left it untouched, isNull() would fail. For accepted texts only the returned flag
    // is compared.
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
