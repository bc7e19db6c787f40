#include "game/toolkit/Container.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pairora {

namespace {

// A design offset is a whole number of units: a fraction handed in is cut toward zero.
// Offsets far outside any screen are clamped so that the arithmetic below cannot overflow.
double wholeUnits(double v) {
  return std::isfinite(v) ? std::trunc(std::clamp(v, -1e9, 1e9)) : 0.0;
}

}  // namespace

Container::Container(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : gameWidth_(gameWidth > 0 ? gameWidth : 1),
      gameHeight_(gameHeight > 0 ? gameHeight : 1),
      parentWidth_(parentWidth),
      parentHeight_(parentHeight) {}

eng::Point Container::placement(double px, double py, std::string_view hAlign,
                                std::string_view vAlign) const {
  // parent × (anchor + offset / game), worked out on whole numbers so that the truncation to
  // whole pixels is exact (1080 × (1 − 622 / 720) is 147, never 146.999...).
  const auto along = [](std::int64_t parent, std::int64_t game, std::int64_t offset,
                        int anchorHalves) {
    // anchorHalves: 0 for left/top, 1 for center, 2 for right/bottom.
    return static_cast<float>(parent * (2 * offset + anchorHalves * game) / (2 * game));
  };
  const auto halves = [](std::string_view word, std::string_view start, std::string_view end) {
    if (word.empty() || word == start) return 0;
    if (word == "center") return 1;
    if (word == end) return 2;
    return -1;  // unknown: placed at 0
  };
  const int h = halves(hAlign, "left", "right");
  const int v = halves(vAlign, "top", "bottom");
  const float x =
      h < 0 ? 0.0f : along(parentWidth_, gameWidth_, static_cast<std::int64_t>(wholeUnits(px)), h);
  const float y =
      v < 0 ? 0.0f
            : along(parentHeight_, gameHeight_, static_cast<std::int64_t>(wholeUnits(py)), v);
  return {x, y};
}

void Container::place(eng::DisplayObject& child, double px, double py, std::string_view hAlign,
                      std::string_view vAlign) {
  child.setScale(static_cast<float>(scale()));
  const eng::Point at = placement(px, py, hAlign, vAlign);
  child.setPosition(at.x, at.y);
}

}  // namespace pairora
