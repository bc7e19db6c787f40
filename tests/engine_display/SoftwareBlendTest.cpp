// The software painter's pixel loops: every width (8 or 4 pixels at a time, where the processor
// has them) against the plain loop, one pixel at a time, and a turned picture mapped part by
// part against the same picture mapped whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/geom/Matrix.h"
#include "engine/render/SoftwareBlend.h"
#include "engine/render/SoftwareCopies.h"

using namespace eng;
using blend::Width;

namespace {

constexpr int kW = 61, kH = 9;  // odd sizes: every loop has a remainder

// Sets the loop width for a scope, and back to the widest afterwards.
struct WidthScope {
  explicit WidthScope(Width w) { blend::useWidth(w); }
  ~WidthScope() { blend::useWidth(Width::Eight); }
};

std::vector<std::uint32_t> randomWords(std::mt19937& rng, std::size_t n, bool runs) {
  std::vector<std::uint32_t> v(n);
  std::uniform_int_distribution<std::uint32_t> any;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t w = any(rng);
    // Runs of fully clear and fully opaque pixels take the loops' short cuts.
    if (runs && (i / 8) % 3 == 1) w &= 0x00FFFFFFu;
    if (runs && (i / 8) % 3 == 2) w |= 0xFF000000u;
    v[i] = w;
  }
  return v;
}

struct Draw {
  blend::Order order;
  bool blend;
  std::uint8_t r, g, b, a;
  bool targetAlpha;
};

// The target after drawing a 50 x 7 part of the source at (3, 1) onto (5, 2).
std::vector<std::uint32_t> drawn(const Draw& d, Width w, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const std::vector<std::uint32_t> source = randomWords(rng, kW * kH, true);
  std::vector<std::uint32_t> target = randomWords(rng, kW * kH, false);
  const WidthScope scope(w);
  const blend::Target t{target.data(), kW * 4, d.targetAlpha};
  const blend::Source s{reinterpret_cast<const std::uint8_t*>(source.data()), kW * 4, d.order};
  blend::draw(t, 5, 2, s, 3, 1, 50, 7, d.blend, d.r, d.g, d.b, d.a);
  return target;
}

// Pixels that differ; a target without alpha is compared without its top byte.
int differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                bool alpha) {
  const std::uint32_t mask = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += (a[i] & mask) != (b[i] & mask);
  return n;
}

}  // namespace

TEST(SoftwareBlend, EveryWidthDrawsWhatThePlainLoopDraws) {
  using blend::Order;
  const Draw draws[] = {
      {Order::RGBA, true, 255, 255, 255, 255, false},
      {Order::RGBA, true, 200, 90, 255, 255, false},
      {Order::RGBA, true, 255, 255, 255, 128, false},
      {Order::RGBA, true, 10, 20, 30, 40, false},
      {Order::ARGB, true, 255, 255, 255, 255, false},
      {Order::ARGB, true, 128, 255, 0, 200, false},
      {Order::XRGB, true, 255, 255, 255, 100, false},
      {Order::RGBA, false, 255, 255, 255, 255, false},
      {Order::RGBA, false, 100, 150, 200, 255, false},
      {Order::XRGB, false, 255, 255, 255, 255, false},
      {Order::ARGB, false, 255, 255, 255, 255, false},
      {Order::RGBA, true, 255, 255, 255, 255, true},
      {Order::XRGB, false, 255, 255, 255, 255, true},
      {Order::ARGB, true, 90, 90, 90, 90, true},
  };
  for (std::size_t i = 0; i < std::size(draws); ++i) {
    const Draw& d = draws[i];
    const auto plain = drawn(d, Width::One, std::uint32_t(i + 1));
    for (Width w : {Width::Four, Width::Eight})
      EXPECT_EQ(differences(drawn(d, w, std::uint32_t(i + 1)), plain, d.targetAlpha), 0)
          << "draw " << i << ", width " << int(w);
  }
}

TEST(SoftwareBlend, ATurnedPictureMappedPartByPartMatchesItMappedWhole) {
  // A 23 x 17 picture with clear, opaque and translucent texels, scaled and turned by 0.6 rad
  // (and mirrored), mapped onto a 64 x 64 target.
  Pixels picture(23, 17);
  std::mt19937 rng(7);  // NOLINT(cert-msc51-cpp): the same picture every run
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t c = rng();
      if ((x + y) % 5 == 0) c &= 0xFFFFFF00u;
      if ((x * y) % 3 == 0) c |= 0xFFu;
      picture.set(x, y, c);
    }
  struct Case {
    const char* what = "";
    Matrix m;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
  };
  auto place = [](float sx, float sy, float radians, float x, float y) {
    return Matrix::multiply(Matrix::multiply(Matrix::scaling(sx, sy), Matrix::rotation(radians)),
                            Matrix::translation(x, y));
  };
  const Matrix turned = place(1.7f, 1.3f, 0.6f, 30, 5);
  const Matrix mirrored = place(-1.2f, 1.9f, -2.2f, 40, 50);
  const Case cases[] = {{"turned", turned, 255, 255, 255, 255},
                        {"turned, tinted and faded", turned, 120, 255, 60, 150},
                        {"mirrored", mirrored, 255, 255, 255, 255}};
  const Rect clip(0, 0, 64, 64), dest(0, 0, 23, 17), region(0, 0, 23, 17);
  for (const Case& c : cases) {
    blend::Mapping map;
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(SoftwareCopies::mapping(picture, region, dest, c.m, clip, map, x, y, w, h))
        << c.what;
    ASSERT_GT(w * h, 400) << c.what;
    std::vector<std::uint32_t> background(64 * 64);
    for (std::size_t i = 0; i < background.size(); ++i)
      background[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    auto mapped = [&](Width width, bool inParts) {
      const WidthScope scope(width);
      std::vector<std::uint32_t> target = background;
      const blend::Target t{target.data(), 64 * 4, false};
      if (!inParts) {
        blend::drawMapped(t, x, y, w, h, map, c.r, c.g, c.b, c.a);
        return target;
      }
      // Uneven parts, as the hiding pass cuts a draw.
      const int midX = x + w / 3, midY = y + h / 2 + 1;
      blend::drawMapped(t, x, y, w, midY - y, map, c.r, c.g, c.b, c.a);
      blend::drawMapped(t, x, midY, midX - x, y + h - midY, map, c.r, c.g, c.b, c.a);
      blend::drawMapped(t, midX, midY, x + w - midX, y + h - midY, map, c.r, c.g, c.b, c.a);
      return target;
    };
    const auto whole = mapped(Width::One, false);
    EXPECT_NE(differences(whole, background, false), 0) << c.what;
    for (Width width : {Width::One, Width::Four, Width::Eight}) {
      EXPECT_EQ(differences(mapped(width, false), whole, false), 0) << c.what << int(width);
      EXPECT_EQ(differences(mapped(width, true), whole, false), 0) << c.what << int(width);
    }
  }
}
