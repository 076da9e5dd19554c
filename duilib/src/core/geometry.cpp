/*
 * Small arithmetic on points and rectangles that changes the object in place, without clamping or
 * reordering edges unless Normalize is called.
 */
#include "duilib/core/geometry.h"

#include <algorithm>

namespace DuiLib {

CDuiPoint::CDuiPoint(LPARAM lParam) {
  // The cast to short keeps the sign: a low word of 0xFFF6 becomes -10, as happens on monitors
  // left of the primary one.
  x = static_cast<short>(LOWORD(lParam));
  y = static_cast<short>(HIWORD(lParam));
}

// Unlike Union, this counts empty rectangles too: {0,0,10,10} joined with {20,20,20,20} gives
// {0,0,20,20}.
void CDuiRect::Join(const RECT& rc) {
  left = std::min(left, rc.left);
  top = std::min(top, rc.top);
  right = std::max(right, rc.right);
  bottom = std::max(bottom, rc.bottom);
}

void CDuiRect::Union(const CDuiRect& rc) {
  ::UnionRect(this, this, &rc);
}

void CDuiRect::ResetOffset() {
  ::OffsetRect(this, -left, -top);
}

void CDuiRect::Normalize() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

void CDuiRect::Offset(int cx, int cy) {
  ::OffsetRect(this, cx, cy);
}

void CDuiRect::Inflate(int cx, int cy) {
  ::InflateRect(this, cx, cy);
}

void CDuiRect::Deflate(int cx, int cy) {
  ::InflateRect(this, -cx, -cy);
}

void CDuiRect::Inflate(int l, int t, int r, int b) {
  left -= l;
  top -= t;
  right += r;
  bottom += b;
}

void CDuiRect::Deflate(int l, int t, int r, int b) {
  left += l;
  top += t;
  right -= r;
  bottom -= b;
}

}  // namespace DuiLib
