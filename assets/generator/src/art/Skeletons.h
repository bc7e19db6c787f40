#pragma once
// The skeleton packages: day sky and lobby, night sky, title logo, game effects.
#include <functional>
#include <string>
#include <vector>

#include "core/Skeleton.h"

namespace gen {

struct SkeletonJob {
  std::string file;  // "title_bg.png"
  std::function<void(Skeleton&, Atlas&)> build;
};

std::vector<SkeletonJob> skeletonJobs();

void buildDayAndLobby(Skeleton& sk, Atlas& tex);
void buildNight(Skeleton& sk, Atlas& tex);
void buildLogo(Skeleton& sk, Atlas& tex);
void buildEffects(Skeleton& sk, Atlas& tex);

// Keyframe helpers shared by the builders.
namespace anim {
Key at(int duration, double x = 0, double y = 0, double rotation = 0, double scale = 1,
       bool tween = true, double ease = 0);
Key fade(int duration, double alpha, bool tween = true);
// A bone that drifts right from its rest x and wraps from `to` back to `from` (offsets stay
// seamless).
Timeline wrapX(const std::string& bone, double restX, double from, double to, int duration);
// Same, vertically (rising things).
Timeline wrapY(const std::string& bone, double restY, double from, double to, int duration);
// Periodic sway of rotation (degrees) or bob (y), `cycles` times over duration; phase in 0..1.
Timeline sway(const std::string& bone, double degrees, int cycles, int duration, double phase = 0);
Timeline bob(const std::string& bone, double dy, int cycles, int duration, double phase = 0,
             double dx = 0);
Timeline pulse(const std::string& bone, double amount, int cycles, int duration, double phase = 0);
Timeline twinkle(const std::string& slot, double low, int cycles, int duration, double phase = 0);
Timeline spin(const std::string& bone, double turns, int duration);
}  // namespace anim

}  // namespace gen
