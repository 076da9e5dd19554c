#include "webservice_schema/field_number_zero_filter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meeting_schema_walk.h"
#include "wire_bytes.h"

namespace proto = com::quorvex::webapp::proto;
using schema_test::WireBytes;

namespace {

const int kMeeting = proto::SchemaMessageIndex(static_cast<const proto::MeetingProto*>(nullptr));
const int kResponse = proto::SchemaMessageIndex(static_cast<const proto::Response*>(nullptr));

struct Case {
  const char* what;
  int message;
  std::string input;
  bool changed;
  std::string expected;  // when changed
};

TEST(FieldNumberZeroFilter, RemovesFieldZeroEntriesAtEveryDepthAndNothingElse) {
  const WireBytes auth = WireBytes().Bytes(1, "id").Varint(3, 1);
  const WireBytes auth_with_zero = WireBytes().Bytes(1, "id").Fixed64(0, 5).Varint(3, 1);
  const WireBytes number = WireBytes().Bytes(4, "+1");
  const WireBytes number_with_zero = WireBytes().Fixed32(0, 1).Bytes(4, "+1");
  const auto pac = [](const WireBytes& n) {
    return WireBytes().Message(33, WireBytes().Message(1, WireBytes().Message(3, n)));
  };
  const std::vector<Case> cases = {
      {"nothing to remove", kMeeting, WireBytes().Bytes(4, "s").Message(134, auth).str(), false, ""},
      // Field 0 with the varint wire type is the zero tag, which ends a message.
      {"zero tag", kMeeting, WireBytes().Bytes(4, "s").Varint(0, 1).Varint(8, 2).str(), false, ""},
      {"fixed64", kMeeting, WireBytes().Fixed64(0, 1).Varint(8, 2).str(), true,
       WireBytes().Varint(8, 2).str()},
      {"length-delimited", kMeeting, WireBytes().Bytes(0, "zzz").Varint(8, 2).str(), true,
       WireBytes().Varint(8, 2).str()},
      {"fixed32", kMeeting, WireBytes().Varint(8, 2).Fixed32(0, 1).str(), true,
       WireBytes().Varint(8, 2).str()},
      {"group", kMeeting, WireBytes().Tag(0, 3).Varint(1, 1).Tag(0, 4).Varint(8, 2).str(), true,
       WireBytes().Varint(8, 2).str()},
      {"inside a sub-message", kMeeting, WireBytes().Message(134, auth_with_zero).Varint(8, 2).str(), true,
       WireBytes().Message(134, auth).Varint(8, 2).str()},
      {"three levels down", kResponse, pac(number_with_zero).str(), true, pac(number).str()},
      {"inside a skipped group", kMeeting, WireBytes().Tag(99, 3).Fixed32(0, 1).Varint(1, 1).Tag(99, 4).str(),
       true, WireBytes().Tag(99, 3).Varint(1, 1).Tag(99, 4).str()},
      {"inside an unknown length-delimited field", kMeeting, WireBytes().Message(96, auth_with_zero).str(),
       false, ""},
      {"inside a string", kMeeting, WireBytes().Message(4, auth_with_zero).str(), false, ""},
      {"after a top-level end-group tag", kMeeting, WireBytes().Tag(5, 4).Fixed32(0, 1).str(), false, ""},
      {"after a zero tag", kMeeting, WireBytes().Raw(std::string(1, '\0')).Fixed32(0, 1).str(), false, ""},
      {"before a top-level end-group tag", kMeeting, WireBytes().Bytes(0, "z").Tag(5, 4).Fixed32(0, 1).str(),
       true, WireBytes().Tag(5, 4).Fixed32(0, 1).str()},
      {"before a truncated field", kMeeting, WireBytes().Fixed32(0, 1).Tag(4, 2).RawVarint(9).Raw("ab").str(),
       true, WireBytes().Tag(4, 2).RawVarint(9).Raw("ab").str()},
      {"in a sub-message ended by an end-group tag", kMeeting,
       WireBytes().Message(134, WireBytes().Fixed32(0, 1).Tag(7, 4).Varint(3, 1)).str(), true,
       WireBytes().Message(134, WireBytes().Tag(7, 4).Varint(3, 1)).str()},
      // The parse fails at a group left open: it is left for the parse to refuse.
      {"field-0 group left open", kMeeting, WireBytes().Varint(8, 2).Tag(0, 3).Varint(1, 1).str(), false, ""},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(c.changed, proto::StripFieldNumberZero(c.input.data(), c.input.size(), c.message, &out))
        << c.what;
    EXPECT_EQ(c.changed ? c.expected : "untouched", out) << c.what;
  }
}

TEST(FieldNumberZeroFilter, HostileNestingStaysBounded) {
  // Thousands of nested groups, each with a field-0 entry, left open or
  // closed: the walk stops descending at its depth bound, where the nesting
  // counts as malformed, and copies the range unchanged from there. Every
  // enclosing group is then unmatched too, so the whole input comes out as
  // it went in, for the parse to refuse where it would have.
  std::string open;
  for (int i = 0; i < 5000; ++i) open += WireBytes().Tag(9, 3).Fixed32(0, 1).str();
  std::string closed = open;
  for (int i = 0; i < 5000; ++i) closed += WireBytes().Tag(9, 4).str();
  for (const std::string* bytes : {&open, &closed}) {
    std::string out = "untouched";
    const bool changed = proto::StripFieldNumberZero(bytes->data(), bytes->size(), kMeeting, &out);
    EXPECT_EQ(changed ? out : *bytes, *bytes);
  }
  // Within the bound the same nesting is filtered at every level.
  std::string shallow, filtered;
  for (int i = 0; i < 50; ++i) shallow += WireBytes().Tag(9, 3).Fixed32(0, 1).str();
  for (int i = 0; i < 50; ++i) filtered += WireBytes().Tag(9, 3).str();
  for (int i = 0; i < 50; ++i) {
    shallow += WireBytes().Tag(9, 4).str();
    filtered += WireBytes().Tag(9, 4).str();
  }
  std::string out;
  ASSERT_TRUE(proto::StripFieldNumberZero(shallow.data(), shallow.size(), kMeeting, &out));
  EXPECT_EQ(out, filtered);
}

}  // namespace
