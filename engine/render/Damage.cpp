#include "engine/render/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {
namespace {

// How far ahead either list is searched for the other's next draw (a draw that appears or
// goes shifts the rest by one).
constexpr std::size_t kLookAhead = 8;
// Pixels a merge of two rectangles may always draw in vain (a pass costs about as much).
constexpr long kMergeSlack = 4096;

// The pixels a draw may touch: what the clip and the target leave of it (a clear: all).
PixelRect touched(const DrawCommand& c, const PixelRect& target) {
  if (c.kind == DrawCommand::Kind::Clear) return target;
  const PixelRect clip = PixelRect::around(c.clip.x, c.clip.y, c.clip.right(), c.clip.bottom());
  return PixelRect::intersect(PixelRect::intersect(c.at, clip), target);
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// Pixels a rectangle holding both would draw that neither needs.
long waste(const PixelRect& a, const PixelRect& b) {
  return unite(a, b).area() - a.area() - b.area() + PixelRect::intersect(a, b).area();
}

// Adds `r`, merged with every rectangle it is better drawn with as one: one that holds it,
// that it holds, or that it meets where one rectangle around both draws little more than the
// two. Others may overlap it (their common part is drawn twice, from the clear up each time).
void add(std::vector<PixelRect>& rects, PixelRect r) {
  if (r.empty()) return;
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const PixelRect& o = rects[i];
      const bool meet =
          r.x <= o.right() && o.x <= r.right() && r.y <= o.bottom() && o.y <= r.bottom();
      if (!meet || waste(r, o) > std::max(kMergeSlack, (r.area() + o.area()) / 8)) continue;
      r = unite(r, o);
      rects[i] = rects.back();
      rects.pop_back();
      merged = true;
      break;
    }
  }
  rects.push_back(r);
}

// Merges the pair whose union wastes least until at most `most` are left.
void limit(std::vector<PixelRect>& rects, std::size_t most) {
  while (rects.size() > most) {
    std::size_t bi = 0, bj = 1;
    long best = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long w = waste(rects[i], rects[j]);
        if (w < best) best = w, bi = i, bj = j;
      }
    const PixelRect u = unite(rects[bi], rects[bj]);
    rects[bj] = rects.back();
    rects.pop_back();
    rects[bi] = rects.back();
    rects.pop_back();
    add(rects, u);
  }
}

}  // namespace

bool drawsTheSame(const DrawCommand& a, const DrawCommand& b) {
  if (a.content == 0 || a.content != b.content || a.kind != b.kind || a.blend != b.blend ||
      a.split != b.split || a.direct != b.direct || a.flipX != b.flipX || a.flipY != b.flipY ||
      a.sampling != b.sampling || a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a)
    return false;
  if (!(a.src == b.src) || !(a.dst == b.dst) || !(a.at == b.at) || !(a.core == b.core) ||
      !(a.clip == b.clip) || a.source.pitch != b.source.pitch || a.source.order != b.source.order)
    return false;
  if (a.kind == DrawCommand::Kind::Geometry) {
    const DrawCommand::Quad &p = a.quad, &q = b.quad;
    for (int i = 0; i < 4; ++i)
      if (p.x[i] != q.x[i] || p.y[i] != q.y[i]) return false;
    if (p.u0 != q.u0 || p.v0 != q.v0 || p.u1 != q.u1 || p.v1 != q.v1) return false;
  }
  return true;
}

void findDamage(std::span<const DrawCommand> before, std::span<const DrawCommand> now,
                const PixelRect& target, std::vector<PixelRect>& damage) {
  damage.clear();
  std::size_t i = 0, j = 0;
  // Draws matched in order; each one skipped on either side is damage where it touches.
  while (i < before.size() || j < now.size()) {
    if (i < before.size() && j < now.size() && drawsTheSame(before[i], now[j])) {
      ++i, ++j;
      continue;
    }
    // The nearer of the two ways to meet again: the old draw further on in the new list, or
    // the new draw further on in the old list.
    std::size_t inNow = kLookAhead + 1, inBefore = kLookAhead + 1;
    for (std::size_t k = 1; k <= kLookAhead && i < before.size() && j + k < now.size(); ++k)
      if (drawsTheSame(before[i], now[j + k])) {
        inNow = k;
        break;
      }
    for (std::size_t k = 1; k <= kLookAhead && j < now.size() && i + k < before.size(); ++k)
      if (drawsTheSame(before[i + k], now[j])) {
        inBefore = k;
        break;
      }
    if (inNow <= kLookAhead && inNow <= inBefore) {
      for (std::size_t k = 0; k < inNow; ++k) add(damage, touched(now[j + k], target));
      j += inNow;
    } else if (inBefore <= kLookAhead) {
      for (std::size_t k = 0; k < inBefore; ++k) add(damage, touched(before[i + k], target));
      i += inBefore;
    } else {
      // Neither comes back soon: both count as changed.
      if (i < before.size()) add(damage, touched(before[i++], target));
      if (j < now.size()) add(damage, touched(now[j++], target));
    }
  }
  limit(damage, kMaxDamageRects);
  long area = 0;
  for (const PixelRect& r : damage) area += r.area();
  if (double(area) >= kWholeDamageShare * double(target.area())) damage.assign(1, target);
}

}  // namespace eng
