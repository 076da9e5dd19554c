// The arithmetic of the skin pictures' painting: which part of a frame goes
// where for a nine-grid and for tiles.
#include "meetplanner/windows/picture_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using picture_grid::Box;

TEST(PictureGridTest, FramesOfAStripAndIndexesOutsideIt) {
  struct Case {
    int frame;
    Box source;
  } const cases[] = {
      {0, {0, 0, 30, 20}}, {2, {60, 0, 30, 20}}, {3, {0, 0, 30, 20}},
      {7, {0, 0, 30, 20}}, {-1, {0, 0, 30, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(picture_grid::FrameSource(c.frame, 3, 30, 20), c.source) << c.frame;
}

TEST(PictureGridTest, NineGridCornersKeepTheirSizeAndTheMiddleStretches) {
  // A frame around (10, 8, 110, 90) inside (0, 0, 120, 100): corners 10, 8,
  // 10, 10, drawn from a 24 x 24 source with 6-pixel corners.
  const auto pieces =
      picture_grid::NineGridPieces({0, 0, 120, 100}, {10, 8, 10, 10}, {24, 0, 24, 24}, {6, 6, 6, 6});
  const std::vector<std::pair<Box, Box>> wanted = {
      {{0, 0, 10, 8}, {24, 0, 6, 6}},      {{10, 0, 100, 8}, {30, 0, 12, 6}},
      {{110, 0, 10, 8}, {42, 0, 6, 6}},    {{0, 8, 10, 82}, {24, 6, 6, 12}},
      {{10, 8, 100, 82}, {30, 6, 12, 12}}, {{110, 8, 10, 82}, {42, 6, 6, 12}},
      {{0, 90, 10, 10}, {24, 18, 6, 6}},   {{10, 90, 100, 10}, {30, 18, 12, 6}},
      {{110, 90, 10, 10}, {42, 18, 6, 6}},
  };
  ASSERT_EQ(pieces.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(pieces[i].dest, wanted[i].first) << i;
    EXPECT_EQ(pieces[i].source, wanted[i].second) << i;
  }
}

TEST(PictureGridTest, TilesFillFromTheTopLeftAndCutTheLastOnes) {
  // A 16 x 16 frame over 40 x 20 at (5, 7): rows of 16 and 4, tiles of 16, 16, 8.
  EXPECT_EQ(
      picture_grid::TileBoxes({5, 7, 40, 20}, 16, 16),
      (std::vector<Box>{
          {5, 7, 16, 16}, {21, 7, 16, 16}, {37, 7, 8, 16}, {5, 23, 16, 4}, {21, 23, 16, 4}, {37, 23, 8, 4}}));
  EXPECT_TRUE(picture_grid::TileBoxes({0, 0, 0, 20}, 16, 16).empty());
  EXPECT_TRUE(picture_grid::TileBoxes({0, 0, 40, 20}, 0, 16).empty());
}

}  // namespace
