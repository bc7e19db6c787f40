#pragma once
// A point (or vector) in some display object's coordinate space.
#include <cmath>

namespace eng {

struct Point {
  float x = 0;
  float y = 0;

  constexpr Point() = default;
  constexpr Point(float px, float py) : x(px), y(py) {}

  float length() const { return std::hypot(x, y); }
  constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
  constexpr Point operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Point& o) const = default;

  static float distance(const Point& a, const Point& b) { return (a - b).length(); }
};

}  // namespace eng
