#include "game/helper/DisplayObjectHelper.h"

#include <algorithm>
#include <cmath>

namespace pairora {

namespace {

// Signed distance from (px, py) to a rectangle (x, y, w, h) with circular corners of radius r:
// negative inside.
double roundRectDistance(double px, double py, double x, double y, double w, double h, double r) {
  const double hw = w / 2;
  const double hh = h / 2;
  r = std::clamp(r, 0.0, std::min(hw, hh));
  const double qx = std::abs(px - (x + hw)) - (hw - r);
  const double qy = std::abs(py - (y + hh)) - (hh - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  const double inside = std::min(std::max(qx, qy), 0.0);
  return outside + inside - r;
}

// Coverage of a pixel by the region where the distance is negative, from the distance at its
// centre: a one-pixel ramp across the edge.
double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

std::uint8_t channel(std::uint32_t rgb, int shift) { return static_cast<std::uint8_t>((rgb >> shift) & 0xFF); }

}  // namespace

eng::Pixels DisplayObjectHelper::roundRectPixels(int w, int h, std::uint32_t col, double alpha, double rounded,
                                                 std::uint32_t lineCol, int lineThickness) {
  eng::Pixels pixels(w, h);
  if (pixels.empty()) return pixels;
  alpha = std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0);
  const double radius = std::max(0.0, rounded) / 2;

  // With an outline the shape's path is inset by half the thickness (cut to a whole pixel) and
  // shrunk by the thickness, so that the stroke, centred on the path, stays inside w x h.
  const int t = std::max(0, lineThickness);
  const double inset = static_cast<double>(t / 2);
  const double pathW = w - t;
  const double pathH = h - t;
  const double halfStroke = t / 2.0;

  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      const double cx = px + 0.5;
      const double cy = py + 0.5;
      const double d = roundRectDistance(cx, cy, inset, inset, pathW, pathH, radius);
      const double fillA = coverage(d) * alpha;
      const double strokeA = t > 0 ? coverage(std::abs(d) - halfStroke) : 0.0;
      // The opaque stroke over the fill.
      const double outA = strokeA + fillA * (1 - strokeA);
      if (outA <= 0) continue;
      const auto mix = [&](int shift) {
        const double v = (channel(lineCol, shift) * strokeA + channel(col, shift) * fillA * (1 - strokeA)) / outA;
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      };
      const auto a = static_cast<std::uint32_t>(std::lround(outA * 255));
      pixels.set(px, py, (mix(16) << 24) | (mix(8) << 16) | (mix(0) << 8) | a);
    }
  }
  return pixels;
}

eng::TexturePtr DisplayObjectHelper::makeRoundRectTexture(int w, int h, std::uint32_t col, double alpha,
                                                          double rounded, std::uint32_t lineCol, int lineThickness) {
  return eng::Texture::fromPixels(roundRectPixels(w, h, col, alpha, rounded, lineCol, lineThickness), "roundRect");
}

}  // namespace pairora
