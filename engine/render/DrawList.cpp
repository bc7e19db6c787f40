#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Replaces `part` by what is left of it outside `hole` (up to four pieces), appended to `out`.
void cutOut(const PixelRect& part, const PixelRect& hole, std::vector<PixelRect>& out) {
  const PixelRect in = PixelRect::intersect(part, hole);
  if (in.w <= 0) {
    out.push_back(part);
    return;
  }
  if (in.y > part.y) out.push_back(PixelRect{part.x, part.y, part.w, in.y - part.y});
  if (in.bottom() < part.bottom())
    out.push_back(PixelRect{part.x, in.bottom(), part.w, part.bottom() - in.bottom()});
  if (in.x > part.x) out.push_back(PixelRect{part.x, in.y, in.x - part.x, in.h});
  if (in.right() < part.right())
    out.push_back(PixelRect{in.right(), in.y, part.right() - in.right(), in.h});
}

// What of `seen` the draw leaves fully opaque whatever was below it.
PixelRect opaqueOf(const DrawCommand& c, const PixelRect& seen) {
  using Kind = DrawCommand::Kind;
  if (c.a != 255) return {};
  if (c.kind == Kind::Clear || c.kind == Kind::Fill || (c.kind == Kind::Copy && !c.blend))
    return seen;
  if (c.kind == Kind::Copy) return PixelRect::intersect(c.core, seen);
  return {};
}

}  // namespace

PixelRect PixelRect::around(float l, float t, float r, float b) {
  const int x0 = int(std::floor(l)), y0 = int(std::floor(t));
  return {x0, y0, int(std::ceil(r)) - x0, int(std::ceil(b)) - y0};
}

PixelRect PixelRect::intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect o;
  o.x = std::max(a.x, b.x);
  o.y = std::max(a.y, b.y);
  o.w = std::min(a.right(), b.right()) - o.x;
  o.h = std::min(a.bottom(), b.bottom()) - o.y;
  if (o.w <= 0 || o.h <= 0) o.w = o.h = 0;
  return o;
}

void hideCovered(std::span<DrawCommand> commands, const PixelRect& target,
                 std::vector<DrawPart>& parts, HidingScratch& scratch) {
  std::vector<PixelRect>& hiders = scratch.hiders;
  std::vector<PixelRect>& pieces = scratch.pieces;
  std::vector<PixelRect>& next = scratch.spare;
  hiders.clear();
  parts.clear();
  for (std::size_t i = commands.size(); i-- > 0;) {
    DrawCommand& c = commands[i];
    const PixelRect clip{int(c.clip.x), int(c.clip.y), int(c.clip.width), int(c.clip.height)};
    // SDL's clear ignores the clip.
    const PixelRect seen = PixelRect::intersect(
        c.at, c.kind == DrawCommand::Kind::Clear ? target : PixelRect::intersect(clip, target));
    c.seen = seen;
    c.whole = true;
    if (seen.empty()) {
      c.whole = false;
      c.count = 0;
      continue;
    }
    const bool covered = std::any_of(hiders.begin(), hiders.end(),
                                     [&](const PixelRect& h) { return h.contains(seen); });
    if (covered) {
      c.whole = false;
      c.count = 0;
    } else if (c.split) {
      // What later opaque draws leave of it, then its opaque core apart.
      pieces.assign(1, seen);
      bool cut = false;
      for (const PixelRect& h : hiders) {
        if (PixelRect::intersect(h, seen).area() < kMinHiderArea) continue;
        next.clear();
        for (const PixelRect& p : pieces) cutOut(p, h, next);
        if (next.size() > kMaxParts) break;
        pieces.swap(next);
        cut = true;
      }
      const bool coreApart = c.blend && !PixelRect::intersect(c.core, seen).empty();
      if (cut || coreApart) {
        c.whole = false;
        c.first = std::uint32_t(parts.size());
        for (const PixelRect& p : pieces) {
          const PixelRect in = coreApart ? PixelRect::intersect(p, c.core) : PixelRect{};
          if (in.area() < kMinHiderArea / 4) {
            parts.push_back(DrawPart{p, !c.blend});
            continue;
          }
          parts.push_back(DrawPart{in, true});
          next.clear();
          cutOut(p, in, next);
          for (const PixelRect& q : next) parts.push_back(DrawPart{q, false});
        }
        c.count = std::uint32_t(parts.size()) - c.first;
      }
    }
    // What it hides of the draws before it.
    if (hiders.size() >= kMaxHiders) continue;
    const PixelRect hider = opaqueOf(c, seen);
    if (hider.area() >= kMinHiderArea) hiders.push_back(hider);
  }
}

}  // namespace eng
