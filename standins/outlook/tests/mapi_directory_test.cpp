/*
 * Checks how a JSON address directory is parsed and how a search text is matched against its
 * entries. ParseDirectory fills the vector, or returns false with an error text and leaves the
 * vector alone; MatchesAnr then judges one entry at a time. Both tests read the same two entries,
 * so a change to them shifts the expected values in both.
 */
#include "mapi_directory.h"

#include <gtest/gtest.h>

namespace {

const char kDirectory[] = R"([
  {"displayName": "Ann Lee", "emailAddress": "/o=Org/cn=ann", "smtpAddress": "ann@example.com",
   "proxyAddresses": ["SMTP:ann@example.com", "sip:ann.lee@example.com"]},
  {"displayName": "Bob Leeds", "addressType": "SMTP", "smtpAddress": "bob@example.com"}
])";

TEST(MapiDirectoryTest, ParsesEntries) {
  std::vector<DirectoryEntry> entries;
  std::string error;
  ASSERT_TRUE(ParseDirectory(kDirectory, &entries, &error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].addressType, "EX");  // the default
  EXPECT_EQ(entries[0].proxyAddresses.size(), 2u);
  EXPECT_EQ(entries[1].addressType, "SMTP");
  // An entry given by its SMTP address alone does not get that address copied into emailAddress.
  EXPECT_TRUE(entries[1].emailAddress.empty());
}

TEST(MapiDirectoryTest, RefusesMalformedDirectories) {
  // A displayName is required and must be a non-empty string; the other members may be left out,
  // but are refused when their type is wrong. One case is cut off before its closing bracket.
  const char* cases[] = {
      "",
      "{}",
      "[1]",
      "[{\"displayName\": 5}]",
      "[{\"smtpAddress\": \"a@b.c\"}]",
      "[{\"displayName\": \"\"}]",
      "[{\"displayName\": \"A\", \"proxyAddresses\": \"x\"}]",
      "[{\"displayName\": \"A\", \"proxyAddresses\": [1]}]",
      "[{\"displayName\": \"A\"}",
      "[{\"displayName\": \"A\", \"smtpAddress\": null, \"emailAddress\": []}]",
  };
  for (const char* text : cases) {
    // One entry is there beforehand, so a parser that clears or appends before it fails is caught
    // by the size check.
    std::vector<DirectoryEntry> entries = {DirectoryEntry{}};
    std::string error;
    EXPECT_FALSE(ParseDirectory(text, &entries, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(entries.size(), 1u) << text;  // untouched
  }
}

TEST(MapiDirectoryTest, AmbiguousNameResolution) {
  std::vector<DirectoryEntry> entries;
  std::string error;
  ASSERT_TRUE(ParseDirectory(kDirectory, &entries, &error));
  const DirectoryEntry& ann = entries[0];
  // Case is ignored. A text matches the start of the name, of a word in it or of the SMTP address:
  // "le" begins "Lee", but "nn" sits inside "Ann". The emailAddress has to match whole, so
  // "/o=Org" fails, and the sip address matches with or without its scheme.
  const struct {
    const char* text;
    bool matches;
  } cases[] = {
      {"Ann", true},
      {"ann lee", true},
      {"Lee", true},
      {"le", true},
      {"ann@example.com", true},
      {"ANN@", true},
      {"/o=org/cn=ANN", true},
      {"sip:ann.lee@example.com", true},
      {"ann.lee@example.com", true},
      {"nn", false},
      {"", false},
      {"Leeds", false},
      {"/o=Org", false},
      {"example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesAnr(ann, c.text), c.matches) << c.text;
  EXPECT_TRUE(MatchesAnr(entries[1], "Lee"));  // "Leeds" begins with it
}

}  // namespace
