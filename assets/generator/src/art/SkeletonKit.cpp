#include <cmath>

#include "art/Skeletons.h"

namespace gen::anim {

Key at(int duration, double x, double y, double rotation, double scale, bool tween, double ease) {
  Key k;
  k.duration = duration;
  k.x = x;
  k.y = y;
  k.rotation = rotation;
  k.scaleX = k.scaleY = scale;
  k.tween = tween;
  k.ease = ease;
  return k;
}

Key fade(int duration, double alpha, bool tween) {
  Key k;
  k.duration = duration;
  k.alpha = alpha;
  k.tween = tween;
  return k;
}

namespace {
Timeline wrapAxis(const std::string& bone, double rest, double from, double to, int duration,
                  bool horizontal) {
  // Travel rest -> to, hold one frame out of sight, jump to from, travel back to rest.
  int t1 = static_cast<int>(std::lround(duration * (to - rest) / (to - from)));
  t1 = std::max(1, std::min(duration - 2, t1));
  auto k = [&](int d, double off, bool tween) {
    return horizontal ? at(d, off, 0, 0, 1, tween) : at(d, 0, off, 0, 1, tween);
  };
  Timeline t;
  t.bone = bone;
  t.keys = {k(t1, 0, true), k(1, to - rest, false), k(duration - t1 - 1, from - rest, true),
            k(0, 0, false)};
  return t;
}
}  // namespace

Timeline wrapX(const std::string& bone, double restX, double from, double to, int duration) {
  return wrapAxis(bone, restX, from, to, duration, true);
}

Timeline wrapY(const std::string& bone, double restY, double from, double to, int duration) {
  return wrapAxis(bone, restY, from, to, duration, false);
}

namespace {
// Samples a periodic function into linear keys, eight per cycle (close enough to a sine).
template <typename F>
Timeline periodic(int cycles, int duration, double phase, F keyAt) {
  Timeline t;
  int steps = cycles * 8;
  int used = 0;
  for (int i = 0; i < steps; ++i) {
    int end = static_cast<int>(std::lround(static_cast<double>(duration) * (i + 1) / steps));
    int d = end - used;
    used = end;
    double a = 2 * M_PI * (static_cast<double>(i) / 8.0 + phase);
    t.keys.push_back(keyAt(d, std::sin(a)));
  }
  t.keys.push_back(keyAt(0, std::sin(2 * M_PI * phase)));
  for (auto& k : t.keys) k.ease = 0;
  return t;
}
}  // namespace

Timeline sway(const std::string& bone, double degrees, int cycles, int duration, double phase) {
  Timeline t =
      periodic(cycles, duration, phase, [&](int d, double s) { return at(d, 0, 0, degrees * s); });
  t.bone = bone;
  return t;
}

Timeline bob(const std::string& bone, double dy, int cycles, int duration, double phase,
             double dx) {
  Timeline t =
      periodic(cycles, duration, phase, [&](int d, double s) { return at(d, dx * s, dy * s); });
  t.bone = bone;
  return t;
}

Timeline pulse(const std::string& bone, double amount, int cycles, int duration, double phase) {
  Timeline t = periodic(cycles, duration, phase,
                        [&](int d, double s) { return at(d, 0, 0, 0, 1 + amount * s); });
  t.bone = bone;
  return t;
}

Timeline twinkle(const std::string& slot, double low, int cycles, int duration, double phase) {
  Timeline t = periodic(cycles, duration, phase, [&](int d, double s) {
    return fade(d, low + (1 - low) * (0.5 + 0.5 * s));
  });
  t.slot = slot;
  return t;
}

Timeline spin(const std::string& bone, double turns, int duration) {
  Timeline t;
  t.bone = bone;
  // Quarter turns, so a runtime that tweens angles the short way still turns the whole way.
  int quarters = static_cast<int>(std::lround(std::fabs(turns) * 4));
  int used = 0;
  for (int i = 0; i < quarters; ++i) {
    int end = static_cast<int>(std::lround(static_cast<double>(duration) * (i + 1) / quarters));
    t.keys.push_back(at(end - used, 0, 0, (turns < 0 ? -90.0 : 90.0) * i));
    used = end;
  }
  t.keys.push_back(at(0, 0, 0, 360 * turns));
  return t;
}

}  // namespace gen::anim
