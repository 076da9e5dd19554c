/*
 * Checks how a source location is written out and ordered, and what the Tracked class reports
 * about its origin. Location keeps the pointers it is given, and both its ordering and these tests
 * rely on their addresses.
 */
#include <brm/base/location.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tracked_objects::Location;
using tracked_objects::Tracked;

TEST(Location, WriteTable) {
  const Location location("Run<int>", "task.cc", 12);
  const struct {
    bool file;
    bool function;
    const char* text;
  } cases[] = {
      {true, true, "task.cc[12] Run&lt;int&gt; "},
      {false, false, "line[12] "},
      {true, false, "task.cc[12] "},
      {false, true, "line[12] Run&lt;int&gt; "},
  };
  for (const auto& c : cases) {
    // The text in front shows that Write appends to the string. Angle brackets in function names
    // come out as HTML entities, and without the file name the word "line" takes its place.
    std::string out = "x:";
    location.Write(c.file, c.function, &out);
    EXPECT_EQ(out, std::string("x:") + c.text);
  }
  const Location unknown;
  EXPECT_STREQ(unknown.function_name(), "Unknown");
  EXPECT_STREQ(unknown.file_name(), "Unknown");
  EXPECT_EQ(unknown.line_number(), -1);
}

TEST(Location, OrdersByLineThenByAddresses) {
  // Two named arrays have different addresses even with equal text, whereas equal string literals
  // may be merged into one.
  static const char fileA[] = "same.cc";
  static const char fileB[] = "same.cc";
  static const char fn[] = "f";
  const Location early(fn, fileB, 1);
  const Location a(fn, fileA, 5);
  const Location b(fn, fileB, 5);
  EXPECT_TRUE(early < a);
  EXPECT_FALSE(a < early);
  // Equal texts at different addresses: ordered by the file-name pointers.
  const bool aFirst = std::less<const char*>()(fileA, fileB);
  EXPECT_EQ(a < b, aFirst);
  EXPECT_EQ(b < a, !aFirst);
  // A location must not come before itself, or ordered containers such as std::set would break.
  EXPECT_FALSE(a < a);
}

TEST(Tracked, ReportsAPlaceholderAndTheCurrentTicks) {
  Tracked one, two;
  one.SetBirthPlace(Location("f", "g.cc", 3));
  one.ResetBirthTime();
  const Location place = one.GetBirthPlace();
  EXPECT_STREQ(place.function_name(), "NoFunctionName");
  EXPECT_STREQ(place.file_name(), "NeedToSetBirthPlace");
  EXPECT_EQ(place.line_number(), -1);
  EXPECT_EQ(two.GetBirthPlace().file_name(), place.file_name());  // one shared instance
  EXPECT_FALSE(one.MissingBirthplace());
  const Brm::TimeTicks before = Brm::TimeTicks::Now();
  // The birth time is read as the current time, not as the moment of the reset, which lies before
  // this reference. Equality is allowed because both readings can fall on the same tick.
  EXPECT_GE(one.tracked_birth_time(), before);
}

}  // namespace
