#pragma once
// A 2D affine transform:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
#include <cmath>

#include "engine/geom/Point.h"
#include "engine/geom/Rect.h"

namespace eng {

struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Matrix() = default;
  constexpr Matrix(float ma, float mb, float mc, float md, float mtx, float mty)
      : a(ma), b(mb), c(mc), d(md), tx(mtx), ty(mty) {}

  static constexpr Matrix identity() { return {}; }
  static constexpr Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Matrix scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix rotation(float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }

  // The transform that applies `first`, then `then` (then * first in column notation).
  static constexpr Matrix multiply(const Matrix& first, const Matrix& then) {
    return {first.a * then.a + first.b * then.c,
            first.a * then.b + first.b * then.d,
            first.c * then.a + first.d * then.c,
            first.c * then.b + first.d * then.d,
            first.tx * then.a + first.ty * then.c + then.tx,
            first.tx * then.b + first.ty * then.d + then.ty};
  }

  // Appends `m`: afterwards this applies its old transform first, then m.
  Matrix& concat(const Matrix& m) { return *this = multiply(*this, m); }
  // Prepends `m`: afterwards this applies m first, then its old transform.
  Matrix& prepend(const Matrix& m) { return *this = multiply(m, *this); }
  Matrix& translate(float x, float y) {
    tx += x;
    ty += y;
    return *this;
  }
  Matrix& scale(float sx, float sy) { return concat(scaling(sx, sy)); }
  Matrix& rotate(float radians) { return concat(rotation(radians)); }

  constexpr float determinant() const { return a * d - b * c; }
  // Inverts in place; a singular matrix (no inverse) becomes the identity and false is returned.
  bool invert() {
    const float det = determinant();
    if (det == 0 || !std::isfinite(det)) {
      *this = Matrix();
      return false;
    }
    const Matrix m = *this;
    a = m.d / det;
    b = -m.b / det;
    c = -m.c / det;
    d = m.a / det;
    tx = -(a * m.tx + c * m.ty);
    ty = -(b * m.tx + d * m.ty);
    return true;
  }
  Matrix inverted() const {
    Matrix m = *this;
    m.invert();
    return m;
  }

  constexpr Point transformPoint(float x, float y) const {
    return {a * x + c * y + tx, b * x + d * y + ty};
  }
  constexpr Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
  // The axis-aligned box around the transformed corners of `r`.
  Rect transformRect(const Rect& r) const;

  // No rotation or skew (scales may be negative).
  constexpr bool isAxisAligned() const { return b == 0 && c == 0; }
  constexpr bool operator==(const Matrix& o) const = default;
};

inline Rect Matrix::transformRect(const Rect& r) const {
  const Point p0 = transformPoint(r.x, r.y), p1 = transformPoint(r.right(), r.y);
  const Point p2 = transformPoint(r.x, r.bottom()), p3 = transformPoint(r.right(), r.bottom());
  const float l = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
  const float rr = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
  const float t = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
  const float bb = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
  return {l, t, rr - l, bb - t};
}

}  // namespace eng
