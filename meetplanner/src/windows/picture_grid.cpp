#include "meetplanner/windows/picture_grid.h"

namespace picture_grid {

Box FrameSource(int frame, int frameCount, int frameWidth, int height) {
  if (frame < 0 || frame >= frameCount) frame = 0;
  return Box{frame * frameWidth, 0, frameWidth, height};
}

std::array<Piece, 9> NineGridPieces(const Box& d, const Corners& dc, const Box& s, const Corners& sc) {
  const int midW = d.w - dc.left - dc.right, midH = d.h - dc.top - dc.bottom;
  const int srcMidW = s.w - sc.left - sc.right, srcMidH = s.h - sc.top - sc.bottom;
  const int right = d.x + d.w - dc.right, bottom = d.y + d.h - dc.bottom;
  const int srcRight = s.x + s.w - sc.right, srcBottom = s.y + s.h - sc.bottom;
  return {{
      {{d.x, d.y, dc.left, dc.top}, {s.x, s.y, sc.left, sc.top}},
      {{d.x + dc.left, d.y, midW, dc.top}, {s.x + sc.left, s.y, srcMidW, sc.top}},
      {{right, d.y, dc.right, dc.top}, {srcRight, s.y, sc.right, sc.top}},
      {{d.x, d.y + dc.top, dc.left, midH}, {s.x, s.y + sc.top, sc.left, srcMidH}},
      {{d.x + dc.left, d.y + dc.top, midW, midH}, {s.x + sc.left, s.y + sc.top, srcMidW, srcMidH}},
      {{right, d.y + dc.top, dc.right, midH}, {srcRight, s.y + sc.top, sc.right, srcMidH}},
      {{d.x, bottom, dc.left, dc.bottom}, {s.x, srcBottom, sc.left, sc.bottom}},
      {{d.x + dc.left, bottom, midW, dc.bottom}, {s.x + sc.left, srcBottom, srcMidW, sc.bottom}},
      {{right, bottom, dc.right, dc.bottom}, {srcRight, srcBottom, sc.right, sc.bottom}},
  }};
}

std::vector<Box> TileBoxes(const Box& dest, int tileW, int tileH) {
  std::vector<Box> tiles;
  if (dest.w <= 0 || dest.h <= 0 || tileW <= 0 || tileH <= 0) return tiles;
  for (int y = 0; y < dest.h; y += tileH) {
    for (int x = 0; x < dest.w; x += tileW) {
      const int w = dest.w - x < tileW ? dest.w - x : tileW;
      const int h = dest.h - y < tileH ? dest.h - y : tileH;
      tiles.push_back(Box{dest.x + x, dest.y + y, w, h});
    }
  }
  return tiles;
}

}  // namespace picture_grid
