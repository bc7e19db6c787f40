#include "engine/app/WindowFit.h"

#include <algorithm>
#include <cmath>

#include "engine/display/KeyboardEvent.h"

namespace eng {

namespace {
constexpr std::uint32_t kF11 = 122;  // F1-F12 are 112-123
}

Size fitWindowSize(Size requested, Size usable, FrameBorders borders) {
  const long long rw = std::max(requested.width, 1), rh = std::max(requested.height, 1);
  const long long aw = std::max(usable.width - borders.left - borders.right, 1);
  const long long ah = std::max(usable.height - borders.top - borders.bottom, 1);
  if (rw <= aw && rh <= ah) return {static_cast<int>(rw), static_cast<int>(rh)};
  // The axis that runs out first takes all its room; the other follows the shape, rounded down
  // so that the result never sticks out.
  if (aw * rh <= ah * rw)
    return {static_cast<int>(aw), static_cast<int>(std::max(1LL, rh * aw / rw))};
  return {static_cast<int>(std::max(1LL, rw * ah / rh)), static_cast<int>(ah)};
}

Letterbox letterbox(Size stage, Size drawable) {
  if (stage.width <= 0 || stage.height <= 0 || drawable.width <= 0 || drawable.height <= 0)
    return {1, 0, 0, static_cast<float>(std::max(stage.width, 0)),
            static_cast<float>(std::max(stage.height, 0))};
  if (stage == drawable)
    return {1, 0, 0, static_cast<float>(stage.width), static_cast<float>(stage.height)};
  const double sx = static_cast<double>(drawable.width) / stage.width;
  const double sy = static_cast<double>(drawable.height) / stage.height;
  const double scale = std::min(sx, sy);
  const double w = stage.width * scale, h = stage.height * scale;
  Letterbox box;
  box.scale = static_cast<float>(scale);
  box.width = static_cast<float>(w);
  box.height = static_cast<float>(h);
  box.x = static_cast<float>(std::floor((drawable.width - w) / 2));
  box.y = static_cast<float>(std::floor((drawable.height - h) / 2));
  return box;
}

bool isFullscreenShortcut(std::uint32_t keyCode, bool alt) {
  return keyCode == kF11 || (alt && keyCode == key::ENTER);
}

}  // namespace eng
