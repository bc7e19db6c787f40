#include "engine/skeleton/Pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::skeleton {
namespace {

// The frame t lies in: its index and the progress through it; index -1 for an empty list.
template <class Frame>
int locate(const std::vector<Frame>& frames, double t, double& progress) {
  progress = 0;
  if (frames.empty()) return -1;
  double start = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const double d = frames[i].duration;
    if (t < start + d) {
      progress = d > 0 ? std::clamp((t - start) / d, 0.0, 1.0) : 0;
      return static_cast<int>(i);
    }
    start += d;
  }
  return static_cast<int>(frames.size()) - 1;  // at or past the end: the last frame holds
}

double lerp(double a, double b, double p) { return a + (b - a) * p; }

}  // namespace

double easeProgress(double p, double ease) {
  p = std::clamp(p, 0.0, 1.0);
  ease = std::clamp(ease, -1.0, 1.0);
  if (ease > 0) return lerp(p, 1 - (1 - p) * (1 - p), ease);
  if (ease < 0) return lerp(p, p * p, -ease);
  return p;
}

Transform sampleBone(const std::vector<BoneFrame>& frames, double t) {
  double progress = 0;
  const int i = locate(frames, t, progress);
  if (i < 0) return {};
  const BoneFrame& f = frames[static_cast<std::size_t>(i)];
  if (!f.tween || static_cast<std::size_t>(i) + 1 >= frames.size() || progress <= 0)
    return f.offset;
  const Transform& n = frames[static_cast<std::size_t>(i) + 1].offset;
  const double p = easeProgress(progress, f.ease);
  return {lerp(f.offset.x, n.x, p), lerp(f.offset.y, n.y, p),
          lerp(f.offset.rotation, n.rotation, p), lerp(f.offset.scaleX, n.scaleX, p),
          lerp(f.offset.scaleY, n.scaleY, p)};
}

double sampleAlpha(const std::vector<SlotFrame>& frames, double t) {
  double progress = 0;
  const int i = locate(frames, t, progress);
  if (i < 0) return 1;
  const SlotFrame& f = frames[static_cast<std::size_t>(i)];
  if (!f.tween || static_cast<std::size_t>(i) + 1 >= frames.size() || progress <= 0) return f.alpha;
  return lerp(f.alpha, frames[static_cast<std::size_t>(i) + 1].alpha,
              easeProgress(progress, f.ease));
}

Transform applyOffset(const Transform& rest, const Transform& offset) {
  return {rest.x + offset.x, rest.y + offset.y, rest.rotation + offset.rotation,
          rest.scaleX * offset.scaleX, rest.scaleY * offset.scaleY};
}

Matrix toMatrix(const Transform& t) {
  const double r = t.rotation * std::numbers::pi / 180.0;
  const double cs = std::cos(r), sn = std::sin(r);
  return {static_cast<float>(cs * t.scaleX),
          static_cast<float>(sn * t.scaleX),
          static_cast<float>(-sn * t.scaleY),
          static_cast<float>(cs * t.scaleY),
          static_cast<float>(t.x),
          static_cast<float>(t.y)};
}

void computePose(const ArmatureData& armature, const AnimationData* animation, double t,
                 Pose& out) {
  const std::size_t boneCount = armature.bones.size();
  out.local.resize(boneCount);
  out.world.resize(boneCount);
  out.alpha.assign(armature.slots.size(), 1.0);
  for (std::size_t i = 0; i < boneCount; ++i) out.local[i] = armature.bones[i].rest;
  if (animation) {
    for (const BoneTimeline& tl : animation->boneTimelines) {
      const auto b = static_cast<std::size_t>(tl.bone);
      out.local[b] = applyOffset(armature.bones[b].rest, sampleBone(tl.frames, t));
    }
    for (const SlotTimeline& tl : animation->slotTimelines)
      out.alpha[static_cast<std::size_t>(tl.slot)] = sampleAlpha(tl.frames, t);
  }
  // Parents come before their children, so one pass composes the chain.
  for (std::size_t i = 0; i < boneCount; ++i) {
    const Matrix local = toMatrix(out.local[i]);
    const int parent = armature.bones[i].parent;
    out.world[i] =
        parent < 0 ? local : Matrix::multiply(local, out.world[static_cast<std::size_t>(parent)]);
  }
}

}  // namespace eng::skeleton
