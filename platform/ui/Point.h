/*
 * Adds comparison, component-wise arithmetic and an in-place shift to POINT, with no fields of its
 * own, so a CPoint can be passed wherever a POINT is taken.
 */
#pragma once
// CPoint: a POINT with the familiar helpers.

#include "platform/ui/UiDefs.h"

class CPoint : public POINT {
 public:
  CPoint() = default;
  CPoint(int px, int py) { x = px; y = py; }
  CPoint(const POINT& p) : POINT(p) {}
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
  void Offset(int dx, int dy) { x += dx; y += dy; }
};
