#pragma once
// Pose math of the skeleton runtime: keyframe sampling with eases, bone transforms and their
// world matrices. No display objects here; Armature applies a Pose to its slot images.
#include <vector>

#include "engine/geom/Matrix.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng::skeleton {

// The eased progress of a tween at linear progress p (0..1). ease 0 is linear; ease e > 0
// eases out (fast, then slow) and e < 0 eases in, blending linear with a quadratic by |e|.
double easeProgress(double p, double ease);

// A bone timeline's offset at frame t (the identity offset for an empty timeline). Within a
// frame that tweens, the values move towards the next frame's; otherwise they hold. Past the
// last frame the last frame's values hold.
Transform sampleBone(const std::vector<BoneFrame>& frames, double t);
double sampleAlpha(const std::vector<SlotFrame>& frames, double t);

// The rest transform moved by an offset: x, y and rotation added, scales multiplied.
Transform applyOffset(const Transform& rest, const Transform& offset);

// Translation, then rotation (degrees clockwise, y down), then scale, as one matrix.
Matrix toMatrix(const Transform& t);

struct Pose {
  std::vector<Transform> local;  // per bone, relative to its parent
  std::vector<Matrix> world;     // per bone, in the armature's space
  std::vector<double> alpha;     // per slot
};

// The pose at frame t of `animation` (the rest pose when it is null).
void computePose(const ArmatureData& armature, const AnimationData* animation, double t, Pose& out);

}  // namespace eng::skeleton
