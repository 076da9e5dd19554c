/*
 * Pins down how a client version turns into capability bits, how it is read out of a file's
 * product version words, how text is split at delimiters, and how a display version becomes a
 * grade or an error code. The tests are tables or short call sequences with exact expected values
 * and share no state, so they can run in any order. The rows sit on both sides of a threshold
 * where possible, so moving a minimum version by one build makes a row fail.
 */
#include "bridge/client_version.h"

#include <gtest/gtest.h>

#include "bridge/client_protocol.h"

namespace {

// The revision defaults to 0, so a row names it only when it matters.
ClientVersion V(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d = 0) {
  return {a, b, c, d};
}

// Thresholds compare major, minor, build and revision in that order. Version 4.6.20349.65535 still
// lacks 0x1000000, which 4.6.20350 gains, because no revision makes up for a lower build. Bits do
// not arrive in numeric order: 0x20000 comes with 4.3.39696, while 0x10000 waits for 4.3.41374.
TEST(CapabilitiesTest, EachBitFollowsItsMinimumVersion) {
  struct Case {
    ClientVersion version;
    std::uint32_t mask;
  } cases[] = {
      {V(0, 0, 0), 0x100},
      {V(3, 6, 17037), 0x100},
      {V(3, 6, 17038), 0x100 | 0x200},
      {V(4, 2, 16565), 0x100 | 0x200 | 0x800 | 0x1000},
      {V(4, 2, 38900), 0x100 | 0x200 | 0x800 | 0x1000 | 0x8000},
      {V(4, 3, 39696), 0x100 | 0x200 | 0x800 | 0x1000 | 0x8000 | 0x20000},
      {V(4, 3, 41374), 0x100 | 0x200 | 0x800 | 0x1000 | 0x8000 | 0x10000 | 0x20000},
      {V(4, 6, 0), 0x100 | 0x200 | 0x800 | 0x1000 | 0x8000 | 0x10000 | 0x20000},
      {V(4, 6, 1), 0x100 | 0x200 | 0x800 | 0x1000 | 0x8000 | 0x10000 | 0x20000 | 0x100000},
      {V(4, 6, 13990), 0x100 | 0x200 | 0x800 | 0x1000 | 0x8000 | 0x10000 | 0x20000 | 0x100000 | 0x200000},
      {V(4, 6, 20350), 0x1339A00 | 0x100},
      {V(5, 0, 0), 0x1339A00 | 0x100},
      {V(4, 6, 20349, 65535),
       0x100 | 0x200 | 0x800 | 0x1000 | 0x8000 | 0x10000 | 0x20000 | 0x100000 | 0x200000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CapabilitiesForVersion(c.version), c.mask)
        << c.version.major << "." << c.version.minor << "." << c.version.build;
  }
}

TEST(CapabilitiesTest, BitsOutsideTheTableAreNeverSet) {
  // Version 99.0.0 is above every minimum in the table, so a false result here means that the bit
  // has no entry, not that the version is too old.
  for (std::uint32_t bit : {0x40u, 0x80u, 0x2000u, 0x4000u, 0x40000u, 0x80000u, 0x400000u, 0x2000000u}) {
    EXPECT_FALSE(ClientFeatureByVersion(bit, V(99, 0, 0))) << std::hex << bit;
  }
  EXPECT_TRUE(ClientFeatureByVersion(0x100, V(0, 0, 0)));
  EXPECT_TRUE(ClientFeatureByVersion(0x20000, V(4, 3, 39696)));
  EXPECT_FALSE(ClientFeatureByVersion(0x10000, V(4, 3, 39696)));
}

TEST(ProductVersionTest, AMinorAboveAThousandIsABuildNumber) {
  // The first argument holds major and minor, the second build and revision. 0x04D2 is 1234, which
  // is above 1000, so minor becomes 0, 1234 moves to build, 5 moves to revision and the final 6 is
  // dropped.
  const ClientVersion shifted = VersionFromProductWords(0x000404D2, 0x00050006);  // 4.1234.5.6
  EXPECT_EQ(shifted.major, 4);
  EXPECT_EQ(shifted.minor, 0);
  EXPECT_EQ(shifted.build, 1234);
  EXPECT_EQ(shifted.revision, 5);
  const ClientVersion plain = VersionFromProductWords(0x00040006, 0x4F7E0007);  // 4.6.20350.7
  EXPECT_EQ(plain.minor, 6);
  EXPECT_EQ(plain.build, 20350);
  EXPECT_EQ(plain.revision, 7);
  const ClientVersion edge = VersionFromProductWords(0x000403E8, 0x00010002);  // minor exactly 1000 stays
  EXPECT_EQ(edge.minor, 1000);
}

TEST(SplitTextTest, KeepsEmptyPiecesAndTheLastPiece) {
  std::vector<std::string> pieces;
  SplitText("a..b.", ".", &pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b", ""}));
  // The second argument is a set of single delimiter characters, not one delimiter string. The
  // same vector is passed each time, so the exact comparisons also show that old pieces are
  // cleared.
  SplitText("a;b,c", ";,", &pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"}));
  SplitText("", ".", &pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{""}));
}

TEST(GradeTest, DisplayVersionsGiveGradesOrErrors) {
  using namespace client_protocol;
  struct Case {
    const char* text;
    int result;
    int grade;
  } cases[] = {
      {"1.0.4", kBridgeDone, 1},
      {"1.1.5", kBridgeDone, 2},
      {"1.1.3", kBridgeDone, 1},
      {"2.0.0", kBridgeDone, 2},
      {"1.0.5", kBridgeVersionNotGradable, 0},
      {"0.9.1", kBridgeVersionNotGradable, 0},
      {"2", kBridgeVersionNotGradable, 0},
      {"1.2", kBridgeVersionNotGradable, 0},
      {"", kBridgeNotInstalled, 0},
      {"65537.0.0", kBridgeDone, 1},  // kept as 16-bit numbers: 65537 reads as 1
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the grade is written on failure too: the error rows expect 0.
    int grade = -1;
    EXPECT_EQ(GradeFromDisplayVersion(c.text, &grade), c.result) << c.text;
    EXPECT_EQ(grade, c.grade) << c.text;
  }
}

}  // namespace
