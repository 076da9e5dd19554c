// Point, size and rectangle values laid out exactly like POINT, SIZE and
// RECT, so that they pass wherever the system types are expected.
#pragma once

#include <windows.h>

namespace DuiLib {

class CDuiPoint : public tagPOINT {
 public:
  CDuiPoint() { x = y = 0; }
  CDuiPoint(const POINT& src) { x = src.x, y = src.y; }
  CDuiPoint(int xValue, int yValue) { x = xValue, y = yValue; }
  // A mouse message's lParam: each coordinate is a signed 16-bit value.
  explicit CDuiPoint(LPARAM lParam);
};

class CDuiSize : public tagSIZE {
 public:
  CDuiSize() { cx = cy = 0; }
  CDuiSize(const SIZE& src) { cx = src.cx, cy = src.cy; }
  CDuiSize(const RECT& rc) { cx = rc.right - rc.left, cy = rc.bottom - rc.top; }
  CDuiSize(int cxValue, int cyValue) { cx = cxValue, cy = cyValue; }
};

class CDuiRect : public tagRECT {
 public:
  CDuiRect() { left = top = right = bottom = 0; }
  CDuiRect(const RECT& src) { left = src.left, top = src.top, right = src.right, bottom = src.bottom; }
  CDuiRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }

  int GetWidth() const { return right - left; }
  int GetHeight() const { return bottom - top; }
  void Empty() { left = top = right = bottom = 0; }
  bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

  // Grows to include `rc` (no empty-rectangle rule, unlike Union).
  void Join(const RECT& rc);
  // The system union: an empty operand is ignored.
  void Union(const CDuiRect& rc);
  void ResetOffset();
  void Normalize();
  void Offset(int cx, int cy);
  void Inflate(int cx, int cy);
  void Deflate(int cx, int cy);
  void Inflate(int l, int t, int r, int b);
  void Inflate(const RECT& rc) { Inflate(rc.left, rc.top, rc.right, rc.bottom); }
  void Deflate(int l, int t, int r, int b);
  void Deflate(const RECT& rc) { Deflate(rc.left, rc.top, rc.right, rc.bottom); }
};

}  // namespace DuiLib
