// The arithmetic of the skin pictures' painting: which part of a picture
// goes where when a frame of a horizontal strip is stretched as a nine-grid
// or tiled over a rectangle. Plain values, no drawing.
#pragma once

#include <array>
#include <vector>

namespace picture_grid {

struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Box& other) const {
    return x == other.x && y == other.y && w == other.w && h == other.h;
  }
};

struct Corners {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Piece {
  Box dest;
  Box source;
};

// The source of frame `frame` of a strip of `frameCount` frames, each
// `frameWidth` wide and `height` high; an index outside the strip is frame 0.
Box FrameSource(int frame, int frameCount, int frameWidth, int height);

// The nine pieces, in drawing order: top-left, top, top-right, left,
// centre, right, bottom-left, bottom, bottom-right.
std::array<Piece, 9> NineGridPieces(const Box& dest, const Corners& destCorners, const Box& source,
                                    const Corners& sourceCorners);

// Tiles of `tileW` by `tileH` over `dest` from its top-left corner, row by
// row; the last of a row and the last row only as wide and high as remains.
// Each tile's source is the tile's own size from the frame's origin. None
// when the destination or the tile has no area.
std::vector<Box> TileBoxes(const Box& dest, int tileW, int tileH);

}  // namespace picture_grid
