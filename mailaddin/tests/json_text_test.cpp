// The add-in's one JSON reader against hostile nesting: what the component
// and the files hand it is read or refused, never thrown out of the reader.
#include "mailaddin/state/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/hostile_json.h"

namespace {

TEST(JsonText, NestingUpToTheLimitParsesAndDeeperIsRefusedWithoutThrowing) {
  for (const auto& c : test_support::JsonNestingCases(mailaddin::kMaxJsonDepth)) {
    SCOPED_TRACE(c.text.substr(0, 12) + "... of " + std::to_string(c.text.size()));
    Json::Value value(7);
    bool parsed = false;
    EXPECT_NO_THROW(parsed = mailaddin::ParseJson(c.text, &value));
    EXPECT_EQ(parsed, c.parses);
    if (!c.parses) {
      EXPECT_TRUE(value.isNull());
    }
    const std::wstring wide(c.text.begin(), c.text.end());
    EXPECT_NO_THROW(parsed = mailaddin::ParseJson(wide, &value));
    EXPECT_EQ(parsed, c.parses);
  }
}

}  // namespace
