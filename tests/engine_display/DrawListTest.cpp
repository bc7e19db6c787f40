#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

using namespace eng;

namespace {

using Kind = DrawCommand::Kind;

constexpr PixelRect kTarget{0, 0, 160, 120};

DrawCommand draw(Kind kind, PixelRect at, bool blend = true, std::uint8_t alpha = 255) {
  DrawCommand c;
  c.kind = kind;
  c.at = at;
  c.blend = blend;
  c.a = alpha;
  c.clip = Rect(float(kTarget.x), float(kTarget.y), float(kTarget.w), float(kTarget.h));
  return c;
}

// An unscaled picture: the hiding pass may cut it up.
DrawCommand picture(PixelRect at, bool blend = true, PixelRect core = {}) {
  DrawCommand c = draw(Kind::Copy, at, blend);
  c.split = true;
  c.core = core;
  return c;
}

DrawCommand fill(PixelRect at, std::uint8_t alpha = 255) {
  return draw(Kind::Fill, at, true, alpha);
}

struct Pass {
  std::vector<DrawCommand> commands;
  std::vector<DrawPart> parts;
};

Pass hide(std::vector<DrawCommand> commands) {
  Pass p{std::move(commands), {}};
  HidingScratch scratch;
  hideCovered(p.commands, kTarget, p.parts, scratch);
  return p;
}

std::vector<DrawPart> partsOf(const Pass& p, std::size_t i) {
  const DrawCommand& c = p.commands[i];
  return {p.parts.begin() + c.first, p.parts.begin() + c.first + c.count};
}

std::string describe(const std::vector<DrawPart>& parts) {
  std::string s;
  for (const DrawPart& p : parts)
    s += "(" + std::to_string(p.rect.x) + "," + std::to_string(p.rect.y) + " " +
         std::to_string(p.rect.w) + "x" + std::to_string(p.rect.h) +
         (p.opaque ? " opaque) " : ") ");
  return s;
}

}  // namespace

TEST(DrawList, HidesWhatLaterOpaqueDrawsCover) {
  // The first draw of each list is the one looked at.
  struct Case {
    const char* what;
    std::vector<DrawCommand> list;
    bool whole;
    std::vector<DrawPart> parts;  // when not whole
  };
  const Case cases[] = {
      {"covered by a later opaque rectangle",
       {picture({10, 10, 40, 40}), fill({0, 0, 100, 100})},
       false,
       {}},
      {"a translucent rectangle hides nothing",
       {picture({10, 10, 40, 40}), fill({0, 0, 100, 100}, 128)},
       true,
       {}},
      {"a small opaque rectangle is not worth hiding for",
       {picture({10, 10, 10, 10}), fill({5, 5, 20, 20})},
       true,
       {}},
      {"an unscaled picture keeps what is left uncovered",
       {picture({0, 0, 64, 64}), fill({32, 0, 64, 64})},
       false,
       {{{0, 0, 32, 64}, false}}},
      {"an opaque picture's uncovered part is still copied",
       {picture({0, 0, 64, 64}, false), fill({0, 32, 64, 64})},
       false,
       {{{0, 0, 64, 32}, true}}},
      {"a scaled picture is drawn whole under a partial cover",
       {draw(Kind::Copy, {0, 0, 64, 64}), fill({32, 0, 64, 64})},
       true,
       {}},
      {"a turned picture is hidden when covered entirely",
       {draw(Kind::Geometry, {20, 20, 40, 40}), fill({0, 0, 100, 100})},
       false,
       {}},
      {"the opaque core of a blended picture is copied apart",
       {picture({0, 0, 64, 64}, true, {8, 8, 48, 48})},
       false,
       {{{8, 8, 48, 48}, true},
        {{0, 0, 64, 8}, false},
        {{0, 56, 64, 8}, false},
        {{0, 8, 8, 48}, false},
        {{56, 8, 8, 48}, false}}},
      {"the opaque core of a later picture hides like an opaque picture",
       {picture({20, 20, 20, 20}), picture({0, 0, 64, 64}, true, {8, 8, 48, 48})},
       false,
       {}},
      {"a turned picture hides nothing",
       {picture({20, 20, 20, 20}), draw(Kind::Geometry, {0, 0, 100, 100})},
       true,
       {}},
  };
  for (const Case& c : cases) {
    const Pass p = hide(c.list);
    EXPECT_EQ(p.commands[0].whole, c.whole) << c.what;
    if (!c.whole) {
      EXPECT_EQ(describe(partsOf(p, 0)), describe(c.parts)) << c.what;
    }
  }
}

TEST(DrawList, WhatShowsIsCutToTheClipAndTheTarget) {
  DrawCommand clipped = picture({100, 100, 40, 40});
  clipped.clip = Rect(0, 0, 50, 50);
  DrawCommand partly = picture({140, 0, 40, 40});
  DrawCommand clear = draw(Kind::Clear, kTarget);
  clear.clip = Rect(0, 0, 10, 10);  // SDL clears the whole target whatever the clip
  const Pass p = hide({clear, clipped, partly});
  EXPECT_EQ(p.commands[0].seen, kTarget);
  EXPECT_TRUE(p.commands[1].seen.empty());
  EXPECT_FALSE(p.commands[1].whole);
  EXPECT_EQ(p.commands[1].count, 0u);
  EXPECT_EQ(p.commands[2].seen, (PixelRect{140, 0, 20, 40}));
  EXPECT_TRUE(p.commands[2].whole);
}

namespace {

// The pass against the plain path: random lists of every kind of draw are carried out pixel by
// pixel both as they are and as the hiding pass leaves them, and every pixel must end up with
// the same draws on it since the last one that covered it opaquely.
struct Canvas {
  std::vector<std::uint64_t> pixels = std::vector<std::uint64_t>(std::size_t(kTarget.area()), 0);
  std::uint64_t& at(int x, int y) { return pixels[std::size_t(y * kTarget.w + x)]; }
};

// Whether the picture of draw `c` is fully opaque at (x, y), from what the draw says of itself.
bool opaqueAt(const DrawCommand& c, int x, int y) {
  if (c.a != 255) return false;
  if (c.kind == Kind::Clear || c.kind == Kind::Fill) return true;
  if (c.kind == Kind::Geometry) return false;  // always blended
  return !c.blend || c.core.contains(PixelRect{x, y, 1, 1});
}

// Draw number i on one pixel: an opaque pixel replaces what was there, a blended one adds to it.
void paint(std::uint64_t& pixel, std::size_t i, bool opaque) {
  pixel = opaque ? i + 1 : pixel * 1000003u + i + 1;
}

PixelRect plainSeen(const DrawCommand& c) {
  const PixelRect clip{int(c.clip.x), int(c.clip.y), int(c.clip.width), int(c.clip.height)};
  return PixelRect::intersect(
      c.at, c.kind == Kind::Clear ? kTarget : PixelRect::intersect(clip, kTarget));
}

struct Lcg {
  std::uint32_t state;
  int operator()(int n) {
    state = state * 1664525u + 1013904223u;
    return int((state >> 8) % std::uint32_t(n));
  }
};

std::vector<DrawCommand> randomList(std::uint32_t seed, int count) {
  Lcg rnd{seed};
  std::vector<DrawCommand> list{draw(Kind::Clear, kTarget)};
  for (int i = 0; i < count; ++i) {
    const PixelRect at{rnd(200) - 20, rnd(160) - 20, 8 + rnd(90), 8 + rnd(80)};
    const std::uint8_t alpha = rnd(4) == 0 ? 128 : 255;
    DrawCommand c;
    switch (rnd(5)) {
      case 0:
        c = fill(at, alpha);
        break;
      case 1:
        c = rnd(2) ? draw(Kind::Geometry, at, true, alpha)
                   : draw(Kind::CopyEx, at, alpha != 255 || rnd(2), alpha);
        break;
      case 2:
        c = draw(Kind::Copy, at, alpha != 255 || rnd(2), alpha);  // scaled through SDL
        break;
      default: {
        const bool blend = alpha != 255 || rnd(3) != 0;
        PixelRect core;
        if (blend && alpha == 255 && rnd(2))
          core = {at.x + rnd(8), at.y + rnd(8), at.w - 8 - rnd(8), at.h - 8 - rnd(8)};
        c = picture(at, blend, core);
        c.a = alpha;
      }
    }
    if (rnd(4) == 0) c.clip = Rect(float(rnd(80)), float(rnd(60)), float(rnd(120)), float(rnd(90)));
    list.push_back(c);
  }
  return list;
}

}  // namespace

TEST(DrawList, HidingChangesNothingThatShows) {
  long plainPixels = 0, drawnPixels = 0, leftOut = 0, cut = 0;
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    const std::vector<DrawCommand> list = randomList(seed, seed % 2 ? 30 : 160);
    Canvas plain, hidden;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const PixelRect s = plainSeen(list[i]);
      for (int y = s.y; y < s.bottom(); ++y)
        for (int x = s.x; x < s.right(); ++x) paint(plain.at(x, y), i, opaqueAt(list[i], x, y));
      plainPixels += s.area();
    }

    const Pass p = hide(list);
    for (std::size_t i = 0; i < p.commands.size(); ++i) {
      const DrawCommand& c = p.commands[i];
      std::vector<DrawPart> pieces =
          c.whole ? std::vector<DrawPart>{{c.seen, !c.blend}} : partsOf(p, i);
      if (!c.whole && !c.seen.empty()) ++(pieces.empty() ? leftOut : cut);
      std::vector<bool> drawn(std::size_t(kTarget.area()), false);
      for (const DrawPart& piece : pieces) {
        ASSERT_TRUE(plainSeen(c).contains(piece.rect)) << "seed " << seed << ", draw " << i;
        for (int y = piece.rect.y; y < piece.rect.bottom(); ++y)
          for (int x = piece.rect.x; x < piece.rect.right(); ++x) {
            const bool opaque = opaqueAt(c, x, y);
            // Copied without blending only where the picture is opaque, each pixel once.
            ASSERT_TRUE(!piece.opaque || opaque) << "seed " << seed << ", draw " << i;
            ASSERT_FALSE(drawn[std::size_t(y * kTarget.w + x)]) << "seed " << seed;
            drawn[std::size_t(y * kTarget.w + x)] = true;
            paint(hidden.at(x, y), i, opaque);
          }
        drawnPixels += piece.rect.area();
      }
    }
    ASSERT_EQ(hidden.pixels, plain.pixels) << "seed " << seed;
  }
  // The pass did leave draws and pixels out (else this test would prove nothing).
  EXPECT_GT(leftOut, 100);
  EXPECT_GT(cut, 100);
  EXPECT_LT(drawnPixels, plainPixels * 9 / 10);
}
