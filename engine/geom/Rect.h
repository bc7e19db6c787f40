#pragma once
// An axis-aligned rectangle: top-left corner and size. A rectangle with no area is empty.
#include <algorithm>

#include "engine/geom/Point.h"

namespace eng {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr Rect() = default;
  constexpr Rect(float rx, float ry, float w, float h) : x(rx), y(ry), width(w), height(h) {}

  constexpr float left() const { return x; }
  constexpr float top() const { return y; }
  constexpr float right() const { return x + width; }
  constexpr float bottom() const { return y + height; }
  constexpr Point topLeft() const { return {x, y}; }
  constexpr Point center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool isEmpty() const { return !(width > 0) || !(height > 0); }

  // Half-open: the right and bottom edges are outside, so tiled rectangles never share a point.
  constexpr bool contains(float px, float py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  constexpr bool contains(const Point& p) const { return contains(p.x, p.y); }

  // The common part, or an empty rectangle (size 0) when there is none.
  Rect intersection(const Rect& o) const {
    const float l = std::max(x, o.x), t = std::max(y, o.y);
    const float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
  bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }

  // The smallest rectangle holding both (sizes of 0 still count as points).
  Rect unionWith(const Rect& o) const {
    const float l = std::min(x, o.x), t = std::min(y, o.y);
    const float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return {l, t, r - l, b - t};
  }

  Rect inflated(float dx, float dy) const {
    return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
  }

  constexpr bool operator==(const Rect& o) const = default;
};

}  // namespace eng
